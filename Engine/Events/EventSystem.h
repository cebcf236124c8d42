// Hit testing and the per-pointer gesture.
//
// Hit test: active canvases from the highest sorting order down; within a canvas, graphics
// in reverse draw order; a graphic is hit when it takes pointer hits (alpha 0 counts), the
// point is inside its rectangle (rotation and scale applied) and inside every RectMask on its
// node or above it (the clip the renderer draws it with). The first hit is the target.
//
// Gesture of one pointer (several run at once, one per id):
//   press    PointerDown to the nearest IPointerDownHandler at or above the target; if none,
//            the nearest IPointerClickHandler becomes the pressed object. The nearest drag
//            handler (IDragHandler) is the drag candidate and gets InitializePotentialDrag.
//   move     past the drag threshold from the press (or at once when the candidate switched
//            the threshold off): BeginDrag to the candidate; if the candidate is not the
//            pressed object, the pressed object gets PointerUp and loses its click. Then
//            Drag on every move.
//   release  PointerUp to the pressed object, then Click when released over the same click
//            handler and the click was not lost, then Drop to the drop handler under the
//            pointer, then EndDrag to the dragged object.
// "Nearest handler at or above" walks from the target's node up through its parents and
// takes the first active, enabled component implementing the interface.
//
// Input is queued (Inject*) and dispatched at the start of the next World::Step, or at once
// with DispatchQueued (tests). A Down for a pointer that is already down cancels its first
// gesture. Cancel ends a gesture with PointerUp and EndDrag but no Click or Drop. While
// input is off (enabled = false) presses and moves are dropped, and releases of gestures
// already under way end them as a Cancel, so nothing stays pressed or dragged.
#pragma once

#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"

#include <cstdint>
#include <map>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;
class Graphic;
class Node;

enum class PointerPhase
{
    Down,
    Move,
    Up,
    Cancel
};

struct PointerInput
{
    int pointerId;
    PointerPhase phase;
    Vec2 screenPosition; // pixels, origin bottom-left, y up
};

class EventSystem
{
public:
    explicit EventSystem(World& world);

    // Screen pixels a pointer must move from its press before a drag begins.
    float dragThreshold = 10;
    // Input off (e.g. during a transition) drops every event.
    bool enabled = true;

    void Inject(const PointerInput& input);
    void InjectDown(int pointerId, Vec2 screen) { Inject({pointerId, PointerPhase::Down, screen}); }
    void InjectMove(int pointerId, Vec2 screen) { Inject({pointerId, PointerPhase::Move, screen}); }
    void InjectUp(int pointerId, Vec2 screen) { Inject({pointerId, PointerPhase::Up, screen}); }
    // Dispatches the queued input now (World::Step calls it first thing).
    void DispatchQueued();

    // The topmost graphic under a screen point, or nullptr.
    Graphic* RaycastFirst(Vec2 screen) const;
    // Every graphic under the point, topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 screen) const;
    // Pointers currently pressed.
    int ActivePointerCount() const { return static_cast<int>(_pointers.size()); }
    bool IsPointerDown(int pointerId) const { return _pointers.count(pointerId) != 0; }
    // Presses dispatched since start, input on or off: a number that changes with every new
    // touch (idle timers compare it with the one they saw last).
    uint64_t PressCount() const { return _pressCount; }

    // Whether the graphic takes a hit at this screen point (rectangle and masks above it).
    static bool HitsGraphic(const Graphic* graphic, Vec2 screen);

private:
    void Dispatch(const PointerInput& input);
    void Finish(int pointerId, Vec2 screen, bool cancel);
    bool _dispatching = false;
    uint64_t _pressCount = 0;
    World& _world;
    std::vector<PointerInput> _queue;
    std::map<int, PointerEventData> _pointers;
};
} // namespace KidGameTavlo::Engine
