// Shared set-up of the game tests: the real shell booted in the headless runtime (1920 x 1080,
// manual clock, null renderer and audio device) on the surroundings of
// Tests/Support/ShellFixture.h (fresh data folder, recording speech engine), a seeded random
// generator, and a small resource folder with the recorded effects
// the games trigger (pops, pick-up, hint, finish, parade, music) as short WAV files and no
// voice clips (so every prompt reaches the speech engine). Pictures are left out (a missing
// picture draws as a plain rectangle and hits the same) unless a test asks for them with
// UsePictures(): then they come from the build's baked atlases when those exist (linked in,
// every sprite key mapped to its sprite); HasPictures() says whether they are there.
//
// Helpers (most from ShellTestBase) find nodes by name anywhere in the scene, step until a
// condition holds, aim at a node's screen point, check that a point would hit a given
// graphic, and read the log of played clips. A game's own tests derive from
// OneGameTest<Game>, whose LaunchLevel starts that game:
//
//   class SizeOrderTest : public OneGameTest<SizeOrderGame>
//   {
//   protected:
//       SizeOrderTest() : OneGameTest("09_Game") {}
//   };
#pragma once

#include "Core/KidAssetLibrary.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidProgressStore.h"
#include "Core/KidRainbowTransition.h"
#include "Core/KidScenes.h"
#include "Core/KidWobble.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Random.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Graphic.h"
#include "Games/GameCatalog.h"
#include "Tests/Support/ShellFixture.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Tests
{
namespace GameTest
{
// The recorded effects and music the games trigger, short and quiet, no voice clips; with
// pictures, the build's baked sprites linked in and every sprite key mapped to its sprite.
inline std::filesystem::path MakeResources(bool pictures)
{
    auto root = Testing::MakeTempDir("games_res");
    for (const char* name : {"Picnic", "Meadow", "Parade"})
        Testing::WriteSineWav(root / "TavloSounds" / (std::string(name) + ".wav"), 1.0f, 262, 22050, 6000);
    for (const char* name : {"Pickup", "Hint", "Catch", "Finish"})
        Testing::WriteSineWav(root / "TavloSounds" / (std::string(name) + ".wav"), 0.1f, 600, 22050, 6000);
    for (int i = 0; i < 5; ++i)
        Testing::WriteSineWav(root / ("TavloSounds/Pop" + std::to_string(i) + ".wav"), 0.05f,
                              800.0f + 50.0f * i, 22050, 6000);
    nlohmann::json library = {{"sprites", nlohmann::json::array()}, {"voices", nlohmann::json::array()}};
    std::filesystem::path baked;
#ifdef TAVLO_TEST_RESOURCES
    baked = TAVLO_TEST_RESOURCES;
#endif
    std::ifstream bakedSprites;
    if (pictures && !baked.empty()) bakedSprites.open(baked / "Sprites" / "sprites.json");
    if (bakedSprites)
    {
        const nlohmann::json manifest = nlohmann::json::parse(bakedSprites, nullptr, false);
        if (manifest.is_object() && manifest.contains("sprites") && manifest["sprites"].is_object())
        {
            std::filesystem::create_directory_symlink(baked / "Sprites", root / "Sprites");
            for (auto it = manifest["sprites"].begin(); it != manifest["sprites"].end(); ++it)
                library["sprites"].push_back({{"key", it.key()}, {"sprite", it.key()}});
        }
    }
    Testing::WriteAssetLibrary(root, library);
    return root;
}
} // namespace GameTest

class GameTestBase : public Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(GameTest::MakeResources(false));
        BootShell();
    }

    void TearDown() override { TearDownShell(); }

    // Restarts the program on a resource folder with the baked pictures (when built).
    void UsePictures()
    {
        ReplaceResources(GameTest::MakeResources(true));
        BootShell();
    }

    // (Re)starts the whole program on the data folder: a new world, the stores read from disk.
    void BootShell(int width = 1920, int height = 1080)
    {
        rt.reset();
        Engine::AudioSystem::SetCurrent(nullptr);
        Engine::DataFolder::SetPath(dataDir.string());
        Engine::PlayerPrefs::Reload();
        Engine::Random::InitState(20261222);
        rt = std::make_unique<Engine::Testing::Runtime>(width, height);
        ASSERT_TRUE(rt->Boot(Core::MainSceneName));
        app = Core::KidGameApp::Instance();
        ASSERT_NE(app, nullptr);
    }

    // Launches a game directly (no wipe) and runs one frame.
    template <class Game> Game* Launch(const char* gameId, int level)
    {
        app->LaunchGame(gameId, level);
        rt->Step();
        return dynamic_cast<Game*>(app->ActiveMiniGame());
    }

    Core::KidGameChrome* Chrome() const { return app ? app->ActiveChrome() : nullptr; }

    // The screen point offset screen pixels from the node's centre (the canvas is 1:1 at
    // 1920 x 1080, so pixels are canvas units).
    static Engine::Vec2 ScreenPointNear(const Engine::Node* node, Engine::Vec2 offset = {})
    {
        const Engine::Vec2 at = Engine::Testing::Runtime::ScreenPointOf(node);
        return {at.x + offset.x, at.y + offset.y};
    }

    // A real drag from the piece to the target node's centre moved by offset screen pixels.
    void DragTo(Core::KidDraggableItem* piece, const Engine::Node* target, Engine::Vec2 offset = {})
    {
        rt->Drag(piece->GetNode(), ScreenPointNear(target, offset), 10);
    }

    // A real drag of piece to the screen point to, where the game must refuse it: true when
    // the piece is not locked, the wrong sound played once more and the piece is back under
    // home, wobbling there.
    bool DragIsRefused(Core::KidDraggableItem* piece, Engine::Vec2 to, const Engine::Node* home)
    {
        const int wrongSounds = CountPlaysContaining("KG_Wrong");
        rt->Drag(piece->GetNode(), to, 10);
        const Core::KidWobble* wobble = piece->GetNode()->GetComponent<Core::KidWobble>();
        return !piece->Locked && CountPlaysContaining("KG_Wrong") == wrongSounds + 1 &&
               piece->GetNode()->Parent() == home && wobble && wobble->IsWobbling();
    }

    // The build's baked colouring page maps in this test's resource folder: Easy Colouring
    // plays (and wins) only on them.
    void UseBakedColoringPages()
    {
        std::filesystem::path baked;
#ifdef TAVLO_TEST_RESOURCES
        baked = TAVLO_TEST_RESOURCES;
#endif
        ASSERT_TRUE(std::filesystem::exists(baked / "ColoringPages" / "House.bytes")) << baked;
        std::filesystem::create_directory_symlink(baked / "ColoringPages", resourceDir / "ColoringPages");
    }

    // The baked pictures are available (see the file comment).
    bool HasPictures() const
    {
        return app && app->Assets() && app->Assets()->GetSprite("bubble") != nullptr;
    }
    // The sprite the asset library gives key (nullptr when unknown).
    const Engine::Sprite* SpriteOf(const std::string& key) const
    {
        return app && app->Assets() ? app->Assets()->GetSprite(key).get() : nullptr;
    }

    // True when a tap at the node's screen point would land on the node's own graphic.
    bool IsTopmostAt(Engine::Node* node, Engine::Vec2& screen) const
    {
        if (!node || !Engine::Testing::Runtime::ScreenPointOf(node, screen)) return false;
        Engine::Graphic* hit = rt->GetWorld().Events().RaycastFirst(screen);
        return hit && hit->GetNode() == node;
    }

    // From the menu, as a child would: the game's card (turning pages until it shows), then
    // level 1 in the grid. game is the launched game, once the wipe has cleared.
    template <class Game> void OpenFromMenu(const std::string& gameId, Game*& game)
    {
        game = nullptr;
        Engine::Node* card = Named("GameCard_" + gameId);
        for (int page = 0; page < 3 && !card; ++page)
        {
            ASSERT_TRUE(rt->Tap(Named("NextPageBtn")));
            rt->StepSeconds(1);
            card = Named("GameCard_" + gameId);
        }
        ASSERT_NE(card, nullptr);
        Engine::Vec2 cardPoint;
        ASSERT_TRUE(IsTopmostAt(card, cardPoint));
        rt->Tap(cardPoint);
        rt->StepSeconds(0.5);
        ASSERT_TRUE(rt->Tap(Named("LevelCard_1")));
        ASSERT_TRUE(StepUntil([&] { return app->ActiveMiniGame() != nullptr; }, 2));
        game = dynamic_cast<Game*>(app->ActiveMiniGame());
        ASSERT_NE(game, nullptr);
        rt->StepSeconds(1); // the wipe clears
    }

    // Plays every level in a row from the first: win() wins the level the game stands at.
    // Then nobody touches anything: the balloons wait 11 s, then the card, then the wipe, and
    // the same game stands at the next level (expectFresh checks the game's own fresh state)
    // with the won level saved.
    template <class Game>
    void PlayEveryLevelLeavingTheCelebrationAlone(Game* game, const std::string& gameId, int levelCount,
                                                  const std::function<bool()>& win,
                                                  const std::function<void()>& expectFresh)
    {
        for (int level = 0; level < levelCount; ++level)
        {
            SCOPED_TRACE("level " + std::to_string(level));
            ASSERT_EQ(game->LevelIndex(), level);
            ASSERT_TRUE(win());
            EXPECT_TRUE(Chrome()->IsCelebrationVisible());
            const double wonAt = rt->Now();
            bool sawCard = false, sawWipe = false;
            const int next = (level + 1) % levelCount;
            ASSERT_TRUE(StepUntil(
                [&]
                {
                    sawCard = sawCard || Chrome()->IsCardPhaseVisible();
                    sawWipe = sawWipe || app->RainbowTransition()->IsPlaying();
                    return game->LevelIndex() == next;
                },
                20));
            EXPECT_TRUE(sawCard);
            EXPECT_TRUE(sawWipe);
            EXPECT_GE(rt->Now() - wonAt, 11.0); // the untouched balloons wait 11 s
            EXPECT_FALSE(Chrome()->IsCelebrationVisible());
            EXPECT_EQ(app->ActiveMiniGame(), game); // the same game, the next level
            expectFresh();
            EXPECT_EQ(Chrome()->CurrentLevel(), next);
            EXPECT_TRUE(app->Progress()->IsLevelCompleted(gameId, level));
            rt->StepSeconds(1);
        }
    }

    // Restarts the program: every level of the game is still completed.
    void ExpectEveryLevelKeptAfterRestart(const std::string& gameId, int levelCount)
    {
        BootShell();
        for (int level = 0; level < levelCount; ++level)
            EXPECT_TRUE(app->Progress()->IsLevelCompleted(gameId, level)) << level;
        EXPECT_EQ(app->Progress()->GetCompletedCount(gameId), levelCount);
    }

    Core::KidGameApp* app = nullptr;
};

// The fixture of one game's tests: LaunchLevel launches the game registered as gameId
// directly (see Launch) and expects it to run.
template <class Game> class OneGameTest : public GameTestBase
{
protected:
    explicit OneGameTest(const char* id) : gameId(id) {}

    Game* LaunchLevel(int level)
    {
        Game* game = Launch<Game>(gameId, level);
        EXPECT_NE(game, nullptr);
        return game;
    }

    const char* const gameId;
};
} // namespace KidGameTavlo::Tests
