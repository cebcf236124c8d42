// Pattern Train: screen, level and round flow, picks and drops, hints; and the level table.
#include "Games/11_PatternTrain/PatternTrainGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidChildNodes.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidDropTargets.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

#include <algorithm>
#include <string>

namespace KidGameTavlo::Games::PatternTrain
{
using namespace Engine;
using Core::KidDraggableItem;
using Core::KidUiFactory;

namespace
{
// One prompt serves every level, and LoadLevel announces it once, not again for each train. It
// names both ways to answer, since a choice can be tapped or dragged.
const Core::KidBilingual Prompt("Bé chọn hình tiếp theo cho toa tàu dấu hỏi nhé!",
                                "Pick or drag what comes next in the pattern train!");
} // namespace

// --- Screen ---

void PatternTrainGame::Build(Node* root)
{
    auto rounded = Sprite("ui_rounded_rect");
    Image* track = KidUiFactory::CreatePanel("TrainTrack", root, rounded, {0.86f, 0.96f, 1, 1}, true,
                                             Color{0.48f, 0.78f, 0.96f, 1}, 6);
    _trainRow = track->GetRect();
    // The track takes the upper part of the stage and the tray the lower, with a strip of 0.04 of
    // the height between them. The track is the wider one because it has to hold up to seven
    // elements in a row.
    _trainRow->SetAnchorsAndOffsets({0.02f, 0.44f}, {0.98f, 0.96f});

    Image* tray = KidUiFactory::CreatePanel("Choices", root, rounded, {1, 0.98f, 0.92f, 1}, true,
                                            Color{0.9f, 0.8f, 0.62f, 1}, 5);
    _choicesRow = tray->GetRect();
    _choicesRow->SetAnchorsAndOffsets({0.14f, 0.04f}, {0.86f, 0.4f});
}

// --- Level and round flow ---

void PatternTrainGame::LoadLevel(int levelIndex)
{
    // A pending change to the next train belongs to the level being left.
    StopAllRoutines();
    EnterLevel(levelIndex);
    _roundIndex = 0;
    _busy = false;
    _completed = false;
    BuildRound();
    AnnounceLevel(Prompt, "game_11");
}

const RoundDef& PatternTrainGame::CurrentRound() const
{
    // Each level needs at least one round, as there is no fallback here. The clamp keeps an index
    // past either end on the nearest round: with two rounds, 2 gives the second one.
    const std::vector<RoundDef>& rounds = CurrentLevel().rounds;
    return rounds[static_cast<size_t>(std::clamp(_roundIndex, 0, static_cast<int>(rounds.size()) - 1))];
}

float PatternTrainGame::WagonSide(int n)
{
    // n counts only the wagons with known pictures; the engine and the mystery wagon make it n +
    // 2. Three known wagons give five elements at 236, five give seven at 196. The change comes at
    // n = 4.
    return n + 2 < 6 ? 236.0f : 196.0f;
}

float PatternTrainGame::ElementX(int n, int k)
{
    const float a = WagonSide(n);
    // The train has n + 2 elements with n + 1 gaps between them and is centred on x = 0. Position
    // k = 0 is the engine, 1 to n are the known wagons and n + 1 is the mystery wagon. With n = 3
    // the middle element, k = 2, lands exactly on 0. BuildRound works out the same width for the
    // rail, so the two formulas have to change together.
    const float width = static_cast<float>(n + 1) * WagonGap + a * static_cast<float>(n + 2);
    return a / 2 - width / 2 + (a + WagonGap) * static_cast<float>(k);
}

// Tears down the old train and its choices and builds those of _roundIndex. Callers must set the
// index first. It leaves _busy alone: LoadLevel and NextRoundRoutine decide when input opens
// again.
void PatternTrainGame::BuildRound()
{
    // The choices are destroyed through their refs and not only as children of the tray, because
    // one that is being dragged may sit on the chrome's drag layer.
    Core::KidDestroyPieces(_choiceItems);
    Core::KidDestroyChildren(_trainRow ? _trainRow->GetNode() : nullptr);
    Core::KidDestroyChildren(_choicesRow ? _choicesRow->GetNode() : nullptr);
    // These refs are emptied before the early return below, so that a build that stops there
    // leaves no link to the old mystery wagon. OnChoiceDropped then finds no target and refuses
    // the drop, and TriggerHint shows nothing.
    _targetSlotRt = nullptr;
    _targetRevealImg = nullptr;
    _targetQText = nullptr;
    if (!_trainRow || !_choicesRow) return;

    const RoundDef& round = CurrentRound();
    auto rounded = Sprite("ui_rounded_rect");
    Node* track = _trainRow->GetNode();

    // The train.
    const int n = static_cast<int>(round.sequence.size());
    const float a = WagonSide(n);
    const float width = static_cast<float>(n + 1) * WagonGap + a * static_cast<float>(n + 2);
    const Vec2 wagon{a, a};
    const Vec2 art{0.78f * a, 0.78f * a};

    Image* rail = KidUiFactory::CreatePanel("Rail", track, nullptr, {0.54f, 0.44f, 0.36f, 0.75f});
    // The rail reaches 40 past both ends of the train, but stays inside the track's border on a
    // narrower screen (five wagons on 4:3).
    const float railWidth = std::min(width + 80, _trainRow->Size().x - 2 * 24);
    // The rail's centre lies 8 below the wagons' lower edge and the rail is 18 high, so its top
    // reaches one unit above that edge and no gap shows. For a side of 236 the wagons end at -118
    // and the rail's top is at -117.
    rail->GetRect()->SetCentered({0, -8 - a / 2}, {railWidth, 18});
    rail->SetRaycastTarget(false);

    KidUiFactory::CreateImage(
        "Engine", track, {.sprite = Sprite("train_engine"), .size = wagon, .position = {ElementX(n, 0), 0}});

    for (int i = 0; i < n; ++i)
    {
        Image* car = KidUiFactory::CreatePanel("Car_" + std::to_string(i), track, rounded, Color::White(),
                                               true, Color{0.95f, 0.64f, 0.24f, 1}, 5);
        // The shift by one leaves position 0 to the engine.
        car->GetRect()->SetCentered({ElementX(n, i + 1), 0}, wagon);
        car->SetRaycastTarget(false);
        KidUiFactory::CreateImage("Art", car->GetNode(),
                                  {.sprite = Sprite(round.sequence[static_cast<size_t>(i)]), .size = art});
    }

    Image* mystery = KidUiFactory::CreatePanel("MysteryCar", track, rounded, {1, 0.94f, 0.62f, 1}, true,
                                               Color{0.96f, 0.52f, 0.16f, 1}, 6);
    // Kept for later: OnChoiceDropped measures distance to this wagon and TriggerHint points at
    // it.
    _targetSlotRt = mystery->GetRect();
    _targetSlotRt->SetCentered({ElementX(n, n + 1), 0}, wagon);
    mystery->SetRaycastTarget(false);
    Text* question = KidUiFactory::CreateText("Q", mystery->GetNode(), "?", 94, {0.92f, 0.44f, 0.12f, 1},
                                              TextAnchor::MiddleCenter, FontStyle::Bold, false);
    KidUiFactory::Stretch(question->GetRect());
    _targetQText = question;
    // Built without a sprite and hidden. OnChoicePicked gives it the answer's picture and swaps it
    // in for the question mark.
    Image* reveal = KidUiFactory::CreateImage("Reveal", mystery->GetNode(), {.size = art});
    reveal->GetNode()->SetActive(false);
    _targetRevealImg = reveal;

    // The tray.
    const int m = static_cast<int>(round.choices.size());
    Ref<PatternTrainGame> self = this;
    for (int k = 0; k < m; ++k)
    {
        const std::string& key = round.choices[static_cast<size_t>(k)];
        // Centres the m choices on the tray, ChoiceStep apart. For three choices the homes are at
        // -ChoiceStep, 0 and +ChoiceStep.
        const Vec2 home{static_cast<float>(1 - m) * ChoiceStep / 2 + ChoiceStep * static_cast<float>(k), 0};
        Image* card =
            KidUiFactory::CreatePanel("Choice_" + std::to_string(k), _choicesRow->GetNode(), rounded,
                                      Color::White(), true, Color{0.84f, 0.76f, 0.62f, 1}, 5);
        card->GetRect()->SetCentered(home, {ChoiceSize, ChoiceSize});
        KidUiFactory::CreateImage("Art", card->GetNode(), {.sprite = Sprite(key), .size = {180, 180}});
        // A drag and a tap meet in OnChoicePicked: onEnd goes through OnChoiceDropped, which first
        // checks the distance, while onTap goes there directly. The answer is judged by key; the
        // payload holds only the place in the tray.
        KidDraggableItem* item = AddDraggable(card->GetNode(), {.key = key,
                                                                .payload = k,
                                                                .homeParent = _choicesRow.Get(),
                                                                .homePosition = home,
                                                                .onEnd =
                                                                    [self](KidDraggableItem* dropped)
                                                                {
                                                                    if (PatternTrainGame* game = self.Get())
                                                                        game->OnChoiceDropped(dropped);
                                                                },
                                                                .onTap =
                                                                    [self](KidDraggableItem* tapped)
                                                                {
                                                                    if (PatternTrainGame* game = self.Get())
                                                                        game->OnChoicePicked(tapped);
                                                                }});
        _choiceItems.emplace_back(item);
    }
}

// Started by a right pick when another round follows. The wait leaves the completed train in view
// before it is replaced.
Routine PatternTrainGame::NextRoundRoutine()
{
    // Blocks picks, drops and hints during the wait. It is cleared only after BuildRound, so input
    // opens with the new choices in place.
    _busy = true;
    co_await WaitSeconds{NextRoundSeconds};
    // BuildRound reads the round through CurrentRound, so the index has to be raised first.
    // OnChoicePicked has already made sure that a next round exists.
    ++_roundIndex;
    BuildRound();
    _busy = false;
}

void PatternTrainGame::OnUnmount()
{
    // A choice in mid-drag may be outside the game's node and would not go away with it, so the
    // pieces are removed by reference.
    Core::KidDestroyPieces(_choiceItems);
}

// --- Picks and drops ---

void PatternTrainGame::OnChoiceDropped(KidDraggableItem* item)
{
    if (!item || !item->IsAlive()) return;
    // Nothing counts while the next train is coming or the level is won: the toy goes home
    // without a word.
    if (_busy)
    {
        item->ReturnHome();
        return;
    }
    RectTransform* target = _targetSlotRt.Get();
    Core::KidGameChrome* chrome = Chrome();
    // Both points need one common space for the distance to mean anything. The drag layer is
    // preferred; without a chrome or a drag layer the track's own space serves instead.
    RectTransform* space = chrome && chrome->DragLayer() ? chrome->DragLayer() : _trainRow.Get();
    if (target && space)
    {
        const Vec2 at = RectUtility::WorldToLocal(space, item->GetNode()->Position());
        const Vec2 slot = RectUtility::WorldToLocal(space, target->GetNode()->Position());
        const float dx = at.x - slot.x, dy = at.y - slot.y;
        // A hair of slack so that a drop at exactly the radius survives the matrix round trip.
        if (dx * dx + dy * dy <= DropRadius * DropRadius + 0.01f)
        {
            // A hit only means that the choice reached the wagon. Whether it is the right picture
            // is decided in OnChoicePicked, which refuses a wrong one just like a miss.
            OnChoicePicked(item);
            return;
        }
    }
    RefuseDrop(item);
}

void PatternTrainGame::OnChoicePicked(KidDraggableItem* item)
{
    if (!item || !item->IsAlive() || item->Locked) return;
    // Checked here as well because a tap does not pass through OnChoiceDropped. Without it, a tap
    // during the pause could count as a second right answer and start another round change.
    if (_busy)
    {
        item->ReturnHome();
        return;
    }
    Core::KidGameChrome* chrome = Chrome();
    // Comes before the answer is judged, so a wrong pick also takes the hint away.
    if (chrome) chrome->HideHint();
    Core::KidAudioService* audio = Audio();
    const RoundDef& round = CurrentRound();

    // Compares picture keys, so the table may list the choices in any order. Both sides carry the
    // prefix that Round adds.
    if (item->ItemKey() != round.answerKey)
    {
        RefuseDrop(item);
        return;
    }

    // The lock makes a second pick of this choice return at the top and keeps TriggerHint from
    // pointing at it. The choice itself is hidden, and the reveal inside the mystery wagon stands
    // in for it.
    item->Locked = true;
    item->GetNode()->SetActive(false);
    if (Text* question = _targetQText.Get()) question->GetNode()->SetActive(false);
    if (Image* reveal = _targetRevealImg.Get())
    {
        reveal->SetSprite(Sprite(round.answerKey));
        reveal->GetNode()->SetActive(true);
    }
    // The argument rises with the rounds: 2 for the first train and 3 for the second.
    if (audio) audio->PlaySuccess(_roundIndex + 2);
    // With two rounds, index 0 gives 1 < 2 and brings the next train. Index 1 gives 2 < 2, which
    // fails, and the level is finished.
    if (_roundIndex + 1 < static_cast<int>(CurrentLevel().rounds.size()))
    {
        StartRoutine(NextRoundRoutine());
        return;
    }
    // Stays set until the next LoadLevel, so leftover choices only return home. _completed is kept
    // apart from it because _busy is also true during an ordinary round change.
    _busy = true;
    _completed = true;
    if (chrome) chrome->ShowLevelCompleted();
}

void PatternTrainGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome || _busy || !_targetSlotRt) return;
    const std::string& answer = CurrentRound().answerKey;
    for (const Ref<KidDraggableItem>& ref : _choiceItems)
    {
        KidDraggableItem* item = ref.Get();
        // Looks for the choice whose key is the answer, so the hint never leads to a wrong
        // picture. If no open choice has that key, the loop ends without a hint.
        if (!item || item->Locked || item->ItemKey() != answer) continue;
        chrome->ShowDragHint(item->GetNode()->Position(), _targetSlotRt->GetNode()->Position(), HintSeconds);
        return;
    }
}

