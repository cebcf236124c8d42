// Size Order (game 09): the child puts copies of one picture in order of size.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_09_SizeOrder". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the row's sprite key).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::SizeOrder
{
using LevelSpec = Core::KidLevelRow;

class SizeOrderGame : public Core::KidStandInGame<SizeOrderGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_09_SizeOrder";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::SizeOrder
