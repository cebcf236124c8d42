// Pattern Train (game 11): the child finds the toy that comes next on the train.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_11_PatternTrain". The level table is already the game's: each row's titles
// (Vietnamese first) and the sprite key that pictures the level in the level grid (the first
// round's answer key).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::PatternTrain
{
using LevelSpec = Core::KidLevelRow;

class PatternTrainGame : public Core::KidStandInGame<PatternTrainGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_11_PatternTrain";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::PatternTrain
