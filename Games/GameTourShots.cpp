// The games' tour shots. Each shot boots the shell, launches the game at a level (no wipe)
// and lets it run long enough that the pictures are in place: bubbles have risen into the
// sky, the shelf and baskets are laid out and the spoken prompt has started.
#include "Games/GameTourShots.h"

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/03_Hedgehog/HedgehogHarvestGame.h"
#include "Games/04_ColorSort/ColorSortGame.h"
#include "Games/08_CountAndFeed/CountAndFeedGame.h"
#include "Games/15_BubblePop/BubblePopGame.h"
#include "Games/GameCatalog.h"

#include <string>

namespace KidGameTavlo::Games
{
namespace
{
// Boots the shell (in settings' language), launches game gameId at level, runs settleSeconds;
// then, with hint, presses the hint button's action (the game's TriggerHint) and lets the hand
// move in.
void LaunchForShot(Engine::Testing::Runtime& rt, const char* gameId, int level, double settleSeconds,
                   bool hint, Core::KidLaunchSettings settings = {})
{
    RegisterGameCatalog();
    Core::RegisterScenes(settings);
    if (!rt.Boot(Core::MainSceneName)) return;
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    if (!app) return;
    app->LaunchGame(gameId, level);
    rt.StepSeconds(settleSeconds);
    if (hint)
        if (Core::IKidMiniGame* game = app->ActiveMiniGame())
        {
            game->TriggerHint();
            rt.StepSeconds(0.5);
        }
}

void AddLevelShots(const std::string& prefix, const char* gameId, int levelCount, double settleSeconds)
{
    for (int level = 0; level < levelCount; ++level)
        Engine::TourRegistry::Shared().Add({prefix + "_level" + std::to_string(level + 1),
                                            [gameId, level, settleSeconds](Engine::Testing::Runtime& rt)
                                            { LaunchForShot(rt, gameId, level, settleSeconds, false); }});
    Engine::TourRegistry::Shared().Add({prefix + "_hint",
                                        [gameId, settleSeconds](Engine::Testing::Runtime& rt)
                                        { LaunchForShot(rt, gameId, 0, settleSeconds, true); }});
}

// Every level of a game once more in English, named <prefix>_level<N>_en.
void AddEnglishLevelShots(const std::string& prefix, const char* gameId, int levelCount, double settleSeconds)
{
    for (int level = 0; level < levelCount; ++level)
        Engine::TourRegistry::Shared().Add({prefix + "_level" + std::to_string(level + 1) + "_en",
                                            [gameId, level, settleSeconds](Engine::Testing::Runtime& rt) {
                                                LaunchForShot(rt, gameId, level, settleSeconds, false,
                                                              {.language = Core::KidLanguage::English});
                                            }});
}
} // namespace

void RegisterGameTourShots()
{
    AddLevelShots("bubblepop", "15_Game", BubblePop::BubblePopGame::StaticLevelCount(), 3.0);
    AddLevelShots("colorsort", "04_Game", ColorSort::ColorBasketSortGame::StaticLevelCount(), 1.0);
    AddLevelShots("hedgehog", "03_Hedgehog", Hedgehog::HedgehogHarvestGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("hedgehog", "03_Hedgehog", Hedgehog::HedgehogHarvestGame::StaticLevelCount(), 1.0);
    AddLevelShots("countandfeed", "08_Game", CountAndFeed::CountAndFeedGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("countandfeed", "08_Game", CountAndFeed::CountAndFeedGame::StaticLevelCount(), 1.0);
}
} // namespace KidGameTavlo::Games
