#include "Games/12_ShadowPairs/ShadowPairsTourShots.h"

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/12_ShadowPairs/ShadowMatchPairsGame.h"
#include "Games/GameCatalog.h"

#include <string>

namespace KidGameTavlo::Games::ShadowPairs
{
namespace
{
using Engine::Testing::Runtime;

// Boots the shell in lang, launches the game at level (no wipe) and lets the board settle.
ShadowMatchPairsGame* Launch(Runtime& rt, Core::KidLanguage lang, int level)
{
    RegisterGameCatalog();
    Core::RegisterScenes();
    if (!rt.Boot(Core::MainSceneName)) return nullptr;
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    if (!app) return nullptr;
    if (app->Language() != lang) app->SetLanguage(lang);
    app->LaunchGame("12_Game", level);
    rt.StepSeconds(1.0);
    return dynamic_cast<ShadowMatchPairsGame*>(app->ActiveMiniGame());
}

void Add(const std::string& name, void (*steps)(Runtime&, int), int level)
{
    Engine::TourRegistry::Shared().Add({name, [steps, level](Runtime& rt) { steps(rt, level); }});
}
} // namespace

void RegisterShadowPairsTourShots()
{
    for (int level = 0; level < ShadowMatchPairsGame::StaticLevelCount(); ++level)
    {
        const std::string name = "shadowpairs_level" + std::to_string(level + 1);
        Add(
            name + "_vi", [](Runtime& rt, int l) { Launch(rt, Core::KidLanguage::Vietnamese, l); }, level);
        Add(
            name + "_en", [](Runtime& rt, int l) { Launch(rt, Core::KidLanguage::English, l); }, level);
    }
    Add(
        "shadowpairs_hint",
        [](Runtime& rt, int l)
        {
            if (ShadowMatchPairsGame* game = Launch(rt, Core::KidLanguage::Vietnamese, l))
            {
                game->TriggerHint();
                rt.StepSeconds(0.5);
            }
        },
        0);
    Add(
        "shadowpairs_joined",
        [](Runtime& rt, int l)
        {
            ShadowMatchPairsGame* game = Launch(rt, Core::KidLanguage::English, l);
            if (!game) return;
            for (int pair = 0; pair < 3; ++pair)
                for (const auto& right : game->RightNodes())
                    if (game->SelectedLeft() && right->key == game->SelectedLeft()->key)
                    {
                        game->TryMatchRight(right);
                        break;
                    }
            rt.StepSeconds(0.3);
        },
        4);
}
} // namespace KidGameTavlo::Games::ShadowPairs
