/*
 * Plays the running game's hint when the screen has been left alone for a while. Each Update
 * either restarts the wait, on a touch or a blocked state, or presses the hint once it is due.
 * Until Configure supplies a chrome, Blocked holds every nudge back.
 */
#include "Core/KidIdleNudge.h"

#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidRainbowTransition.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/World.h"

namespace KidGameTavlo::Core
{
float KidIdleNudge::DelayBefore(int index, float firstDelay)
{
    if (index <= 0) return firstDelay;
    return index == 1 ? SecondDelay : RepeatDelay;
}

void KidIdleNudge::Configure(KidGameChrome* chrome, KidGameApp* app, float firstDelay,
                             std::function<bool()> held)
{
    _chrome = chrome;
    _app = app;
    _firstDelay = firstDelay > 0 ? firstDelay : DefaultFirstDelay;
    _held = std::move(held);
    if (const Engine::World* world = Engine::World::Current()) _seenPresses = world->Events().PressCount();
    Restart();
}

void KidIdleNudge::Restart()
{
    _quietSince = Engine::Time::RealtimeSinceStartup();
    _nudges = 0;
}

bool KidIdleNudge::Blocked() const
{
    KidGameChrome* chrome = _chrome.Get();
    // The won flag still blocks after the celebration is hidden, until the next SetLevelHeader.
    if (!chrome || chrome->IsCelebrationVisible() || chrome->IsLevelWon()) return true;
    if (KidGameApp* app = _app.Get())
        if (KidRainbowTransition* wipe = app->RainbowTransition(); wipe && wipe->IsPlaying()) return true;
    return _held && _held();
}

void KidIdleNudge::Update()
{
    const Engine::World* world = Engine::World::Current();
    if (!world) return;
    const Engine::EventSystem& events = world->Events();
    // The press count catches a tap that ended between two frames; the pointer count catches a
    // finger resting still.
    const bool touched = events.PressCount() != _seenPresses || events.ActivePointerCount() > 0;
    _seenPresses = events.PressCount();
    if (touched || Blocked())
    {
        // Repeated every blocked frame, so the full first delay runs afterwards.
        Restart();
        return;
    }
    if (Engine::Time::RealtimeSinceStartup() < DueAt()) return;
    ++_nudges;
    ++_total;
    // Keeps _nudges, unlike Restart, so the delays advance from first to second to repeat.
    _quietSince = Engine::Time::RealtimeSinceStartup();
    if (KidGameChrome* chrome = _chrome.Get()) chrome->PressHint();
}
} // namespace KidGameTavlo::Core
