// Sections of this file, in order:
//   Instance and start-up      the catalog provider, construction, Awake, the games and the root UI
//   Settings                   the settings page, the rest screen, what is shown, applying settings
//   Accessors                  audio, language, games and the screens
//   Language and sound         switching language and mute
//   Navigation                 menu, level select, launching, levels of the running game
//   Launching behind the wipe  a launch that waits for the wipe, unmounting
//   Pictures                   atlas groups to prefetch and hold, the wipe before an action
#include "Core/KidGameApp.h"

#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameChrome.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidParentalGate.h"
#include "Core/KidProgressStore.h"
#include "Core/KidRainbowTransition.h"
#include "Core/KidRestScreen.h"
#include "Core/KidSettingsPage.h"
#include "Core/KidSettingsStore.h"
#include "Core/KidUiFactory.h"
#include "Engine/Base/Log.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>

namespace KidGameTavlo::Core
{
namespace
{
constexpr const char* kTag = "Shell";

KidGameApp::CatalogProvider& Provider()
{
    static KidGameApp::CatalogProvider provider;
    return provider;
}
KidGameApp* g_instance = nullptr;

} // namespace

// --- Instance and start-up ---

const KidBilingual& KidGameApp::WelcomePrompt()
{
    static const KidBilingual welcome{"Chào mừng bé đến với Kid Game Tavlo! Chọn một trò chơi nhé!",
                                      "Welcome to Kid Game Tavlo! Pick a fun game to play!"};
    return welcome;
}

void KidGameApp::SetCatalogProvider(CatalogProvider provider)
{
    Provider() = std::move(provider);
}
KidGameApp* KidGameApp::Instance()
{
    return g_instance;
}

KidGameApp::KidGameApp() = default;
KidGameApp::KidGameApp(std::shared_ptr<KidAssetLibrary> assetLibrary)
    : assetLibraryOverride(std::move(assetLibrary))
{
}
KidGameApp::KidGameApp(KidLaunchSettings settings, std::shared_ptr<KidAssetLibrary> assetLibrary)
    : assetLibraryOverride(std::move(assetLibrary)), launchSettings(settings)
{
}

// Clears the pointer in case OnDestroy has not done so. The comparison matters: a duplicate shell
// that is being removed must not clear the pointer of the one still running.
KidGameApp::~KidGameApp()
{
    if (g_instance == this) g_instance = nullptr;
}

void KidGameApp::OnDestroy()
{
    if (g_instance == this) g_instance = nullptr;
}

// Start-up, once, when the shell's node comes alive.
void KidGameApp::Awake()
{
    // 1. One shell: a second one (the start-up scene loaded again) removes its own node.
    if (g_instance && g_instance != this && g_instance->IsAlive())
    {
        Engine::LogInfo(kTag, "a shell is already running; the new one removes itself");
        Engine::World::Destroy(GetNode());
        return;
    }
    g_instance = this;

    // 2. 60 frames per second, landscape either way round.
    if (Engine::World* world = GetNode()->GetWorld())
    {
        Engine::ScreenState& screen = world->Screen();
        screen.targetFrameRate = 60;
        screen.autorotateLandscape = true;
        screen.autorotatePortrait = false;
    }

    // 3. Asset library.
    _assets = assetLibraryOverride ? assetLibraryOverride : KidAssetLibrary::LoadDefault();
    if (!_assets)
    {
        Engine::LogError(kTag,
                         "no asset library; pictures draw as plain shapes and prompts fall back to speech");
        _assets = std::make_shared<KidAssetLibrary>();
    }

    // 4-5. The registry, then progress: the registry reads nothing saved, and the store keeps
    // only levels the registered games have. The launch language is this run's; it is not
    // stored.
    RegisterAll15Games();
    _progress = std::make_shared<KidProgressStore>();
    KidProgressStore::LevelCounts levelCounts;
    for (const auto& game : _games)
        levelCounts.emplace(game->Id, game->LevelCount);
    _progress->SetLevelCounts(std::move(levelCounts));
    _progress->Load();
    _runLanguage = launchSettings.language;
    _settings = std::make_shared<KidSettingsStore>();
    {
        std::vector<std::string> ids;
        for (const auto& game : _games)
            ids.push_back(game->Id);
        _settings->SetKnownGames(std::move(ids));
    }
    _settings->Load();

    // 6. Audio on the shell's own node, with the launch mute switch, else the stored one
    // (the launch one is not stored either).
    KidAudioService* audio = GetNode()->AddComponent<KidAudioService>();
    _audio = audio;
    audio->Initialize(_assets, launchSettings.muted.value_or(_progress->IsMuted()));
    const KidSettings& volumes = _settings->Get();
    audio->SetVolumes(volumes.musicVolume, volumes.effectsVolume, volumes.voiceVolume);

    // 7. The one camera of the program, when the scene has none: it clears the screen under
    // the overlay canvases, and the 3D games borrow it (Kid3DStageContext) and give it back
    // as it was. The world owns its pointer-event system, so there is none to create. (The
    // engine's audio needs no listener.)
    if (!Engine::Camera::Main() && Engine::Camera::AllCameras(Engine::World::Current()).empty())
    {
        Engine::Node* camNode = Engine::Node::Create("Main Camera");
        auto* cam = camNode->AddComponent<Engine::Camera>();
        cam->SetMainTag(true);
        cam->orthographic = true;
        cam->clearFlags = Engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = {0.86f, 0.96f, 1, 1};
    }

    // 8. The canvases, 9. the menu.
    BuildRootUI();
    _welcomeWaitsForTouch = launchSettings.welcomeAfterFirstTouch;
    if (_welcomeWaitsForTouch)
        if (const Engine::World* world = Engine::World::Current())
            _pressesAtStart = world->Events().PressCount();
    ShowMainMenu(!_welcomeWaitsForTouch);
}

void KidGameApp::LateUpdate()
{
    if (!_welcomeWaitsForTouch) return;
    const Engine::World* world = Engine::World::Current();
    if (!world || world->Events().PressCount() == _pressesAtStart || world->Events().ActivePointerCount() > 0)
        return;
    // The first touch has ended: the page may speak now. Only the main menu says the welcome.
    _welcomeWaitsForTouch = false;
    Engine::Node* menu = _menuNode.Get();
    if (menu && menu->ActiveInHierarchy() && !ActiveMiniGame())
        if (KidAudioService* audio = Audio())
            audio->SpeakPrompt(WelcomeVoiceKey, WelcomePrompt(), Language());
}

void KidGameApp::RegisterAll15Games()
{
    _games.clear();
    if (!Provider())
    {
        Engine::LogWarning(kTag, "no game catalog registered; the menu is empty");
        return;
    }
    // The provider returns a fresh vector, so its descriptors can be moved out. Each one ends up
    // in its own shared, constant object whose address stays the same when _games grows; raw
    // descriptor pointers rely on that.
    for (KidGameDescriptor& descriptor : Provider()())
    {
        // A game without levels is dropped here, so the index arithmetic further down works with a
        // count of at least 1.
        if (descriptor.LevelCount < 1)
        {
            Engine::LogWarning(kTag, "game '" + descriptor.Id + "' has no levels; skipped");
            continue;
        }
        _games.push_back(std::make_shared<const KidGameDescriptor>(std::move(descriptor)));
    }
}

void KidGameApp::BuildRootUI()
{
    Engine::RectTransform* canvasRect = KidUiFactory::CreateRect("KidGameCanvas", GetNode());
    Engine::Node* canvasNode = canvasRect->GetNode();
    auto* canvas = canvasNode->AddComponent<Engine::Canvas>();
    canvas->SetSortingOrder(10);
    auto* scaler = canvasNode->AddComponent<Engine::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    _canvasNode = canvasNode;
    _canvas = canvas;

    Engine::Ref<KidGameApp> self(this);

    Engine::RectTransform* menuRect = KidUiFactory::CreateRect("MainMenuView", canvasNode);
    KidUiFactory::Stretch(menuRect);
    _menuNode = menuRect->GetNode();
    auto* menu = _menuNode->AddComponent<KidMainMenuView>();
    _menuView = menu;
    menu->Build(this, VisibleGames(),
                [self](const KidGameDescriptor* game)
                {
                    if (self) self->ShowLevelSelect(game);
                });

    Engine::RectTransform* gridRect = KidUiFactory::CreateRect("LevelSelectView", canvasNode);
    KidUiFactory::Stretch(gridRect);
    _levelSelectNode = gridRect->GetNode();
    auto* grid = _levelSelectNode->AddComponent<KidLevelSelectView>();
    _levelSelectView = grid;
    grid->Build(
        this,
        [self]
        {
            if (self) self->ShowMainMenu(false);
        },
        [self](const KidGameDescriptor* game, int level)
        {
            if (self) self->LaunchBehindWipe(game, level);
        });
    gridRect->GetNode()->SetActive(false);

    Engine::RectTransform* wipeRect = KidUiFactory::CreateRect("RainbowTransition", canvasNode);
    _transitionNode = wipeRect->GetNode();
    auto* wipe = _transitionNode->AddComponent<KidRainbowTransition>();
    _rainbowTransition = wipe;
    wipe->Build(KidUiFactory::GetSprite(_assets.get(), "ui_circle"));

    // The parents' panel draws over every screen, Shape Match's own canvas included; the
    // rest screen lies under it, the settings page over it.
    Engine::RectTransform* gateCanvasRect = KidUiFactory::CreateRect("ParentalGateCanvas", GetNode());
    Engine::Node* gateCanvasNode = gateCanvasRect->GetNode();
    gateCanvasNode->AddComponent<Engine::Canvas>()->SetSortingOrder(KidParentalGate::SortingOrder);
    auto* gateScaler = gateCanvasNode->AddComponent<Engine::CanvasScaler>();
    gateScaler->referenceResolution = {1920, 1080};
    gateScaler->matchWidthOrHeight = 0.5f;
    Engine::RectTransform* restRect = KidUiFactory::CreateRect("RestScreen", gateCanvasNode);
    auto* rest = restRect->GetNode()->AddComponent<KidRestScreen>();
    _restScreen = rest;
    Engine::RectTransform* gateRect = KidUiFactory::CreateRect("ParentalGate", gateCanvasNode);
    auto* gate = gateRect->GetNode()->AddComponent<KidParentalGate>();
    _parentalGate = gate;
    gate->Build(this);
    Engine::RectTransform* pageRect = KidUiFactory::CreateRect("SettingsPage", gateCanvasNode);
    auto* page = pageRect->GetNode()->AddComponent<KidSettingsPage>();
    _settingsPage = page;
    page->Build(this);
    rest->Build(this);
}

// --- Settings ---

KidSettingsPage* KidGameApp::SettingsPage() const
{
    return _settingsPage.Get();
}
KidRestScreen* KidGameApp::RestScreen() const
{
    return _restScreen.Get();
}

KidGameDescriptorList KidGameApp::VisibleGames() const
{
    KidGameDescriptorList shown;
    for (const auto& game : _games)
        if (IsGameShown(game.get())) shown.push_back(game);
    return shown;
}

bool KidGameApp::IsGameShown(const KidGameDescriptor* game) const
{
    return game && (!_settings || !_settings->Get().IsHidden(game->Id));
}

bool KidGameApp::ShowsLanguageButton() const
{
    return !_settings || _settings->Get().showLanguageButton;
}

bool KidGameApp::ShowsSoundButton() const
{
    return !_settings || _settings->Get().showSoundButton;
}

void KidGameApp::ApplySettings()
{
    if (!_settings) return;
    const KidSettings& s = _settings->Get();
    if (KidAudioService* audio = Audio()) audio->SetVolumes(s.musicVolume, s.effectsVolume, s.voiceVolume);
    if (KidMainMenuView* menu = _menuView.Get()) menu->SetGames(VisibleGames());
    if (KidGameChrome* chrome = _activeChrome.Get()) chrome->RefreshLabels();
    // A game hidden while its grid or the game itself shows: back to the menu.
    const KidLevelSelectView* grid = _levelSelectView.Get();
    const bool gridShown = _levelSelectNode && _levelSelectNode->ActiveInHierarchy();
    if ((_activeDescriptor && !IsGameShown(_activeDescriptor)) ||
        (gridShown && grid && !IsGameShown(grid->Game())))
        ShowMainMenu(false);
    else if (gridShown)
        if (KidLevelSelectView* g = _levelSelectView.Get()) g->Refresh();
    if (KidRestScreen* rest = _restScreen.Get()) rest->Reevaluate();
}

void KidGameApp::RestIfDue()
{
    if (KidRestScreen* rest = _restScreen.Get())
        if (rest->RestDue()) rest->ShowRest();
}

// --- Accessors ---
KidAudioService* KidGameApp::Audio() const
{
    return _audio.Get();
}
KidLanguage KidGameApp::Language() const
{
    if (_runLanguage) return *_runLanguage;
    return _progress ? _progress->Language() : KidLanguage::Vietnamese;
}

const KidGameDescriptor* KidGameApp::FindGame(std::string_view gameId) const
{
    for (const auto& game : _games)
        if (game->Id == gameId) return game.get();
    return nullptr;
}

IKidMiniGame* KidGameApp::ActiveMiniGame() const
{
    return _activeGameComponent ? _activeGame : nullptr;
}
KidGameChrome* KidGameApp::ActiveChrome() const
{
    return _activeChrome.Get();
}
KidMainMenuView* KidGameApp::MenuView() const
{
    return _menuView.Get();
}
KidLevelSelectView* KidGameApp::LevelSelectView() const
{
    return _levelSelectView.Get();
}
KidRainbowTransition* KidGameApp::RainbowTransition() const
{
    return _rainbowTransition.Get();
}
KidParentalGate* KidGameApp::ParentalGate() const
{
    return _parentalGate.Get();
}
Engine::Canvas* KidGameApp::RootCanvas() const
{
    return _canvas.Get();
}

// --- Language and sound ---
void KidGameApp::SetLanguage(KidLanguage lang)
{
    _runLanguage.reset();
    if (_progress) _progress->SetLanguage(lang);
    if (KidMainMenuView* menu = _menuView.Get()) menu->Refresh();
    // A hidden level grid refreshes when it is next shown.
    if (_levelSelectNode && _levelSelectNode->ActiveInHierarchy())
        if (KidLevelSelectView* grid = _levelSelectView.Get()) grid->Refresh();
    if (KidGameChrome* chrome = _activeChrome.Get()) chrome->RefreshLabels();
    if (IKidMiniGame* game = ActiveMiniGame()) game->SetLanguage(lang);
}

void KidGameApp::ToggleLanguage()
{
    if (Language() == KidLanguage::Vietnamese)
        SetLanguage(KidLanguage::English);
    else
        SetLanguage(KidLanguage::Vietnamese);
}

void KidGameApp::ToggleMute()
{
    KidAudioService* audio = Audio();
    if (!audio) return;
    // The audio service's state decides and the store follows it, so the two agree after each
    // toggle.
    const bool muted = !audio->IsMuted();
    audio->SetMuted(muted);
    if (_progress) _progress->SetIsMuted(muted);
    // Played after unmuting, when it can be heard, as confirmation; muting gives no sound.
    if (!muted) audio->PlayTap();
}

// --- Navigation ---
void KidGameApp::SetScreenActive(Engine::Node* node, bool active)
{
    // Skips a null node, and one already in the wanted state, so showing a screen twice does not
    // toggle it again.
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}

void KidGameApp::ShowMainMenu(bool speakWelcome)
{
    _pendingLaunch.reset();
    UnmountActiveGame();
    if (KidLevelSelectView* grid = _levelSelectView.Get()) grid->ReleaseCards();
    SetScreenActive(_levelSelectNode.Get(), false);
    HoldPicturesOf(nullptr);
    if (KidAudioService* audio = Audio()) audio->SetMenuMusic(true);
    SetScreenActive(_menuNode.Get(), true);
    if (KidMainMenuView* menu = _menuView.Get()) menu->Refresh();
    if (speakWelcome)
        if (KidAudioService* audio = Audio())
            audio->SpeakPrompt(WelcomeVoiceKey, WelcomePrompt(), Language());
    RestIfDue();
}

void KidGameApp::ShowLevelSelect(const KidGameDescriptor* game)
{
    if (!game || !IsGameShown(game)) return;
    _pendingLaunch.reset();
    PrefetchGamePictures(game);
    UnmountActiveGame();
    HoldPicturesOf(game);
    SetScreenActive(_menuNode.Get(), false);
    if (KidAudioService* audio = Audio()) audio->SetMenuMusic(true);
    SetScreenActive(_levelSelectNode.Get(), true);
    if (KidLevelSelectView* grid = _levelSelectView.Get()) grid->ShowForGame(game);
    RestIfDue();
}

void KidGameApp::LaunchGame(std::string_view gameId, int levelIndex)
{
    if (const KidGameDescriptor* game = FindGame(gameId)) LaunchGame(game, levelIndex);
}

void KidGameApp::LaunchGame(const KidGameDescriptor* game, int levelIndex)
{
    if (!game) return;
    _pendingLaunch.reset();
    const int level = std::clamp(levelIndex, 0, std::max(0, game->LevelCount - 1));
    PrefetchGamePictures(game, level);
    UnmountActiveGame();
    HoldPicturesOf(game, level);
    SetScreenActive(_menuNode.Get(), false);
    SetScreenActive(_levelSelectNode.Get(), false);
    if (KidAudioService* audio = Audio()) audio->PlayGameMusic(game->Id == "14_Game");

    _activeDescriptor = game;
    _activeLevelIndex = level;

    Engine::RectTransform* chromeRect = KidUiFactory::CreateRect("Chrome_" + game->Id, _canvasNode.Get());
    KidUiFactory::Stretch(chromeRect);
    Engine::Node* chromeNode = chromeRect->GetNode();
    _chromeNode = chromeNode;

    Engine::Ref<KidGameApp> self(this);
    auto* chrome = chromeNode->AddComponent<KidGameChrome>();
    _activeChrome = chrome;
    chrome->Build(this, game, RootCanvas(),
                  {.onHome =
                       [self]
                   {
                       if (self) self->ReturnToMenuFromActiveGame();
                   },
                   .onOpenLevels =
                       [self, game]
                   {
                       if (self) self->ShowLevelSelect(game);
                   },
                   .onHint =
                       [self]
                   {
                       if (self)
                           if (IKidMiniGame* running = self->ActiveMiniGame()) running->TriggerHint();
                   },
                   .onReplay =
                       [self]
                   {
                       if (self)
                           if (IKidMiniGame* running = self->ActiveMiniGame()) running->ReplayLevel();
                   },
                   .onNextLevel =
                       [self]
                   {
                       if (self) self->LoadNextLevelInActiveGame();
                   },
                   .onSelectLevel =
                       [self](int level)
                   {
                       if (self) self->LoadLevelInActiveGame(level);
                   }});

    IKidMiniGame* created = game->CreateGame ? game->CreateGame() : nullptr;
    if (!created)
    {
        Engine::LogError(kTag, "game '" + game->Id + "' could not be created");
        return;
    }
    _activeGame = created;
    _activeGameComponent = dynamic_cast<Engine::Component*>(created);
    created->Mount(ActiveChrome(), this, game, _activeLevelIndex);
}

void KidGameApp::ReturnToMenuFromActiveGame()
{
    ShowMainMenu(false);
}

void KidGameApp::LoadLevelInActiveGame(int levelIndex)
{
    IKidMiniGame* game = ActiveMiniGame();
    if (!_activeDescriptor || !game) return;
    _activeLevelIndex = WrapLevelIndex(levelIndex, _activeDescriptor->LevelCount);
    PrefetchGamePictures(_activeDescriptor, _activeLevelIndex);
    HoldPicturesOf(_activeDescriptor, _activeLevelIndex);
    game->LoadLevel(_activeLevelIndex);
}

void KidGameApp::ActiveGameShowsLevel(int levelIndex)
{
    if (!_activeDescriptor) return;
    const int level = WrapLevelIndex(levelIndex, _activeDescriptor->LevelCount);
    if (level == _activeLevelIndex) return;
    _activeLevelIndex = level;
    PrefetchGamePictures(_activeDescriptor, level);
    HoldPicturesOf(_activeDescriptor, level);
}

void KidGameApp::LoadNextLevelInActiveGame()
{
    if (!_activeDescriptor) return;
    // The day's play time ran out during this level: it finished; now the rest.
    if (KidRestScreen* rest = _restScreen.Get())
        if (rest->RestDue())
        {
            rest->ShowRest();
            return;
        }
    const int next = WrapLevelIndex(_activeLevelIndex + 1, _activeDescriptor->LevelCount);
    const KidGameDescriptor* game = _activeDescriptor;
    PrefetchGamePictures(game, next); // decoded while the wipe closes
    Engine::Ref<KidGameApp> self(this);
    PlayWipeThen(
        [self, game, next]
        {
            // The child may have left the game while the wipe covered the screen.
            if (self && self->_activeDescriptor == game) self->LoadLevelInActiveGame(next);
        });
}

// --- Launching behind the wipe ---

// What a tap does while a launch wipe runs (the rings take no touches, so the screen beneath
// still answers):
//
//   before the midpoint (the level grid still shows)
//     the same or another level card   -> that level launches at the same midpoint
//     the grid's Menu button            -> menu now; the wipe opens on the menu
//     a menu card, then the grid        -> that grid; the wipe opens on it
//     the language button               -> relabels now; the game starts in that language
//   after the midpoint the new chrome lies above the rings and its buttons work as always.
void KidGameApp::LaunchBehindWipe(const KidGameDescriptor* game, int levelIndex)
{
    if (!game) return;
    KidRainbowTransition* wipe = _rainbowTransition.Get();
    if (!wipe)
    {
        LaunchGame(game, levelIndex);
        return;
    }
    // The level's pictures decode while the wipe closes.
    PrefetchGamePictures(game, std::clamp(levelIndex, 0, std::max(0, game->LevelCount - 1)));
    if (IsLaunchPending())
    {
        _pendingLaunch->game = game;
        _pendingLaunch->level = levelIndex;
        return;
    }
    Engine::Ref<KidGameApp> self(this);
    wipe->PlayWipe(
        [self]
        {
            if (self) self->RunPendingLaunch();
        });
    _pendingLaunch = PendingLaunch{game, levelIndex, wipe->WipeSerial()};
}

bool KidGameApp::IsLaunchPending() const
{
    const KidRainbowTransition* wipe = _rainbowTransition.Get();
    return _pendingLaunch && wipe && wipe->IsBeforeMidpoint() && wipe->WipeSerial() == _pendingLaunch->wipe;
}

void KidGameApp::RunPendingLaunch()
{
    // Called off by a move the child made meanwhile, or left behind by a later wipe.
    const KidRainbowTransition* wipe = _rainbowTransition.Get();
    if (!_pendingLaunch || !wipe || wipe->WipeSerial() != _pendingLaunch->wipe) return;
    const PendingLaunch launch = *_pendingLaunch;
    _pendingLaunch.reset();
    LaunchGame(launch.game, launch.level);
}

// Safe to call with nothing running: each step tests its own reference. The level index keeps its
// last value.
void KidGameApp::UnmountActiveGame()
{
    // The game goes first, while its chrome still exists. A game mounted through
    // KidGameChrome::MountGameNode sits under the chrome's play stage, so destroying the chrome
    // earlier would take its node away before Unmount could run.
    if (IKidMiniGame* game = ActiveMiniGame()) game->Unmount();
    _activeGame = nullptr;
    _activeGameComponent.Reset();
    if (Engine::Node* chromeNode = _chromeNode.Get()) Engine::World::Destroy(chromeNode);
    _chromeNode.Reset();
    _activeChrome.Reset();
    _activeDescriptor = nullptr;
}

// --- Pictures ---

namespace
{
std::string LevelGroup(const KidGameDescriptor& game, int levelIndex)
{
    return game.Id + "/" + std::to_string(levelIndex + 1);
}
} // namespace

std::vector<std::string> KidGameApp::AtlasGroupsFor(const KidGameDescriptor* game, int levelIndex)
{
    std::vector<std::string> groups{"firstScreen", "menu_pages"};
    if (game)
    {
        groups.push_back("chrome");
        groups.push_back(game->Id);
        if (levelIndex >= 0) groups.push_back(LevelGroup(*game, levelIndex));
    }
    return groups;
}

void KidGameApp::PrefetchGamePictures(const KidGameDescriptor* game, int levelIndex)
{
    if (!game) return;
    std::vector<std::string> groups{"chrome", game->Id};
    if (levelIndex >= 0) groups.push_back(LevelGroup(*game, levelIndex));
    Engine::Resources::PrefetchAtlasGroups(groups);
}

void KidGameApp::HoldPicturesOf(const KidGameDescriptor* game, int levelIndex)
{
    if (_assets) _assets->ForgetLoadedSprites();
    Engine::Resources::HoldOnlyAtlasGroups(AtlasGroupsFor(game, levelIndex));
}

void KidGameApp::PlayWipeThen(std::function<void()> action)
{
    // Without the wipe (it has gone with its node) the action runs at once.
    if (KidRainbowTransition* wipe = _rainbowTransition.Get())
        wipe->PlayWipe(std::move(action));
    else if (action)
        action();
}
} // namespace KidGameTavlo::Core
