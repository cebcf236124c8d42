// The shell: the one root behaviour of the game. It lives on the single node of the "Main"
// scene (Core/KidScenes.h) and, when that node comes alive (Awake), sets up everything:
//
//   1. singleton rule: a second shell destroys its own node and stops
//   2. 60 frames per second, landscape auto-rotation
//   3. asset library (assetLibraryOverride, else KidAssetLibrary::LoadDefault)
//   4. registry: the fifteen descriptors from the catalog provider (Games/GameCatalog.cpp)
//   5. progress store: new, told each game's level count, Load; the launch language, when
//      given, is this run's language
//   6. audio service added to this node, Initialize(Assets, launch mute switch, else the
//      stored one)
//   7. camera "Main Camera" (orthographic, clearing to the sky colour) when the scene has
//      none; the 3D games borrow it (Kid3DStageContext)
//   8. root canvas "KidGameCanvas" (overlay, order 10, 1920 x 1080 reference, match 0.5) with
//      "MainMenuView", "LevelSelectView" (inactive) and "RainbowTransition"; beside it the
//      parents' canvas "ParentalGateCanvas" (overlay, order 50) with the parental gate
//   9. ShowMainMenu(true): menu music and the spoken welcome
//
// The parents' settings (Core/KidSettingsStore.h) load with the progress, before the audio
// service (its volumes) and the screens (the games the menu shows, the language and sound
// buttons). On the parents' canvas, under the gate, lies the rest screen of the daily time
// limit (Core/KidRestScreen.h); above it, the settings page (Core/KidSettingsPage.h).
//
// Afterwards it is the navigator between the main menu, the level grid of one game and a
// running game (chrome + game), and owns that game and its chrome. Games and screens reach
// the services through it: Assets(), Audio(), Progress(), Language().
//
// Launch settings (Core/KidLaunchSettings.h) hold for the run only:
//
//   what                     | shown this run           | stored
//   -------------------------+--------------------------+----------------------------
//   launch --lang / --mute   | the launch value         | unchanged
//   language / sound button  | the new value            | the new value
//   neither                  | the stored value         | unchanged
#pragma once

#include "Core/IKidMiniGame.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidLanguage.h"
#include "Core/KidLaunchSettings.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/Ref.h"
#include "Engine/UI/RectTransform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class Canvas;
}

namespace KidGameTavlo::Core
{
class KidAssetLibrary;
class KidProgressStore;
class KidAudioService;
class KidGameChrome;
class KidMainMenuView;
class KidLevelSelectView;
class KidRainbowTransition;
class KidParentalGate;
class KidSettingsStore;
class KidSettingsPage;
class KidRestScreen;

using KidGameDescriptorList = std::vector<std::shared_ptr<const KidGameDescriptor>>;

class KidGameApp final : public Engine::Behaviour
{
public:
    // --- Set-up before the "Main" scene boots ---
    // The registry's source: returns the fifteen descriptors in registry order. Set by
    // Games::RegisterGameCatalog(); without one the registry stays empty.
    using CatalogProvider = std::function<std::vector<KidGameDescriptor>()>;
    static void SetCatalogProvider(CatalogProvider provider);
    // The live shell, or nullptr.
    static KidGameApp* Instance();
    // The welcome spoken with the main menu, and its voice key.
    static constexpr const char* WelcomeVoiceKey = "welcome";
    static const KidBilingual& WelcomePrompt();

    // An asset library to use instead of the default one. The shell starts up as soon as it is
    // added to an active node, so pass it on construction:
    //   node->AddComponent<KidGameApp>(library);
    std::shared_ptr<KidAssetLibrary> assetLibraryOverride;
    // This run's language and mute switch over the stored ones, read once at start-up:
    //   node->AddComponent<KidGameApp>(KidLaunchSettings{.muted = true});
    KidLaunchSettings launchSettings;

