// The Shape Match screen: how ShapeMatchController builds its interface and refreshes its
// texts, level header, level dots and callout. Draw order under the module's root:
//
//   CanvasBackdrop (swallows touches meant for anything behind the module)
//   LandscapeRoot
//     TopBar          MenuButton, PromptBox (LevelTitle, InstructionText), HintButton,
//                     ReplayButton, LanguageButton, SoundButton
//     PictureBoardFrame  PictureCanvas (16:9, masked: background, SlotsLayer), MatchCallout
//     PieceTrayPanel  TrayTitle, TrayItems
//     LevelDotsBar    LevelDot_1 .. LevelDot_k
//     DragLayer, HintGuideLayer, CelebrationOverlay
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/02_ShapeMatch/ShapeMatchAudio.h"
#include "Games/02_ShapeMatch/ShapeMatchCelebrationView.h"
#include "Games/02_ShapeMatch/ShapeMatchController.h"
#include "Games/02_ShapeMatch/ShapeMatchHintGuide.h"
#include "Games/02_ShapeMatch/ShapeMatchUi.h"

#include <algorithm>

namespace KidGameTavlo::Games::ShapeMatch
{
using namespace Engine;
using namespace Engine::Mathf;

namespace
{
// Each pair holds the Vietnamese text first and the English second. Labels copy the string when it
// is set, so a change of language shows only after RefreshStaticLabels and
// RefreshLevelHeaderAndDots have run again.
const BilingualText kMenu{"Menu", "Menu"};
const BilingualText kHint{"Gợi ý", "Hint"};
const BilingualText kReplay{"Chơi lại", "Replay"};
// The language button names the language now in use, not the one a press would switch to.
const BilingualText kLanguage{"VI", "EN"};
const BilingualText kSoundOn{"Âm thanh", "Sound"};
const BilingualText kSoundOff{"Tắt", "Muted"};
const BilingualText kTrayTitle{"Kéo hình nào!", "Drag Shapes"};
// Both languages must contain {0} and {1}: Counter replaces them without checking that they were
// found, and std::string::replace throws when given npos.
const BilingualText kLevelCounter{"Màn {0}/{1}", "Level {0}/{1}"};

// current is the number shown to the player, counted from 1. With level 2 of 5 the Vietnamese text
// becomes "Màn 2/5".
std::string Counter(ShapeMatchLanguage language, int current, int total)
{
    std::string s = kLevelCounter.Get(language);
    s.replace(s.find("{0}"), 3, std::to_string(current));
    s.replace(s.find("{1}"), 3, std::to_string(total));
    return s;
}
} // namespace

std::shared_ptr<Font> ShapeMatchController::LoadUiFont()
{
    // The built-in font is the last resort in two cases: when no family name comes back, and when
    // the named family fails to load.
    const std::string family =
        FontLibrary::FindInstalledFamily({"Segoe UI", "Roboto", "Arial", "Noto Sans", "Helvetica Neue"});
    if (!family.empty())
        if (std::shared_ptr<Font> font = FontLibrary::LoadFamily(family)) return font;
    return FontLibrary::BuiltinFont();
}

// Uses _uiFont, so the font must be set before BuildUI runs. offsetMin is measured from the
// lower-left anchor and offsetMax from the upper-right one, which is why insets on the right and
// top are negative.
Text* ShapeMatchController::CreateText(const std::string& name, Node* parent, int fontSize, FontStyle style,
                                       Color color, TextAnchor alignment, Vec2 anchorMin, Vec2 anchorMax,
                                       Vec2 offsetMin, Vec2 offsetMax)
{
    Text* text = Ui::MakeText(name, parent, _uiFont, fontSize, style, color, alignment);
    text->GetRect()->SetAnchorsAndOffsets(anchorMin, anchorMax, offsetMin, offsetMax);
    return text;
}

// Builds a coloured button with an icon above a caption and returns the caption, which is still
// empty; RefreshStaticLabels writes its text later. iconImage is optional and is for callers that
// must swap the icon afterwards.
Text* ShapeMatchController::CreateTopIconButton(const std::string& name, Node* parent,
                                                ShapeMatchSprite roundedSprite, ShapeMatchSprite iconSprite,
                                                Color bgColor, Vec2 anchor, Vec2 anchoredPos, Vec2 size,
                                                std::function<void()> onClick, Image** iconImage)
{
    Image* background = Ui::MakeImage(name, parent, std::move(roundedSprite), bgColor, true, true);
    Ui::Place(background->GetRect(), anchor, anchoredPos, size);
    Ui::AddShadow(background->GetNode(), {0.2f, 0.14f, 0.1f, 0.24f}, {0, -5});
    Button* button = background->GetNode()->AddComponent<Button>();
    button->targetGraphic = background;
    if (onClick) button->onClick.AddListener(std::move(onClick));
    Image* icon = Ui::MakeImage("Icon", background->GetNode(), std::move(iconSprite), Color::White(), false,
                                false, true);
    // On a 108-unit-high button the icon's centre sits at 54 + 15 = 69, so it spans 41 to 97. The
    // caption ends at 0.36 * 108, about 39, so the two do not overlap; changing the height or
    // either number needs this sum again.
    Ui::Place(icon->GetRect(), {0.5f, 0.5f}, {0, 15}, {56, 56});
    if (iconImage) *iconImage = icon;
    Text* label = CreateText("Label", background->GetNode(), 19, FontStyle::Bold, Color::White(),
                             TextAnchor::MiddleCenter, {0, 0}, {1, 0.36f}, {4, 4}, {-4, 0});
    Ui::AddOutline(label->GetNode(), {0.16f, 0.1f, 0.08f, 0.48f}, {1.5f, -1.5f});
    return label;
}

void ShapeMatchController::BuildUI()
{
    // A missing catalog only leaves the sprites null; the whole interface is still built, so the
    // member references are filled either way.
    const ShapeMatchSprite rounded = catalog ? catalog->uiRoundedRect : nullptr;
    const ShapeMatchSprite circle = catalog ? catalog->uiCircle : nullptr;
    Node* node = GetNode();
    // The callbacks below hold this reference instead of a bare this, and test it on each call, so
    // one that fires after the controller is gone does nothing.
    Ref<ShapeMatchController> self(this);

    // Under an existing canvas the module fills its parent; alone it is its own overlay canvas.
    Canvas* outer = node->Parent() ? node->Parent()->GetComponentInParent<Canvas>() : nullptr;
    // The search starts at the parent, so a canvas on this node itself is not considered. In this
    // branch the sorting order and the scaler stay those of the outer canvas.
    if (outer)
    {
        Ui::Stretch(node->GetOrAddComponent<RectTransform>());
        _canvas = outer;
    }
    else
    {
        Canvas* canvas = node->AddComponent<Canvas>();
        canvas->SetSortingOrder(CanvasSortingOrder);
        CanvasScaler* scaler = node->AddComponent<CanvasScaler>();
        // The offsets and sizes below are written for a 1920 x 1080 screen. A match of 0.5 weighs
        // width and height equally when the real screen has another shape.
        scaler->referenceResolution = {1920, 1080};
        scaler->matchWidthOrHeight = 0.5f;
        _canvas = canvas;
    }

    Image* backdrop = Ui::MakeImage("CanvasBackdrop", node, nullptr, {0.99f, 0.96f, 0.89f, 1}, true);
    Ui::Stretch(backdrop->GetRect());
    _backdropTint = backdrop;
    Node* root = Ui::Stretch(Ui::MakeRect("LandscapeRoot", node))->GetNode();

    Image* topBar = Ui::MakeImage("TopBar", root, rounded, {1, 0.99f, 0.95f, 0.96f}, true, true);
    // The bar hangs from the top edge and covers 14 to 142 units below it, with 24 units free at
    // each side. The board and the tray start at 158 and rely on this.
    topBar->GetRect()->SetAnchors({0, 1}, {1, 1});
    topBar->GetRect()->SetPivot({0.5f, 1});
    topBar->GetRect()->SetAnchoredPosition({0, -14});
    topBar->GetRect()->SetSizeDelta({-48, 128});
    Ui::AddShadow(topBar->GetNode(), {0.45f, 0.36f, 0.24f, 0.14f}, {0, -6});
    Node* bar = topBar->GetNode();

    // Wraps a method without parameters as a button callback. TriggerHint takes an argument, so
    // the hint button has a lambda of its own.
    auto call = [self](void (ShapeMatchController::*method)())
    {
        return [self, method]
        {
            if (ShapeMatchController* c = self.Get()) (c->*method)();
        };
    };
    _menuBtnLabel = CreateTopIconButton("MenuButton", bar, rounded, catalog ? catalog->iconHome : nullptr,
                                        {0.98f, 0.5f, 0.34f, 1}, {0, 0.5f}, {74, 0}, {120, 108},
                                        call(&ShapeMatchController::RequestExitToMenu), nullptr);

    Image* prompt = Ui::MakeImage("PromptBox", bar, rounded, {0.99f, 0.94f, 0.8f, 1}, false, true);
    // The box fills what the buttons leave free. The menu button ends at 74 + 60 = 134, so the box
    // starts at 154; the hint button begins 456 + 57 = 513 from the right, so the box stops at
    // 526. Moving or adding a button means adjusting these offsets.
    prompt->GetRect()->SetAnchorsAndOffsets({0, 0.5f}, {1, 0.5f}, {154, -52}, {-526, 52});
    _levelBadgeText =
        CreateText("LevelTitle", prompt->GetNode(), 30, FontStyle::Bold, {0.84f, 0.38f, 0.16f, 1},
                   TextAnchor::MiddleLeft, {0, 1}, {1, 1}, {24, -44}, {-24, -6});
    _instructionText =
        CreateText("InstructionText", prompt->GetNode(), 28, FontStyle::Bold, {0.24f, 0.18f, 0.14f, 1},
                   TextAnchor::MiddleLeft, {0, 0}, {1, 0.58f}, {24, 6}, {-24, -2});

    _hintBtnLabel = CreateTopIconButton(
        "HintButton", bar, rounded, catalog ? catalog->iconHint : nullptr, {1, 0.76f, 0.22f, 1}, {1, 0.5f},
        {-456, 0}, {114, 108},
        [self]
        {
            if (self) self->TriggerHint(true);
        },
        nullptr);
    _replayBtnLabel = CreateTopIconButton(
        "ReplayButton", bar, rounded, catalog ? catalog->iconReplay : nullptr, {0.32f, 0.72f, 0.96f, 1},
        {1, 0.5f}, {-328, 0}, {114, 108}, call(&ShapeMatchController::ReplayCurrentLevel), nullptr);
    _langBtnLabel = CreateTopIconButton("LanguageButton", bar, rounded, catalog ? catalog->iconLang : nullptr,
                                        {0.62f, 0.46f, 0.92f, 1}, {1, 0.5f}, {-200, 0}, {114, 108},
                                        call(&ShapeMatchController::ToggleLanguage), nullptr);
    // The member is a Ref while the function hands back a plain pointer, so the icon passes
    // through this local. It is kept because RefreshStaticLabels swaps its sprite with the mute
    // state.
    Image* soundIcon = nullptr;
    _soundBtnLabel = CreateTopIconButton(
        "SoundButton", bar, rounded, catalog ? catalog->iconSoundOn : nullptr, {0.34f, 0.78f, 0.48f, 1},
        {1, 0.5f}, {-72, 0}, {114, 108}, call(&ShapeMatchController::ToggleSound), &soundIcon);
    _soundBtnIcon = soundIcon;

    Image* frame = Ui::MakeImage("PictureBoardFrame", root, rounded, {1, 0.96f, 0.86f, 1}, false, true);
    // The board takes the left 70.5 % of the width and the tray the rest, with 10 + 12 = 22 units
    // between them. The bottom offset of 100 clears the level dots, which reach up to 14 + 74 =
    // 88.
    frame->GetRect()->SetAnchorsAndOffsets({0, 0}, {0.705f, 1}, {28, 100}, {-10, -158});
    Ui::AddOutline(frame->GetNode(), {0.86f, 0.76f, 0.6f, 1}, {5, -5});
    Ui::AddShadow(frame->GetNode(), {0.38f, 0.3f, 0.2f, 0.16f}, {0, -8});
    _boardFrameImage = frame;

    Image* picture = Ui::MakeImage("PictureCanvas", frame->GetNode(), nullptr, Color::White(), false);
    Ui::Stretch(picture->GetRect(), {18, 18}, {-18, -18});
    picture->GetNode()->AddComponent<RectMask>();
    AspectRatioFitter* fitter = picture->GetNode()->AddComponent<AspectRatioFitter>();
    fitter->aspectMode = AspectRatioFitter::Mode::FitInParent;
    fitter->aspectRatio = ShapeMatchLevelCatalog::PictureAspect;
    _boardInnerRt = picture->GetRect();
    _boardBackgroundImage = picture;
    // As a stretched child of the picture, this layer follows the picture's rectangle at any
    // screen size and is clipped by its mask.
    _slotsLayerRt = Ui::Stretch(Ui::MakeRect("SlotsLayer", picture->GetNode()));

    // The callout belongs to the frame, not to the picture, so the picture's mask cannot cut it
    // off. It comes after the picture and is therefore drawn over it.
    Image* callout =
        Ui::MakeImage("MatchCallout", frame->GetNode(), rounded, {1, 0.94f, 0.56f, 0.96f}, false, true);
    Ui::Place(callout->GetRect(), {0.5f, 0}, {0, 26}, {440, 72}, {0.5f, 0});
    Ui::AddOutline(callout->GetNode(), {0.95f, 0.64f, 0.16f, 1}, {3, -3});
    _calloutText =
        CreateText("CalloutText", callout->GetNode(), 34, FontStyle::Bold, {0.28f, 0.16f, 0.08f, 1},
                   TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    _calloutPillRt = callout->GetRect();
    callout->GetNode()->SetActive(false);

    Image* tray = Ui::MakeImage("PieceTrayPanel", root, rounded, {0.96f, 0.93f, 0.99f, 0.98f}, false, true);
    tray->GetRect()->SetAnchorsAndOffsets({0.705f, 0}, {1, 1}, {12, 100}, {-28, -158});
    Ui::AddOutline(tray->GetNode(), {0.8f, 0.72f, 0.92f, 1}, {5, -5});
    _trayTitleText = CreateText("TrayTitle", tray->GetNode(), 32, FontStyle::Bold, {0.38f, 0.24f, 0.56f, 1},
                                TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {12, -64}, {-12, -12});
    _trayGridRt = Ui::MakeRect("TrayItems", tray->GetNode());
    // The top inset of 78 keeps the pieces below the title, which ends 64 units under the tray's
    // edge.
    _trayGridRt->SetAnchorsAndOffsets({0, 0}, {1, 1}, {18, 24}, {-18, -78});

    Image* dots = Ui::MakeImage("LevelDotsBar", root, rounded, {1, 0.99f, 0.95f, 0.92f}, false, true);
    // The width of 680 is provisional: BuildLevelDotButtons sets the real one from the number of
    // levels. It reads _levelDotsBarRt, so that member must be assigned before the call.
    Ui::Place(dots->GetRect(), {0.5f, 0}, {0, 14}, {680, 74}, {0.5f, 0});
    _levelDotsBarRt = dots->GetRect();
    BuildLevelDotButtons(rounded, catalog ? catalog->iconStar : nullptr);

    // Created after the board and the tray, so whatever is parented here is drawn above both. The
    // hint layer and the celebration overlay follow in turn, each above the one before.
    _dragLayerRt = Ui::Stretch(Ui::MakeRect("DragLayer", root));

    RectTransform* hintLayer = Ui::Stretch(Ui::MakeRect("HintGuideLayer", root));
    _hintGuide = hintLayer->GetNode()->AddComponent<ShapeMatchHintGuide>();
    _hintGuide->Setup(circle, catalog ? catalog->iconHand : nullptr);

    RectTransform* overlay = Ui::MakeRect("CelebrationOverlay", root);
    _celebrationView = overlay->GetNode()->AddComponent<ShapeMatchCelebrationView>();
    // The sound callbacks look up _audio when they fire, not here, so the audio may be attached
    // after the interface is built.
    _celebrationView->Build(
        catalog, _uiFont, call(&ShapeMatchController::NextLevel),
        [self]
        {
            if (self && self->_audio) self->_audio->PlayBalloonPop();
        },
        [self]
        {
            if (self && self->_audio) self->_audio->PlayButton();
        });

    // Runs a layout pass now, so that code following BuildUI does not have to wait for a later
    // one; a node without a world skips it.
    if (World* world = node->GetWorld()) world->UpdateLayout();
}

// Appends to three lists in step, so that entry i of each belongs to level i;
// RefreshLevelHeaderAndDots relies on that. Nothing is cleared first, so a second call would add a
// second row.
void ShapeMatchController::BuildLevelDotButtons(ShapeMatchSprite roundedSprite, ShapeMatchSprite starSprite)
{
    RectTransform* bar = _levelDotsBarRt.Get();
    if (!bar) return;
    // With no levels one dot is still made, which keeps the width below positive.
    const int k = std::max(1, TotalLevelCount());
    // Dots are 86 wide with gaps of 18, so their centres lie 104 apart. For five levels w is 430 +
    // 72 = 502 and the bar 558 wide; the centres run from -251 + 43 = -208 to 208, balanced around
    // the middle.
    const float w = 86.0f * k + 18.0f * (k - 1);
    bar->SetSizeDelta({w + 56, 74});
    Ref<ShapeMatchController> self(this);
    for (int i = 0; i < k; ++i)
    {
        Image* dot = Ui::MakeImage("LevelDot_" + std::to_string(i + 1), bar->GetNode(), roundedSprite,
                                   Color::White(), true, true);
        Ui::Place(dot->GetRect(), {0.5f, 0.5f}, {-w / 2 + 43 + 104.0f * i, 0}, {86, 54});
        Ui::AddOutline(dot->GetNode(), {0.8f, 0.74f, 0.64f, 0.9f}, {2, -2});
        Button* button = dot->GetNode()->AddComponent<Button>();
        button->targetGraphic = dot;
        // The index is captured by value, so each button keeps its own level after the loop has
        // moved on.
        button->onClick.AddListener(
            [self, i]
            {
                if (ShapeMatchController* c = self.Get())
                {
                    if (c->_audio) c->_audio->PlayButton();
                    c->LoadLevel(i);
                }
            });
        Text* num = CreateText("Num", dot->GetNode(), 28, FontStyle::Bold, {0.24f, 0.18f, 0.14f, 1},
                               TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        num->SetText(std::to_string(i + 1));
        Image* star =
            Ui::MakeImage("StarBadge", dot->GetNode(), starSprite, Color::White(), false, false, true);
        Ui::Place(star->GetRect(), {1, 1}, {-4, -4}, {30, 30});
        star->GetNode()->SetActive(false);
        _levelDotButtons.push_back(dot->GetNode());
        _levelDotBackgrounds.push_back(dot);
        _levelDotStars.push_back(star);
    }
}

// Call after any change of language or mute state. Without an audio component the module counts as
// not muted. Labels that no longer exist are skipped one by one.
void ShapeMatchController::RefreshStaticLabels()
{
    const bool muted = _audio && _audio->IsMuted();
    if (Text* t = _menuBtnLabel.Get()) t->SetText(kMenu.Get(_language));
    if (Text* t = _hintBtnLabel.Get()) t->SetText(kHint.Get(_language));
    if (Text* t = _replayBtnLabel.Get()) t->SetText(kReplay.Get(_language));
    if (Text* t = _langBtnLabel.Get()) t->SetText(kLanguage.Get(_language));
    if (Text* t = _soundBtnLabel.Get()) t->SetText((muted ? kSoundOff : kSoundOn).Get(_language));
    if (Text* t = _trayTitleText.Get()) t->SetText(kTrayTitle.Get(_language));
    if (catalog)
        if (Image* icon = _soundBtnIcon.Get())
            icon->SetSprite(muted ? catalog->iconSoundOff : catalog->iconSoundOn);
}

// Call after a change of level, of language or of the finished set. With no current level it
// returns at once, leaving the dots as they were along with the header.
void ShapeMatchController::RefreshLevelHeaderAndDots()
{
    const ShapeMatchLevelAsset* level = CurrentLevel();
    if (!level) return;
    if (Text* t = _levelBadgeText.Get())
        t->SetText(Counter(_language, _currentLevelIndex + 1, TotalLevelCount()) + "  •  " +
                   level->title.Get(_language));
    if (Text* t = _instructionText.Get()) t->SetText(level->instruction.Get(_language));
    for (size_t i = 0; i < _levelDotButtons.size(); ++i)
    {
        const int index = static_cast<int>(i);
        const bool finished = IsLevelFinished(index);
        Color color{1, 1, 1, 0.9f};
        float scale = 1;
        // Being current takes priority over being finished: a finished level that is open again is
        // orange and enlarged, not green, and only its star shows that it was completed. The
        // enlarged dot is about 96 wide and so still fits between its neighbours.
        if (index == _currentLevelIndex)
        {
            color = {1, 0.72f, 0.24f, 1};
            scale = 1.12f;
        }
        else if (finished)
            color = {0.42f, 0.82f, 0.48f, 1};
        if (Image* background = _levelDotBackgrounds[i].Get())
        {
            background->SetColor(color);
            background->GetNode()->SetLocalScale({scale, scale, 1});
        }
        if (Image* star = _levelDotStars[i].Get()) star->GetNode()->SetActive(finished);
    }
}

void ShapeMatchController::ShowPieceCallout(const std::string& pieceName)
{
    if (!_calloutPillRt || !_calloutText) return;
    // A callout still running must be stopped first; otherwise its end would hide the pill in the
    // middle of the new one and clear the new handle.
    if (_calloutRoutine) StopRoutine(_calloutRoutine);
    _calloutText->SetText("★  " + pieceName + "  ★");
    _calloutRoutine = StartRoutine(CalloutRoutine());
}

// Pops the pill up, holds it for 1.1 s and hides it. It uses _calloutPillRt without a test,
// relying on ShowPieceCallout to have checked it before starting the routine.
Routine ShapeMatchController::CalloutRoutine()
{
    Node* pill = _calloutPillRt->GetNode();
    pill->SetActive(true);
    pill->SetLocalScale({0.7f, 0.7f, 1});
    float elapsed = 0;
    while (elapsed < 0.22f)
    {
        elapsed += Time::UnscaledDeltaTime();
        // The scale grows from 0.7 to 1.05, passing 0.875 at 0.11 s, and then drops to 1, which
        // gives a small bounce. The clamp matters on the last step, when a long frame can carry
        // elapsed well past 0.22.
        const float s = 0.7f + 0.35f * Clamp01(elapsed / 0.22f);
        pill->SetLocalScale({s, s, 1});
        co_await NextFrame{};
    }
    pill->SetLocalScale({1, 1, 1});
    co_await WaitSeconds{1.1f};
    pill->SetActive(false);
    // Clearing the handle marks the routine as over, so the next show or hide does not try to stop
    // it.
    _calloutRoutine = {};
}

// Stops the routine as well as hiding the pill, since a routine left running could later hide a
// newer callout. The scale may stay partway through the pop; CalloutRoutine sets it afresh at its
// start.
void ShapeMatchController::HideCalloutImmediate()
{
    if (_calloutRoutine) StopRoutine(_calloutRoutine);
    _calloutRoutine = {};
    if (RectTransform* pill = _calloutPillRt.Get()) pill->GetNode()->SetActive(false);
}
} // namespace KidGameTavlo::Games::ShapeMatch
