// The chrome's frame: top bar, banner, level dots, toast and hint overlay. The celebration
// half of the class lives in KidLevelCelebration.cpp.
#include "Core/KidGameChrome.h"

#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidProgressStore.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
// Bar and dot fills. RefreshLabels gives each level dot one of the current, done or open colours,
// and the current level's colour wins over done. The fourth value is the alpha; for the hint dots
// it is replaced through WithAlpha each time they are drawn.
constexpr Color BarColor{1, 0.99f, 0.95f, 0.97f};
constexpr Color CurrentDotColor{1, 0.72f, 0.24f, 1};
constexpr Color DoneDotColor{0.44f, 0.82f, 0.48f, 1};
constexpr Color OpenDotColor{1, 1, 1, 0.92f};
constexpr Color HintDotColor{1, 0.9f, 0.28f, 1};

// The top bar places its buttons 120 apart (68 and 188 from the left; 68, 188, 308 and 428 from
// the right), so a width of 108 leaves gaps of 12. A wider button needs new positions and new
// banner insets in Build.
constexpr Vec2 TopBarButtonSize{108, 102};

void SetUniformScale(Node* n, float s)
{
    n->SetLocalScale({s, s, 1});
}
} // namespace

// Without a shell this falls back to Vietnamese, the same fallback the shell uses when it has no
// progress store.
KidLanguage KidGameChrome::Lang() const
{
    return _app ? _app->Language() : KidLanguage::Vietnamese;
}

void KidGameChrome::PlayTap()
{
    if (_app && _app->Audio()) _app->Audio()->PlayTap();
}

