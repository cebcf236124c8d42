// The games' tour shots. Each shot boots the shell, launches the game at a level (no wipe)
// and lets it run long enough that the pictures are in place: bubbles have risen into the
// sky, the shelf and baskets are laid out and the spoken prompt has started.
#include "Games/GameTourShots.h"

#include "ConnectDots/ConnectDotsTourShots.h"
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/02_ShapeMatch/ShapeMatchTourShots.h"
#include "Games/03_Hedgehog/HedgehogHarvestGame.h"
#include "Games/04_ColorSort/ColorSortGame.h"
#include "Games/05_ToySlide3D/SlideShapeTourShots.h"
#include "Games/05_ToySlide3D/ToySlide3DGame.h"
#include "Games/06_FishingBasket3D/FishingTourShots.h"
#include "Games/07_EasyColoring/EasyColoringTourShots.h"
#include "Games/08_CountAndFeed/CountAndFeedGame.h"
#include "Games/09_SizeOrder/SizeOrderGame.h"
#include "Games/10_OddOneOut/OddOneOutGame.h"
#include "Games/11_PatternTrain/PatternTrainTourShots.h"
#include "Games/12_ShadowPairs/ShadowPairsTourShots.h"
#include "Games/13_DressUp/DressUpBearGame.h"
#include "Games/14_Xylophone/RainbowXylophoneGame.h"
#include "Games/15_BubblePop/BubblePopGame.h"
#include "Games/GameCatalog.h"

#include <string>

