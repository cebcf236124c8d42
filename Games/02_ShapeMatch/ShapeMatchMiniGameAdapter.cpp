#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"

#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidProgressStore.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Games/02_ShapeMatch/ShapeMatchController.h"
#include "Games/02_ShapeMatch/ShapeMatchEntry.h"

#include <algorithm>
#include <utility>

namespace KidGameTavlo::Games::ShapeMatch
{
namespace
{
ShapeMatchLanguage ToModule(Core::KidLanguage language)
{
    return language == Core::KidLanguage::English ? ShapeMatchLanguage::English
                                                  : ShapeMatchLanguage::Vietnamese;
}
} // namespace

const std::vector<LevelSpec>& ShapeMatchMiniGameAdapter::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Ngôi nhà nắng ấm", "Sunny House", "house_roof"},
        {"Khu vườn trái cây", "Fruit Garden", "fruit_apple"},
        {"Tàu hỏa vui nhộn", "Happy Train", "train_engine"},
        {"Đại dương xanh", "Ocean Friends", "ocean_whale"},
        {"Vũ trụ diệu kỳ", "Space Adventure", "space_rocket"},
        {"Khu vườn mùa xuân", "Spring Garden", "garden_butterfly"},
    };
    return levels;
}

ShapeMatchController* ShapeMatchMiniGameAdapter::Controller() const
{
    return _controller.Get();
}

void ShapeMatchMiniGameAdapter::Mount(Core::KidGameChrome* chrome, Core::KidGameApp* app,
                                      const Core::KidGameDescriptor* descriptor, int startLevelIndex)
{
    _app = app;
    if (chrome) chrome->GetNode()->SetActive(false);
    ShapeMatchEntry::Close();

    Engine::Ref<Core::KidGameApp> hub(app);
    const std::string gameId = descriptor ? descriptor->Id : ShapeMatchEntry::GameId;
    auto options = std::make_shared<ShapeMatchLaunchOptions>();
    options->Language = ToModule(app ? app->Language() : Core::KidLanguage::Vietnamese);
    options->StartLevelIndex = startLevelIndex;
    options->InitiallyMuted = app && app->Audio() && app->Audio()->IsMuted();
    options->OnMuteChanged = [hub](bool muted)
    {
        if (Core::KidGameApp* a = hub.Get(); a && a->Audio() && a->Audio()->IsMuted() != muted)
            a->ToggleMute();
    };
    options->WasLevelCompleted = [hub, gameId](int level)
    {
        Core::KidGameApp* a = hub.Get();
        return a && a->Progress() && a->Progress()->IsLevelCompleted(gameId, level);
    };
    // A catalog with fewer levels than the hub's table plays its level i for every hub level
    // i + k * total (the module wraps the index): winning it wins each of those.
    options->OnLevelCompleted = [hub, gameId](int level, int total)
    {
        Core::KidGameApp* a = hub.Get();
        if (!a || !a->Progress()) return;
        const int table = static_cast<int>(Levels().size());
        for (int h = level; h < table; h += std::max(1, total))
            a->Progress()->MarkLevelCompleted(gameId, h);
    };
    // The module's own level bar and Next change the level without the hub: the hub holds
    // the pictures of the level shown, and decodes the next one's while the celebration shows.
    options->OnLevelLoading = [hub](int level)
    {
        if (Core::KidGameApp* a = hub.Get()) a->ActiveGameShowsLevel(level);
    };
    options->OnLevelAhead = [hub, descriptor](int level)
    {
        if (Core::KidGameApp* a = hub.Get(); a && descriptor) a->PrefetchGamePictures(descriptor, level);
    };
    options->OnLanguageChanged = [hub](ShapeMatchLanguage language)
    {
        Core::KidGameApp* a = hub.Get();
        if (!a) return;
        const bool english = language == ShapeMatchLanguage::English;
        if (english != (a->Language() == Core::KidLanguage::English))
            a->SetLanguage(english ? Core::KidLanguage::English : Core::KidLanguage::Vietnamese);
    };
    // The hub's own speech step: a recorded clip, the speech engine, the baked clip, the cue.
    // The level's instruction is the game's prompt, under its voice key (as every game's
    // level prompt is); a piece's name has no recording.
    options->Speak = [hub](ShapeMatchSpeech what, const BilingualText& text, ShapeMatchLanguage language)
    {
        if (Core::KidGameApp* a = hub.Get(); a && a->Audio())
            a->Audio()->SpeakPrompt(what == ShapeMatchSpeech::LevelInstruction ? VoiceKey : "",
                                    {text.vi, text.en},
                                    language == ShapeMatchLanguage::English ? Core::KidLanguage::English
                                                                            : Core::KidLanguage::Vietnamese);
    };
    options->OnExitToMenu = [hub]
    {
        if (Core::KidGameApp* a = hub.Get()) a->ReturnToMenuFromActiveGame();
    };
    options->AutoCreateCameraIfMissing = false;
    options->AutoCreateEventSystem = false;
    options->AutoDestroyOnExit = true;
    // Opening loads the start level, which speaks its instruction (as every game's level
    // prompt is spoken when the level opens).
    _controller = ShapeMatchEntry::Open(options, nullptr);
    // The parents may take the language and sound buttons off the child's screens.
    if (ShapeMatchController* controller = _controller.Get(); controller && app)
        for (auto [label, shown] : {std::pair{controller->LanguageLabel(), app->ShowsLanguageButton()},
                                    std::pair{controller->SoundLabel(), app->ShowsSoundButton()}})
            if (label && label->GetNode()->Parent()) label->GetNode()->Parent()->SetActive(shown);
}

void ShapeMatchMiniGameAdapter::LoadLevel(int levelIndex)
{
    if (ShapeMatchController* c = Controller()) c->LoadLevel(levelIndex);
}

void ShapeMatchMiniGameAdapter::ReplayLevel()
{
    if (ShapeMatchController* c = Controller()) c->ReplayCurrentLevel();
}

void ShapeMatchMiniGameAdapter::TriggerHint()
{
    if (ShapeMatchController* c = Controller()) c->TriggerHint(true);
}

void ShapeMatchMiniGameAdapter::SetLanguage(Core::KidLanguage language)
{
    ShapeMatchEntry::SetLanguage(ToModule(language));
}

void ShapeMatchMiniGameAdapter::Unmount()
{
    ShapeMatchEntry::Close();
    _controller.Reset();
    Engine::World::Destroy(GetNode());
}

bool ShapeMatchMiniGameAdapter::AutoCompleteCurrentLevelForTest()
{
    ShapeMatchController* c = Controller();
    if (!c) return false;
    for (int i = 0; i < 12 && c->RemainingPieceCount() > 0; ++i)
        c->TryAutoPlaceNextPieceForTest();
    return c->RemainingPieceCount() == 0;
}
} // namespace KidGameTavlo::Games::ShapeMatch
