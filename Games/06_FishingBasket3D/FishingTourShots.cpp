#include "Games/06_FishingBasket3D/FishingTourShots.h"

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"
#include "Games/GameCatalog.h"

#include <string>

namespace KidGameTavlo::Games::FishingBasket3D
{
namespace
{
using Engine::Testing::Runtime;

// Boots the shell in lang (the run's launch setting: nothing stored changes), launches the
// game at level (no wipe) and lets the creatures swim a while.
FishingBasket3DGame* Launch(Runtime& rt, Core::KidLanguage lang, int level)
{
    RegisterGameCatalog();
    Core::RegisterScenes({.language = lang});
    if (!rt.Boot(Core::MainSceneName)) return nullptr;
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    if (!app) return nullptr;
    app->LaunchGame("06_Game", level);
    rt.StepSeconds(1.5);
    return dynamic_cast<FishingBasket3DGame*>(app->ActiveMiniGame());
}

void Add(const std::string& name, void (*steps)(Runtime&, Core::KidLanguage, int), Core::KidLanguage lang,
         int level)
{
    Engine::TourRegistry::Shared().Add({name, [steps, lang, level](Runtime& rt) { steps(rt, lang, level); }});
}

void Hint(Runtime& rt, Core::KidLanguage lang, int level)
{
    if (FishingBasket3DGame* game = Launch(rt, lang, level))
    {
        game->TriggerHint();
        rt.StepSeconds(0.9);
    }
}

// A finger presses on the first creature where it is drawn, carries it over the basket and
// keeps holding it there.
void HeldOverBasket(Runtime& rt, Core::KidLanguage lang, int level)
{
    FishingBasket3DGame* game = Launch(rt, lang, level);
    if (!game || game->Creatures().empty()) return;
    Engine::Vec2 from, to;
    const auto& first = game->Creatures().front();
    if (!first->root || !game->ScreenPointOf(first->root->Position(), from)) return;
    if (!game->ScreenPointOf(FishingBasket3DGame::BasketCenter + Engine::Vec3{0, 2.25f, 0}, to)) return;
    rt.Press(from);
    for (int i = 1; i <= 12; ++i)
        rt.Move(Engine::Vec2::Lerp(from, to, static_cast<float>(i) / 12));
    rt.StepSeconds(0.4);
}

// Three catches of the busiest level landed in the basket, the rest still swimming.
void Caught(Runtime& rt, Core::KidLanguage lang, int level)
{
    FishingBasket3DGame* game = Launch(rt, lang, level);
    if (!game) return;
    for (int i = 0; i < 3; ++i)
        game->CatchOneFishForTest();
    rt.StepSeconds(1.0);
}
} // namespace

void RegisterFishingTourShots()
{
    const auto vi = Core::KidLanguage::Vietnamese, en = Core::KidLanguage::English;
    auto level = [](Runtime& rt, Core::KidLanguage lang, int l) { Launch(rt, lang, l); };
    for (int l = 0; l < FishingBasket3DGame::StaticLevelCount(); ++l)
    {
        const std::string name = "fishing_level" + std::to_string(l + 1);
        Add(name, level, vi, l);
        Add(name + "_en", level, en, l);
    }
    Add("fishing_hint", Hint, vi, 0);
    Add("fishing_hint_en", Hint, en, 0);
    Add("fishing_held_over_basket", HeldOverBasket, vi, 2);
    Add("fishing_level6_caught", Caught, en, 5);
}
} // namespace KidGameTavlo::Games::FishingBasket3D
