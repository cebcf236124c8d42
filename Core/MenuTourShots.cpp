#include "Core/MenuTourShots.h"

#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidProgressStore.h"
#include "Core/KidRainbowTransition.h"
#include "Core/KidScenes.h"
#include "Core/TourScratchData.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

#include <functional>
#include <string>

namespace KidGameTavlo::Core
{
using Engine::Testing::Runtime;

namespace
{
void AddShot(const std::string& name, KidLanguage lang, std::function<void(Runtime&, KidGameApp&)> steps,
             int width = 1920, int height = 1080)
{
    Engine::TourRegistry::Shared().Add({name,
                                        [lang, steps = std::move(steps)](Runtime& rt)
                                        { BootOnScratchData(rt, "tavlo-menu-tour", lang, steps); },
                                        width, height});
}

// A few won levels spread over the registry, so cards and the header show real counts.
void WinSomeLevels(KidGameApp& app)
{
    const auto& games = app.Games();
    for (size_t g = 0; g < games.size(); g += 2)
        for (int level = 0; level < games[g]->LevelCount; level += 2)
            app.Progress()->MarkLevelCompleted(games[g]->Id, level);
}

const KidGameDescriptor* Game(KidGameApp& app, size_t index)
{
    return index < app.Games().size() ? app.Games()[index].get() : nullptr;
}

// Launches a game, lets the wipe-free launch settle, and returns its chrome.
KidGameChrome* Launch(Runtime& rt, KidGameApp& app, size_t index, int level)
{
    app.LaunchGame(Game(app, index), level);
    rt.StepSeconds(0.6);
    return app.ActiveChrome();
}

Engine::Vec3 StagePoint(KidGameChrome* chrome, Engine::Vec2 local)
{
    return Engine::RectUtility::LocalToWorld(chrome->PlayStage(), local);
}
} // namespace

void RegisterMenuTourShots()
{
    // Both menu pages in both languages.
    for (KidLanguage lang : {KidLanguage::Vietnamese, KidLanguage::English})
    {
        const std::string suffix = lang == KidLanguage::English ? "_en" : "_vi";
        for (int page = 0; page < 2; ++page)
            AddShot("menu_page" + std::to_string(page + 1) + suffix, lang,
                    [page](Runtime& rt, KidGameApp& app)
                    {
                        WinSomeLevels(app);
                        app.ShowMainMenu(false);
                        if (KidMainMenuView* menu = app.MenuView()) menu->ShowPage(page, false, 0);
                        rt.StepSeconds(0.5);
                    });
        // The level grid of a dense game (15 levels) and a roomy one, some levels won.
        AddShot("levels_grid_dense" + suffix, lang,
                [](Runtime& rt, KidGameApp& app)
                {
                    WinSomeLevels(app);
                    size_t dense = 0;
                    for (size_t i = 0; i < app.Games().size(); ++i)
                        if (app.Games()[i]->LevelCount > app.Games()[dense]->LevelCount) dense = i;
                    app.ShowLevelSelect(Game(app, dense));
                    rt.StepSeconds(0.3);
                });
        AddShot("levels_grid_roomy" + suffix, lang,
                [](Runtime& rt, KidGameApp& app)
                {
                    WinSomeLevels(app);
                    app.ShowLevelSelect(Game(app, 14));
                    rt.StepSeconds(0.3);
                });
        // The chrome with the drag hint mid-sweep and a toast.
        AddShot(
            "chrome_drag_hint" + suffix, lang,
            [lang](Runtime& rt, KidGameApp& app)
            {
                if (KidGameChrome* chrome = Launch(rt, app, 3, 1))
                {
                    // The game's own hint: from an item to its basket.
                    if (IKidMiniGame* game = app.ActiveMiniGame()) game->TriggerHint();
                    if (!chrome->IsHintVisible())
                        chrome->ShowDragHint(StagePoint(chrome, {-520, -180}), StagePoint(chrome, {420, 60}));
                    chrome->ShowToast(lang == KidLanguage::English ? "Great sorting!" : "Bé xếp giỏi quá!");
                    rt.StepSeconds(0.55);
                }
            });
        AddShot("chrome_tap_hint" + suffix, lang,
                [](Runtime& rt, KidGameApp& app)
                {
                    if (KidGameChrome* chrome = Launch(rt, app, 14, 0))
                    {
                        if (IKidMiniGame* game = app.ActiveMiniGame())
                            game->TriggerHint(); // the hand on the next right bubble
                        if (!chrome->IsHintVisible()) chrome->ShowTapHint(StagePoint(chrome, {200, 40}));
                        rt.StepSeconds(0.4);
                    }
                });
        // The celebration in its balloon phase and its card phase.
        AddShot("celebration_balloons" + suffix, lang,
                [](Runtime& rt, KidGameApp& app)
                {
                    if (KidGameChrome* chrome = Launch(rt, app, 14, 0))
                    {
                        chrome->ShowLevelCompleted();
                        rt.StepSeconds(1.6);
                        chrome->PopNextBalloonForTest();
                        rt.StepSeconds(0.15);
                    }
                });
        AddShot("celebration_card" + suffix, lang,
                [](Runtime& rt, KidGameApp& app)
                {
                    if (KidGameChrome* chrome = Launch(rt, app, 14, 0))
                    {
                        chrome->ShowLevelCompleted();
                        rt.StepSeconds(0.8);
                        chrome->SkipBalloonPhase();
                        rt.StepSeconds(0.4);
                    }
                });
    }
    // A seven-level grid (four roomy columns, fitted to the screen) and a 4:3 tablet.
    AddShot("levels_grid_seven_vi", KidLanguage::Vietnamese,
            [](Runtime& rt, KidGameApp& app)
            {
                WinSomeLevels(app);
                app.ShowLevelSelect(app.FindGame("05_Game"));
                rt.StepSeconds(0.3);
            });
    AddShot(
        "menu_tablet_vi", KidLanguage::Vietnamese,
        [](Runtime& rt, KidGameApp& app)
        {
            WinSomeLevels(app);
            app.ShowMainMenu(false);
            rt.StepSeconds(0.3);
        },
        1440, 1080);
    // The menu at the narrowest and the widest screens it meets, in both languages: the title
    // fits between the mascot and the stars pill, and the page arrows stay clear of the cards.
    struct Aspect
    {
        const char* name;
        int width;
    };
    for (Aspect aspect : {Aspect{"5x4", 1350}, Aspect{"21x9", 2520}})
        for (KidLanguage lang : {KidLanguage::Vietnamese, KidLanguage::English})
            AddShot(
                std::string("menu_") + aspect.name + (lang == KidLanguage::English ? "_en" : "_vi"), lang,
                [](Runtime& rt, KidGameApp& app)
                {
                    WinSomeLevels(app);
                    app.ShowMainMenu(false);
                    rt.StepSeconds(0.3);
                },
                aspect.width, 1080);
    AddShot(
        "levels_grid_tablet_en", KidLanguage::English,
        [](Runtime& rt, KidGameApp& app)
        {
            WinSomeLevels(app);
            app.ShowLevelSelect(Game(app, 0));
            rt.StepSeconds(0.3);
        },
        1440, 1080);
    // The wipe at its midpoint, over the level grid.
    AddShot("wipe_midpoint", KidLanguage::Vietnamese,
            [](Runtime& rt, KidGameApp& app)
            {
                app.ShowLevelSelect(Game(app, 0));
                rt.Step();
                if (KidRainbowTransition* wipe = app.RainbowTransition()) wipe->PlayWipe({});
                rt.StepSeconds(0.33); // the frame the runner renders next is the midpoint
            });
    AddShot("wipe_growing", KidLanguage::Vietnamese,
            [](Runtime& rt, KidGameApp& app)
            {
                app.ShowMainMenu(false);
                rt.Step();
                if (KidRainbowTransition* wipe = app.RainbowTransition()) wipe->PlayWipe({});
                rt.StepSeconds(0.08); // the discs still growing out of the centre
            });
}
} // namespace KidGameTavlo::Core
