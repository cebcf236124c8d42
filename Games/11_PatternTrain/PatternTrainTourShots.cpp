#include "Games/11_PatternTrain/PatternTrainTourShots.h"

#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/11_PatternTrain/PatternTrainGame.h"
#include "Games/GameCatalog.h"

#include <string>

namespace KidGameTavlo::Games::PatternTrain
{
namespace
{
using Engine::Testing::Runtime;

// Boots the shell in lang, launches the game at level (no wipe) and lets the train settle.
PatternTrainGame* Launch(Runtime& rt, Core::KidLanguage lang, int level)
{
    RegisterGameCatalog();
    Core::RegisterScenes();
    if (!rt.Boot(Core::MainSceneName)) return nullptr;
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    if (!app) return nullptr;
    if (app->Language() != lang) app->SetLanguage(lang);
    app->LaunchGame("11_Game", level);
    rt.StepSeconds(1.0);
    return dynamic_cast<PatternTrainGame*>(app->ActiveMiniGame());
}

void Add(const std::string& name, void (*steps)(Runtime&, int), int level)
{
    Engine::TourRegistry::Shared().Add({name, [steps, level](Runtime& rt) { steps(rt, level); }});
}
} // namespace

void RegisterPatternTrainTourShots()
{
    for (int level = 0; level < PatternTrainGame::StaticLevelCount(); ++level)
    {
        const std::string name = "patterntrain_level" + std::to_string(level + 1);
        Add(
            name + "_vi", [](Runtime& rt, int l) { Launch(rt, Core::KidLanguage::Vietnamese, l); }, level);
        Add(
            name + "_en", [](Runtime& rt, int l) { Launch(rt, Core::KidLanguage::English, l); }, level);
    }
    Add(
        "patterntrain_hint",
        [](Runtime& rt, int l)
        {
            if (PatternTrainGame* game = Launch(rt, Core::KidLanguage::Vietnamese, l))
            {
                game->TriggerHint();
                rt.StepSeconds(0.5);
            }
        },
        0);
    Add(
        "patterntrain_reveal",
        [](Runtime& rt, int l)
        {
            PatternTrainGame* game = Launch(rt, Core::KidLanguage::English, l);
            if (!game) return;
            for (const auto& item : game->ChoiceItems())
                if (item && item->ItemKey() == game->CurrentRound().answerKey)
                {
                    game->OnChoicePicked(item.Get());
                    break;
                }
            rt.StepSeconds(0.3);
        },
        4);
}
} // namespace KidGameTavlo::Games::PatternTrain
