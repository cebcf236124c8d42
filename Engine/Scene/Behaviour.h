// A component with per-frame callbacks and frame routines (Routine.h). Games, screens and
// services derive from it and override the lifecycle calls they need.
#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Routine.h"

#include <vector>

namespace KidGameTavlo::Engine
{
class Behaviour : public Component
{
public:
    ~Behaviour() override;

    // Starts a routine owned by this behaviour and runs it up to its first wait. Returns a
    // null handle (and logs) when the behaviour is not active and enabled, like a routine
    // started on an inactive node never runs.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    int RunningRoutineCount() const;
    // The earliest real time (RealtimeSinceStartup seconds) at which one of its routines may
    // resume: `now` when one waits for the next frame, a condition checked every frame or a
    // routine that just began; the end of the earliest wait in seconds otherwise; +infinity
    // when none runs. The frame loop sleeps until then when nothing else moves.
    double NextRoutineWake(double now) const;

    bool WantsUpdate() const override { return true; }

private:
    friend class World;
    struct Running
    {
        uint64_t id;
        Routine::Handle top; // outermost frame; the scheduler resumes its innermost child
        bool stopped = false;
    };
    // Steps every routine whose wait is over; called by the world once per frame.
    void StepRoutines(double now, int frame);
    // Resumes a routine chain until it waits again or ends; true when it ended.
    bool Drive(size_t index);
    static void DestroyChain(Routine::Handle top);
    // Frees the frames of stopped routines (never while one of them runs).
    void Sweep();
    std::vector<Running> _routines;
    int _executing = 0; // routines of this behaviour on the stack right now
};
} // namespace KidGameTavlo::Engine
