// Rainbow Music: screen, keys, level flow, the melody guide, hints; and the song table.
#include "Games/14_Xylophone/RainbowXylophoneGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidChildNodes.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Games::Xylophone
{
using namespace Engine;
using Core::KidUiFactory;

namespace
{
const Core::KidBilingual Prompt("Bé gõ vào phím đàn có ngôi sao vàng để chơi bản nhạc nhé!",
                                "Tap the glowing star key to play the rainbow melody!");

void SetUniformScale(Node* node, float s)
{
    // Callers pass the result of a Ref lookup directly, so a node that no longer exists is ignored
    // here.
    if (node) node->SetLocalScale({s, s, 1});
}
} // namespace

// Indexed like KeyColors and the notes of a song, so the three must keep the same order.
const std::array<const char*, RainbowXylophoneGame::KeyCount> RainbowXylophoneGame::NoteLabels{
    "Đô", "Rê", "Mi", "Fa", "Sol", "La", "Si"};

// --- Key strike ---

void XylophoneKeyStrike::OnPointerDown(PointerEventData&)
{
    if (Graphic* g = GetNode()->GetComponent<Graphic>()) g->SetTint(PressedTint);
    // The callback may reload the level; nothing of this component is used afterwards.
    if (onStrike) onStrike();
}

void XylophoneKeyStrike::OnPointerUp(PointerEventData&)
{
    // The pressed look is a tint apart from the key's own colour, so a white tint brings that
    // colour back without having to remember it.
    if (Graphic* g = GetNode()->GetComponent<Graphic>()) g->SetTint(Color::White());
}

// --- Screen ---

void RainbowXylophoneGame::Build(Node* root)
{
    auto rounded = Sprite("ui_rounded_rect");

    Image* bar = KidUiFactory::CreatePanel("SongProgress", root, rounded, {1, 0.98f, 0.92f, 1}, true,
                                           Color{0.92f, 0.8f, 0.56f, 1}, 4);
    bar->GetRect()->SetAnchorsAndOffsets({0.16f, 0.8f}, {0.84f, 0.95f});
    _notesBar = bar->GetRect();

    Image* frame = KidUiFactory::CreatePanel("XylophoneFrame", root, rounded, {0.86f, 0.66f, 0.44f, 1}, true,
                                             Color{0.56f, 0.36f, 0.22f, 1}, 6);
    frame->GetRect()->SetAnchorsAndOffsets({0.04f, 0.06f}, {0.96f, 0.76f});
    _keysRow = frame->GetRect();

    // Must follow the frame's anchors and the assignment of _keysRow: the keys are scaled to the
    // frame's size, and without the frame none are built.
    BuildKeys();
}

float RainbowXylophoneGame::KeyX(int i)
{
    // Half the row's width to the left, then half a key back to reach the first centre. The row is
    // 7 * 200 + 6 * 24 = 1544 wide, so key 0 is at -672, key 3 at 0 and key 6 at 672.
    const float firstX = -(KeyCount * KeyWidth + (KeyCount - 1) * (KeyPitch - KeyWidth)) / 2 + KeyWidth / 2;
    return firstX + KeyPitch * i;
}

float RainbowXylophoneGame::KeyHeight(int i)
{
    // Each key is 28 shorter than its left neighbour, from 490 for key 0 down to 322 for key 6.
    return 490.0f - 28.0f * i;
}

void RainbowXylophoneGame::BuildKeys()
{
    // Both lists are refilled in key order, and the guide, the pulse and the hint use the key
    // index to look things up in them.
    _keyRts.clear();
    _keyStars.clear();
    if (!_keysRow) return;
    auto rounded = Sprite("ui_rounded_rect");
    auto circle = Sprite("ui_circle");
    auto star = Sprite("ui_icon_star");
    Ref<RainbowXylophoneGame> self = this;
    // The row with a margin, the tallest key grown as the target: shrunk as one on a frame
    // smaller than that.
    const float rowWidth = KeyCount * KeyPitch - (KeyPitch - KeyWidth);
    // The size to fit is 1544 + 80 = 1624 wide and 490 * 1.04 + 16 = 525.6 high. The scale is kept
    // in a field because RefreshGuide sets the keys' scales again after each note and has to
    // include it.
    _keyScale =
        KidUiFactory::FitScale({rowWidth + 2 * 40, KeyHeight(0) * TargetKeyScale + 2 * 8}, _keysRow->Size());
    for (int i = 0; i < KeyCount; ++i)
    {
        const float h = KeyHeight(i);
        Image* key = KidUiFactory::CreatePanel("Key_" + std::to_string(i), _keysRow->GetNode(), rounded,
                                               KeyColors[static_cast<size_t>(i)], true,
                                               Color{0.26f, 0.16f, 0.1f, 0.85f}, 5);
        // The node's scale shrinks the key but not its distance from the centre, so x is scaled
        // separately while the size stays in unscaled units.
        key->GetRect()->SetCentered({KeyX(i) * _keyScale, 0}, {KeyWidth, h});
        SetUniformScale(key->GetNode(), _keyScale);
        for (const float y : {-0.36f * h, 0.36f * h})
        {
            Image* peg = KidUiFactory::CreatePanel("Peg", key->GetNode(), circle, {1, 0.96f, 0.88f, 0.9f});
            peg->GetRect()->SetCentered({0, y}, {26, 26});
            // A peg must not take the pointer, so that a press on it strikes the key beneath.
            peg->SetRaycastTarget(false);
        }
        Text* label =
            KidUiFactory::CreateText("NoteLbl", key->GetNode(), NoteLabels[static_cast<size_t>(i)], 38,
                                     Color::White(), TextAnchor::MiddleCenter, FontStyle::Bold, true);
        label->GetRect()->SetCentered({0, -0.18f * h}, {180, 60});
        Image* starImg = KidUiFactory::CreateImage(
            "TargetStar", key->GetNode(), {.sprite = star, .size = {110, 110}, .position = {0, 0.16f * h}});
        starImg->GetNode()->SetActive(false);

        auto* strike = key->GetNode()->AddComponent<XylophoneKeyStrike>();
        // The index is captured by value, one per key, and the game through a Ref that is tested
        // at each strike.
        strike->onStrike = [self, i]
        {
            if (RainbowXylophoneGame* game = self.Get()) game->OnKeyPressed(i);
        };
        _keyRts.emplace_back(key->GetRect());
        _keyStars.emplace_back(starImg->GetNode());
    }
}

// --- Level flow ---

float RainbowXylophoneGame::DotX(int i, int count)
{
    // The dots are centred on the bar for any count: five dots lie at -156, -78, 0, 78 and 156.
    return (1 - count) * (DotPitch / 2) + DotPitch * i;
}

Color RainbowXylophoneGame::PaleColor(Color c)
{
    // Each channel covers 65 % of its distance to 1, so a green of 0.34 becomes 0.34 + 0.66 * 0.65
    // = 0.769. An alpha of 1 stays 1.
    return {c.r + (1 - c.r) * 0.65f, c.g + (1 - c.g) * 0.65f, c.b + (1 - c.b) * 0.65f,
            c.a + (1 - c.a) * 0.65f};
}

// Starts a song on the existing keys: only the dots are rebuilt, because their number and colours
// depend on the song. The step and the completed flag must both be reset before RefreshGuide,
// since TargetKey reads them to choose the starred key.
void RainbowXylophoneGame::LoadLevel(int levelIndex)
{
    _completed = false;
    const SongSpec& song = EnterLevel(levelIndex);
    _stepIndex = 0;
    Core::KidDestroyChildren(_notesBar ? _notesBar->GetNode() : nullptr);
    _progressDots.clear();
    if (_notesBar)
    {
        auto circle = Sprite("ui_circle");
        const int count = static_cast<int>(song.notes.size());
        for (int i = 0; i < count; ++i)
        {
            // The note is used as an index without a check, so every note in the song table must
            // lie between 0 and 6. The full key colour is used for the outline and a paler one for
            // the fill.
            const Color keyColor = KeyColors[static_cast<size_t>(song.notes[static_cast<size_t>(i)])];
            Image* dot = KidUiFactory::CreatePanel("NoteDot_" + std::to_string(i), _notesBar->GetNode(),
                                                   circle, PaleColor(keyColor), false, keyColor, 4);
            dot->GetRect()->SetCentered({DotX(i, count), 0}, {DotSize, DotSize});
            dot->SetRaycastTarget(false);
            _progressDots.emplace_back(dot);
        }
    }
    RefreshGuide();
    AnnounceLevel(Prompt, "game_14");
}

// The one place that decides what comes next; the guide, the pulse, the hint and the key presses
// all ask here. The -1 for a finished melody equals no key index, so comparisons against it simply
// find no key.
int RainbowXylophoneGame::TargetKey() const
{
    const std::vector<int>& notes = CurrentLevel().notes;
    if (_completed || _stepIndex >= static_cast<int>(notes.size())) return -1;
    return notes[static_cast<size_t>(_stepIndex)];
}

// Goes over every key instead of just the old and new target, so no earlier target has to be
// remembered. With a target of -1 the same loop clears all the stars and enlarged keys.
void RainbowXylophoneGame::RefreshGuide()
{
    const int target = TargetKey();
    for (int i = 0; i < static_cast<int>(_keyRts.size()); ++i)
    {
        const bool isTarget = i == target;
        if (Node* star = _keyStars[static_cast<size_t>(i)].Get())
        {
            star->SetActive(isTarget);
            // Update leaves a star at whatever size its pulse had reached, so the size is put back
            // before the star is shown again.
            SetUniformScale(star, 1);
        }
        // The enlargement is applied on top of the fit: at a fit of 0.8 the target is at 0.832 and
        // the others at 0.8.
        if (RectTransform* key = _keyRts[static_cast<size_t>(i)].Get())
            SetUniformScale(key->GetNode(), (isTarget ? TargetKeyScale : 1) * _keyScale);
    }
}

void RainbowXylophoneGame::Update()
{
    const int target = TargetKey();
    if (target < 0 || target >= static_cast<int>(_keyStars.size())) return;
    const float t = static_cast<float>(Time::RealtimeSinceStartup());
    // The star swings between 0.86 and 1.14 of its size, about once a second (2 * pi / 6.5 = 0.97
    // s). The size comes straight from the clock, so nothing accumulates from frame to frame.
    SetUniformScale(_keyStars[static_cast<size_t>(target)].Get(), 1 + 0.14f * std::sin(6.5f * t));
}

// --- Keys ---

void RainbowXylophoneGame::OnKeyPressed(int noteIdx)
{
    Core::KidGameChrome* chrome = Chrome();
    if (chrome) chrome->HideHint();
    // The sound comes before the target check, so wrong keys and keys struck after the end of the
    // song are heard too.
    if (Core::KidAudioService* audio = Audio()) audio->PlayXylophoneNote(noteIdx);
    // The test for a negative target is needed as well: a call with -1 after the end would
    // otherwise match it and move the step on.
    if (TargetKey() < 0 || noteIdx != TargetKey()) return;

    // A missing dot only loses its colouring; the melody still moves on.
    if (Image* dot = _stepIndex < static_cast<int>(_progressDots.size())
                         ? _progressDots[static_cast<size_t>(_stepIndex)].Get()
                         : nullptr)
        dot->SetColor(KeyColors[static_cast<size_t>(noteIdx)]);
    ++_stepIndex;
    // In a song of five notes the fifth correct press takes the step from 4 to 5, which fails this
    // test and falls through to the win. When a note repeats, the star stays on the same key and
    // the next dot is filled.
    if (_stepIndex < static_cast<int>(CurrentLevel().notes.size()))
    {
        RefreshGuide();
        return;
    }
    // Besides ending the melody, the flag holds back the idle nudge while the child plays freely.
    _completed = true;
    RefreshGuide();
    if (chrome) chrome->ShowLevelCompleted();
}

void RainbowXylophoneGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    const int target = TargetKey();
    if (!chrome || target < 0 || target >= static_cast<int>(_keyRts.size())) return;
    if (RectTransform* key = _keyRts[static_cast<size_t>(target)].Get())
        chrome->ShowTapHint(key->GetNode()->Position(), HintSeconds);
}

