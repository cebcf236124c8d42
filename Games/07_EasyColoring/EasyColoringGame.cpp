// Easy Colouring: screen, crayons, level flow, the wrong-colour feedback, hints; and the
// level tables.
#include "Games/07_EasyColoring/EasyColoringGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/07_EasyColoring/ColoringPaper.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Games::EasyColoring
{
using namespace Engine;
using Core::KidUiFactory;

namespace
{
constexpr float Pi = Engine::kPi;
const Core::KidBilingual Prompt("Bé nhìn tranh mẫu bên trái và chọn ĐÚNG màu cho từng phần nhé!",
                                "Look at the example on the left and pick the MATCHING color for each part!");
// Must match the page map's 384 / 320; another ratio would stretch the drawing and the example.
constexpr float PageAspect = 1.2f;

// The crayon colour moved 65 % of the way to white, alpha 1.
Color CrayonFill(Color c)
{
    // Each channel keeps 35 % of its distance to white: 0.34 becomes 0.34 + 0.66 * 0.65 = 0.769.
    // The panel is pale while its outline and icon keep the full colour.
    return {c.r + (1 - c.r) * 0.65f, c.g + (1 - c.g) * 0.65f, c.b + (1 - c.b) * 0.65f, 1};
}

std::vector<Color> Palette()
{
    // Keeps the order of CrayonColors, because the numbers in ReferenceColors index this list.
    const auto& colours = EasyColoringGame::CrayonColors();
    return {colours.begin(), colours.end()};
}
} // namespace

// --- Screen ---

void EasyColoringGame::Build(Node* root)
{
    // Creates the board, the crayon panel and the example frame, and keeps references to the parts
    // that later methods change. The paper component must exist before BuildCrayons, which ends by
    // selecting crayon 0 and so sets the paper's pencil.
    auto rounded = Sprite("ui_rounded_rect");

    Image* board =
        KidUiFactory::CreatePanel("DrawingPaper", root, rounded, Color::White(), true, PaperOutlineColor, 6);
    board->GetRect()->SetAnchorsAndOffsets({0.285f, 0.22f}, {0.98f, 0.97f});
    _canvasBoard = board->GetRect();
    // The warning tints this outline, and LoadLevel puts its colour back.
    _paperOutline = board->GetNode()->GetComponent<Outline>();

    Image* palette = KidUiFactory::CreatePanel("CrayonPalette", root, rounded, {1, 0.97f, 0.9f, 1}, true,
                                               Color{0.92f, 0.78f, 0.56f, 1}, 5);
    palette->GetRect()->SetAnchorsAndOffsets({0.12f, 0.02f}, {0.88f, 0.18f});
    _palettePanel = palette->GetRect();

    Image* frame = KidUiFactory::CreatePanel("ReferenceFrame", root, rounded, Color::White());
    frame->GetRect()->SetAnchorsAndOffsets({0.025f, 0.38f}, {0.265f, 0.81f});

    // The example and the page keep the page's 1.2 : 1 as the largest such rectangle inside
    // their panel.
    RectTransform* example = KidUiFactory::CreateRect("ColoredExample", frame->GetNode());
    auto* exampleFit = example->GetNode()->AddComponent<AspectRatioFitter>();
    exampleFit->aspectMode = AspectRatioFitter::Mode::FitInParent;
    exampleFit->aspectRatio = PageAspect;
    exampleFit->Apply();
    RawImage* reference = example->GetNode()->AddComponent<RawImage>();
    // The example is only for looking at, so it takes no presses. The page image below does the
    // opposite, since the paper on the same node needs the pointer events.
    reference->SetRaycastTarget(false);
    _reference = reference;

    RectTransform* page = KidUiFactory::CreateRect("ColoringPage", board->GetNode());
    auto* pageFit = page->GetNode()->AddComponent<AspectRatioFitter>();
    pageFit->aspectMode = AspectRatioFitter::Mode::FitInParent;
    pageFit->aspectRatio = PageAspect;
    pageFit->Apply();
    RawImage* pageImage = page->GetNode()->AddComponent<RawImage>();
    pageImage->SetRaycastTarget(true);
    _paper = page->GetNode()->AddComponent<ColoringPaper>();

    BuildCrayons();
}

void EasyColoringGame::BuildCrayons()
{
    // References from an earlier build are dropped first, so that position i in the list is again
    // crayon i.
    _crayonRts.clear();
    RectTransform* palette = _palettePanel.Get();
    if (!palette) return;
    auto rounded = Sprite("ui_rounded_rect");
    auto crayon = Sprite("crayon");
    Ref<EasyColoringGame> self = this;
    // A float count avoids integer division in the anchors. With seven crayons, crayon 0 spans
    // 0.08 / 7 to 0.92 / 7, about 0.011 to 0.131, and crayon 1 starts at about 0.154, which leaves
    // a gap between them.
    constexpr float n = CrayonCount;
    for (int i = 0; i < CrayonCount; ++i)
    {
        const Color c = CrayonColors()[static_cast<size_t>(i)];
        Image* panel = KidUiFactory::CreatePanel("Crayon_" + std::to_string(i), palette->GetNode(), rounded,
                                                 CrayonFill(c), true, c, 4);
        RectTransform* rt = panel->GetRect();
        rt->SetAnchorsAndOffsets({(static_cast<float>(i) + 0.08f) / n, 0.12f},
                                 {(static_cast<float>(i) + 0.92f) / n, 0.88f});
        Image* icon = KidUiFactory::CreateImage("Icon", panel->GetNode(),
                                                {.sprite = crayon, .color = c, .size = {76, 76}});
        icon->GetNode()->SetLocalEulerAngles({0, 0, -90});

        Button* button = panel->GetNode()->AddComponent<Button>();
        button->targetGraphic = panel;
        // The index is captured by value because the loop variable is gone when the click comes.
        // The game is reached through a Ref that is tested at each click.
        button->onClick.AddListener(
            [self, i]
            {
                if (EasyColoringGame* game = self.Get()) game->SelectCrayon(i, true);
            });
        _crayonRts.emplace_back(rt);
    }
    // Silent selection gives every new crayon its scale and the paper a valid pencil before any
    // level is loaded.
    SelectCrayon(0, false);
}

RectTransform* EasyColoringGame::Crayon(int i) const
{
    // Returns null for any index outside the list, including the -1 that stands for a region
    // without a wanted colour, so callers can pass such a value and test the result.
    return i >= 0 && i < static_cast<int>(_crayonRts.size()) ? _crayonRts[static_cast<size_t>(i)].Get()
                                                             : nullptr;
}

void EasyColoringGame::SelectCrayon(int idx, bool playSound)
{
    // The index is used directly on the colour table, so it is clamped first: -1 becomes 0. The
    // clamped value drives the paper's pencil and the scales alike, which keeps what the child
    // sees equal to what the brush paints.
    idx = std::clamp(idx, 0, CrayonCount - 1);
    _selectedCrayonIndex = idx;
    if (ColoringPaper* paper = _paper.Get()) paper->SetPencil(idx, CrayonColors()[static_cast<size_t>(idx)]);
    if (playSound)
        if (Core::KidAudioService* audio = Audio()) audio->PlayTap();
    // All scales are rewritten, not just the two that changed, which also clears a size left
    // behind by an interrupted warning pulse.
    for (size_t k = 0; k < _crayonRts.size(); ++k)
        if (RectTransform* rt = _crayonRts[k].Get())
        {
            const float s = static_cast<int>(k) == idx ? SelectedScale : IdleScale;
            rt->GetNode()->SetLocalScale({s, s, s});
        }
}

// --- Level flow ---

void EasyColoringGame::LoadLevel(int levelIndex)
{
    // The warning must stop before the board's position and outline are reset below, or its next
    // frame would overwrite them. The silent SelectCrayon near the end restores the crayon sizes
    // in the same way.
    StopWrongWarn();
    _paintedCount = 0;
    _completed = false;
    const LevelSpec& level = EnterLevel(levelIndex);
    // The list is looked up with LevelIndex(), after EnterLevel has run, not with the argument.
    // ReferenceColors therefore needs an entry for every level, in the order of Levels.
    const std::vector<int>& expected = ReferenceColors()[static_cast<size_t>(LevelIndex())];

    // Undo a shake that a reload interrupted.
    if (Outline* outline = _paperOutline.Get()) outline->SetEffectColor(PaperOutlineColor);
    if (RectTransform* board = _canvasBoard.Get()) board->SetAnchoredPosition({0, 0});

    if (ColoringPaper* paper = _paper.Get())
    {
        Ref<EasyColoringGame> self = this;
        // Load has to come before RenderReference, which colours the map the paper holds at that
        // moment. Both get the same expected list, so the example shows the very colours the paper
        // will ask for.
        paper->Load(
            level.page, expected, Palette(),
            [self](bool allDone)
            {
                if (EasyColoringGame* game = self.Get()) game->OnRegionFilled(allDone);
            },
            [self](int e)
            {
                if (EasyColoringGame* game = self.Get()) game->OnWrongColor(e);
            });
        if (RawImage* reference = _reference.Get())
            reference->SetTexture(paper->RenderReference(Palette(), expected));
    }

    // The right crayon for the first part is ready.
    SelectCrayon(expected.empty() ? 0 : expected.front(), false);
    AnnounceLevel(Prompt, "coloring_pencil");
}

bool EasyColoringGame::AutoCompleteCurrentLevelForTest()
{
    // Goes through the paper's normal stamping, so OnRegionFilled runs for each part with its
    // sounds and, at the end, the completion display. Without a paper it reports false.
    ColoringPaper* paper = _paper.Get();
    return paper && paper->PaintForTest();
}

void EasyColoringGame::OnRegionFilled(bool allDone)
{
    Core::KidGameChrome* chrome = Chrome();
    if (chrome) chrome->HideHint();
    // Counted before the sound, so the first part of a level passes 1 to PlaySuccess. LoadLevel
    // sets it back to 0.
    ++_paintedCount;
    if (Core::KidAudioService* audio = Audio()) audio->PlaySuccess(_paintedCount);
    _completed = allDone;
    if (allDone && chrome) chrome->ShowLevelCompleted();
}

// --- Wrong colour ---

void EasyColoringGame::OnWrongColor(int expectedColorIdx)
{
    if (Core::KidAudioService* audio = Audio()) audio->PlayGentleWrong();
    // The index is checked before it is used on the name table; outside it the toast is left out,
    // but the sound and the shake still happen.
    if (expectedColorIdx >= 0 && expectedColorIdx < CrayonCount)
        if (Core::KidGameChrome* chrome = Chrome())
        {
            const std::string name = ColorNames()[static_cast<size_t>(expectedColorIdx)].Get(Language());
            chrome->ShowToast(Language() == Core::KidLanguage::English
                                  ? "Oops! Pick " + name + " for this part!"
                                  : "Chưa đúng màu rồi! Vùng này cần màu " + name + " bé ơi!",
                              ToastSeconds);
        }
    // Only one warning may run, since two would write the same board position and outline colour
    // in turn. A second wrong press restarts the shake from the beginning.
    StopWrongWarn();
    _wrongWarnCo = StartRoutine(WrongWarnRoutine(expectedColorIdx));
}

bool EasyColoringGame::IsWarning() const
{
    return IsRoutineRunning(_wrongWarnCo);
}

void EasyColoringGame::StopWrongWarn()
{
    // A stopped routine does not reach its own resets, so the board can stay shifted until the
    // next warning ends or LoadLevel resets it.
    if (_wrongWarnCo) StopRoutine(_wrongWarnCo);
    _wrongWarnCo = {};
}

// Points at the wanted crayon, then shakes the board, fades the outline from the warning colour
// back to normal and pulses that crayon. It runs one step per frame for WarnSeconds and restores
// all three at the end.
Routine EasyColoringGame::WrongWarnRoutine(int expectedColorIdx)
{
    RectTransform* right = Crayon(expectedColorIdx);
    // The crayon may disappear between frames, so a Ref is kept across the waits and asked again
    // each time instead of holding the raw pointer.
    Ref<RectTransform> rightRef = right;
    if (right)
        if (Core::KidGameChrome* chrome = Chrome())
            chrome->ShowTapHint(right->GetNode()->Position(), HintSeconds);
    float elapsed = 0;
    while (elapsed < WarnSeconds)
    {
        // Unscaled time keeps the feedback moving at normal speed when the game's time scale
        // changes.
        elapsed += Time::UnscaledDeltaTime();
        const float p = elapsed / WarnSeconds;
        if (RectTransform* board = _canvasBoard.Get())
            board->SetAnchoredPosition({(1 - p) * std::sin(6 * Pi * p) * ShakeAmplitude, 0});
        if (Outline* outline = _paperOutline.Get())
            outline->SetEffectColor(Color::Lerp(WarnColor, PaperOutlineColor, std::clamp(p, 0.0f, 1.0f)));
        if (RectTransform* crayon = rightRef.Get())
        {
            // The absolute value turns the sine into four bumps that only enlarge the crayon; at p
            // = 0.125 the scale peaks at 1.22.
            const float s = 1 + 0.22f * std::fabs(std::sin(4 * Pi * p));
            crayon->GetNode()->SetLocalScale({s, s, s});
        }
        co_await NextFrame{};
    }
    // The last step can overshoot p = 1, so the exact resting values are written here and not left
    // to the formulas.
    if (RectTransform* board = _canvasBoard.Get()) board->SetAnchoredPosition({0, 0});
    if (Outline* outline = _paperOutline.Get()) outline->SetEffectColor(PaperOutlineColor);
    if (RectTransform* crayon = rightRef.Get())
    {
        // The selection is read now, not at the start, because the child may have tapped another
        // crayon during the warning.
        const float s = expectedColorIdx == _selectedCrayonIndex ? SelectedScale : IdleScale;
        crayon->GetNode()->SetLocalScale({s, s, s});
    }
    // Clearing the handle on a normal end leaves StopWrongWarn nothing to stop.
    _wrongWarnCo = {};
}

// --- Hint ---

void EasyColoringGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    ColoringPaper* paper = _paper.Get();
    // After completion there is nothing left to point at.
    if (_completed || !chrome || !paper) return;
    int expected = -1;
    const Vec3 spot = paper->NextHint(expected);
    // A hint leads in two steps. If the next part wants colour 4 and crayon 2 is selected, the tap
    // hint shows crayon 4; once that is selected, the next hint shows the spot on the page. A part
    // that takes any colour gives -1 and goes straight to the spot.
    RectTransform* crayon = Crayon(expected);
    if (expected >= 0 && expected != _selectedCrayonIndex && crayon)
        chrome->ShowTapHint(crayon->GetNode()->Position(), HintSeconds); // first pick the right crayon
    else
        chrome->ShowTapHint(spot, HintSeconds); // paint here
}

