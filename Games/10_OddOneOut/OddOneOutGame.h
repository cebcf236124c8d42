// Odd One Out (game 10): each level has two rounds; a round shows three or four picture
// cards in a row, all of one kind but one. The child taps the card that does not belong: it
// turns light green with a chime and, after a short pause, the next round comes; a wrong card
// shakes sideways with the gentle "wrong" sound and stays tappable. The level is won with the
// right card of the last round.
//
// The shell creates the game on the node "Game_10_OddOneOut" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The static
// level table is what the game catalog and the level grid read without creating the game.
//
// Node tree under the game's node (stretched over the play stage):
//   CardsRow                 rebuilt every round; cards centred on the game area
//     Opt_<i>                white card, a button; child Art = the picture
//
// One level:
//   round r    cards take taps          right card -> chime step r + 1
//   pause      0.55 s, taps ignored     (not after the last round)
//   round r+1  ...
//   completed  taps and hints ignored until the next LoadLevel
// LoadLevel stops a pending round change and every shake.
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Routine.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Image;
class Node;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::OddOneOut
{
// One round: the pictures left to right, and where the odd one is.
struct RoundDef
{
    std::vector<std::string> keys;
    int oddIndex = 0;
};

// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    std::vector<RoundDef> rounds;
};

class OddOneOutGame final : public Core::KidMiniGame<OddOneOutGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_10_OddOneOut";
    static constexpr float RoundPauseSeconds = 0.55f;
    static constexpr float ShakeSeconds = 0.28f;
    static constexpr float ShakeAmplitude = 14; // canvas units
    static constexpr float ShakeFrequency = 48; // radians per second
    static constexpr float HintSeconds = 2.8f;
    static constexpr Engine::Color RightFill{0.82f, 0.98f, 0.84f, 1};

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;
    // The nudge waits through the round change and the finished level.
    bool IsIdleNudgeHeld() const override { return _busy; }

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // The first picture of the first round.
    static std::string LevelThumb(const LevelSpec& row);
    // Card side and the centre x of card i of n, from the game area's centre.
    static float CardSide(int n);
    static float CardX(int i, int n);

    // --- Read access for tests and tools ---
    int RoundIndex() const { return _roundIndex; }
    // Input is ignored: the pause between rounds, or the level is won.
    bool IsBusy() const { return _busy; }
    // The current round's cards, left to right.
    const std::vector<Engine::Ref<Engine::RectTransform>>& Cards() const { return _cardRts; }
    Engine::RectTransform* CardsRow() const { return _cardsRow.Get(); }
    // The round being shown (clamped into the level).
    const RoundDef& CurrentRound() const;

    // Own operations (public so that tests can drive them directly).
    void BuildRound();
    void OnPick(int idx, Engine::Image* cardImg);

private:
    // The empty row the cards are built in.
    void Build(Engine::Node* root) override;
    Engine::Routine NextRoundRoutine();
    Engine::Routine ShakeRoutine(Engine::Ref<Engine::RectTransform> card, Engine::Vec2 home);

    Engine::Ref<Engine::RectTransform> _cardsRow;
    std::vector<Engine::Ref<Engine::RectTransform>> _cardRts;
    // Where each card rests and its running shake: a card tapped again while it shakes
    // restarts from its resting place, so it never drifts away from it.
    std::vector<Engine::Vec2> _cardHomes;
    std::vector<Engine::RoutineHandle> _shakes;
    Engine::RoutineHandle _nextRound;
    int _roundIndex = 0;
    bool _busy = false;
};
} // namespace KidGameTavlo::Games::OddOneOut
