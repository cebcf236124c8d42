/*
 * Registers tour shots that each boot the app in a given language, launch one game at one level
 * and let it run for a second. Adding a shot only stores a closure; the booting happens when the
 * tour runs it with its Runtime.
 */
#include "Games/BilingualTourShots.h"

#include "Core/IKidMiniGame.h"
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/GameCatalog.h"

namespace KidGameTavlo::Games
{
using Engine::Testing::Runtime;

Core::IKidMiniGame* LaunchInLanguage(Runtime& rt, Core::KidLanguage lang, const char* gameId, int level)
{
    // The language is the run's launch setting: nothing stored changes for the next shot.
    RegisterGameCatalog();
    // The catalog and the scenes with their language must be registered before Boot starts the
    // main scene.
    Core::RegisterScenes({.language = lang});
    if (!rt.Boot(Core::MainSceneName)) return nullptr;
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    if (!app) return nullptr;
    app->LaunchGame(gameId, level);
    rt.StepSeconds(1.0);
    return app->ActiveMiniGame();
}

void AddBilingualLevelShots(const std::string& prefix, const char* gameId, int levelCount)
{
    auto& tour = Engine::TourRegistry::Shared();
    for (int level = 0; level < levelCount; ++level)
    {
        // Names count from 1 and levels from 0: level 0 becomes "<prefix>_level1".
        const std::string name = prefix + "_level" + std::to_string(level + 1);
        // Captures the gameId pointer, not its text, so the string must outlive the registered
        // shots, as a literal does.
        tour.Add({name + "_vi", [gameId, level](Runtime& rt)
                  { LaunchInLanguage(rt, Core::KidLanguage::Vietnamese, gameId, level); }});
        tour.Add({name + "_en", [gameId, level](Runtime& rt)
                  { LaunchInLanguage(rt, Core::KidLanguage::English, gameId, level); }});
    }
    tour.Add({prefix + "_hint", [gameId](Runtime& rt)
              {
                  if (Core::IKidMiniGame* game =
                          LaunchInLanguage(rt, Core::KidLanguage::Vietnamese, gameId, 0))
                  {
                      game->TriggerHint();
                      rt.StepSeconds(0.5);
                  }
              }});
}
} // namespace KidGameTavlo::Games