// Creates the whole frame under this node. Creation order is sibling order and so drawing order:
// backdrop, top bar, play stage, level dots, drag layer, toast, hint overlay, celebration.
// RefreshLabels must come last because it fills in the labels, dots and buttons made before it. It
// adds nodes without removing earlier ones, so it is meant to run once per chrome.
void KidGameChrome::Build(KidGameApp* app, const KidGameDescriptor* descriptor, Canvas* canvas,
                          KidGameChromeCallbacks callbacks)
{
    _app = app;
    _descriptor = descriptor;
    _canvas = canvas;
    // The button handlers capture this chrome and look the callbacks up when pressed, testing each
    // one first, so a callback left empty makes its button do nothing more than its sound.
    _callbacks = std::move(callbacks);

    KidAssetLibrary* assets = app ? app->Assets() : nullptr;
    auto sprite = [assets](const char* key) { return KidUiFactory::GetSprite(assets, key); };
    KidSprite rounded = sprite("ui_rounded_rect");
    KidSprite circle = sprite("ui_circle");

    Node* root = GetNode();
    RectTransform* rootRt = root->GetOrAddComponent<RectTransform>();
    KidUiFactory::Stretch(rootRt);
    _rootRect = rootRt;

    Image* backdrop = KidUiFactory::CreatePanel("Backdrop", root, nullptr, {0.99f, 0.96f, 0.89f, 1});
    KidUiFactory::Stretch(backdrop->GetRect());
    _backdropImg = backdrop;

    Image* topBar = KidUiFactory::CreatePanel("TopBar", root, rounded, BarColor, true);
    RectTransform* topRt = topBar->GetRect();
    topRt->SetTopWide(12, 122, 20);

    // The label texts given here and on the other buttons are only initial; RefreshLabels sets
    // them for the current language at the end of Build. The tap sound comes before the callback
    // because onHome may lead out of the game, and nothing of the chrome is used after it.
    _homeLbl = AddTopBarButton(topRt, "HomeBtn", 68,
                               {.background = rounded,
                                .icon = sprite("ui_icon_home"),
                                .label = "Menu",
                                .color = {0.98f, 0.5f, 0.34f, 1},
                                .onClick =
                                    [this]
                                {
                                    PlayTap();
                                    if (_callbacks.onHome) _callbacks.onHome();
                                }})
                   .label;
    _levelsLbl = AddTopBarButton(topRt, "LevelsBtn", 188,
                                 {.background = rounded,
                                  .icon = sprite("ui_icon_levels"),
                                  .label = "Màn",
                                  .color = {0.96f, 0.66f, 0.24f, 1},
                                  .onClick =
                                      [this]
                                  {
                                      PlayTap();
                                      if (_callbacks.onOpenLevels) _callbacks.onOpenLevels();
                                  }})
                     .label;

    Image* banner =
        KidUiFactory::CreatePanel("PromptBanner", topBar->GetNode(), rounded, {0.99f, 0.94f, 0.8f, 1});
    // Stretches between the two button groups. The second left button ends at 188 + 54 = 242 and
    // the leftmost right button begins at 428 + 54 = 482 from the right edge, so insets of 256 and
    // 496 leave 14 on each side.
    banner->GetRect()->SetAnchorsAndOffsets(RectPoint::Left, RectPoint::Right, {256, -50}, {-496, 50});
    Button* bannerBtn = banner->GetNode()->AddComponent<Button>();
    bannerBtn->targetGraphic = banner;
    // The whole banner is the button, so a child can tap anywhere on the text or the loudspeaker
    // to hear the instruction again.
    bannerBtn->onClick.AddListener([this] { ReplayVoiceInstruction(); });

    KidUiFactory::CreateImage("VoiceIcon", banner->GetNode(), {.sprite = sprite("ui_icon_voice")})
        ->GetRect()
        ->SetAnchoredAt(RectPoint::Left, {44, 0}, {60, 60});

    Text* title = KidUiFactory::CreateText("GameTitle", banner->GetNode(), "", 27, {0.82f, 0.36f, 0.14f, 1},
                                           TextAnchor::MiddleLeft);
    // The title takes the upper part of the banner and the prompt the lower. Both start at 86 to
    // clear the voice icon, which is centred at 44 and 60 wide, so it ends at 74.
    title->GetRect()->SetAnchorsAndOffsets({0, 0.52f}, {1, 1}, {86, 0}, {-18, -4});
    _titleText = title;

    Text* prompt = KidUiFactory::CreateText("PromptText", banner->GetNode(), "", 25, {0.24f, 0.18f, 0.14f, 1},
                                            TextAnchor::MiddleLeft);
    prompt->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 0.54f}, {86, 4}, {-18, 0});
    _promptText = prompt;

    // This button goes through PressHint, which plays the hint sound in place of the tap.
    _hintLbl = AddTopBarButton(topRt, "HintBtn", -428,
                               {.background = rounded,
                                .icon = sprite("ui_icon_hint"),
                                .label = "Gợi ý",
                                .color = {1, 0.76f, 0.22f, 1},
                                .onClick = [this] { PressHint(); }})
                   .label;
    _replayLbl = AddTopBarButton(topRt, "ReplayBtn", -308,
                                 {.background = rounded,
                                  .icon = sprite("ui_icon_replay"),
                                  .label = "Chơi lại",
                                  .color = {0.32f, 0.72f, 0.96f, 1},
                                  .onClick =
                                      [this]
                                  {
                                      PlayTap();
                                      if (_callbacks.onReplay) _callbacks.onReplay();
                                  }})
                     .label;
    // No RefreshLabels is needed in this handler: the shell's language change refreshes the menu,
    // level grid and chrome itself.
    _langLbl = AddTopBarButton(topRt, "LangBtn", -188,
                               {.background = rounded,
                                .icon = sprite("ui_icon_lang"),
                                .label = "VI",
                                .color = {0.62f, 0.46f, 0.92f, 1},
                                .onClick =
                                    [this]
                                {
                                    PlayTap();
                                    if (_app) _app->ToggleLanguage();
                                }})
                   .label;
    // There is no PlayTap here because ToggleMute plays the tap itself when sound comes on. The
    // refresh afterwards is needed to swap the icon and the label to the new mute state.
    const KidIconButton sound = AddTopBarButton(topRt, "SoundBtn", -68,
                                                {.background = rounded,
                                                 .icon = sprite("ui_icon_sound_on"),
                                                 .label = "Âm thanh",
                                                 .color = {0.34f, 0.78f, 0.48f, 1},
                                                 .onClick = [this]
                                                 {
                                                     if (_app) _app->ToggleMute();
                                                     RefreshLabels();
                                                 }});
    _soundLbl = sound.label;
    _soundIcon = sound.icon;

    // The bottom inset of 94 keeps the stage clear of the level dots bar, which starts at 12 and
    // is 70 high, so its top is at 82.
    _playStage = KidUiFactory::Stretch(KidUiFactory::CreateRect("PlayStage", root), {24, 94}, {-24, -148});

    BuildLevelDots(rounded, sprite("ui_icon_star"));

    // Created after the stage and the dots bar, so whatever is put in this layer draws above both,
    // yet below the overlays that follow.
    _dragLayer = KidUiFactory::Stretch(KidUiFactory::CreateRect("DragLayer", root));

    BuildToast(rounded);
    BuildHintOverlay(circle, sprite("ui_icon_hand"));
    BuildCelebrationOverlay();
    RefreshLabels();
}

