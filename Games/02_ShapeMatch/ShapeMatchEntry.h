// The doors into the Shape Match module and the registry of its one running instance.
//
//   ShapeMatchEntry::Open(options)                 the module on top of whatever is on screen,
//                                                  on a root node "ShapeMatchGameRoot" (or the
//                                                  running instance, re-targeted)
//   ShapeMatchEntry::OpenInScene("Main", ...)      the module's own scene "ShapeMatch" (its
//                                                  bootstrap takes the options), or Open in place
//                                                  when that scene is not registered
//   ShapeMatchEntry::Close()                       destroys the module's root
//   SetLanguage / SelectLevel                      switch the running instance from outside
//   OnExitToMenuRequested, OnLevelCompleted,       events anyone may listen to (and must stop
//   OnLanguageChanged                              listening to again)
//
// ShapeMatchSceneBootstrap sits in the scene "ShapeMatch" and starts the controller there;
// RegisterShapeMatchScene() adds that scene to the engine's scene registry.
#pragma once

#include "Engine/Base/Event.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"

#include <functional>
#include <memory>
#include <string>

namespace KidGameTavlo::Engine
{
class Node;
}

namespace KidGameTavlo::Games::ShapeMatch
{
class ShapeMatchController;

class ShapeMatchEntry
{
public:
    static constexpr const char* GameId = "02_ShapeMatch";
    static constexpr const char* SceneName = "ShapeMatch";
    static constexpr const char* RootNodeName = "ShapeMatchGameRoot";

    static Engine::Event<>& OnExitToMenuRequested();
    static Engine::Event<int, int>& OnLevelCompleted();
    static Engine::Event<ShapeMatchLanguage>& OnLanguageChanged();

    // The running controller, or nullptr.
    static ShapeMatchController* ActiveInstance();
    static const std::shared_ptr<ShapeMatchLaunchOptions>& PendingSceneOptions();

    static ShapeMatchController* Open(std::shared_ptr<ShapeMatchLaunchOptions> options,
                                      Engine::Node* parent = nullptr);
    static ShapeMatchController* Open(std::function<void()> onExitToMenu, ShapeMatchLanguage language,
                                      int startLevelIndex, Engine::Node* parent = nullptr);
    static ShapeMatchController* OpenInScene(const std::string& fallbackMenuSceneName,
                                             ShapeMatchLanguage language, int startLevelIndex,
                                             std::function<void()> onExitToMenu = {});
    static void Close();
    static void SetLanguage(ShapeMatchLanguage language);
    static void SelectLevel(int levelIndex);
    static void RegisterInstance(ShapeMatchController* controller);
    static void UnregisterInstance(ShapeMatchController* controller);
    static std::shared_ptr<ShapeMatchLaunchOptions> ConsumePendingSceneOptions();
    static bool HasGlobalExitListeners();
    static void NotifyExitRequested();
    static void NotifyLevelCompleted(int levelIndex, int totalLevels);
    static void NotifyLanguageChanged(ShapeMatchLanguage language);
};

// The behaviour of the scene "ShapeMatch": starts the controller on its own node when the
// scene starts, with the options OpenInScene left, else with its own fields.
class ShapeMatchSceneBootstrap final : public Engine::Behaviour
{
public:
    std::shared_ptr<ShapeMatchLevelCatalog> catalogOverride;
    ShapeMatchLanguage defaultLanguage = ShapeMatchLanguage::Vietnamese;
    int defaultStartLevel = 0;
    std::string fallbackMenuSceneName;

    void Start() override;
};

// Registers the scene "ShapeMatch": one root node "ShapeMatchScene" with the bootstrap, whose
// Menu goes to fallbackMenuSceneName (the hub's "Main").
void RegisterShapeMatchScene(std::string fallbackMenuSceneName = "Main");
} // namespace KidGameTavlo::Games::ShapeMatch
