// Colour Baskets' shelf pictures read as the colour of their basket: not only the strongest
// hue, but most of the picture's coloured area. A green frog with a pink-and-orange belly, or a
// tomato of a raspberry red, sends a child to the wrong basket.
#include "ContentTestSupport.h"

#include "Games/04_ColorSort/ColorSortGame.h"

#include <map>

namespace KidGameTavlo::Tests
{
namespace
{
// The colour a child names for one pixel, or "" for a pixel without a colour (white, grey,
// black, deep shade). Reds and pinks part by hue and by how pale they are: a rose to magenta
// hue (290-348 degrees) is pink however strong, a pale light red is pink, and only a strong
// red from 348 to 15 degrees is red, the basket's own red lying at 358.
std::string PixelColour(float h, float s, float v)
{
    if (s < 0.25f || v < 0.3f) return "";
    if (h >= 348 || h < 15) return (s < 0.5f && v > 0.7f) ? "pink" : "red";
    if (h >= 290) return "pink";
    if (h < 38) return "orange";
    if (h < 70) return "yellow";
    if (h < 170) return "green";
    if (h < 250) return "blue";
    return "purple";
}

// The share of each colour in the coloured pixels of a sprite, weighted by alpha, saturation
// and value (so soft shading counts for less than the body colour).
std::map<std::string, float> ColourShares(const Engine::Sprite& sprite)
{
    std::map<std::string, float> share;
    float total = 0;
    const auto& px = sprite.texture->Pixels();
    const int tw = sprite.texture->Width();
    for (int y = sprite.y; y < sprite.y + sprite.height; ++y)
        for (int x = sprite.x; x < sprite.x + sprite.width; ++x)
        {
            const uint8_t* p = &px[(static_cast<size_t>(y) * tw + x) * 4];
            if (p[3] < 32) continue;
            const float a = p[3] / 255.0f;
            float h, s, v;
            ToHsv(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, h, s, v);
            const std::string name = PixelColour(h, s, v);
            if (name.empty()) continue;
            const float w = a * s * v;
            share[name] += w;
            total += w;
        }
    if (total > 0)
        for (auto& [name, w] : share)
            w /= total;
    return share;
}

std::string Describe(const std::map<std::string, float>& shares)
{
    std::string out;
    for (const auto& [name, w] : shares)
        out += name + " " + std::to_string(static_cast<int>(std::lround(w * 100))) + "%  ";
    return out;
}

using ColourBasketPictures = ContentTest;
} // namespace

TEST_F(ColourBasketPictures, EveryShelfPictureReadsAsItsBasketColour)
{
    using Games::ColorSort::ColorBasketSortGame;
    ASSERT_NE(library, nullptr);
    const auto& levels = ColorBasketSortGame::Levels();
    for (size_t level = 0; level < levels.size(); ++level)
        for (const auto& basket : levels[level].baskets)
            for (const std::string& key : basket.itemKeys)
            {
                SCOPED_TRACE("level " + std::to_string(level + 1) + ", " + basket.colorId +
                             " basket: " + key);
                auto sprite = library->GetSprite(key);
                ASSERT_NE(sprite, nullptr);
                const auto shares = ColourShares(*sprite);
                auto share = [&](const std::string& c) { return shares.count(c) ? shares.at(c) : 0.0f; };
                // Most of it is the basket's colour, well ahead of any other (a tomato's leaves,
                // a fire engine's windows) ...
                const float own = share(basket.colorId);
                EXPECT_GE(own, 0.6f) << Describe(shares);
                for (const auto& [colour, part] : shares)
                {
                    if (colour == basket.colorId) continue;
                    EXPECT_LE(2 * part, own) << colour << ": " << Describe(shares);
                }
                // ... and little of it the colour of another basket of the same level.
                for (const auto& other : levels[level].baskets)
                {
                    if (other.colorId == basket.colorId) continue;
                    EXPECT_LE(share(other.colorId), 0.15f) << other.colorId << ": " << Describe(shares);
                }
            }
}
} // namespace KidGameTavlo::Tests
