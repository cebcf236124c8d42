// The ETC2 RGBA8 / EAC encoder and decoder: round trips on a real atlas crop and on made-up
// blocks, images whose size is no multiple of 4, clear and opaque blocks, bad input.
#include "Engine/Render/Etc2.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using namespace KidGameTavlo::Engine;

namespace
{
struct Difference
{
    double meanColour = 0, meanAlpha = 0; // per channel, over all pixels
    int maxColour = 0, maxAlpha = 0;
    double psnr = 0; // colour channels, dB
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Difference d;
    double squares = 0;
    const size_t n = a.size() / 4;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const int e = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        if (i % 4 == 3)
        {
            d.meanAlpha += e;
            d.maxAlpha = std::max(d.maxAlpha, e);
        }
        else
        {
            d.meanColour += e;
            d.maxColour = std::max(d.maxColour, e);
            squares += static_cast<double>(e) * e;
        }
    }
    d.meanColour /= static_cast<double>(n * 3);
    d.meanAlpha /= static_cast<double>(n);
    const double mse = squares / static_cast<double>(n * 3);
    d.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    return d;
}

std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& rgba, int w, int h, Etc2Effort effort)
{
    const std::vector<uint8_t> blocks = EncodeEtc2Rgba(rgba.data(), w, h, effort);
    EXPECT_EQ(blocks.size(), Etc2Bytes(w, h));
    return DecodeEtc2Rgba(blocks.data(), blocks.size(), w, h);
}

// A crop of the menu's atlas (pictures with soft edges, flat fills and clear space), 262 x
// 198 pixels so that the last column and row of blocks are partial, premultiplied as atlases
// are when they are compressed.
std::vector<uint8_t> AtlasCrop(int& w, int& h)
{
    const PixelImage atlas = ReadPng(std::string(TAVLO_TEST_RESOURCES) + "/Sprites/atlas_0.png");
    if (atlas.Empty()) return {};
    w = std::min(262, atlas.width);
    h = std::min(198, atlas.height);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * w * 4,
                    atlas.rgba.data() + static_cast<size_t>(y) * atlas.width * 4, static_cast<size_t>(w) * 4);
    PremultiplyAlpha(out.data(), out.data(), out.size());
    return out;
}
} // namespace

TEST(Etc2Test, AtlasCropRoundTripsWithinBounds)
{
    int w = 0, h = 0;
    const std::vector<uint8_t> crop = AtlasCrop(w, h);
    ASSERT_FALSE(crop.empty()) << "no baked atlas under " << TAVLO_TEST_RESOURCES;
    const Difference fast = Compare(crop, RoundTrip(crop, w, h, Etc2Effort::Fast));
    const Difference thorough = Compare(crop, RoundTrip(crop, w, h, Etc2Effort::Thorough));
    std::printf("fast: colour mean %.2f max %d psnr %.1f dB, alpha mean %.2f max %d\n", fast.meanColour,
                fast.maxColour, fast.psnr, fast.meanAlpha, fast.maxAlpha);
    std::printf("thorough: colour mean %.2f max %d psnr %.1f dB, alpha mean %.2f max %d\n",
                thorough.meanColour, thorough.maxColour, thorough.psnr, thorough.meanAlpha,
                thorough.maxAlpha);
    EXPECT_LT(fast.meanColour, 2.0);
    EXPECT_GT(fast.psnr, 34.0);
    EXPECT_LT(fast.meanAlpha, 0.5);
    EXPECT_LE(fast.maxAlpha, 24);
    EXPECT_GE(thorough.psnr, fast.psnr);
    EXPECT_LE(thorough.meanColour, fast.meanColour);
}

