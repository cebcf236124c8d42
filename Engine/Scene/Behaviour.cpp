/*
 * Runs the coroutines a behaviour owns. Each entry keeps the outermost frame of a chain linked
 * through the promises' child and parent, and it is the innermost frame that waits and is resumed.
 * StartRoutine and StepRoutines both hand an entry to Drive, which runs it to its next wait or its
 * end. Stopping only marks an entry; Sweep frees marked chains once _executing is back to zero, so
 * indices stay valid while routine code runs.
 */
#include "Engine/Scene/Behaviour.h"

#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"

#include <algorithm>
#include <limits>

namespace KidGameTavlo::Engine
{
namespace
{
uint64_t g_nextRoutineId = 0;

Routine::Handle Innermost(Routine::Handle h)
{
    while (h.promise().child)
        h = h.promise().child;
    return h;
}

// Whether the wait of the innermost frame is over at this step.
bool Ready(Routine::Handle h, double now, int frame)
{
    auto& p = h.promise();
    // The frame test comes before the wait kind: with waitFrame 7, a step of frame 7 is refused
    // even if the time is already over.
    if (frame <= p.waitFrame) return false;
    switch (p.waitKind)
    {
    case Routine::WaitKind::Seconds:
        // The tolerance lets a wait until 10.0 end at 9.9999995 instead of costing another frame.
        return now >= p.waitUntilTime - 1e-6;
    case Routine::WaitKind::Until:
        return !p.until || p.until();
    default:
        return true;
    }
}
} // namespace

Behaviour::~Behaviour()
{
    for (auto& r : _routines)
        DestroyChain(r.top);
    _routines.clear();
}

void Behaviour::DestroyChain(Routine::Handle top)
{
    if (!top) return;
    // The links are gathered first, since a destroyed frame's promise can no longer be read;
    // frames then go innermost first.
    std::vector<Routine::Handle> chain;
    for (Routine::Handle h = top; h; h = h.promise().child)
        chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        it->destroy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine)
{
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!IsActiveAndEnabled())
    {
        LogWarning("Routine", "StartRoutine on an inactive behaviour" +
                                  (GetNode() ? " on \"" + GetNode()->Path() + "\"" : std::string()) +
                                  " ignored");
        h.destroy();
        return {};
    }
    // Ids start at 1, so 0 is never given to a routine.
    uint64_t id = ++g_nextRoutineId;
    _routines.push_back({id, h});
    // Kept as an index because the routine may start others, and the growing vector would
    // invalidate a reference.
    size_t index = _routines.size() - 1;
    ++_executing;
    if (Drive(index)) _routines[index].stopped = true;
    --_executing;
    Sweep();
    return {id};
}

bool Behaviour::Drive(size_t index)
{
    Routine::Handle top = _routines[index].top;
    Routine::Handle h = Innermost(top);
    h.promise().waitKind = Routine::WaitKind::None;
    h.promise().until = nullptr;
    h.resume();
    for (;;)
    {
        // Checked after every resume, as the body may have stopped its own routine.
        if (_routines[index].stopped) return false;
        auto& p = h.promise();
        if (p.finished)
        {
            if (h == top) return true;
            Routine::Handle parent = p.parent;
            // Unlinked before it is destroyed, so no later walk of the chain reaches a dead frame.
            // The parent then goes on within the same step.
            parent.promise().child = nullptr;
            h.destroy();
            h = parent;
            parent.promise().waitKind = Routine::WaitKind::None;
            h.resume();
            continue;
        }
        // A newly awaited child starts at once, without losing a frame.
        if (p.waitKind == Routine::WaitKind::Child && p.child)
        {
            h = p.child;
            h.resume();
            continue;
        }
        return false;
    }
}

void Behaviour::StepRoutines(double now, int frame)
{
    if (_routines.empty()) return;
    ++_executing;
    // The size is read again each pass, so routines started during this step are visited too.
    for (size_t i = 0; i < _routines.size(); ++i)
    {
        if (!IsAlive() || !GetNode() || !GetNode()->ActiveInHierarchy()) break;
        if (_routines[i].stopped) continue;
        if (!Ready(Innermost(_routines[i].top), now, frame)) continue;
        if (Drive(i)) _routines[i].stopped = true;
    }
    --_executing;
    Sweep();
}

void Behaviour::Sweep()
{
    // A nested call leaves the work to the outermost one.
    if (_executing > 0) return;
    for (auto& r : _routines)
        if (r.stopped)
        {
            DestroyChain(r.top);
            r.top = nullptr;
        }
    std::erase_if(_routines, [](const Running& r) { return r.stopped; });
}

void Behaviour::StopRoutine(RoutineHandle handle)
{
    if (!handle) return;
    for (auto& r : _routines)
        if (r.id == handle.id) r.stopped = true;
    Sweep();
}

void Behaviour::StopAllRoutines()
{
    for (auto& r : _routines)
        r.stopped = true;
    Sweep();
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const
{
    return handle && std::any_of(_routines.begin(), _routines.end(),
                                 [&](const Running& r) { return r.id == handle.id && !r.stopped; });
}

double Behaviour::NextRoutineWake(double now) const
{
    double wake = std::numeric_limits<double>::infinity();
    for (const Running& r : _routines)
    {
        if (r.stopped || !r.top) continue;
        const auto& p = Innermost(r.top).promise();
        // A condition can only be polled, so one such routine settles the answer; waits ending at
        // 12.5 and 11.0 alone give 11.0.
        if (p.waitKind != Routine::WaitKind::Seconds) return now;
        wake = std::min(wake, p.waitUntilTime);
    }
    return wake;
}

int Behaviour::RunningRoutineCount() const
{
    // Stopped entries can linger until Sweep, so the vector's size would count too many.
    return static_cast<int>(
        std::count_if(_routines.begin(), _routines.end(), [](const Running& r) { return !r.stopped; }));
}
} // namespace KidGameTavlo::Engine
