/*
 * Opens, re-targets and closes the one running controller, and relays its exit, level and language
 * events. All shared state sits in function-local statics, built on first use: the active
 * controller, the options waiting for a scene, and three events. Open builds a root node at once.
 * OpenInScene instead parks the options and loads the scene, whose bootstrap takes them in Start.
 * On both paths the controller is registered before Initialize, so ActiveInstance already answers
 * with it while Initialize runs.
 */
#include "Games/02_ShapeMatch/ShapeMatchEntry.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/RectTransform.h"
#include "Games/02_ShapeMatch/ShapeMatchController.h"

namespace KidGameTavlo::Games::ShapeMatch
{
namespace
{
Engine::Ref<ShapeMatchController>& Active()
{
    static Engine::Ref<ShapeMatchController> active;
    return active;
}
std::shared_ptr<ShapeMatchLaunchOptions>& Pending()
{
    static std::shared_ptr<ShapeMatchLaunchOptions> pending;
    return pending;
}
} // namespace

Engine::Event<>& ShapeMatchEntry::OnExitToMenuRequested()
{
    static Engine::Event<> event;
    return event;
}

Engine::Event<int, int>& ShapeMatchEntry::OnLevelCompleted()
{
    static Engine::Event<int, int> event;
    return event;
}

Engine::Event<ShapeMatchLanguage>& ShapeMatchEntry::OnLanguageChanged()
{
    static Engine::Event<ShapeMatchLanguage> event;
    return event;
}

ShapeMatchController* ShapeMatchEntry::ActiveInstance()
{
    return Active().Get();
}

const std::shared_ptr<ShapeMatchLaunchOptions>& ShapeMatchEntry::PendingSceneOptions()
{
    return Pending();
}

ShapeMatchController* ShapeMatchEntry::Open(std::shared_ptr<ShapeMatchLaunchOptions> options,
                                            Engine::Node* parent)
{
    // With an instance running, parent is ignored and no second root is made. Null options only
    // bring the node back on; the game goes on with the settings it has.
    if (ShapeMatchController* active = ActiveInstance())
    {
        active->GetNode()->SetActive(true);
        if (options) active->ApplyLaunchOptions(std::move(options));
        return active;
    }
    Engine::Node* root = Engine::Node::Create(RootNodeName, parent);
    ShapeMatchController* controller = root->AddComponent<ShapeMatchController>();
    RegisterInstance(controller);
    // Null options become default-constructed ones, so Initialize gets an object on this path
    // either way.
    controller->Initialize(options ? std::move(options) : std::make_shared<ShapeMatchLaunchOptions>());
    return controller;
}

ShapeMatchController* ShapeMatchEntry::Open(std::function<void()> onExitToMenu, ShapeMatchLanguage language,
                                            int startLevelIndex, Engine::Node* parent)
{
    auto options = std::make_shared<ShapeMatchLaunchOptions>();
    options->OnExitToMenu = std::move(onExitToMenu);
    options->Language = language;
    options->StartLevelIndex = startLevelIndex;
    options->AutoDestroyOnExit = true;
    return Open(std::move(options), parent);
}

ShapeMatchController* ShapeMatchEntry::OpenInScene(const std::string& fallbackMenuSceneName,
                                                   ShapeMatchLanguage language, int startLevelIndex,
                                                   std::function<void()> onExitToMenu)
{
    auto options = std::make_shared<ShapeMatchLaunchOptions>();
    options->FallbackMenuSceneName = fallbackMenuSceneName;
    options->Language = language;
    options->StartLevelIndex = startLevelIndex;
    // Must be read before the next line moves the callback away. With a callback the value is
    // true, without one it is false.
    options->AutoDestroyOnExit = static_cast<bool>(onExitToMenu);
    options->OnExitToMenu = std::move(onExitToMenu);
    Engine::World* world = Engine::World::Current();
    // Without a world or a registered scene the game opens in place with the same options, and the
    // caller gets the controller.
    if (!world || !Engine::SceneRegistry::Shared().CanLoad(SceneName))
        return Open(std::move(options), nullptr);
    // Parked before the load, so the options are there whenever the bootstrap starts. The caller
    // gets nullptr because the bootstrap makes the controller later.
    Pending() = std::move(options);
    world->LoadScene(SceneName);
    return nullptr;
}

void ShapeMatchEntry::Close()
{
    ShapeMatchController* active = ActiveInstance();
    if (!active) return;
    // Emptied before the destroy, so an Open right after Close builds a new root instead of
    // reviving the old one.
    Active().Reset();
    Engine::World::Destroy(active->GetNode());
}

void ShapeMatchEntry::SetLanguage(ShapeMatchLanguage language)
{
    // With no instance the language is dropped, not kept for the next Open.
    if (ShapeMatchController* active = ActiveInstance()) active->SetLanguage(language, false);
}

void ShapeMatchEntry::SelectLevel(int levelIndex)
{
    if (ShapeMatchController* active = ActiveInstance()) active->LoadLevel(levelIndex);
}

void ShapeMatchEntry::RegisterInstance(ShapeMatchController* controller)
{
    Active() = controller;
}

// Another live controller's registration stays, so a late call for an old instance cannot drop its
// successor.
void ShapeMatchEntry::UnregisterInstance(ShapeMatchController* controller)
{
    // A controller being destroyed already reads as gone through its Ref: compare pointers.
    if (Active().Get() == controller || !Active()) Active().Reset();
}

std::shared_ptr<ShapeMatchLaunchOptions> ShapeMatchEntry::ConsumePendingSceneOptions()
{
    // Hands the options over and empties the store, so one set serves one scene start.
    return std::exchange(Pending(), nullptr);
}

bool ShapeMatchEntry::HasGlobalExitListeners()
{
    return OnExitToMenuRequested().ListenerCount() > 0;
}

void ShapeMatchEntry::NotifyExitRequested()
{
    OnExitToMenuRequested().Invoke();
}

void ShapeMatchEntry::NotifyLevelCompleted(int levelIndex, int totalLevels)
{
    OnLevelCompleted().Invoke(levelIndex, totalLevels);
}

void ShapeMatchEntry::NotifyLanguageChanged(ShapeMatchLanguage language)
{
    OnLanguageChanged().Invoke(language);
}

void ShapeMatchSceneBootstrap::Start()
{
    ShapeMatchController* active = ShapeMatchEntry::ActiveInstance();
    // A game already running on another node wins; this bootstrap leaves before it touches the
    // pending options.
    if (active && active->GetNode() != GetNode()) return;
    ShapeMatchController* controller = GetNode()->GetOrAddComponent<ShapeMatchController>();
    // Set ahead of Initialize, so the override is in place when the controller starts up.
    if (catalogOverride) controller->SetCatalogOverride(catalogOverride);
    std::shared_ptr<ShapeMatchLaunchOptions> options = ShapeMatchEntry::ConsumePendingSceneOptions();
    // Nothing was parked, so the scene was not started through OpenInScene: the bootstrap's own
    // fields apply.
    if (!options)
    {
        options = std::make_shared<ShapeMatchLaunchOptions>();
        options->Language = defaultLanguage;
        options->StartLevelIndex = defaultStartLevel;
        options->FallbackMenuSceneName = fallbackMenuSceneName;
        options->AutoDestroyOnExit = false;
    }
    ShapeMatchEntry::RegisterInstance(controller);
    controller->Initialize(std::move(options));
}

void RegisterShapeMatchScene(std::string fallbackMenuSceneName)
{
    Engine::SceneRegistry::Shared().Register(
        ShapeMatchEntry::SceneName,
        [fallback = std::move(fallbackMenuSceneName)](Engine::World& world)
        {
            Engine::Node* root = world.CreateNode("ShapeMatchScene");
            auto* bootstrap = root->AddComponent<ShapeMatchSceneBootstrap>();
            // The builder keeps its own copy of the string, so it can serve repeated loads. Start
            // reads this field, so it has to be set before Start runs.
            bootstrap->fallbackMenuSceneName = fallback;
        });
}
} // namespace KidGameTavlo::Games::ShapeMatch
