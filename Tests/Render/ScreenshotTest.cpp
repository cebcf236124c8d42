// The engine showcase rendered offscreen (EGL surfaceless, llvmpipe) against the committed
// reference Tests/Render/Reference/showcase.png.
//
// Tolerance: alpha is dropped; a pixel differs when any of r, g, b is more than 24 levels
// away from the reference; the test fails when more than 0.5 % of the pixels differ or the
// mean absolute difference passes 1.5 levels. That absorbs rasteriser rounding between Mesa
// versions, but not a missing glyph, a moved panel or a wrong colour.
//
// TAVLO_UPDATE_REFERENCE=1 rewrites the reference from this run (then look at it!).
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Testing/Showcase.h"
#include "Engine/Tour/Tour.h"
#include "Tests/Render/ReferenceImage.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace KidGameTavlo::Engine;

namespace
{
const std::string kReference = std::string(TAVLO_SOURCE_DIR) + "/Tests/Render/Reference/showcase.png";

bool HaveGl()
{
    return SharedOffscreenGl(64, 64) != nullptr;
}
} // namespace

TEST(Screenshot, ShowcaseMatchesReference)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    RegisterEngineTourShots();
    const TourShot* shot = TourRegistry::Shared().Find("engine_showcase");
    ASSERT_NE(shot, nullptr);
    PixelImage actual;
    ASSERT_TRUE(RenderTourShot(*shot, actual));
    ASSERT_EQ(actual.width, 1920);
    ASSERT_EQ(actual.height, 1080);

    KidGameTavlo::Tests::ExpectMatchesReference(actual, kReference, "tavlo_showcase_actual.png");
}

// Pixels where the picture must be a known colour: the renderer's blending, order, masks
// and uv handling checked at single points, independent of the reference file.
TEST(Screenshot, ShowcaseProbes)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    RegisterEngineTourShots();
    PixelImage img;
    ASSERT_TRUE(RenderTourShot(*TourRegistry::Shared().Find("engine_showcase"), img));
    auto at = [&](int x, int yFromTop)
    {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(yFromTop) * img.width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto near = [](std::array<int, 3> got, std::array<int, 3> want)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[c] - want[c]) > 6) return false;
        return true;
    };
    // The backdrop (0.98, 0.95, 0.88) in the bottom-right corner.
    EXPECT_TRUE(near(at(1915, 1075), {250, 242, 224}));
    // The middle of the big blue nine-slice panel (0.55, 0.78, 0.98).
    EXPECT_TRUE(near(at(200, 300), {140, 199, 250}));
    // Inside the mask frame but outside any ball: the frame colour (0.3, 0.35, 0.5).
    EXPECT_TRUE(near(at(1330, 160), {77, 89, 128}));
    // Just above the mask frame a ball would spill out unclipped: still the backdrop.
    EXPECT_TRUE(near(at(1480, 145), {250, 242, 224}));
}
