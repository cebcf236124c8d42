// Pattern Train (game 11): a train of wagons carrying toy shapes in a repeating pattern (A B A,
// or A A B A A) stands on a rail across the upper area and ends in a "?" wagon. Three toys wait
// in a tray below. The child drags the toy that comes next onto the "?" wagon, or simply taps
// it: the right toy shows in the wagon with a rising chime and, 0.65 s later, the next train
// is built; a wrong toy goes back to the tray with the gentle "wrong" sound. Each level has two
// rounds (two trains).
//
// The shell creates the game on the node "Game_11_PatternTrain" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The static
// level table is what the game catalog and the level grid read without creating the game.
//
// Node tree under the game's node (stretched over the play stage):
//   TrainTrack                  upper band; positions relative to its centre
//     Rail                      plain bar under the train
//     Engine                    the locomotive picture, first element
//     Car_<i>                   white wagon; child Art = sequence[i]
//     MysteryCar                the "?" wagon, last element; children Q ("?") and Reveal
//   Choices                     the tray
//     Choice_<k>                white card, a KidDraggableItem; child Art = choices[k]
//
// Train layout for n wagons (engine, n wagons, "?" wagon, 20 apart):
//   side a = 236 when n + 2 < 6, else 196;  W = (n + 1) * 20 + a * (n + 2)
//   element k (0 = engine) centred at x = a / 2 - W / 2 + (a + 20) * k, y = 0
//   n = 3: engine -512, wagons -256 0 256, "?" 512;  n = 5: engine -648 ... "?" 648
//
// One level:
//   round 1 --right pick--> pause 0.65 s (picks ignored) --> round 2 --right pick--> completed
//   completed: picks ignored until the next LoadLevel (which also stops a pending pause)
// A choice dropped (or tapped) while picks are ignored goes home silently.
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Routine.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
class Image;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidDraggableItem;
}

namespace KidGameTavlo::Games::PatternTrain
{
// One train: the shapes on its wagons and the tray under it.
struct RoundDef
{
    // Sprite keys on the wagons, left to right.
    std::vector<std::string> sequence;
    // The shape that comes next.
    std::string answerKey;
    // Sprite keys in the tray, left to right.
    std::vector<std::string> choices;
};

// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    std::vector<RoundDef> rounds;
};

class PatternTrainGame final : public Core::KidMiniGame<PatternTrainGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_11_PatternTrain";
    // Gap between the engine and the wagons.
    static constexpr float WagonGap = 20;
    // Side of the tray's cards and the distance between their centres.
    static constexpr float ChoiceSize = 228;
    static constexpr float ChoiceStep = 310;
    // A drop counts when the toy's centre is at most this far from the "?" wagon's centre.
    static constexpr float DropRadius = 240;
    // The pause between a right pick and the next train.
    static constexpr float NextRoundSeconds = 0.65f;
    static constexpr float HintSeconds = 3.2f;

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;
    // The nudge waits through the round change and the finished level.
    bool IsIdleNudgeHeld() const override { return _busy || _completed; }

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // The first round's answer.
    static std::string LevelThumb(const LevelSpec& row);
    // Wagon side for a train of n wagons.
    static float WagonSide(int n);
    // Centre x of element k (0 = engine, n + 1 = "?" wagon) of a train of n wagons.
    static float ElementX(int n, int k);

    // --- Read access for tests and tools ---
    int RoundIndex() const { return _roundIndex; }
    bool IsBusy() const { return _busy; }
    bool IsCompleted() const { return _completed; }
    const RoundDef& CurrentRound() const;
    const std::vector<Engine::Ref<Core::KidDraggableItem>>& ChoiceItems() const { return _choiceItems; }
    Engine::RectTransform* TrainRow() const { return _trainRow.Get(); }
    Engine::RectTransform* ChoicesRow() const { return _choicesRow.Get(); }
    Engine::RectTransform* TargetSlot() const { return _targetSlotRt.Get(); }
    Engine::Image* TargetReveal() const { return _targetRevealImg.Get(); }
    Engine::Text* TargetQuestion() const { return _targetQText.Get(); }

    // Own operations (public so that tests can drive them directly).
    void BuildRound();
    void OnChoiceDropped(Core::KidDraggableItem* item);
    void OnChoicePicked(Core::KidDraggableItem* item);

private:
    // The track and the tray.
    void Build(Engine::Node* root) override;
    // A choice being dragged, or one that was placed, sits on the chrome's drag layer.
    void OnUnmount() override;
    Engine::Routine NextRoundRoutine();

    Engine::Ref<Engine::RectTransform> _trainRow;
    Engine::Ref<Engine::RectTransform> _choicesRow;
    Engine::Ref<Engine::RectTransform> _targetSlotRt;
    Engine::Ref<Engine::Image> _targetRevealImg;
    Engine::Ref<Engine::Text> _targetQText;
    std::vector<Engine::Ref<Core::KidDraggableItem>> _choiceItems; // left to right
    int _roundIndex = 0;
    // Picks are ignored: during the pause before the next train and once the level is won.
    bool _busy = false;
    // The level was reported won (once per level load).
    bool _completed = false;
};
} // namespace KidGameTavlo::Games::PatternTrain
