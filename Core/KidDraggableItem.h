// Turns a UI node of a picture game into something the child can pick up, drag and drop, or
// simply tap. It handles only the pointer mechanics; the game decides what a drop means.
//
//   auto* item = node->AddComponent<KidDraggableItem>();
//   item->Configure({.key = "apple", .payload = 3, .homeParent = homeRect, .homePosition = homePos,
//                    .dragLayer = chrome->DragLayer(), .canvas = chrome->ParentCanvas(),
//                    .onBegin = onBegin, .onEnd = onEnd});
//
// The item's node must carry an image that receives pointer events. Per gesture:
//
//   event       Locked   dragging   what happens
//   press       ignored     -       remember the press point, scale 1.08
//   begin drag  ignored     -       under the drag layer (on-screen position kept, last child),
//                                   scale 1.12, pivot jumps under the finger, onBegin
//   drag        ignored  required   pivot follows the finger, onDrag(item, world position)
//   end drag    (still)  required   scale 1, onEnd; the item stays where it was dropped
//   release     ignored  ignored    scale 1; onTap when within 28 px of the press
//
// A tap is therefore press -> release -> onTap; a drag is press -> begin -> onBegin ->
// (drag -> onDrag)* -> release (ignored) -> end -> onEnd. The game places a dropped item (and
// usually sets Locked) or calls ReturnHome.
#pragma once

#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace KidGameTavlo::Engine
{
class RectTransform;
class Canvas;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidDraggableItem;

// What a draggable item is and whom it tells; every field may be left out.
struct KidDraggableItemDesc
{
    // What the game matches a drop by (a colour, a slot).
    std::string key;
    int32_t payload = 0;
    // Where ReturnHome puts the item back: under homeParent at homePosition. No parent:
    // ReturnHome only resets the scale.
    Engine::RectTransform* homeParent = nullptr;
    Engine::Vec2 homePosition;
    // The item's scale at rest (below 1 where the play area was fitted to a smaller screen);
    // pressed and dragged it grows from there.
    float restScale = 1;
    // Where the item is carried while dragged (above everything of the game), and the canvas
    // whose plane the pointer is projected onto. No layer: it is dragged where it is.
    Engine::RectTransform* dragLayer = nullptr;
    Engine::Canvas* canvas = nullptr;
    std::function<void(KidDraggableItem*)> onBegin;
    std::function<void(KidDraggableItem*, Engine::Vec3)> onDrag;
    std::function<void(KidDraggableItem*)> onEnd;
    std::function<void(KidDraggableItem*)> onTap;
};

class KidDraggableItem final : public Engine::Behaviour,
                               public Engine::IPointerDownHandler,
                               public Engine::IPointerUpHandler,
                               public Engine::IBeginDragHandler,
                               public Engine::IDragHandler,
                               public Engine::IEndDragHandler
{
public:
    using ItemCallback = std::function<void(KidDraggableItem*)>;
    using DragCallback = std::function<void(KidDraggableItem*, Engine::Vec3)>;

    // A release closer than this (screen pixels) to its press is a tap.
    static constexpr float TapRadiusPx = 28;
    static constexpr float PressedScale = 1.08f;
    static constexpr float DraggingScale = 1.12f;

    // Stores everything and takes the item's own rectangle; does not move the node (the game
    // created it under desc.homeParent at desc.homePosition).
    void Configure(KidDraggableItemDesc desc);

    // Not dragging any more; back under the home parent at the home position (when a home
    // parent was set), at its rest scale. Immediate.
    void ReturnHome();

    const std::string& ItemKey() const { return _itemKey; }
    int32_t PayloadInt() const { return _payloadInt; }
    bool Locked = false;
    bool IsDragging() const { return _isDragging; }
    Engine::RectTransform* Rect() const { return _rect.Get(); }
    Engine::RectTransform* HomeParent() const { return _homeParent.Get(); }
    Engine::Vec2 HomeAnchoredPos() const { return _homeAnchoredPos; }

    // --- Pointer handlers ---
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

private:
    // Puts the item's pivot on the pointer, projected onto the drag layer's plane.
    void MoveToPointer(Engine::Vec2 screen);
    void SetScale(float s);

    std::string _itemKey;
    int32_t _payloadInt = 0;
    bool _isDragging = false;
    Engine::Ref<Engine::RectTransform> _rect;
    Engine::Ref<Engine::RectTransform> _homeParent;
    Engine::Vec2 _homeAnchoredPos;
    float _restScale = 1;
    Engine::Ref<Engine::RectTransform> _dragLayer;
    Engine::Ref<Engine::Canvas> _canvas;
    ItemCallback _onBegin;
    DragCallback _onDrag;
    ItemCallback _onEnd;
    ItemCallback _onTap;
    Engine::Vec2 _downScreenPos;
};
} // namespace KidGameTavlo::Core