// The sign of x picks the edge: a positive x is measured from the left end of the bar, a negative
// one from the right. So 68 is 68 in from the left and -428 is 428 in from the right. Any size in
// desc is overwritten.
KidIconButton KidGameChrome::AddTopBarButton(RectTransform* bar, const std::string& name, float x,
                                             KidIconButtonDesc desc)
{
    desc.size = TopBarButtonSize;
    KidIconButton made = KidUiFactory::CreateIconButton(name, bar->GetNode(), std::move(desc));
    made.Rect()->SetAnchoredAt(x > 0 ? RectPoint::Left : RectPoint::Right, {x, 0}, TopBarButtonSize);
    return made;
}

// Makes one dot per level, and at least one even without a descriptor or with a level count of 0.
// Colours, scale and stars are left to RefreshLabels.
void KidGameChrome::BuildLevelDots(KidSprite rounded, KidSprite starSprite)
{
    const int n = std::max(1, _descriptor ? _descriptor->LevelCount : 1);
    // More than ten levels switch to narrower dots to keep the row short. Ten levels give 82 * 10
    // + 16 * 9 = 964, eleven give 74 * 11 + 10 * 10 = 914; the bar adds 48 for its ends.
    const bool compact = n > 10;
    const float w = compact ? 74.0f : 82.0f;
    const float g = compact ? 10.0f : 16.0f;
    const float rowW = w * n + g * (n - 1);
    const float step = w + g;

    Image* bar = KidUiFactory::CreatePanel("LevelDotsBar", GetNode(), rounded, {1, 0.99f, 0.95f, 0.94f});
    RectTransform* barRt = bar->GetRect();
    barRt->SetAnchoredAt(RectPoint::Bottom, {0, 12}, {rowW + 48, 70}, RectPoint::Bottom);
    _levelDotsBar = barRt;

    _dotBgs.clear();
    _dotStars.clear();
    for (int i = 0; i < n; ++i)
    {
        Image* dot = KidUiFactory::CreatePanel("LvlDot_" + std::to_string(i + 1), bar->GetNode(), rounded,
                                               Color::White(), false, Color{0.8f, 0.74f, 0.64f, 0.9f}, 2);
        // Centres the row on the bar. With ten levels the first dot is at 41 - 482 = -441 and,
        // with a step of 98, the last is at 441.
        dot->GetRect()->SetCentered({w / 2 - rowW / 2 + step * i, 0}, {w, 52});
        Button* b = dot->GetNode()->AddComponent<Button>();
        b->targetGraphic = dot;
        // The index is captured by value, so each dot keeps its own level, counted from 0, while
        // the number drawn on it counts from 1.
        b->onClick.AddListener(
            [this, i]
            {
                PlayTap();
                if (_callbacks.onSelectLevel) _callbacks.onSelectLevel(i);
            });
        Text* num = KidUiFactory::CreateText("Num", dot->GetNode(), std::to_string(i + 1), 26,
                                             {0.24f, 0.18f, 0.14f, 1});
        KidUiFactory::Stretch(num->GetRect());
        Image* star = KidUiFactory::CreateImage("Star", dot->GetNode(), {.sprite = starSprite});
        star->GetRect()->SetAnchoredAt(RectPoint::TopRight, {-4, -4}, {28, 28});
        star->GetNode()->SetActive(false);
        // The two lists run in parallel, and the position in them is the level index.
        // RefreshLabels relies on that, so both must always grow together.
        _dotBgs.emplace_back(dot);
        _dotStars.emplace_back(star->GetNode());
    }
}

