// The games' tour shots start in the language they name, whatever the data folder holds: an
// unsuffixed shot is Vietnamese and an "_en" shot English, also after an earlier shot left
// English stored (the tour runs every shot on one data folder).
#include "Core/KidGameApp.h"
#include "Core/KidProgressStore.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Tour/Tour.h"
#include "Games/GameTourShots.h"
#include "Tests/Games/GameTestFixture.h"

#include <gtest/gtest.h>

namespace KidGameTavlo::Tests
{
class TourLanguageTest : public Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(GameTest::MakeResources(false));
        Engine::TourRegistry::Shared().Clear();
        Games::RegisterGameTourShots();
    }
    void TearDown() override
    {
        Engine::TourRegistry::Shared().Clear();
        TearDownShell();
    }
};

TEST_F(TourLanguageTest, EveryKindOfGameShotStartsInTheLanguageItNames)
{
    struct Row
    {
        const char* shot;
        Core::KidLanguage language;
    } rows[] = {
        {"bubblepop_level1", Core::KidLanguage::Vietnamese},
        {"toyslide_level1_en", Core::KidLanguage::English},
        {"patterntrain_level1_vi", Core::KidLanguage::Vietnamese},
        {"patterntrain_level1_en", Core::KidLanguage::English},
        {"shapematch_level1", Core::KidLanguage::Vietnamese},
        {"shapematch_level1_en", Core::KidLanguage::English},
        {"connectdots_level01_start", Core::KidLanguage::Vietnamese},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.shot);
        // What an earlier shot may have left: English saved in the tour's data folder.
        {
            Core::KidProgressStore stored;
            stored.Load();
            stored.SetLanguage(Core::KidLanguage::English);
        }
        Engine::PlayerPrefs::Reload();
        const Engine::TourShot* shot = Engine::TourRegistry::Shared().Find(r.shot);
        ASSERT_NE(shot, nullptr);
        NewRuntime(shot->width, shot->height);
        shot->setup(*rt);
        Core::KidGameApp* app = Core::KidGameApp::Instance();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->Language(), r.language);
        ASSERT_NE(app->ActiveMiniGame(), nullptr);
    }
}
} // namespace KidGameTavlo::Tests
