#include "Core/KidGameApp.h"

#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Core/KidProgressStore.h"

namespace KidGameTavlo::Core
{
namespace
{
KidGameApp::CatalogProvider& Provider()
{
    static KidGameApp::CatalogProvider provider;
    return provider;
}
KidGameApp::LaunchSwitches& Switches()
{
    static KidGameApp::LaunchSwitches switches;
    return switches;
}
KidGameApp* g_instance = nullptr;
} // namespace

void KidGameApp::SetCatalogProvider(CatalogProvider provider) { Provider() = std::move(provider); }
void KidGameApp::SetLaunchSwitches(LaunchSwitches switches) { Switches() = switches; }
const KidGameApp::LaunchSwitches& KidGameApp::GetLaunchSwitches() { return Switches(); }
KidGameApp* KidGameApp::Instance() { return g_instance; }

KidGameApp::~KidGameApp()
{
    if (g_instance == this)
        g_instance = nullptr;
}
void KidGameApp::Awake() {}
void KidGameApp::OnDestroy()
{
    if (g_instance == this)
        g_instance = nullptr;
}
KidAudioService* KidGameApp::Audio() const { return static_cast<KidAudioService*>(_audio.Get()); }
KidLanguage KidGameApp::Language() const { return _progress ? _progress->Language() : KidLanguage::Vietnamese; }
const KidGameDescriptor* KidGameApp::FindGame(std::string_view gameId) const
{
    for (auto& g : _games)
        if (g->Id == gameId)
            return g.get();
    return nullptr;
}
IKidMiniGame* KidGameApp::ActiveMiniGame() const { return _activeGameComponent ? _activeGame : nullptr; }
KidGameChrome* KidGameApp::ActiveChrome() const { return nullptr; }
KidMainMenuView* KidGameApp::MenuView() const { return nullptr; }
KidLevelSelectView* KidGameApp::LevelSelectView() const { return nullptr; }
KidRainbowTransition* KidGameApp::RainbowTransition() const { return nullptr; }
Engine::Canvas* KidGameApp::RootCanvas() const { return nullptr; }
void KidGameApp::SetLanguage(KidLanguage) {}
void KidGameApp::ToggleLanguage() {}
void KidGameApp::ToggleMute() {}
void KidGameApp::ShowMainMenu(bool) {}
void KidGameApp::ShowLevelSelect(const KidGameDescriptor*) {}
void KidGameApp::LaunchGame(std::string_view gameId, int levelIndex) { LaunchGame(FindGame(gameId), levelIndex); }
void KidGameApp::LaunchGame(const KidGameDescriptor*, int) {}
void KidGameApp::ReturnToMenuFromActiveGame() { ShowMainMenu(false); }
void KidGameApp::LoadLevelInActiveGame(int) {}
void KidGameApp::LoadNextLevelInActiveGame() {}
void KidGameApp::RegisterAll15Games() {}
void KidGameApp::BuildRootUI() {}
void KidGameApp::UnmountActiveGame() {}
void KidGameApp::PlayWipeThen(std::function<void()> action)
{
    if (action)
        action();
}
void KidGameApp::SetScreenActive(Engine::Node*, bool) {}
} // namespace KidGameTavlo::Core