    KidGameApp();
    explicit KidGameApp(std::shared_ptr<KidAssetLibrary> assetLibrary);
    explicit KidGameApp(KidLaunchSettings settings, std::shared_ptr<KidAssetLibrary> assetLibrary = nullptr);
    ~KidGameApp() override;
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // --- Services ---
    KidAssetLibrary* Assets() const { return _assets.get(); }
    const std::shared_ptr<KidAssetLibrary>& AssetsPtr() const { return _assets; }
    KidProgressStore* Progress() const { return _progress.get(); }
    KidAudioService* Audio() const;
    // This run's language: the launch language until a button picks one, else the progress
    // store's; Vietnamese without a store.
    KidLanguage Language() const;

    // --- Registry and screens ---
    const KidGameDescriptorList& Games() const { return _games; }
    // The first descriptor with this exact Id (ordinal, case-sensitive), or nullptr.
    const KidGameDescriptor* FindGame(std::string_view gameId) const;
    const KidGameDescriptor* ActiveGameDescriptor() const { return _activeDescriptor; }
    IKidMiniGame* ActiveMiniGame() const;
    KidGameChrome* ActiveChrome() const;
    KidMainMenuView* MenuView() const;
    KidLevelSelectView* LevelSelectView() const;
    KidRainbowTransition* RainbowTransition() const;
    // The parents' panel and its overlay canvas "ParentalGateCanvas" (Core/KidParentalGate.h).
    KidParentalGate* ParentalGate() const;
    KidSettingsStore* Settings() const { return _settings.get(); }
    KidSettingsPage* SettingsPage() const;
    KidRestScreen* RestScreen() const;
    // The registered games the parents have not hidden, in registry order.
    KidGameDescriptorList VisibleGames() const;
    bool IsGameShown(const KidGameDescriptor* game) const;
    // Whether the child's screens carry their language and sound buttons.
    bool ShowsLanguageButton() const;
    bool ShowsSoundButton() const;
    // After a change on the settings page: volumes to the audio service, the menu's games
    // and every screen's buttons; a screen of a game just hidden goes back to the menu.
    void ApplySettings();
    Engine::Canvas* RootCanvas() const;
    Engine::Node* RootCanvasNode() const { return _canvasNode.Get(); }
    // The running game's chrome node "Chrome_" + Id, or nullptr.
    Engine::Node* ActiveChromeNode() const { return _chromeNode.Get(); }
    int ActiveLevelIndex() const { return _activeLevelIndex; }

    // --- Language and sound ---
    // Stores and saves the language (it replaces a launch language), refreshes menu, level
    // grid and chrome, then tells the game.
    void SetLanguage(KidLanguage lang);
    void ToggleLanguage();
    // Flips the mute switch on the audio service and in the store; a tap when sound comes on.
    void ToggleMute();

    // --- Navigation ---
    void ShowMainMenu(bool speakWelcome);
    void ShowLevelSelect(const KidGameDescriptor* game);
    // By id; an unknown id does nothing.
    void LaunchGame(std::string_view gameId, int levelIndex);
    // Unmounts the running game, switches to game music, clamps the level, builds a new
    // chrome "Chrome_" + Id and a new game, and mounts it.
    void LaunchGame(const KidGameDescriptor* game, int levelIndex);
    void ReturnToMenuFromActiveGame();
    // The chrome's level dots: wraps the index and loads it in the running game, no wipe.
    void LoadLevelInActiveGame(int levelIndex);
    // The running game moved to another level by itself (a game with a level bar of its
    // own): that level becomes the active one, and its pictures are held in place of the
    // previous level's. Nothing when it is the active level already.
    void ActiveGameShowsLevel(int levelIndex);
    // The end of a celebration: the next level (wrapping to the first) behind the wipe.
    void LoadNextLevelInActiveGame();
    // The level grid's pick: launches that level at the midpoint of the wipe (at once without
    // one). While the screen is still closing, a further pick changes the level to launch
    // without restarting the wipe, and any other move (menu, another grid, a launch) calls
    // the launch off, so that the wipe opens on the screen the child went to.
    void LaunchBehindWipe(const KidGameDescriptor* game, int levelIndex);
    // A launch waits for the midpoint of the wipe.
    bool IsLaunchPending() const;

