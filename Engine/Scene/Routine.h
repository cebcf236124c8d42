// Frame routines: C++20 coroutines owned by a Behaviour and stepped once per frame, after
// Update and before LateUpdate.
//
//   Routine Pulse(float seconds) {
//       float t = 0;
//       while (t < seconds) { t += Time::DeltaTime(); Apply(t); co_await NextFrame{}; }
//       co_await WaitSeconds{0.5f};     // real seconds, on the test clock in tests
//       co_await Settle();              // a nested routine: resumes when it ends
//   }
//   _pulse = StartRoutine(Pulse(1.0f)); ... StopRoutine(_pulse);
//
// StartRoutine runs the body at once up to its first co_await. A routine ends when its body
// returns, when it is stopped, when its behaviour or node is destroyed, or when the node is
// deactivated (it is not resumed on reactivation).
//
// WaitSeconds{s} resumes in the first routine step whose real time is at least the start
// time + s (with a tolerance of 1e-6 s, so 0.5 s at 60 fps resumes exactly 30 frames later).
// A routine body must not capture references to locals that end before it does; capture
// Ref<T> handles for objects it touches, since they may be destroyed meanwhile. A lambda
// that is a coroutine must not capture at all (its captures die with the lambda object,
// before the routine resumes): pass what it needs as parameters, which the frame copies.
#pragma once

#include "Engine/Base/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>

namespace KidGameTavlo::Engine
{
// Resume at the next frame's routine step.
struct NextFrame
{
};
// Resume after this many real seconds (0 or less: next frame).
struct WaitSeconds
{
    float seconds = 0;
};
// Resume at the first routine step where the predicate is true (checked every frame).
struct WaitUntil
{
    std::function<bool()> predicate;
};

class Routine
{
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // What the routine waits for, read by the scheduler.
    enum class WaitKind
    {
        None,
        NextFrame,
        Seconds,
        Until,
        Child
    };

    struct promise_type
    {
        WaitKind waitKind = WaitKind::None;
        double waitUntilTime = 0;
        int waitFrame = 0; // the frame the wait began in: a wait never ends in that frame
        std::function<bool()> until;
        Handle child;  // nested routine being awaited
        Handle parent; // the routine that awaits this one
        bool finished = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept
        {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(WaitSeconds w);
        coro::suspend_always await_transform(WaitUntil w);
        coro::suspend_always await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o)
        {
            Destroy();
            _handle = o._handle;
            o._handle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine frame over to the scheduler.
    Handle Release()
    {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : _handle(h) {}
    void Destroy();
    Handle _handle = nullptr;
};

// Identifies a started routine; 0 is "none". Stopping a finished or unknown routine is a no-op.
struct RoutineHandle
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};
} // namespace KidGameTavlo::Engine
