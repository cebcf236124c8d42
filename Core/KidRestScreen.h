// The daily play-time limit and its calm "time to rest" screen.
//
// The day's play time (Core/KidPlayTime.h) counts the real time the game runs, except while
// the rest screen or the parents' settings page shows; a gap between two frames counts at most
// MaxCountedGap (a sleeping machine is not play). With a limit set (the settings'
// dailyMinutes), a routine wakes the loop when the limit falls due and once a minute to save
// the count; without one nothing wakes for it, and the count is saved when the screen
// changes and at the end.
//
// When the allowance is used up:
//
//   where the child is        what happens
//   ------------------------  ---------------------------------------------------------------
//   main menu, level grid     the rest screen at once
//   in a game                 the level in play may finish: the rest screen comes when its
//                             celebration ends (instead of the next level), when the child
//                             leaves the game, or GraceSeconds after the limit at the latest
//
// The rest screen covers everything (the game is left for the menu beneath it): a dusk sky,
// the moon, the sleeping bear, "Đến giờ nghỉ rồi" / "Time to rest" and a soft tune, the
// spoken line, nothing to tap. Only the parents' gesture on its own parents' button opens the
// panel; there "15 more minutes" grants more time for today, and the settings page can change
// or lift the limit. A new local day lifts it by itself. The state survives a restart: the
// screen shows again right after the start while the day's allowance stays used up.
#pragma once

#include "Core/KidPlayTime.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

namespace KidGameTavlo::Engine
{
class Node;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidGameApp;

class KidRestScreen final : public Engine::Behaviour
{
public:
    static constexpr double GraceSeconds = 300;
    static constexpr double MaxCountedGap = 120;
    static constexpr double SaveEverySeconds = 60;
    static constexpr int ExtraMinutesPerGrant = 15;

    // Builds the (hidden) screen on this node, loads the day's count, and adds the panel's
    // "15 more minutes" entry. After the gate.
    void Build(KidGameApp* app);

    void Update() override;
    void OnDestroy() override;

    // The allowance is used up and the screen is not showing yet.
    bool RestDue();
    bool Resting() const { return _resting; }
    // Shows the screen (leaving a running game for the menu beneath it).
    void ShowRest();
    // After a settings change or a grant: hides the screen when no longer due, starts the
    // wake-up routine again for the new limit.
    void Reevaluate();
    void GrantExtraTime();
    // While the settings page shows, time does not count.
    void SetPaused(bool paused);
    void RefreshTexts();

    KidPlayTime& PlayTime() { return _playTime; }
    int DailyMinutes() const;

private:
    void BuildContent();
    void Count();
    void Check();
    void Hide();
    Engine::Routine WakeForLimit();

    KidGameApp* _app = nullptr;
    KidPlayTime _playTime;
    Engine::Ref<Engine::Node> _content;
    Engine::Ref<Engine::Text> _title, _subtitle;
    Engine::RoutineHandle _wakeCo;
    bool _resting = false;
    bool _paused = false;
    double _lastCount = -1;
    double _lastSave = 0;
    double _reachedAt = -1; // realtime the limit fell due in a game
};
} // namespace KidGameTavlo::Core
