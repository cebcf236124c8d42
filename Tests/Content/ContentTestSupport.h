// Shared helpers of the content tests: the baked resource folder of this build as the
// resource root, the baked asset library, and colour statistics of a sprite's pixels.
#pragma once

#include "Core/KidAssetLibrary.h"
#include "Engine/Render/Texture.h"
#include "Engine/Resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace KidGameTavlo::Tests
{
class ContentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Engine::Resources::SetRoot(TAVLO_TEST_RESOURCES);
        library = Core::KidAssetLibrary::LoadDefault();
    }
    static void TearDownTestSuite()
    {
        library.reset();
        Engine::Resources::SetRoot("");
    }
    inline static std::shared_ptr<Core::KidAssetLibrary> library;
};

// What a sprite's pixels look like.
struct PixelStats
{
    int pixels = 0;               // in the sprite's rectangle
    int visible = 0;              // alpha above 1/8
    float meanSaturation = 0;     // over visible pixels
    float meanValue = 0;          // over visible pixels
    float dominantHue = -1;       // centre of the strongest 10-degree bin of coloured pixels, or -1
    float dominantSaturation = 0; // mean saturation of the pixels in that bin
};

inline void ToHsv(float r, float g, float b, float& h, float& s, float& v)
{
    float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    h = 0;
    if (d <= 1e-6f) return;
    if (mx == r)
        h = 60 * std::fmod((g - b) / d + 6, 6.0f);
    else if (mx == g)
        h = 60 * ((b - r) / d + 2);
    else
        h = 60 * ((r - g) / d + 4);
}

inline PixelStats Measure(const Engine::Sprite& s)
{
    PixelStats st;
    std::array<float, 36> bins{}, binSat{}, binCount{};
    const auto& px = s.texture->Pixels();
    const int tw = s.texture->Width();
    for (int y = s.y; y < s.y + s.height; ++y)
        for (int x = s.x; x < s.x + s.width; ++x)
        {
            const uint8_t* p = &px[(static_cast<size_t>(y) * tw + x) * 4];
            ++st.pixels;
            if (p[3] < 32) continue;
            ++st.visible;
            float h, sat, v;
            ToHsv(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, h, sat, v);
            st.meanSaturation += sat;
            st.meanValue += v;
            if (sat > 0.25f && v > 0.3f)
            {
                size_t b = static_cast<size_t>(h / 10) % 36;
                bins[b] += sat * v;
                binSat[b] += sat;
                binCount[b] += 1;
            }
        }
    if (st.visible)
    {
        st.meanSaturation /= st.visible;
        st.meanValue /= st.visible;
    }
    auto best = std::max_element(bins.begin(), bins.end());
    if (*best > 0)
    {
        size_t b = static_cast<size_t>(best - bins.begin());
        st.dominantHue = static_cast<float>(b) * 10 + 5;
        st.dominantSaturation = binSat[b] / binCount[b];
    }
    return st;
}

// Distance between two hues in degrees (0 ... 180).
inline float HueDistance(float a, float b)
{
    float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}
} // namespace KidGameTavlo::Tests