namespace KidGameTavlo::Games
{
namespace
{
// Boots the shell (in settings' language, Vietnamese when it names none, whatever an earlier
// shot stored), launches game gameId at level, runs settleSeconds; then, with hint, presses
// the hint button's action (the game's TriggerHint) and lets the hand move in.
void LaunchForShot(Engine::Testing::Runtime& rt, const char* gameId, int level, double settleSeconds,
                   bool hint, Core::KidLaunchSettings settings = {})
{
    if (!settings.language) settings.language = Core::KidLanguage::Vietnamese;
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

// The same shots in English, named "<prefix>_level<N>_en" and "<prefix>_hint_en": the
// language is the run's launch setting, so nothing stored changes for the other shots.
void AddEnglishLevelShots(const std::string& prefix, const char* gameId, int levelCount, double settleSeconds)
{
    auto shot = [gameId, settleSeconds](Engine::Testing::Runtime& rt, int level, bool hint)
    { LaunchForShot(rt, gameId, level, settleSeconds, hint, {.language = Core::KidLanguage::English}); };
    for (int level = 0; level < levelCount; ++level)
        Engine::TourRegistry::Shared().Add({prefix + "_level" + std::to_string(level + 1) + "_en",
                                            [shot, level](Engine::Testing::Runtime& rt)
                                            { shot(rt, level, false); }});
    Engine::TourRegistry::Shared().Add(
        {prefix + "_hint_en", [shot](Engine::Testing::Runtime& rt) { shot(rt, 0, true); }});
}
} // namespace

void RegisterGameTourShots()
{
    AddLevelShots("bubblepop", "15_Game", BubblePop::BubblePopGame::StaticLevelCount(), 3.0);
    AddLevelShots("colorsort", "04_Game", ColorSort::ColorBasketSortGame::StaticLevelCount(), 1.0);
    ToySlide3D::RegisterSlideShapeTourShots();
    AddLevelShots("toyslide", "05_Game", ToySlide3D::ToySlide3DGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("toyslide", "05_Game", ToySlide3D::ToySlide3DGame::StaticLevelCount(), 1.0);
    // Toy Slide: a toy mid-ride (a star just collected), one inside the loop, a landing splash.
    struct SlideMoment
    {
        const char* name;
        int level;
        double afterLaunch;
    };
    for (const SlideMoment m :
         {SlideMoment{"toyslide_ride", 0, 0.8}, SlideMoment{"toyslide_ride_loop", 2, 0.95},
          SlideMoment{"toyslide_landing", 0, 2.1}})
        Engine::TourRegistry::Shared().Add(
            {m.name, [m](Engine::Testing::Runtime& rt)
             {
                 LaunchForShot(rt, "05_Game", m.level, 1.0, false);
                 Core::KidGameApp* app = Core::KidGameApp::Instance();
                 auto* game =
                     app ? dynamic_cast<ToySlide3D::ToySlide3DGame*>(app->ActiveMiniGame()) : nullptr;
                 if (!game) return;
                 game->LaunchNextToyForTest();
                 rt.StepSeconds(m.afterLaunch);
             }});
    EasyColoring::RegisterEasyColoringTourShots();
    AddLevelShots("sizeorder", "09_Game", SizeOrder::SizeOrderGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("sizeorder", "09_Game", SizeOrder::SizeOrderGame::StaticLevelCount(), 1.0);
    AddLevelShots("oddoneout", "10_Game", OddOneOut::OddOneOutGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("oddoneout", "10_Game", OddOneOut::OddOneOutGame::StaticLevelCount(), 1.0);
    // Odd One Out: the right card gone green, then the level's second round after the pause.
    for (const bool second : {false, true})
        Engine::TourRegistry::Shared().Add(
            {second ? "oddoneout_level1_round2" : "oddoneout_right_pick",
             [second](Engine::Testing::Runtime& rt)
             {
                 LaunchForShot(rt, "10_Game", 0, 1.0, false);
                 Core::KidGameApp* app = Core::KidGameApp::Instance();
                 auto* game = app ? dynamic_cast<OddOneOut::OddOneOutGame*>(app->ActiveMiniGame()) : nullptr;
                 if (!game) return;
                 const int odd = game->CurrentRound().oddIndex;
                 if (odd < 0 || odd >= static_cast<int>(game->Cards().size())) return;
                 rt.Tap(game->Cards()[static_cast<size_t>(odd)]->GetNode());
                 rt.StepSeconds(second ? 1.0 : 0.2);
             }});
    // The widest rows (four robots, four cards) on a 4:3 tablet.
    Engine::TourRegistry::Shared().Add(
        {"sizeorder_level5_tablet",
         [](Engine::Testing::Runtime& rt) { LaunchForShot(rt, "09_Game", 4, 1.0, false); }, 1024, 768});
    Engine::TourRegistry::Shared().Add(
        {"oddoneout_level4_tablet",
         [](Engine::Testing::Runtime& rt) { LaunchForShot(rt, "10_Game", 3, 1.0, false); }, 1024, 768});
    ConnectDots::RegisterConnectDotsTourShots();
    PatternTrain::RegisterPatternTrainTourShots();
    ShadowPairs::RegisterShadowPairsTourShots();
    AddLevelShots("hedgehog", "03_Hedgehog", Hedgehog::HedgehogHarvestGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("hedgehog", "03_Hedgehog", Hedgehog::HedgehogHarvestGame::StaticLevelCount(), 1.0);
    AddLevelShots("countandfeed", "08_Game", CountAndFeed::CountAndFeedGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("countandfeed", "08_Game", CountAndFeed::CountAndFeedGame::StaticLevelCount(), 1.0);
    AddLevelShots("dressup", "13_Game", DressUp::DressUpBearGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("dressup", "13_Game", DressUp::DressUpBearGame::StaticLevelCount(), 1.0);
    // Dress-Up Bear: the first two pieces of each level worn by taps, the third still a preview.
    for (int level = 0; level < DressUp::DressUpBearGame::StaticLevelCount(); ++level)
        Engine::TourRegistry::Shared().Add(
            {"dressup_level" + std::to_string(level + 1) + "_dressed", [level](Engine::Testing::Runtime& rt)
             {
                 LaunchForShot(rt, "13_Game", level, 1.0, false);
                 Core::KidGameApp* app = Core::KidGameApp::Instance();
                 auto* game = app ? dynamic_cast<DressUp::DressUpBearGame*>(app->ActiveMiniGame()) : nullptr;
                 if (!game || game->WardrobeItems().size() < 2) return;
                 for (size_t k = 0; k < 2; ++k)
                     rt.Tap(game->WardrobeItems()[k]->GetNode());
                 rt.StepSeconds(0.3);
             }});
    AddLevelShots("xylophone", "14_Game", Xylophone::RainbowXylophoneGame::StaticLevelCount(), 1.0);
    AddEnglishLevelShots("xylophone", "14_Game", Xylophone::RainbowXylophoneGame::StaticLevelCount(), 1.0);
    // Both on a 4:3 tablet: the widest row (seven keys) and the room beside the wardrobe.
    Engine::TourRegistry::Shared().Add(
        {"xylophone_level5_tablet",
         [](Engine::Testing::Runtime& rt) { LaunchForShot(rt, "14_Game", 4, 1.0, false); }, 1024, 768});
    Engine::TourRegistry::Shared().Add(
        {"dressup_level4_tablet",
         [](Engine::Testing::Runtime& rt) { LaunchForShot(rt, "13_Game", 3, 1.0, false); }, 1024, 768});
    // Rainbow Music: Twinkle Star halfway, three dots coloured and the star on the next Sol.
    Engine::TourRegistry::Shared().Add(
        {"xylophone_level2_playing", [](Engine::Testing::Runtime& rt)
         {
             LaunchForShot(rt, "14_Game", 1, 1.0, false);
             Core::KidGameApp* app = Core::KidGameApp::Instance();
             auto* game =
                 app ? dynamic_cast<Xylophone::RainbowXylophoneGame*>(app->ActiveMiniGame()) : nullptr;
             if (!game) return;
             for (int n = 0; n < 3 && game->TargetKey() >= 0; ++n)
             {
                 rt.Tap(game->KeyRects()[static_cast<size_t>(game->TargetKey())]->GetNode());
                 rt.StepSeconds(0.2);
             }
         }});
    FishingBasket3D::RegisterFishingTourShots();
    ShapeMatch::RegisterShapeMatchTourShots();
    // Every game's first level on the other screen shapes it must fit: 4:3 tablets, 16:10
    // laptops and tablets, 20:9 phones on their side ("aspect_<shape>_<game id>").
    struct Shape
    {
        const char* name;
        int width, height;
    };
    for (const Shape shape :
         {Shape{"4x3", 1440, 1080}, Shape{"16x10", 1728, 1080}, Shape{"20x9", 2400, 1080}})
        for (const Core::KidGameDescriptor& game : BuildGameCatalog())
            Engine::TourRegistry::Shared().Add({std::string("aspect_") + shape.name + "_" + game.Id,
                                                [id = game.Id](Engine::Testing::Runtime& rt)
                                                { LaunchForShot(rt, id.c_str(), 0, 1.0, false); },
                                                shape.width, shape.height});
}
} // namespace KidGameTavlo::Games
