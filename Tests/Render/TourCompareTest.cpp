// Two tours of the same program side by side, for a change that must keep the look (a
// renderer optimisation): every PNG of TAVLO_TOUR_BEFORE must agree with the PNG of the same
// name in TAVLO_TOUR_AFTER by the screenshot rule (ImageDifference.h). Skipped unless both
// variables name folders; make them with `tavlo --tour DIR` before and after the change.
#include "Engine/Render/PngFile.h"
#include "Tests/Render/ImageDifference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace KidGameTavlo::Tests
{
TEST(TourCompare, EveryShotAgreesWithItsEarlierSelf)
{
    const char* before = std::getenv("TAVLO_TOUR_BEFORE");
    const char* after = std::getenv("TAVLO_TOUR_AFTER");
    if (!before || !after || !std::filesystem::is_directory(before) || !std::filesystem::is_directory(after))
        GTEST_SKIP() << "set TAVLO_TOUR_BEFORE and TAVLO_TOUR_AFTER to two tour folders";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(before))
    {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        Engine::PixelImage a = Engine::ReadPng(entry.path().string());
        Engine::PixelImage b = Engine::ReadPng((std::filesystem::path(after) / name).string());
        ASSERT_FALSE(a.Empty()) << name;
        ASSERT_FALSE(b.Empty()) << name << " is missing after";
        ASSERT_EQ(a.width, b.width) << name;
        ASSERT_EQ(a.height, b.height) << name;
        ImageDifference d = CompareImages(a, b);
        std::printf("[ compare  ] %-32s differing %.4f %%  mean %.4f  worst %d\n", name.c_str(),
                    d.differingFraction * 100, d.meanAbs, d.worst);
        EXPECT_TRUE(d.Agrees()) << name;
        if (const char* diffDir = std::getenv("TAVLO_TOUR_DIFF"); diffDir && d.worst > 0)
        {
            // The after picture dimmed, with every pixel that moved more than 8 levels in red.
            Engine::PixelImage marked = b;
            for (size_t i = 0; i + 3 < marked.rgba.size(); i += 4)
            {
                int worst = 0;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
                for (int c = 0; c < 3; ++c)
                    marked.rgba[i + c] = static_cast<uint8_t>(marked.rgba[i + c] / 3);
                if (worst > 8) marked.rgba[i] = 255;
            }
            std::filesystem::create_directories(diffDir);
            Engine::WritePng((std::filesystem::path(diffDir) / name).string(), marked);
        }
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no PNG in " << before;
}
} // namespace KidGameTavlo::Tests
