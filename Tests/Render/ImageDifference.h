// The screenshot rule, shared by the reference test and the tour comparison: alpha is
// dropped; a pixel differs when any of r, g, b is more than 24 levels away; two pictures
// agree when at most 0.5 % of the pixels differ and the mean absolute difference is at most
// 1.5 levels.
#pragma once

#include "Engine/Render/PngFile.h"

#include <algorithm>
#include <cstdlib>

namespace KidGameTavlo::Tests
{
struct ImageDifference
{
    double differingFraction = 0;
    double meanAbs = 0;
    int worst = 0; // the largest difference of one channel
    bool Agrees() const { return differingFraction <= 0.005 && meanAbs <= 1.5; }
};

// a and b have the same size.
inline ImageDifference CompareImages(const Engine::PixelImage& a, const Engine::PixelImage& b)
{
    ImageDifference d;
    size_t n = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
    size_t differing = 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
    {
        int worst = 0;
        for (int c = 0; c < 3; ++c) // alpha dropped
        {
            int diff = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
            worst = std::max(worst, diff);
            sum += diff;
        }
        d.worst = std::max(d.worst, worst);
        if (worst > 24) ++differing;
    }
    d.differingFraction = n ? double(differing) / double(n) : 0;
    d.meanAbs = n ? sum / double(n * 3) : 0;
    return d;
}
} // namespace KidGameTavlo::Tests