    // --- Pictures ---
    // The atlas groups (Content/sprites.json's "firstScreen" and "ownAtlases") the screens of a
    // game draw: the menu's, the chrome's shared pieces and the game's own (named by its id),
    // and with a level (from 0) that level's own where the game has them (id + "/" + level
    // from 1: a game whose levels each show large pictures of their own); for nullptr the
    // menu's only.
    static std::vector<std::string> AtlasGroupsFor(const KidGameDescriptor* game, int levelIndex = -1);
    // Starts every atlas of the game's screens (and of the level, when one is given) decoding
    // side by side: its card was pressed, a level card tapped, the next level is on its way.
    // The level grid and the level's first frame then find them decoded.
    void PrefetchGamePictures(const KidGameDescriptor* game, int levelIndex = -1);

    // Creates a new top-level UI node called name, adds a T (a behaviour implementing
    // IKidMiniGame) and returns it: what KidMiniGame::CreateGame does with the game's node name.
    template <class T> static IKidMiniGame* SpawnMiniGame(std::string name)
    {
        Engine::Node* node = Engine::Node::Create(std::move(name));
        node->AddComponent<Engine::RectTransform>();
        return node->AddComponent<T>();
    }

private:
    void RegisterAll15Games();
    void BuildRootUI();
    void UnmountActiveGame();
    void PlayWipeThen(std::function<void()> action);
    void RunPendingLaunch();
    void SetScreenActive(Engine::Node* node, bool active);
    // Lets go of every atlas outside AtlasGroupsFor(game): a game left gives its pictures back
    // (on the CPU, and in GL at the next frame) once its nodes are gone.
    void HoldPicturesOf(const KidGameDescriptor* game, int levelIndex = -1);
    // The rest screen, when the day's play time is up (the menu or the level grid just showed).
    void RestIfDue();

    std::shared_ptr<KidAssetLibrary> _assets;
    std::shared_ptr<KidProgressStore> _progress;
    std::shared_ptr<KidSettingsStore> _settings;
    Engine::Ref<KidSettingsPage> _settingsPage;
    Engine::Ref<KidRestScreen> _restScreen;
    Engine::Ref<KidAudioService> _audio;
    KidGameDescriptorList _games;
    const KidGameDescriptor* _activeDescriptor = nullptr;
    IKidMiniGame* _activeGame = nullptr;
    Engine::Ref<Engine::Component> _activeGameComponent; // liveness of _activeGame
    Engine::Ref<KidGameChrome> _activeChrome;
    Engine::Ref<Engine::Node> _chromeNode;
    Engine::Ref<Engine::Node> _canvasNode;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::Node> _menuNode;
    Engine::Ref<Engine::Node> _levelSelectNode;
    Engine::Ref<Engine::Node> _transitionNode;
    Engine::Ref<KidMainMenuView> _menuView;
    Engine::Ref<KidLevelSelectView> _levelSelectView;
    Engine::Ref<KidRainbowTransition> _rainbowTransition;
    Engine::Ref<KidParentalGate> _parentalGate;
    int _activeLevelIndex = 0;
    // The launch language while no button has picked one.
    std::optional<KidLanguage> _runLanguage;
    // The browser's welcome, waiting for the first touch to end (KidLaunchSettings).
    bool _welcomeWaitsForTouch = false;
    uint64_t _pressesAtStart = 0;
    // The launch that waits for the midpoint of the wipe numbered `wipe`.
    struct PendingLaunch
    {
        const KidGameDescriptor* game = nullptr;
        int level = 0;
        unsigned wipe = 0;
    };
    std::optional<PendingLaunch> _pendingLaunch;
};
} // namespace KidGameTavlo::Core
