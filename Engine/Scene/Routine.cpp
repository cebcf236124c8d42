/*
 * Translates what a routine body awaits into wait fields on its promise, then suspends; the
 * scheduler reads those fields to decide when to resume.
 */
#include "Engine/Scene/Routine.h"

#include "Engine/Scene/World.h"

namespace KidGameTavlo::Engine
{
namespace
{
int CurrentFrame()
{
    return Time::FrameCount();
}
} // namespace

coro::suspend_always Routine::promise_type::await_transform(NextFrame)
{
    waitKind = WaitKind::NextFrame;
    waitFrame = CurrentFrame();
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds w)
{
    waitFrame = CurrentFrame();
    if (w.seconds <= 0)
    {
        waitKind = WaitKind::NextFrame;
        return {};
    }
    waitKind = WaitKind::Seconds;
    // Stored as an absolute time: waiting 0.5 s from 2.0 gives 2.5, so frame lengths do not add up
    // to drift.
    waitUntilTime = Time::RealtimeSinceStartup() + static_cast<double>(w.seconds);
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitUntil w)
{
    waitFrame = CurrentFrame();
    if (!w.predicate)
    {
        waitKind = WaitKind::NextFrame;
        return {};
    }
    waitKind = WaitKind::Until;
    until = std::move(w.predicate);
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(Routine&& routine)
{
    waitFrame = CurrentFrame();
    // Release empties the awaited Routine, whose destructor would otherwise destroy the child's
    // frame while it is still needed.
    Handle h = routine.Release();
    if (!h)
    {
        waitKind = WaitKind::NextFrame;
        return {};
    }
    // The scheduler starts the child as soon as this frame has suspended.
    h.promise().parent = Handle::from_promise(*this);
    child = h;
    waitKind = WaitKind::Child;
    return {};
}

void Routine::Destroy()
{
    // Does nothing after Release, when the frame belongs to the scheduler.
    if (_handle)
    {
        _handle.destroy();
        _handle = nullptr;
    }
}
} // namespace KidGameTavlo::Engine
