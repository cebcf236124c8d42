/*
 * Plays a level that is won by a single button press. Build creates the card, title and button
 * once, and LoadLevel then clears the completed flag, fills in the texts and has the prompt
 * announced. The button and the test hook both end in Complete, which hands over to the chrome or,
 * without one, to the app. The completed flag ties these together: it blocks a second completion
 * and silences the hint until the next LoadLevel.
 */
#include "Tests/Support/PlaceholderGame.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidProgressStore.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Testing
{
using namespace Core;
namespace
{
const KidBilingual kTapToWin{"Chạm để thắng!", "Tap to win!"};
}

void KidPlaceholderGame::Build(Engine::Node* root)
{
    // The descriptor may be null here and in the methods below; the card then takes a fixed colour
    // instead of the theme's.
    const KidGameDescriptor* descriptor = Descriptor();
    KidSprite rounded = Sprite("ui_rounded_rect");
    const Engine::Color theme = descriptor ? descriptor->ThemeColor : Engine::Color{0.5f, 0.7f, 0.9f, 1};

    Engine::Image* card = KidUiFactory::CreatePanel("Card", root, rounded,
                                                    Engine::Color{1, 0.98f, 0.93f, 0.96f}, true, theme, 5);
    card->GetRect()->SetFullRect({160, 120});

    // Created empty, since the title depends on the level; ApplyTexts fills it in.
    Engine::Text* title =
        KidUiFactory::CreateText("LevelTitle", card->GetNode(), "", 96, Engine::Color{0.25f, 0.2f, 0.35f, 1});
    KidUiFactory::Stretch(title->GetRect(), {40, 260}, {-40, -60});
    _title = title;

    // The click handler holds a Ref and tests it before the call, so a click that comes once the
    // Ref is null does nothing.
    Engine::Ref<KidPlaceholderGame> self(this);
    const KidIconButton win = KidUiFactory::CreateIconButton("WinButton", card->GetNode(),
                                                             {.background = rounded,
                                                              .icon = Sprite("ui_icon_star"),
                                                              .label = kTapToWin.Get(Language()),
                                                              .color = theme,
                                                              .size = {520, 220},
                                                              .onClick =
                                                                  [self]
                                                              {
                                                                  if (self) self->Complete();
                                                              },
                                                              .labelFontSize = 40});
    win.Rect()->SetAnchoredAt(Engine::RectPoint::Bottom, {0, 180}, {520, 220});
    // Kept for later calls: TriggerHint needs the node's position, and ApplyTexts rewrites the
    // label when the language differs from the one used here.
    _winButton = win.GetNode();
    _buttonLabel = win.label;
}

int KidPlaceholderGame::LevelCount() const
{
    return Descriptor() ? Descriptor()->LevelCount : 1;
}

void KidPlaceholderGame::LoadLevel(int levelIndex)
{
    // Comes before ApplyTexts, which reads LevelIndex() for the title.
    EnterLevelIndex(levelIndex);
    // Without this reset Complete would return at once on every level after the first one won.
    _completed = false;
    ApplyTexts(Language());
    const KidGameDescriptor* descriptor = Descriptor();
    if (!descriptor) return;
    // One route or the other, so that the prompt is not given twice; with neither chrome nor audio
    // the level starts silently.
    if (Chrome())
        AnnounceLevel(descriptor->Prompt, descriptor->VoiceKey);
    else if (KidAudioService* audio = Audio())
        audio->SpeakPrompt(descriptor->VoiceKey, descriptor->Prompt, Language());
}

// The hand points at the big button.
void KidPlaceholderGame::TriggerHint()
{
    // No hint once the level is won, when the button has nothing left to do, or when there is no
    // chrome to draw the hand.
    if (Engine::Node* button = _winButton.Get(); button && !_completed)
        if (KidGameChrome* chrome = Chrome()) chrome->ShowTapHint(button->Position(), 2.8f);
}

// Each text is guarded by itself. Without a descriptor or a title function the title keeps what it
// showed before, while the button label still changes language.
void KidPlaceholderGame::ApplyTexts(KidLanguage language)
{
    const KidGameDescriptor* descriptor = Descriptor();
    if (_title && descriptor && descriptor->GetLevelTitle)
        _title->SetText(descriptor->GetLevelTitle(LevelIndex()).Get(language));
    if (_buttonLabel) _buttonLabel->SetText(kTapToWin.Get(language));
}

// Takes the same path as a press of the button, so a test covers the real completion. On a level
// already won it changes nothing and returns true.
bool KidPlaceholderGame::AutoCompleteCurrentLevelForTest()
{
    Complete();
    return _completed;
}

// Reported once per level load. With a chrome, its celebration records the level and asks
// the shell for the next one; without one (mounted on its own) the stand-in does both itself.
void KidPlaceholderGame::Complete()
{
    if (_completed) return;
    // Set before any call out of this class, so a second press during the celebration stops at the
    // check above.
    _completed = true;
    if (KidGameChrome* chrome = Chrome())
    {
        chrome->ShowLevelCompleted();
        return;
    }
    KidGameApp* app = App();
    const KidGameDescriptor* descriptor = Descriptor();
    // The level stays marked as won, but nothing is recorded and no next level is loaded.
    if (!app || !descriptor) return;
    // Recorded before the next level is asked for, while LevelIndex() still names the one just
    // won.
    if (KidProgressStore* progress = app->Progress())
        progress->MarkLevelCompleted(descriptor->Id, LevelIndex());
    if (KidAudioService* audio = app->Audio()) audio->PlayCelebration(false);
    app->LoadNextLevelInActiveGame();
}
} // namespace KidGameTavlo::Testing
