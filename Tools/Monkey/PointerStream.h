// The monkey's hands: a seeded stream of pointer input at a fixed number of events per
// second of simulated time, as a toddler makes it.
//
//   PointerStream hands(seed, rate, targets);
//   hands.Frame(world, frame);    // injects this frame's events (before World::Step)
//   hands.LiftEverything(world);  // every finger up, the fingers that never lift included
//
// One event is one injected pointer phase (down, move or up). Each frame adds rate / 60 to a
// budget; the due steps of gestures under way spend it first, then new gestures start while
// it lasts and a pointer id is free. Gestures:
//
//   kind        fingers  steps                                   length
//   tap         1        down, up                                0-3 frames
//   long press  1        down, (jitter moves), up                0.6-2.5 s
//   drag        1        down, moves along a curve, up           0.15-1.5 s
//   swipe       1        down, moves along a line, up            4-15 frames
//   flick       1        down, 1-3 far moves, up                 2-4 frames
//   stuck       1        down, a few moves, never up             until LiftEverything
//   burst       2-10     one of the above per finger, same frame
//   button      1        tap on a button (the chrome's in a game: home, levels, hint, replay,
//                        language, sound, level dots; any button on the menus)
//
// Moves come at up to rate / 4 per second per finger (at least 5, at most 240), several in
// one frame when the rate is high, as a fast touch screen reports them. With a bias b, a new
// gesture aims at a target (Targets.h) with probability b: a tap near something that takes
// clicks, or a drag along a path of waypoints (from something draggable to another picture on
// the play stage, along a dot-to-dot segment, back and forth across a part of a page). A drag
// of two waypoints moves as rate and length give; one of more waypoints makes at least one
// move per leg, so that its bends are never cut short.
#pragma once

#include "Engine/Base/Random.h"
#include "Engine/Math/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;
}

namespace KidGameTavlo::Monkey
{
// Where a biased gesture or a button press may go; recomputed by the caller's functions.
struct TargetSource
{
    // A point on something that takes clicks or presses (not a chrome button), if any.
    std::function<std::optional<Engine::Vec2>(Engine::RandomGenerator&)> clickTarget;
    // The waypoints of a drag (at least two: the press, the lift), if any.
    std::function<std::optional<std::vector<Engine::Vec2>>(Engine::RandomGenerator&)> dragTarget;
    // The centre of a button of the current screen, if any.
    std::function<std::optional<Engine::Vec2>(Engine::RandomGenerator&)> button;
};

struct StreamOptions
{
    double eventsPerSecond = 200;
    double bias = 0.5;          // chance that a gesture aims at a target
    double buttonChance = 0.04; // chance that a gesture presses a button
    double burstChance = 0.12;  // chance that a gesture is a burst of 2-10 fingers
    double stuckChance = 0.03;  // chance that a finger never lifts
    int maxStuck = 3;
};

class PointerStream
{
public:
    PointerStream(uint64_t seed, StreamOptions options, TargetSource targets, Engine::Vec2 screen);

    // Injects the events due at this frame (the frame count since the stream began).
    void Frame(Engine::World& world);
    // Ends every gesture under way with an up where the finger is (stuck fingers too).
    void LiftEverything(Engine::World& world);
    void SetScreen(Engine::Vec2 screen) { _screen = screen; }

    // Events injected so far; the number a failure report names.
    uint64_t EventCount() const { return _events; }
    int FingersDown() const { return static_cast<int>(_gestures.size()); }
    // A hash of every injected event (pointer, phase, position), for replay checks.
    uint64_t Hash() const { return _hash; }

private:
    enum class Phase : uint8_t
    {
        Down,
        Move,
        Up
    };
    struct Step
    {
        int frame;
        Phase phase;
        Engine::Vec2 at;
    };
    struct Gesture
    {
        int pointerId;
        std::vector<Step> steps;
        size_t next = 0;
        bool stuck = false;
        Engine::Vec2 last{};
    };

    void StartGesture(int frame);
    Gesture MakeGesture(int pointerId, int frame);
    void AddMoves(Gesture& g, int fromFrame, int frames, const std::function<Engine::Vec2(float)>& path,
                  int minMoves = 1);
    Engine::Vec2 RandomPoint();
    Engine::Vec2 Clamp(Engine::Vec2 p) const;
    int FreePointerId();
    int MovesFor(int frames);
    void Emit(Engine::World& world, int pointerId, Phase phase, Engine::Vec2 at);

    Engine::RandomGenerator _rng;
    StreamOptions _options;
    TargetSource _targets;
    Engine::Vec2 _screen;
    std::vector<Gesture> _gestures;
    double _budget = 0;
    int _frame = 0;
    uint64_t _events = 0;
    uint64_t _hash = 1469598103934665603ull;
};
} // namespace KidGameTavlo::Monkey
