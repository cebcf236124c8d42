// One draggable piece of the tray. It bobs in its cell, lifts under the finger, grows to its
// slot's size in the drag layer while dragged (its centre exactly under the finger), and then
// either flies into its slot (0.16 s, then it hides: the slot shows it) or glides back to its
// cell (0.24 s). The controller decides which; the piece only reports its drags.
//
//   state      pointer down     begin drag            end drag          each frame
//   resting    scale 1.08       to drag layer, x1.1   -                 bob, hint pulse
//                                                                       (lifted while pressed)
//   dragging   -                -                     report, stays     -
//   returning  stops the glide  stops the glide       -                 -
//   placed     ignored          ignored               ignored           -
//
// A press that stops the glide home and lifts without a drag lets the piece glide the rest of
// the way. One finger owns a drag: while a piece is dragged, other fingers' presses and drags on it
// are ignored (a second finger never pulls a held piece away or drops it twice).
#pragma once

#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"

#include <functional>
#include <string>

namespace KidGameTavlo::Engine
{
class Canvas;
class Image;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ShapeMatch
{
class ShapeMatchSlotView;

class ShapeMatchPieceView final : public Engine::Behaviour,
                                  public Engine::IPointerDownHandler,
                                  public Engine::IPointerUpHandler,
                                  public Engine::IBeginDragHandler,
                                  public Engine::IDragHandler,
                                  public Engine::IEndDragHandler
{
public:
    static constexpr float SnapSeconds = 0.16f;
    static constexpr float ReturnSeconds = 0.24f;

    using PieceCallback = std::function<void(ShapeMatchPieceView*)>;
    using DragCallback = std::function<void(ShapeMatchPieceView*, Engine::Vec3)>;

    void Setup(const ShapeMatchPieceData& data, Engine::RectTransform* homeSlotParent,
               Engine::RectTransform* dragLayer, Engine::Canvas* rootCanvas, Engine::Vec2 traySize,
               Engine::Vec2 boardMatchSize, ShapeMatchSprite circleSprite, PieceCallback onDragStarted,
               DragCallback onDragging, PieceCallback onDragEnded);
    void Update() override;

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void MoveToPointer(const Engine::PointerEventData& e);

    void SetHintHighlight(bool active);
    void SnapToSlot(ShapeMatchSlotView* slot, std::function<void()> onSnapFinished);
    void ReturnToTraySmooth();
    void StopMoveRoutine();

    const std::string& PieceId() const { return _pieceId; }
    const ShapeMatchPieceData& Data() const { return _data; }
    bool IsPlaced() const { return _isPlaced; }
    bool IsDragging() const { return _isDragging; }
    bool IsAnimating() const { return static_cast<bool>(_moveRoutine); }
    bool IsHintActive() const { return _hintActive; }
    Engine::Image* Art() const { return _pieceImage.Get(); }
    Engine::Image* ShadowImage() const { return _shadowImage.Get(); }
    Engine::Image* HintHalo() const { return _hintHaloImage.Get(); }
    Engine::RectTransform* HomeCell() const { return _homeSlotParent.Get(); }
    Engine::Vec2 TrayRestSize() const { return _trayRestSize; }
    Engine::Vec2 BoardMatchSize() const { return _boardMatchSize; }

private:
    void SetShadow(Engine::Color color, Engine::Vec2 offset);
    Engine::Routine SnapRoutine(Engine::Ref<ShapeMatchSlotView> slot, std::function<void()> onSnapFinished);
    Engine::Routine ReturnRoutine();

    std::string _pieceId;
    ShapeMatchPieceData _data;
    bool _isPlaced = false;
    bool _isDragging = false;
    // Held under a finger without a drag yet: the lift (1.08) holds over the resting bob.
    bool _isPressed = false;
    // The finger that drags the piece (valid while _isDragging).
    int _dragPointer = 0;
    Engine::Ref<Engine::RectTransform> _homeSlotParent;
    Engine::Ref<Engine::RectTransform> _dragLayer;
    Engine::Ref<Engine::Canvas> _rootCanvas;
    Engine::Ref<Engine::Image> _pieceImage, _shadowImage, _hintHaloImage;
    Engine::Vec2 _trayRestSize;
    Engine::Vec2 _boardMatchSize;
    PieceCallback _onDragStarted;
    DragCallback _onDragging;
    PieceCallback _onDragEnded;
    bool _hintActive = false;
    float _idleOffset = 0;
    Engine::RoutineHandle _moveRoutine;
};
} // namespace KidGameTavlo::Games::ShapeMatch
