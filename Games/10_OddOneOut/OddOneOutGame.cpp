// Odd One Out: screen, level and round flow, picks, shakes, hints; and the level table.
#include "Games/10_OddOneOut/OddOneOutGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidChildNodes.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KidGameTavlo::Games::OddOneOut
{
using namespace Engine;
using Core::KidUiFactory;

namespace
{
const Core::KidBilingual Prompt("Bé chạm vào hình KHÁC với các hình còn lại nhé!",
                                "Tap the picture that is DIFFERENT from the others!");
constexpr Color CardOutline{0.86f, 0.78f, 0.62f, 1};
} // namespace

// --- Screen ---

void OddOneOutGame::Build(Node* root)
{
    // An empty rect without a panel. BuildRound fills it, and all card positions are measured from
    // its centre.
    _cardsRow = KidUiFactory::CreateRect("CardsRow", root);
    KidUiFactory::Stretch(_cardsRow.Get());
}

// --- Level and round flow ---

float OddOneOutGame::CardSide(int n)
{
    return n < 4 ? 360.0f : 330.0f;
}

float OddOneOutGame::CardX(int i, int n)
{
    // The row's full width is n sides plus n - 1 gaps, and the first centre lies half a side in
    // from its left end. Three cards: width 1208, centres -424, 0, 424. Four cards: width 1452,
    // centres -561, -187, 187, 561.
    const float a = CardSide(n);
    const float gap = n < 4 ? 64.0f : 44.0f;
    const float first = a / 2 - (a * static_cast<float>(n) + gap * static_cast<float>(n - 1)) / 2;
    return first + (a + gap) * static_cast<float>(i);
}

const RoundDef& OddOneOutGame::CurrentRound() const
{
    // Static, because the method returns a reference and the fallback has to outlive the call. It
    // has no keys, so BuildRound then makes no cards and the range checks in OnPick and
    // TriggerHint stop there.
    static const RoundDef none{};
    const auto& rounds = CurrentLevel().rounds;
    // Must come before the clamp, whose upper bound would be -1 for an empty list, below its lower
    // bound.
    if (rounds.empty()) return none;
    return rounds[static_cast<size_t>(std::clamp(_roundIndex, 0, static_cast<int>(rounds.size()) - 1))];
}

void OddOneOutGame::LoadLevel(int levelIndex)
{
    // A pending round change and every shake end here; the cards they move are rebuilt.
    StopAllRoutines();
    _nextRound = {};
    EnterLevel(levelIndex);
    _roundIndex = 0;
    // Needed even though the routines are stopped: a round change cut off during its wait never
    // reaches its own reset, and a finished level leaves the flag set on purpose.
    _busy = false;
    BuildRound();
    // Once per level, not per round.
    AnnounceLevel(Prompt, "game_10");
}

void OddOneOutGame::BuildRound()
{
    Core::KidDestroyChildren(_cardsRow ? _cardsRow->GetNode() : nullptr);
    // These three lists run in parallel: entry i of each belongs to card Opt_i and to the index
    // its button passes to OnPick. They have to be cleared and filled together.
    _cardRts.clear();
    _cardHomes.clear();
    _shakes.clear();
    if (!_cardsRow) return;

    const RoundDef& round = CurrentRound();
    const int n = static_cast<int>(round.keys.size());
    const float a = CardSide(n);
    auto rounded = Sprite("ui_rounded_rect");
    Ref<OddOneOutGame> self = this;
    for (int i = 0; i < n; ++i)
    {
        Image* card = KidUiFactory::CreatePanel("Opt_" + std::to_string(i), _cardsRow->GetNode(), rounded,
                                                Color::White(), true, CardOutline, 6);
        const Vec2 home{CardX(i, n), 0};
        card->GetRect()->SetCentered(home, {a, a});
        KidUiFactory::CreateImage(
            "Art", card->GetNode(),
            {.sprite = Sprite(round.keys[static_cast<size_t>(i)]), .size = {0.76f * a, 0.76f * a}});
        Button* button = card->GetNode()->AddComponent<Button>();
        button->targetGraphic = card;
        Ref<Image> cardRef = card;
        // The index decides whether the pick is right; the image ref serves only to colour the
        // card. Both refs are resolved at the moment of the tap, so neither the game nor the card
        // has to be alive still.
        button->onClick.AddListener(
            [self, i, cardRef]
            {
                if (OddOneOutGame* game = self.Get()) game->OnPick(i, cardRef.Get());
            });
        _cardRts.emplace_back(card->GetRect());
        _cardHomes.push_back(home);
        // An empty handle for each card, so that OnPick can index _shakes before the card has ever
        // shaken.
        _shakes.emplace_back();
    }
}

Routine OddOneOutGame::NextRoundRoutine()
{
    _busy = true;
    co_await WaitSeconds{RoundPauseSeconds};
    _nextRound = {};
    // The index has to move before BuildRound, which reads CurrentRound. _busy drops only after
    // the new cards stand, so no tap is judged against a half-changed round.
    ++_roundIndex;
    BuildRound();
    _busy = false;
}

// --- Picks ---

void OddOneOutGame::OnPick(int idx, Image* cardImg)
{
    // Cards of the old round stay visible during the pause, so a tap on them must be dropped here.
    // Otherwise a second tap on the right card would start a second round change and skip a round.
    if (_busy || idx < 0 || idx >= static_cast<int>(_cardRts.size())) return;
    if (Core::KidGameChrome* chrome = Chrome()) chrome->HideHint();
    Core::KidAudioService* audio = Audio();
    const RoundDef& round = CurrentRound();

    if (idx == round.oddIndex)
    {
        if (cardImg) cardImg->SetColor(RightFill);
        if (audio) audio->PlaySuccess(_roundIndex + 1);
        // With two rounds, index 0 gives 1 < 2 and starts the pause, while index 1 gives 2 < 2 and
        // ends the level.
        if (_roundIndex + 1 < static_cast<int>(CurrentLevel().rounds.size()))
        {
            _nextRound = StartRoutine(NextRoundRoutine());
        }
        else
        {
            // Nothing in the round flow clears this again. It blocks taps, hints and the idle
            // nudge until LoadLevel.
            _busy = true;
            if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
        }
        return;
    }

    // A wrong card shakes and stays tappable; another tap restarts its shake from its place.
    if (audio) audio->PlayGentleWrong();
    const size_t i = static_cast<size_t>(idx);
    StopRoutine(_shakes[i]);
    _shakes[i] = StartRoutine(ShakeRoutine(_cardRts[i], _cardHomes[i]));
}

// The card ref and its resting place are taken by value, so the coroutine keeps its own copies
// when BuildRound clears the lists. Once the card is destroyed the loop condition fails and the
// routine ends.
Routine OddOneOutGame::ShakeRoutine(Ref<RectTransform> card, Vec2 home)
{
    float elapsed = 0;
    while (card)
    {
        if (elapsed >= ShakeSeconds)
        {
            // The sine does not finish at zero: at 0.28 s its angle is 13.44 radians, which leaves
            // the card about 10.7 units to the side. This sets it back exactly.
            card->SetAnchoredPosition(home);
            co_return;
        }
        elapsed += Time::UnscaledDeltaTime();
        card->SetAnchoredPosition({home.x + ShakeAmplitude * std::sin(ShakeFrequency * elapsed), home.y});
        co_await NextFrame{};
    }
}

void OddOneOutGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome || _busy) return;
    const int odd = CurrentRound().oddIndex;
    // Covers a round without cards and an oddIndex outside the row, so that the lookup below stays
    // in range.
    if (odd < 0 || odd >= static_cast<int>(_cardRts.size())) return;
    if (RectTransform* card = _cardRts[static_cast<size_t>(odd)].Get())
        chrome->ShowTapHint(card->GetNode()->Position(), HintSeconds);
}