bool RainbowXylophoneGame::AutoCompleteCurrentLevelForTest()
{
    // At most one press per note: the loop ends even if a press could not move the melody.
    const int notes = static_cast<int>(CurrentLevel().notes.size());
    // Presses go through OnKeyPressed, so dots, sounds and the win report follow as in play. A
    // song already under way is continued from its current step, and the target is looked up
    // afresh for each press.
    for (int i = 0; i < notes && !_completed; ++i)
        OnKeyPressed(TargetKey());
    return _completed;
}

// --- Song table ---

const std::vector<SongSpec>& RainbowXylophoneGame::Levels()
{
    // Each number is a key index and each entry needs a press of its own, so a repeated note is
    // written twice. The length sets the number of dots: the longest song here has 8, which span 7
    // * 78 + 56 = 602 units of the bar.
    static const std::vector<SongSpec> songs{
        {"Cầu vồng đi lên", "Rainbow Scale", {0, 1, 2, 3, 4}},
        {"Ngôi sao lấp lánh", "Twinkle Star", {0, 0, 4, 4, 5, 5, 4}},
        {"Kìa con bướm vàng", "Happy Bells", {0, 1, 2, 0, 2, 3, 4}},
        {"Hạt mưa tí tách", "Little Raindrops", {4, 2, 4, 2, 3, 1, 0}},
        {"Bài ca vui vẻ", "Joyful Melody", {0, 2, 4, 5, 4, 2, 1, 0}},
    };
    return songs;
}
} // namespace KidGameTavlo::Games::Xylophone
