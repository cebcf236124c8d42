// Fishing Basket drawn on the GL path: the 3D pond shows through the chrome (backdrop off)
// with the 2D top bar and counter drawn over it, and a creature held over the basket shows
// the gold halo. The shots are the game's tour shots, on a scratch data folder.
//
// TAVLO_KEEP_SHOTS=1 also writes the shots to the temporary folder for looking at.
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Scene3D/Light.h"
#include "Engine/Tour/Tour.h"
#include "Games/06_FishingBasket3D/FishingTourShots.h"
#include "Tests/Support/SkipUnlessCi.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace KidGameTavlo::Engine;

namespace
{
struct Rgb
{
    int r, g, b;
};

Rgb At(const PixelImage& img, int x, int y)
{
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class FishingBasket3DRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!SharedOffscreenGl(64, 64)) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
        oldData = DataFolder::Path();
        data = KidGameTavlo::Testing::MakeTempDir("fishing_gl");
        DataFolder::SetPath(data.string());
        PlayerPrefs::Reload();
        KidGameTavlo::Games::FishingBasket3D::RegisterFishingTourShots();
    }
    void TearDown() override
    {
        RenderSettings::Reset();
        if (data.empty()) return;
        DataFolder::SetPath(oldData);
        PlayerPrefs::Reload();
        KidGameTavlo::Testing::RemoveTempDir(data);
    }

    bool Render(const std::string& name, PixelImage& img)
    {
        const TourShot* shot = TourRegistry::Shared().Find(name);
        if (!shot) return false;
        if (!RenderTourShot(*shot, img)) return false;
        if (std::getenv("TAVLO_KEEP_SHOTS"))
            WritePng((std::filesystem::temp_directory_path() / (name + ".png")).string(), img);
        return img.width == 1920 && img.height == 1080;
    }

    // Pixels of the rectangle [x0, x1) x [y0, y1) (rows from the top) for which pred holds.
    template <class Pred> int Count(const PixelImage& img, int x0, int y0, int x1, int y1, Pred pred)
    {
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2)
                n += pred(At(img, x, y));
        return n;
    }

    std::filesystem::path data;
    std::string oldData;
};
} // namespace

TEST_F(FishingBasket3DRender, ThePondShowsUnderTheChrome)
{
    PixelImage img;
    ASSERT_TRUE(Render("fishing_level1", img));
    // The bank below the pond is grass green (the backdrop's cream would be r > g).
    const Rgb bank = At(img, 120, 1000);
    EXPECT_GT(bank.g, bank.r + 30);
    EXPECT_GT(bank.g, bank.b + 30);
    // The middle of the pond is water blue.
    int water = Count(img, 500, 620, 900, 760, [](Rgb c) { return c.b > c.r + 60; });
    EXPECT_GT(water, 0.5 * (200 * 70));
    // The top bar and the counter pill are drawn over the 3D view: cream, not green.
    const Rgb bar = At(img, 900, 40);
    EXPECT_GT(bar.r, bar.g - 10);
    EXPECT_GT(bar.r, 230);
    const Rgb pill = At(img, 1690, 240);
    EXPECT_GT(pill.r, 230);
    EXPECT_GT(pill.r, pill.b);
}

TEST_F(FishingBasket3DRender, AHeldCreatureShowsTheGoldHaloAroundTheBasket)
{
    PixelImage still, held;
    ASSERT_TRUE(Render("fishing_level3", still));
    ASSERT_TRUE(Render("fishing_held_over_basket", held));
    // Gold (bright yellow) around the basket on the right of the screen.
    auto gold = [](Rgb c) { return c.r > 220 && c.g > 190 && c.b < 90; };
    const int before = Count(still, 1150, 200, 1800, 700, gold);
    const int after = Count(held, 1150, 200, 1800, 700, gold);
    EXPECT_GT(after, before + 400) << before << " -> " << after;
}
