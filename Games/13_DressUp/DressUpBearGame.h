// Dress-Up Bear (game 13): the child dresses the bear for an outing.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_13_DressUpBear". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the first clothing key).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::DressUp
{
using LevelSpec = Core::KidLevelRow;

class DressUpBearGame : public Core::KidStandInGame<DressUpBearGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_13_DressUpBear";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::DressUp
