// Easy Colouring (game 07): the child picks a crayon and paints the regions of a page.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_07_EasyColoring". The level table is already the game's: each row's titles
// (Vietnamese first) and the sprite key that pictures the level in the level grid (the row's
// thumbnail key).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::EasyColoring
{
using LevelSpec = Core::KidLevelRow;

class EasyColoringGame : public Core::KidStandInGame<EasyColoringGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_07_EasyColoring";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::EasyColoring