void KidGameChrome::BuildToast(KidSprite rounded)
{
    Image* toast = KidUiFactory::CreatePanel("Toast", GetNode(), rounded, {1, 0.94f, 0.56f, 0.96f}, false,
                                             Color{0.95f, 0.64f, 0.16f, 1}, 3);
    // The toast lies over the play area, so it must not catch touches meant for what is under it.
    toast->SetRaycastTarget(false);
    RectTransform* rt = toast->GetRect();
    // Starts at 108 from the bottom, 26 above the top of the level dots bar.
    rt->SetAnchoredAt(RectPoint::Bottom, {0, 108}, {520, 70}, RectPoint::Bottom);
    Text* text = KidUiFactory::CreateText("ToastText", toast->GetNode(), "", 32, {0.26f, 0.16f, 0.08f, 1});
    KidUiFactory::Stretch(text->GetRect());
    _toastRt = rt;
    _toastText = text;
    toast->GetNode()->SetActive(false);
}

// The dots and the hand are made once and shared by the drag hint and the tap hint, so only one
// hint can show at a time. The hand comes after the dots and so draws over them.
void KidGameChrome::BuildHintOverlay(KidSprite circle, KidSprite hand)
{
    RectTransform* overlay = KidUiFactory::Stretch(KidUiFactory::CreateRect("HintOverlay", GetNode()));
    for (int k = 0; k < HintDotCount; ++k)
    {
        _hintDots[k] = KidUiFactory::CreateImage(
            "HDot_" + std::to_string(k), overlay->GetNode(),
            {.sprite = circle, .color = HintDotColor.WithAlpha(0), .size = {22, 22}, .stretch = true});
    }
    Image* handImg = KidUiFactory::CreateImage("HintHand", overlay->GetNode(),
                                               {.sprite = std::move(hand), .size = {114, 114}});
    // The pivot is the point of the picture that lands on the hint position: 38 % from the left
    // and 85 % up, near the top of the hand. Scaling also happens around it, so the hand pulses
    // without leaving its target.
    handImg->GetRect()->SetPivot({0.38f, 0.85f});
    _hintRoot = overlay;
    _hintHandRt = handImg->GetRect();
    _hintHandImg = handImg;
    overlay->GetNode()->SetActive(false);
}

// Moves the chrome to a level. The new level, prompt and voice key are stored before
// RefreshLabels, which reads them, and a hint or celebration left from the previous level is taken
// down first.
void KidGameChrome::SetLevelHeader(int levelIndex, const KidBilingual& prompt, const std::string& voiceKey,
                                   bool speakNow)
{
    _currentLevel = levelIndex;
    _currentPrompt = prompt;
    _currentVoiceKey = voiceKey;
    _levelWon = false;
    HideHint();
    HideCelebration();
    RefreshLabels();
    if (speakNow && _app && _app->Audio())
        _app->Audio()->SpeakPrompt(_currentVoiceKey, _currentPrompt, Lang());
}

// Repeats what the last SetLevelHeader stored, in the language of now. The toast shows the same
// words even when there is no audio service.
void KidGameChrome::ReplayVoiceInstruction()
{
    if (_app && _app->Audio()) _app->Audio()->SpeakPrompt(_currentVoiceKey, _currentPrompt, Lang());
    ShowToast(_currentPrompt.Get(Lang()), 1.6f);
}

