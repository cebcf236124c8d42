// The full-screen wipe that hides a screen change: six concentric rainbow discs grow from the
// centre until they cover the screen, a midpoint callback swaps what lies beneath, and the
// discs shrink away again (about 0.68 s in all, on real time).
//
//   grow 0.34 s          midpoint           shrink 0.34 s
//   outer disc first  -> onMidpoint() -> innermost disc leaves first -> node inactive
//
// A new PlayWipe during a wipe drops the old one; a midpoint that had not run yet never runs.
// Nodes added to the canvas after the transition (a new game's chrome) draw above it while it
// shrinks.
#pragma once

#include "Core/KidUiFactory.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <array>
#include <functional>

namespace KidGameTavlo::Engine
{
class RectTransform;
}

namespace KidGameTavlo::Core
{
class KidRainbowTransition final : public Engine::Behaviour
{
public:
    static constexpr int RingCount = 6;
    static constexpr float PhaseSeconds = 0.34f;
    static constexpr float RingDelay = 0.045f;
    // Outermost to innermost: pink, violet, sky blue, green, yellow, orange.
    static constexpr std::array<Engine::Color, RingCount> RingColors{{{0.98f, 0.56f, 0.72f, 1},
                                                                      {0.68f, 0.54f, 0.96f, 1},
                                                                      {0.46f, 0.8f, 0.98f, 1},
                                                                      {0.54f, 0.9f, 0.62f, 1},
                                                                      {1, 0.92f, 0.46f, 1},
                                                                      {1, 0.68f, 0.44f, 1}}};

    // Stretches over the canvas, builds "RainbowRing_0".."RainbowRing_5" (square discs without
    // a sprite) and deactivates the node.
    void Build(KidSprite circleSprite);
    // Stops a running wipe (its pending midpoint is dropped) and starts a new one.
    void PlayWipe(std::function<void()> onMidpoint);
    bool IsPlaying() const;
    // A wipe is growing and its midpoint has not run yet: what lies beneath is still the old
    // screen, and a change planned for the midpoint can still be changed or called off.
    bool IsBeforeMidpoint() const { return IsPlaying() && !_pastMidpoint; }
    // Counts the wipes started so far, so that a caller can tell whether the running wipe is
    // still the one it started (a later PlayWipe drops the earlier midpoint).
    unsigned WipeSerial() const { return _wipeSerial; }

    // Disc scales at a moment of each phase (a = elapsed / 0.34, clamped), for the wipe and tests.
    static float GrowScale(int ring, float a);
    static float ShrinkScale(int ring, float a);
    Engine::RectTransform* Ring(int i) const { return _rings[i].Get(); }

private:
    Engine::Routine WipeRoutine(std::function<void()> onMidpoint);
    void SetRingScales(bool growing, float a);

    std::array<Engine::Ref<Engine::RectTransform>, RingCount> _rings;
    Engine::RoutineHandle _wipeRoutine;
    bool _pastMidpoint = false;
    unsigned _wipeSerial = 0;
};
} // namespace KidGameTavlo::Core
