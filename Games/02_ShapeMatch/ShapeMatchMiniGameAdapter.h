// Shape Match (game 02) inside the hub: the adapter between the shell and the Shape Match module.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_02_ShapeMatch". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the row's thumbnail key).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::ShapeMatch
{
using LevelSpec = Core::KidLevelRow;

class ShapeMatchMiniGameAdapter : public Core::KidStandInGame<ShapeMatchMiniGameAdapter>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_02_ShapeMatch";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::ShapeMatch