bool PatternTrainGame::AutoCompleteCurrentLevelForTest()
{
    // A level that was already won returns here, so the completion screen is not asked for twice.
    if (_completed) return true;
    // A pending change to the next train would step past the last round.
    StopAllRoutines();
    _busy = true;
    _completed = true;
    // Jumps to the last round without rebuilding, so the train on screen may still be an earlier
    // one. _busy keeps its choices from being judged against the new round.
    _roundIndex = static_cast<int>(CurrentLevel().rounds.size()) - 1;
    if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
    return true;
}

// --- Level table ---

namespace
{
// Puts the pat_ prefix on the sequence, the answer and the choices alike, so table rows can use
// short names and an answer still equals its choice's key. For example, ball_blue becomes
// pat_ball_blue in both places.
RoundDef Round(std::vector<std::string> sequence, std::string answer, std::vector<std::string> choices)
{
    auto prefixed = [](std::vector<std::string> keys)
    {
        // The vector was taken by value, so its strings are changed in place and handed back
        // without touching the caller's list.
        for (std::string& key : keys)
            key = "pat_" + key;
        return keys;
    };
    return {prefixed(std::move(sequence)), "pat_" + answer, prefixed(std::move(choices))};
}
} // namespace

const std::vector<LevelSpec>& PatternTrainGame::Levels()
{
    // Each round lists the known wagons, the answer and the choices. The answer has to appear
    // among the choices, or the round could not be solved and the hint would find nothing. AB rows
    // show three wagons: red cube, blue ball, red cube, so the blue ball is next. AAB rows show
    // five: red, red, blue, red, red, so blue is next again. Those longer rows also get the
    // smaller wagons.
    static const std::vector<LevelSpec> levels = {
        {"Khối Vuông – Tròn AB",
         "Cube & Ball AB",
         {Round({"cube_red", "ball_blue", "cube_red"}, "ball_blue", {"ball_blue", "cube_red", "cone_yellow"}),
          Round({"cone_yellow", "ring_green", "cone_yellow"}, "ring_green",
                {"cube_red", "ring_green", "cone_yellow"})}},
        {"Khối Kim cương – Chuông AB",
         "Gem & Bell AB",
         {Round({"diamond_purple", "bell_gold", "diamond_purple"}, "bell_gold",
                {"bell_gold", "ball_blue", "diamond_purple"}),
          Round({"ring_green", "diamond_purple", "ring_green"}, "diamond_purple",
                {"bell_gold", "ring_green", "diamond_purple"})}},
        {"Khối Đồ chơi màu sắc AB",
         "Color Blocks AB",
         {Round({"ball_blue", "cone_yellow", "ball_blue"}, "cone_yellow",
                {"cone_yellow", "ring_green", "ball_blue"}),
          Round({"bell_gold", "cube_red", "bell_gold"}, "cube_red",
                {"diamond_purple", "cube_red", "bell_gold"})}},
        {"Khối Bánh kẹo AB",
         "Sweet Blocks AB",
         {Round({"cube_red", "ring_green", "cube_red"}, "ring_green",
                {"ball_blue", "ring_green", "cube_red"}),
          Round({"cone_yellow", "diamond_purple", "cone_yellow"}, "diamond_purple",
                {"diamond_purple", "bell_gold", "cone_yellow"})}},
        {"Tàu quy luật AAB",
         "AAB Train Pattern",
         {Round({"cube_red", "cube_red", "ball_blue", "cube_red", "cube_red"}, "ball_blue",
                {"cube_red", "ball_blue", "cone_yellow"}),
          Round({"ring_green", "ring_green", "bell_gold", "ring_green", "ring_green"}, "bell_gold",
                {"bell_gold", "ring_green", "diamond_purple"})}},
    };
    return levels;
}

std::string PatternTrainGame::LevelThumb(const LevelSpec& row)
{
    // Uses the first round's answer as the level's picture, already prefixed: pat_ball_blue for
    // the first level. The empty check is needed because front() on an empty vector is undefined.
    return row.rounds.empty() ? std::string() : row.rounds.front().answerKey;
}
} // namespace KidGameTavlo::Games::PatternTrain