// The chrome does not know what to point at, so it only plays the sound and leaves the hint itself
// to onHint.
void KidGameChrome::PressHint()
{
    if (_app && _app->Audio()) _app->Audio()->PlayHint();
    if (_callbacks.onHint) _callbacks.onHint();
}

// Brings every text, icon, button and dot in line with the shell's language, mute switch, settings
// and stored progress. It keeps no state of its own and tests each reference, so it can be called
// again after any such change.
void KidGameChrome::RefreshLabels()
{
    const KidLanguage lang = Lang();
    const bool en = lang == KidLanguage::English;
    const bool muted = _app && _app->Audio() && _app->Audio()->IsMuted();
    if (_homeLbl) _homeLbl->SetText("Menu");
    if (_levelsLbl) _levelsLbl->SetText(en ? "Levels" : "Màn");
    if (_hintLbl) _hintLbl->SetText(en ? "Hint" : "Gợi ý");
    if (_replayLbl) _replayLbl->SetText(en ? "Replay" : "Chơi lại");
    if (_langLbl) _langLbl->SetText(en ? "EN" : "VI");
    if (_soundLbl) _soundLbl->SetText(en ? (muted ? "Muted" : "Sound") : (muted ? "Tắt" : "Âm thanh"));
    // The parents may take the language and sound buttons off; the language button then
    // takes the sound button's place at the end of the bar.
    const bool showLang = !_app || _app->ShowsLanguageButton();
    const bool showSound = !_app || _app->ShowsSoundButton();
    // The label's parent is taken as the button node. With both buttons shown the language button
    // sits at -188; with the sound button off it moves to -68. The height is kept as it was.
    if (_langLbl)
        if (Engine::Node* button = _langLbl->GetNode()->Parent())
        {
            button->SetActive(showLang);
            if (auto* rt = button->GetComponent<Engine::RectTransform>())
                rt->SetAnchoredPosition({showSound ? -188.0f : -68.0f, rt->AnchoredPosition().y});
        }
    if (_soundLbl)
        if (Engine::Node* button = _soundLbl->GetNode()->Parent()) button->SetActive(showSound);
    if (_soundIcon && _app && _app->Assets())
        _soundIcon->SetSprite(_app->Assets()->GetSprite(muted ? "ui_icon_sound_off" : "ui_icon_sound_on"));

    if (_titleText && _descriptor)
    {
        const std::string gameTitle = _descriptor->Title.Get(lang);
        // A game without level titles of its own shows its game title a second time here.
        const std::string levelTitle =
            _descriptor->GetLevelTitle ? _descriptor->GetLevelTitle(_currentLevel).Get(lang) : gameTitle;
        // Levels are counted from 0 inside and from 1 on screen: level index 2 of 12 reads "3/12".
        const std::string counter =
            std::to_string(_currentLevel + 1) + "/" + std::to_string(_descriptor->LevelCount);
        _titleText->SetText(gameTitle + "  •  " + (en ? "Level " : "Màn ") + counter + ": " + levelTitle);
    }
    if (_promptText) _promptText->SetText(_currentPrompt.Get(lang));

    KidProgressStore* progress = _app ? _app->Progress() : nullptr;
    for (size_t i = 0; i < _dotBgs.size(); ++i)
    {
        const int level = static_cast<int>(i);
        // Without a shell, store or descriptor, no level counts as done, so the dots stay open and
        // the stars hidden.
        const bool done = progress && _descriptor && progress->IsLevelCompleted(_descriptor->Id, level);
        if (Image* bg = _dotBgs[i].Get())
        {
            const bool current = level == _currentLevel;
            // A finished level that is also the current one takes the current colour; its star
            // still shows that it is done.
            bg->SetColor(current ? CurrentDotColor : (done ? DoneDotColor : OpenDotColor));
            SetUniformScale(bg->GetNode(), current ? 1.1f : 1.0f);
        }
        if (Node* star = _dotStars[i].Get()) star->SetActive(done);
    }
    RefreshCelebrationLabels();
}

