#include "Engine/Render/Render3DScale.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Engine
{
namespace
{
float OnStep(float scale)
{
    float s = std::round(scale / ResolutionScaleController::kStep) * ResolutionScaleController::kStep;
    return std::clamp(s, ResolutionScaleController::kMin, ResolutionScaleController::kMax);
}
} // namespace

float ResolutionScaleController::Feed(double frameSeconds, double now)
{
    if (!std::isfinite(frameSeconds) || frameSeconds <= 0 || !std::isfinite(now)) return _scale;
    _costs[static_cast<size_t>(_count++)] = frameSeconds;
    if (_count < kWindow) return _scale;
    _count = 0;
    std::nth_element(_costs.begin(), _costs.begin() + kWindow / 2, _costs.end());
    const double median = _median = _costs[kWindow / 2];
    if (_windowsSinceRaise >= 0 && ++_windowsSinceRaise > kFailedRaiseWindows)
        _windowsSinceRaise = -1; // it held
    if (median > kLowerAbove && _scale > kMin)
    {
        // The pixels that fit the aim, were the whole cost in them; at least a step down.
        const double fit = _scale * std::sqrt(kAim / median);
        float lower = std::floor(static_cast<float>(fit) / kStep + 1e-3f) * kStep;
        lower = std::min(lower, _scale - kStep);
        if (_windowsSinceRaise >= 0)
        {
            // A raise that did not hold: back to the scale that did, and a longer wait before
            // the next try.
            lower = _scale - kStep;
            _holdUntil = now + _hold;
            _hold = std::min(_hold * 2, kMaxHoldSeconds);
            _windowsSinceRaise = -1;
        }
        Set(lower);
    }
    else if (median < kRaiseBelow && _scale < kMax && now >= _holdUntil)
    {
        const float higher = OnStep(_scale + kStep);
        const double grown = median * (higher / _scale) * (higher / _scale);
        if (grown < kRaiseBelow)
        {
            Set(higher);
            _windowsSinceRaise = 0;
        }
    }
    return _scale;
}

void ResolutionScaleController::Set(float scale)
{
    scale = OnStep(scale);
    if (scale == _scale) return;
    _scale = scale;
    ++_changes;
    _count = 0;
}

void ResolutionScaleController::Reset()
{
    *this = ResolutionScaleController();
}
} // namespace KidGameTavlo::Engine
