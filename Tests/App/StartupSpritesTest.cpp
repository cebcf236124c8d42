// The start-up sprite list against the real start-up: booting the main menu on the baked
// resources decodes no atlas beyond those the list prefetched, and that is one atlas.
#include "App/StartupSprites.h"
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Testing/Runtime.h"
#include "Tests/Support/ShellFixture.h"
#include "Tests/Support/SkipUnlessCi.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class StartupSpritesTest : public KidGameTavlo::Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        // The shell's own resource folder stays empty; the baked one is read, never removed.
        SetUpShell(KidGameTavlo::Testing::MakeTempDir("startup"));
        KidGameTavlo::Engine::Resources::SetRoot(TAVLO_TEST_RESOURCES);
    }
    void TearDown() override
    {
        KidGameTavlo::Engine::Resources::SetRoot("");
        TearDownShell();
    }
};
} // namespace

TEST_F(StartupSpritesTest, TheMenuNeedsNoAtlasBeyondTheList)
{
    using KidGameTavlo::Engine::Resources;
    if (!std::filesystem::exists(std::filesystem::path(TAVLO_TEST_RESOURCES) / "Sprites/sprites.json"))
        TAVLO_SKIP_UNLESS_CI("no baked resources");
    Resources::PrefetchSprites(KidGameTavlo::App::StartupSpriteNames());
    const int prefetched = Resources::AtlasesInMemory();
    ASSERT_GT(prefetched, 0);
    NewRuntime(1920, 1080);
    ASSERT_TRUE(rt->Boot("Main"));
    rt->StepSeconds(3); // the welcome, the menu's entry, a few seconds of the still menu
    EXPECT_EQ(Resources::AtlasesInMemory(), prefetched)
        << "the menu drew from an atlas that App/StartupSprites.cpp does not name";
    for (const std::string& name : KidGameTavlo::App::StartupSpriteNames())
        EXPECT_TRUE(Resources::HasSprite(name)) << name;
    // The baker packs the manifest's "firstScreen" list on an atlas of its own: the list here
    // and that one name the same pictures, or the menu decodes and holds more atlases.
    EXPECT_EQ(Resources::AtlasFilesOf(KidGameTavlo::App::StartupSpriteNames()),
              std::vector<std::string>{"Sprites/atlas_0.png"});

    // The second page's cards: one atlas more, started by the first touch on the menu, and
    // the page turn that follows needs nothing else.
    rt->Press(Named("NextPageBtn"));
    rt->Step();
    EXPECT_EQ(Resources::AtlasesInMemory(), prefetched + 1);
    rt->Release(Named("NextPageBtn"));
    rt->StepSeconds(1);
    EXPECT_EQ(Resources::AtlasesInMemory(), prefetched + 1);
}

TEST_F(StartupSpritesTest, APressOnACardStartsItsGamesAtlasesAndNotTheOtherPages)
{
    using KidGameTavlo::Core::KidGameApp;
    using KidGameTavlo::Engine::Resources;
    if (!std::filesystem::exists(std::filesystem::path(TAVLO_TEST_RESOURCES) / "Sprites/sprites.json"))
        TAVLO_SKIP_UNLESS_CI("no baked resources");
    Resources::PrefetchSprites(KidGameTavlo::App::StartupSpriteNames());
    NewRuntime(1920, 1080);
    ASSERT_TRUE(rt->Boot("Main"));
    rt->StepSeconds(3);
    const KidGameTavlo::Core::KidGameDescriptor* game = KidGameApp::Instance()->FindGame("04_Game");
    ASSERT_NE(game, nullptr);
    rt->Press(Named("GameCard_04_Game"));
    rt->Step();
    // Still pressed: the game's own atlases and the chrome's are decoding, the other pages'
    // cards are not.
    std::vector<std::string> expected = Resources::AtlasFilesOfGroups({"firstScreen", "chrome", game->Id});
    EXPECT_EQ(Resources::AtlasFilesAlive(), expected);
    rt->Release(Named("GameCard_04_Game"));
    rt->StepSeconds(1);
    ASSERT_NE(Named("LevelCard_1"), nullptr) << "the release opens the level grid";
    EXPECT_EQ(Resources::AtlasFilesAlive(), expected);
}