// Only the image is switched off, not its node, so that what lies behind the backdrop can be seen.
void KidGameChrome::SetBackdropVisible(bool visible)
{
    if (_backdropImg) _backdropImg->SetEnabled(visible);
}

bool KidGameChrome::IsHintVisible() const
{
    // Looks at the overlay's own switch, not at whether its parents are active.
    return _hintRoot && _hintRoot->GetNode()->ActiveSelf();
}
bool KidGameChrome::IsToastVisible() const
{
    return _toastRt && _toastRt->GetNode()->ActiveSelf();
}

// --- Toast ---

void KidGameChrome::ShowToast(const std::string& message, float duration)
{
    if (!_toastRt || !_toastText) return;
    // A toast still showing is cut off here; otherwise its old routine would hide the new message
    // too early.
    StopRoutine(_toastRoutine);
    _toastRoutine = {};
    _toastText->SetText(message);
    _toastRoutine = StartRoutine(ToastRoutine(duration));
}

// The duration counts from the end of the 0.18 second pop. The toast can be destroyed while the
// routine waits, so the reference is tested after each wait before the node is touched.
Routine KidGameChrome::ToastRoutine(float duration)
{
    Node* toast = _toastRt->GetNode();
    toast->SetActive(true);
    toast->SetAsLastSibling();
    SetUniformScale(toast, 0.78f);
    // A quick pop to 104 %, then rest at full size for the duration.
    for (float e = 0; e < 0.18f;)
    {
        e += Time::UnscaledDeltaTime();
        if (!_toastRt) co_return;
        // Halfway through the pop, at 0.09 seconds, the scale is 0.78 + 0.13 = 0.91.
        SetUniformScale(toast, 0.78f + 0.26f * Mathf::Clamp01(e / 0.18f));
        co_await NextFrame{};
    }
    if (!_toastRt) co_return;
    SetUniformScale(toast, 1);
    co_await WaitSeconds{duration};
    if (_toastRt) toast->SetActive(false);
    _toastRoutine = {};
}

// --- Hints ---

Vec2 KidGameChrome::WorldToHintLocal(Vec3 world) const
{
    return _hintRoot ? RectUtility::WorldToLocal(_hintRoot.Get(), world) : world.xy();
}

// Stops the routine as well as hiding the overlay, and does no harm when no hint is showing.
void KidGameChrome::HideHint()
{
    StopRoutine(_hintRoutine);
    _hintRoutine = {};
    if (_hintRoot) _hintRoot->GetNode()->SetActive(false);
}

void KidGameChrome::ShowDragHint(Vec3 fromWorld, Vec3 toWorld, float duration)
{
    if (!_hintRoot) return;
    // Ends any earlier hint first; two routines would otherwise move the same hand at once.
    HideHint();
    _hintRoot->GetNode()->SetActive(true);
    _hintRoot->GetNode()->SetAsLastSibling();
    _hintRoutine = StartRoutine(DragHintRoutine(fromWorld, toWorld, duration));
}

void KidGameChrome::ShowTapHint(Vec3 targetWorld, float duration)
{
    if (!_hintRoot) return;
    HideHint();
    _hintRoot->GetNode()->SetActive(true);
    _hintRoot->GetNode()->SetAsLastSibling();
    _hintRoutine = StartRoutine(TapHintRoutine(targetWorld, duration));
}