bool OddOneOutGame::AutoCompleteCurrentLevelForTest()
{
    // A pending round change would otherwise step past the last round.
    StopRoutine(_nextRound);
    _nextRound = {};
    _busy = true;
    // Moves to the last round without rebuilding the cards, so those on screen may belong to an
    // earlier one; _busy keeps taps and hints off them. The max keeps the index at 0 for a level
    // without rounds.
    _roundIndex = std::max(0, static_cast<int>(CurrentLevel().rounds.size()) - 1);
    if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
    return true;
}

// --- Level table ---

const std::vector<LevelSpec>& OddOneOutGame::Levels()
{
    // The number after each key list is the zero-based place of the odd picture, so reordering the
    // keys means changing it too. In the first round, 2 points at swt_lollipop after two vehicles.
    // The number of keys also sets the card size and spacing through CardSide and CardX.
    static const std::vector<LevelSpec> levels{
        {"Xe cộ & Bánh kẹo",
         "Vehicles & Sweets",
         {{{"veh_car", "veh_bus", "swt_lollipop"}, 2}, {{"swt_icecream", "veh_plane", "veh_car"}, 0}}},
        {"Nhạc cụ vui nhộn",
         "Musical Instruments",
         {{{"ins_drum", "spt_soccer", "ins_guitar"}, 1},
          {{"ins_trumpet", "ins_drum", "ins_guitar", "swt_cookie"}, 3}}},
        {"Đồ ngọt ngon lành",
         "Yummy Sweets",
         {{{"swt_lollipop", "swt_icecream", "veh_bus", "swt_cookie"}, 2},
          {{"swt_cookie", "swt_lollipop", "spt_basketball", "swt_icecream"}, 2}}},
        {"Bóng thể thao",
         "Sports Balls",
         {{{"spt_soccer", "spt_basketball", "spt_tennis", "ins_trumpet"}, 3},
          {{"veh_plane", "spt_tennis", "spt_soccer", "spt_basketball"}, 0}}},
        {"Nông trại & Phương tiện",
         "Farm & Vehicles",
         {{{"sh_cow", "sh_sheep", "veh_car", "sh_rooster"}, 2},
          {{"veh_bus", "ins_drum", "veh_plane", "veh_car"}, 1}}},
    };
    return levels;
}

std::string OddOneOutGame::LevelThumb(const LevelSpec& row)
{
    // Checks both the rounds and the first round's keys, since front() on an empty vector is
    // undefined. The first level yields veh_car, an ordinary card of its round and not the odd
    // one.
    if (row.rounds.empty() || row.rounds.front().keys.empty()) return {};
    return row.rounds.front().keys.front();
}
} // namespace KidGameTavlo::Games::OddOneOut
