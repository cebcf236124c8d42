// The resolution scale of the 3D view: the share of the screen's width and height it renders
// at (upscaled into the window with filtering; the 2D chrome over it stays sharp), chosen
// from the measured cost of the frames that drew it.
//
// Fed one frame cost a frame (seconds, from the start of the frame's work to its present),
// it decides once per window of kWindow frames, from the window's median:
//   over kLowerAbove        lower: to the scale whose pixels the cost says fit kAim (the
//                           cost taken as all pixels, so the guess is low), at least one step
//   under kRaiseBelow       raise by one step, when the cost scaled up by the step's pixels
//                           still stays under kRaiseBelow, and no raise is blocked
//   otherwise               keep
// Every change starts a fresh window (the frames before it were measured at another scale).
// A lowering within kFailedRaiseWindows windows of a raise marks that raise as failed: the
// scale goes back one step, to where it held, and raises are held off for a time that doubles
// with each failure (kFirstHoldSeconds up to kMaxHoldSeconds), so a scale on the edge does
// not pump up and down. Scales keep to kStep steps within kMin..kMax.
#pragma once

#include <array>
#include <cstdint>

namespace KidGameTavlo::Engine
{
class ResolutionScaleController
{
public:
    static constexpr float kMin = 0.6f, kMax = 1.0f, kStep = 0.05f;
    static constexpr int kWindow = 20;
    static constexpr double kLowerAbove = 0.0155; // a 60 fps frame with a margin
    static constexpr double kAim = 0.0125;
    static constexpr double kRaiseBelow = 0.0130;
    static constexpr int kFailedRaiseWindows = 3;
    static constexpr double kFirstHoldSeconds = 4, kMaxHoldSeconds = 32;

    // One frame's cost in seconds; now on any steady clock (seconds). Returns the scale.
    float Feed(double frameSeconds, double now);
    float Scale() const { return _scale; }
    // Changes of scale so far (tests watch the pumping).
    int Changes() const { return _changes; }
    // The median frame cost of the last full window (seconds; 0 before the first).
    double LastMedian() const { return _median; }
    // Back to full scale with a fresh history (a new level, another game).
    void Reset();

private:
    void Set(float scale);
    std::array<double, kWindow> _costs{};
    int _count = 0;
    float _scale = kMax;
    int _changes = 0;
    double _median = 0;
    int _windowsSinceRaise = -1; // -1: no raise under watch
    double _holdUntil = 0, _hold = kFirstHoldSeconds;
};
} // namespace KidGameTavlo::Engine