// Loops the hand along a curve from start to target until the duration is over. Both ends are
// converted once at the start, so the hint does not follow a piece that moves meanwhile. A
// duration of 0 or less skips the loop and just hides the overlay.
Routine KidGameChrome::DragHintRoutine(Vec3 fromWorld, Vec3 toWorld, float duration)
{
    const Vec2 p0 = WorldToHintLocal(fromWorld);
    const Vec2 p2 = WorldToHintLocal(toWorld);
    // The control point lies 95 above the midpoint, which lifts the middle of the curve by half of
    // that, 47.5.
    const Vec2 p1 = (p0 + p2) * 0.5f + Vec2{0, 95};
    auto bezier = [&](float c) { return p0 * ((1 - c) * (1 - c)) + p1 * (2 * c * (1 - c)) + p2 * (c * c); };
    for (float elapsed = 0; elapsed < duration;)
    {
        elapsed += Time::UnscaledDeltaTime();
        const float t = Mathf::Repeat(elapsed, DragHintSweepSeconds) / DragHintSweepSeconds;
        // The hand travels during the first 80 % of each sweep and rests on the target after.
        const float a = Mathf::Clamp01(t / 0.8f);
        // Smoothstep, so the hand starts and stops gently: at t = 0.2, a is 0.25 and b is 0.0625 *
        // 2.5, about 0.16.
        const float b = a * a * (3 - 2 * a);
        for (int k = 0; k < HintDotCount; ++k)
        {
            Image* dot = _hintDots[k].Get();
            if (!dot) continue;
            // The dots stand still at eighths of the curve, the first at 0.125. The divisor is
            // fixed, so a change to HintDotCount has to be matched here.
            const float c = (k + 1) / 8.0f;
            dot->GetRect()->SetAnchoredPosition(bezier(c));
            // Dots glow as the hand passes: alpha is 0.95 right at the hand, 0.77 at a distance of
            // 0.125, and falls to 0.35 from about 0.42 on.
            const float h = Mathf::Clamp01(1 - 2.4f * std::fabs(c - b));
            dot->SetColor(HintDotColor.WithAlpha(0.35f + 0.6f * h));
        }
        if (_hintHandRt)
        {
            _hintHandRt->SetAnchoredPosition(bezier(b));
            // The hand shrinks just before it comes to rest at 0.8, as if pressing down, and is
            // large again when the next sweep begins.
            SetUniformScale(_hintHandRt->GetNode(), t <= 0.78f ? 1.06f : 0.92f);
        }
        if (_hintHandImg) _hintHandImg->SetColor(Color::White());
        co_await NextFrame{};
    }
    // The handle is cleared before HideHint, which would otherwise stop the very routine that is
    // calling it.
    _hintRoutine = {};
    HideHint();
}

Routine KidGameChrome::TapHintRoutine(Vec3 targetWorld, float duration)
{
    // A drag hint may have left the shared dots visible, and a tap hint has no path to show, so
    // they are made transparent.
    for (auto& dotRef : _hintDots)
        if (Image* dot = dotRef.Get()) dot->SetColor({1, 1, 1, 0});
    const Vec2 pos = WorldToHintLocal(targetWorld);
    for (float elapsed = 0; elapsed < duration;)
    {
        elapsed += Time::UnscaledDeltaTime();
        // One bob takes 2π / 7.5, about 0.84 seconds. The hand moves 14 up and down and is largest
        // at the top, 1.08, and smallest at the bottom, 0.92.
        const float s = std::sin(7.5f * elapsed);
        if (_hintHandRt)
        {
            _hintHandRt->SetAnchoredPosition({pos.x, pos.y + 14 * s});
            SetUniformScale(_hintHandRt->GetNode(), 1 + 0.08f * s);
        }
        if (_hintHandImg) _hintHandImg->SetColor(Color::White());
        co_await NextFrame{};
    }
    // Cleared first for the same reason as in DragHintRoutine.
    _hintRoutine = {};
    HideHint();
}

// Puts a game's node into the chrome's play stage and makes it fill the stage. A null node gives
// nullptr; without a chrome or stage the node keeps its parent and fills that.
Engine::RectTransform* KidGameChrome::MountGameNode(KidGameChrome* chrome, Engine::Node* gameNode)
{
    if (!gameNode) return nullptr;
    Engine::RectTransform* rect = gameNode->GetOrAddComponent<Engine::RectTransform>();
    // The parent is set before the stretch, because the stretch is relative to the parent the node
    // has by then.
    if (chrome && chrome->PlayStage()) gameNode->SetParent(chrome->PlayStage()->GetNode(), false);
    KidUiFactory::Stretch(rect, {0, 0}, {0, 0});
    return rect;
}
} // namespace KidGameTavlo::Core
