// Easy Colouring's tour shots. Every shot runs on a scratch data folder of its own: a page
// painted to the end wins the level, and the player's progress must not change.
#include "Games/07_EasyColoring/EasyColoringTourShots.h"

#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidScenes.h"
#include "Core/TourScratchData.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/07_EasyColoring/ColoringPaper.h"
#include "Games/07_EasyColoring/EasyColoringGame.h"
#include "Games/GameCatalog.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

namespace KidGameTavlo::Games::EasyColoring
{
using Engine::Testing::Runtime;

bool PaintRegionByDrag(Runtime& rt, EasyColoringGame& game, int region)
{
    ColoringPaper* paper = game.Paper();
    if (!paper) return false;
    const int wanted = paper->ExpectedColorForRegion(region);
    if (wanted >= 0 && wanted != game.SelectedCrayonIndex())
        if (!rt.Tap(game.Crayon(wanted) ? game.Crayon(wanted)->GetNode() : nullptr)) return false;
    const auto path = ColoringPaper::CoveringPath(paper->Regions(), region);
    if (path.empty()) return false;
    rt.Press(paper->ScreenPointOfPage(path.front()));
    for (size_t k = 1; k < path.size() && !paper->IsFinished(region); ++k)
        rt.Move(paper->ScreenPointOfPage(path[k]));
    rt.Release(paper->ScreenPointOfPage(path.back()));
    return paper->IsFinished(region);
}

namespace
{
// Boots the shell on a scratch data folder in lang, launches the colouring game at level,
// lets the prompt start, runs steps, and puts the player's data folder back.
void ColoringShot(Runtime& rt, Core::KidLanguage lang, int level,
                  const std::function<void(Runtime&, EasyColoringGame&)>& steps)
{
    Core::WithScratchDataFolder("tavlo-coloring-tour",
                                [&]
                                {
                                    RegisterGameCatalog();
                                    Core::RegisterScenes();
                                    if (!rt.Boot(Core::MainSceneName)) return;
                                    Core::KidGameApp* app = Core::KidGameApp::Instance();
                                    if (!app) return;
                                    if (lang != app->Language()) app->SetLanguage(lang);
                                    app->LaunchGame("07_Game", level);
                                    rt.StepSeconds(1.0);
                                    if (auto* game = dynamic_cast<EasyColoringGame*>(app->ActiveMiniGame()))
                                        steps(rt, *game);
                                });
}

void Add(const std::string& name, Core::KidLanguage lang, int level,
         std::function<void(Runtime&, EasyColoringGame&)> steps)
{
    Engine::TourRegistry::Shared().Add({name, [lang, level, steps = std::move(steps)](Runtime& rt)
                                        { ColoringShot(rt, lang, level, steps); }});
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

void RegisterEasyColoringTourShots()
{
    const auto vi = Core::KidLanguage::Vietnamese;
    for (int level = 0; level < EasyColoringGame::StaticLevelCount(); ++level)
    {
        const std::string page = Lower(EasyColoringGame::Levels()[static_cast<size_t>(level)].page);
        const int parts =
            static_cast<int>(EasyColoringGame::ReferenceColors()[static_cast<size_t>(level)].size());
        Add("coloring_" + page + "_blank", vi, level, [](Runtime&, EasyColoringGame&) {});
        Add("coloring_" + page + "_half", vi, level,
            [parts](Runtime& rt, EasyColoringGame& game)
            {
                for (int r = 1; r <= (parts + 1) / 2; ++r)
                    PaintRegionByDrag(rt, game, r);
                rt.StepSeconds(0.4);
            });
        // Just after the last part: the page finished, the balloons coming in.
        Add("coloring_" + page + "_done", vi, level,
            [parts](Runtime& rt, EasyColoringGame& game)
            {
                for (int r = 1; r <= parts; ++r)
                    PaintRegionByDrag(rt, game, r);
                rt.StepSeconds(0.3);
            });
    }
    // The first page in English: the browser test compares its own level 1 with it.
    Add("coloring_" + Lower(EasyColoringGame::Levels()[0].page) + "_blank_en", Core::KidLanguage::English, 0,
        [](Runtime&, EasyColoringGame&) {});
    Add("coloring_hint", vi, 0,
        [](Runtime& rt, EasyColoringGame& game)
        {
            game.TriggerHint();
            rt.StepSeconds(0.5);
        });
    // The right crayon already in hand: the hand points into the part to paint.
    Add("coloring_hint_paint", vi, 0,
        [](Runtime& rt, EasyColoringGame& game)
        {
            rt.Tap(game.Crayon(0) ? game.Crayon(0)->GetNode() : nullptr); // Red, for the roof
            game.TriggerHint();
            rt.StepSeconds(0.5);
        });
    // House with Yellow selected: a press on a window (it wants Blue).
    Add("coloring_wrong_en", Core::KidLanguage::English, 0,
        [](Runtime& rt, EasyColoringGame& game)
        {
            ColoringPaper* paper = game.Paper();
            if (!paper) return;
            const auto path = ColoringPaper::CoveringPath(paper->Regions(), 4);
            if (path.empty()) return;
            rt.Tap(paper->ScreenPointOfPage(path[path.size() / 2]));
            rt.StepSeconds(0.15);
        });
}
} // namespace KidGameTavlo::Games::EasyColoring
