/*
 * Runs a minimal playable level: one card with a title and one button that wins it. Mount stores
 * its collaborators, builds the card under the play stage and ends in LoadLevel, which rearms the
 * level and fills in the texts. A tap goes to Complete, which hands over to the chrome if there is
 * one and otherwise records the level and moves on through the app. The chrome, app and descriptor
 * may each be null, so they are tested before use.
 */
#include "Core/KidPlaceholderGame.h"

#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidProgressStore.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Core
{
namespace
{
const KidBilingual kTapToWin{"Chạm để thắng!", "Tap to win!"};
}

// Resolves the stored reference on each call, and the result can be null; callers test it and
// either skip the step or take the path without a chrome.
KidGameChrome* KidPlaceholderGame::Chrome() const
{
    return _chrome.Get();
}

void KidPlaceholderGame::Mount(KidGameChrome* chrome, KidGameApp* app, const KidGameDescriptor* descriptor,
                               int startLevelIndex)
{
    // These three are set before anything else because LoadLevel, at the end of Mount, reads them.
    _chrome = chrome;
    _app = app;
    _descriptor = descriptor;

    Engine::Node* node = GetNode();
    // The node needs a rect before Stretch is called on it below.
    if (!node->GetRect()) node->AddComponent<Engine::RectTransform>();
    Engine::Node* stage = nullptr;
    // The parent is the chrome's play stage if there is one, else the app's active chrome node;
    // with neither, the node stays where it is.
    if (Engine::RectTransform* playStage = chrome ? chrome->PlayStage() : nullptr)
        stage = playStage->GetNode();
    if (!stage && app) stage = app->ActiveChromeNode();
    if (stage) node->SetParent(stage, false);
    KidUiFactory::Stretch(node->GetRect());

    KidAssetLibrary* assets = app ? app->Assets() : nullptr;
    KidSprite rounded = assets ? assets->GetSprite("ui_rounded_rect") : nullptr;
    const Engine::Color theme = descriptor ? descriptor->ThemeColor : Engine::Color{0.5f, 0.7f, 0.9f, 1};

    Engine::Image* card = KidUiFactory::CreatePanel("Card", node, rounded,
                                                    Engine::Color{1, 0.98f, 0.93f, 0.96f}, true, theme, 5);
    KidUiFactory::Stretch(card->GetNode()->GetRect(), {160, 120}, {-160, -120});

    // Created empty: ApplyTexts writes the real title once LoadLevel has set the level index.
    Engine::Text* title =
        KidUiFactory::CreateText("LevelTitle", card->GetNode(), "", 96, Engine::Color{0.25f, 0.2f, 0.35f, 1});
    KidUiFactory::Stretch(title->GetNode()->GetRect(), {40, 260}, {-40, -60});
    _title = title;

    Engine::Text* label = nullptr;
    // The button's callback holds this reference instead of a bare this pointer and tests it on
    // every tap.
    Engine::Ref<KidPlaceholderGame> self(this);
    Engine::Button* win = KidUiFactory::CreateIconButton(
        "WinButton", card->GetNode(), rounded, assets ? assets->GetSprite("ui_icon_star") : nullptr,
        kTapToWin.Get(app ? app->Language() : KidLanguage::Vietnamese), theme, {520, 220},
        [self]
        {
            if (self) self->Complete();
        },
        &label, nullptr, 40);
    Engine::RectTransform* winRect = win->GetNode()->GetRect();
    winRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    winRect->SetAnchoredPosition({0, 180});
    _winButton = win->GetNode();
    _buttonLabel = label;

    // Comes last, since ApplyTexts can only fill the title and button label once both references
    // are stored.
    LoadLevel(startLevelIndex);
}

void KidPlaceholderGame::LoadLevel(int levelIndex)
{
    // Without a descriptor the game counts as having a single level.
    const int count = _descriptor ? _descriptor->LevelCount : 1;
    _levelIndex = WrapLevelIndex(levelIndex, count);
    // Rearms Complete, so a replayed level can be won again.
    _completed = false;
    ApplyTexts();
    if (!_descriptor) return;
    if (KidGameChrome* chrome = Chrome())
        chrome->SetLevelHeader(_levelIndex, _descriptor->Prompt, _descriptor->VoiceKey, true);
    else if (KidAudioService* audio = _app ? _app->Audio() : nullptr)
        audio->SpeakPrompt(_descriptor->VoiceKey, _descriptor->Prompt, _app->Language());
}

// The hand points at the big button.
void KidPlaceholderGame::TriggerHint()
{
    // No hint is shown once the level is won.
    if (Engine::Node* button = _winButton.Get(); button && !_completed)
        if (KidGameChrome* chrome = Chrome()) chrome->ShowTapHint(button->Position(), 2.8f);
}

// The argument is ignored: ApplyTexts asks the app for its language, so the app must already have
// switched when this is called.
void KidPlaceholderGame::SetLanguage(KidLanguage)
{
    if (KidGameChrome* chrome = Chrome()) chrome->RefreshLabels();
    ApplyTexts();
}

void KidPlaceholderGame::ApplyTexts()
{
    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    // A descriptor without a title function leaves the title as it was; the button label below is
    // updated regardless.
    if (_title && _descriptor && _descriptor->GetLevelTitle)
        _title->SetText(_descriptor->GetLevelTitle(_levelIndex).Get(lang));
    if (_buttonLabel) _buttonLabel->SetText(kTapToWin.Get(lang));
}

void KidPlaceholderGame::Unmount()
{
    StopAllRoutines();
    Engine::World::Destroy(GetNode());
}

bool KidPlaceholderGame::AutoCompleteCurrentLevelForTest()
{
    // Takes the same path as a tap on the button, including its guard against a second completion.
    Complete();
    return _completed;
}

// Reported once per level load. With a chrome, its celebration records the level and asks
// the shell for the next one; without one (mounted on its own) the stand-in does both itself.
void KidPlaceholderGame::Complete()
{
    if (_completed) return;
    // Set before the calls below, so another tap during the celebration reports nothing.
    _completed = true;
    if (KidGameChrome* chrome = Chrome())
    {
        chrome->ShowLevelCompleted();
        return;
    }
    if (!_app || !_descriptor) return;
    // The win is recorded before the next level is requested.
    if (KidProgressStore* progress = _app->Progress())
        progress->MarkLevelCompleted(_descriptor->Id, _levelIndex);
    if (KidAudioService* audio = _app->Audio()) audio->PlayCelebration(false);
    _app->LoadNextLevelInActiveGame();
}
} // namespace KidGameTavlo::Core
