// Help that comes by itself: when nobody has touched the screen for a while during play, the
// game's hint plays exactly as the Hint button plays it (the hint sound, then the game's
// TriggerHint). The first nudge comes after FirstDelay seconds without a touch (7 unless the
// game sets its own), the next 15 s later, then one every 30 s.
//
// It waits, and its count starts again, while
//   a finger is down (an item held or dragged included) or a new press came,
//   the celebration shows or the level is won and the next one not loaded yet,
//   the rainbow wipe plays,
//   the game says it is busy (a round change, a ride, a level finishing).
// A new level (KidMiniGameBase::AnnounceLevel) starts it over too.
//
// KidMiniGameBase adds one to every game's node at Mount when a chrome is there; the game
// only tells its first delay and its busy states (IdleNudgeFirstDelay, IsIdleNudgeHeld).
// A timer in Update: the frame loop's idle tick (0.1 s) runs it on a still screen.
#pragma once

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>
#include <functional>

namespace KidGameTavlo::Core
{
class KidGameApp;
class KidGameChrome;

class KidIdleNudge final : public Engine::Behaviour
{
public:
    static constexpr float DefaultFirstDelay = 7;
    static constexpr float SecondDelay = 15;
    static constexpr float RepeatDelay = 30;

    // Seconds of quiet before nudge number index (0 = the first) after the previous one (or
    // after the count started).
    static float DelayBefore(int index, float firstDelay);

    // held: the game's own busy states (may be empty).
    void Configure(KidGameChrome* chrome, KidGameApp* app, float firstDelay, std::function<bool()> held);
    // The count starts again from the first delay.
    void Restart();

    // Nudges since the count last started, and when the next one is due (real time).
    int NudgesSinceRestart() const { return _nudges; }
    double DueAt() const { return _quietSince + DelayBefore(_nudges, _firstDelay); }
    int TotalNudges() const { return _total; }

    void Update() override;

private:
    bool Blocked() const;

    Engine::Ref<KidGameChrome> _chrome;
    Engine::Ref<KidGameApp> _app;
    std::function<bool()> _held;
    float _firstDelay = DefaultFirstDelay;
    double _quietSince = 0;
    int _nudges = 0;
    int _total = 0;
    uint64_t _seenPresses = 0;
};
} // namespace KidGameTavlo::Core
