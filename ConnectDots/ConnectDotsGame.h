// Connect the Dots (game 01): the child traces a closed path from dot to dot to reveal a picture.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_01_ConnectDots". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the finished picture
// (fullKey)).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::ConnectDots
{
using LevelSpec = Core::KidLevelRow;

class ConnectDotsGame : public Core::KidStandInGame<ConnectDotsGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_01_ConnectDots";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::ConnectDots