TEST(Etc2Test, ClearAndOpaqueBlocksKeepTheirAlphaExactly)
{
    // 4 x 4: a clear block (premultiplied black), then an opaque gradient, then an opaque
    // flat colour, then a block with a soft alpha ramp.
    const int w = 16, h = 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 4; x < w; ++x)
        {
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
            if (x < 8)
            {
                p[0] = static_cast<uint8_t>(40 * (x - 4) + 10 * y);
                p[1] = static_cast<uint8_t>(200 - 30 * y);
                p[2] = 90;
                p[3] = 255;
            }
            else if (x < 12)
            {
                p[0] = 250, p[1] = 120, p[2] = 30, p[3] = 255;
            }
            else
            {
                const uint8_t a = static_cast<uint8_t>(100 + 4 * ((x - 12) * 4 + y));
                p[0] = p[1] = p[2] = a, p[3] = a;
            }
        }
    const std::vector<uint8_t> back = RoundTrip(rgba, w, h, Etc2Effort::Fast);
    ASSERT_EQ(back.size(), rgba.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            ASSERT_EQ(back[i + 3], rgba[i + 3]) << "alpha at " << x << "," << y;
            for (int c = 0; c < 3; ++c)
            {
                if (x < 4)
                {
                    EXPECT_EQ(back[i + c], 0) << "a clear pixel stays black (premultiplied)";
                }
                if (x >= 8)
                {
                    EXPECT_NEAR(back[i + c], rgba[i + c], 8) << "flat colour at " << x << "," << y;
                }
            }
        }
    // The ramp (a soft edge, 100 to 160): every alpha within half a step of the eight the
    // block can hold.
    for (int y = 0; y < h; ++y)
        for (int x = 12; x < w; ++x)
        {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            EXPECT_NEAR(back[i + 3], rgba[i + 3], 5) << "ramp alpha at " << x << "," << y;
        }
}

TEST(Etc2Test, EdgeBlocksOfOddSizesKeepTheirOwnPixels)
{
    // Sizes whose last blocks are partial (and one smaller than a block): each pixel comes
    // back near its own value, the repeated edge never leaking a foreign colour in.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {5, 7}, {9, 6}, {13, 1}})
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
                // Columns past 4 red, rows past 4 blue: each block is one colour or two.
                p[0] = x >= 4 ? 220 : 30;
                p[1] = 60;
                p[2] = y >= 4 ? 200 : 40;
                p[3] = 255;
            }
        const std::vector<uint8_t> back = RoundTrip(rgba, w, h, Etc2Effort::Fast);
        ASSERT_EQ(back.size(), rgba.size()) << w << "x" << h;
        const Difference d = Compare(rgba, back);
        EXPECT_LE(d.maxColour, 10) << w << "x" << h;
        EXPECT_EQ(d.maxAlpha, 0) << w << "x" << h;
    }
}

TEST(Etc2Test, BadInputGivesNothing)
{
    const uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_TRUE(EncodeEtc2Rgba(nullptr, 4, 4).empty());
    EXPECT_TRUE(EncodeEtc2Rgba(px, 0, 4).empty());
    EXPECT_EQ(Etc2Bytes(0, 5), 0u);
    EXPECT_EQ(Etc2Bytes(5, 5), 4 * kEtc2BlockBytes);
    const std::vector<uint8_t> blocks = EncodeEtc2Rgba(px, 1, 1);
    ASSERT_EQ(blocks.size(), kEtc2BlockBytes);
    EXPECT_TRUE(DecodeEtc2Rgba(blocks.data(), blocks.size() - 1, 1, 1).empty());
    EXPECT_TRUE(DecodeEtc2Rgba(blocks.data(), blocks.size(), 5, 1).empty()) << "two blocks wide, one given";
}

TEST(Etc2Test, TextureCompressedKeepsItsOpacityAndLetsItsPixelsGo)
{
    Texture t(8, 4, "atlas");
    t.usage = TextureUsage::Static;
    for (size_t i = 0; i < t.Pixels().size(); i += 4)
        t.Pixels()[i + 3] = (i / 4) % 8 < 4 ? 255 : 0; // left half opaque
    t.MarkDirty();
    t.CompressEtc2();
    EXPECT_TRUE(t.HasEtc2());
    EXPECT_TRUE(t.PixelsReleased());
    EXPECT_TRUE(std::as_const(t).Pixels().empty());
    EXPECT_EQ(t.Etc2Blocks().size(), Etc2Bytes(8, 4));
    EXPECT_TRUE(t.IsOpaque(0, 0, 4, 4));
    EXPECT_FALSE(t.IsOpaque(0, 0, 5, 4));
    t.ReleasePixels(); // what a back end does after the upload
    EXPECT_FALSE(t.HasEtc2());
    EXPECT_TRUE(t.IsOpaque(0, 0, 4, 4));
    // Blocks of another size are refused.
    Texture u(8, 8);
    EXPECT_FALSE(u.AdoptEtc2(std::vector<uint8_t>(kEtc2BlockBytes)));
    EXPECT_FALSE(u.HasEtc2());
}