// --- Tables ---

const std::vector<LevelSpec>& EasyColoringGame::Levels()
{
    // The order must match ReferenceColors, as both tables are read with the same level index.
    static const std::vector<LevelSpec> levels{
        {"House", "Ngôi nhà", "House", "house_roof"},
        {"Butterfly", "Chú bướm", "Butterfly", "garden_butterfly"},
        {"Rocket", "Tên lửa", "Rocket", "space_rocket"},
        {"Fish", "Chú cá", "Fish", "ocean_fish"},
        {"Boat", "Thuyền buồm", "Sailboat", "card_07"},
    };
    return levels;
}

const std::vector<std::vector<int>>& EasyColoringGame::ReferenceColors()
{
    // One list per level, where entry r - 1 is the crayon for region r. In the third list region 3
    // wants crayon 1 and region 4 wants crayon 4. The first entry is also the crayon LoadLevel
    // selects in advance.
    static const std::vector<std::vector<int>> colours{
        {2, 0, 1, 4, 4}, {5, 5, 6, 6, 2}, {0, 0, 1, 4, 0, 2}, {1, 2, 2, 4, 1, 5}, {0, 4, 2, 6},
    };
    return colours;
}

const std::array<Color, EasyColoringGame::CrayonCount>& EasyColoringGame::CrayonColors()
{
    // The position of a colour is its crayon number, used by ReferenceColors, ColorNames and the
    // crayon nodes. Reordering this table alone would make the spoken-of colour differ from the
    // painted one.
    static const std::array<Color, CrayonCount> colours{
        Color{0.95f, 0.34f, 0.36f, 1}, Color{1, 0.58f, 0.22f, 1},     Color{1, 0.84f, 0.24f, 1},
        Color{0.36f, 0.8f, 0.44f, 1},  Color{0.28f, 0.68f, 0.98f, 1}, Color{0.68f, 0.46f, 0.94f, 1},
        Color{1, 0.54f, 0.74f, 1},
    };
    return colours;
}

const std::array<Core::KidBilingual, EasyColoringGame::CrayonCount>& EasyColoringGame::ColorNames()
{
    // Same order as CrayonColors, since the toast looks up the name with the crayon number: index
    // 2 is the yellow entry in both.
    static const std::array<Core::KidBilingual, CrayonCount> names{
        Core::KidBilingual{"Đỏ", "Red"},          Core::KidBilingual{"Cam", "Orange"},
        Core::KidBilingual{"Vàng", "Yellow"},     Core::KidBilingual{"Xanh lá", "Green"},
        Core::KidBilingual{"Xanh dương", "Blue"}, Core::KidBilingual{"Tím", "Purple"},
        Core::KidBilingual{"Hồng", "Pink"},
    };
    return names;
}
} // namespace KidGameTavlo::Games::EasyColoring
