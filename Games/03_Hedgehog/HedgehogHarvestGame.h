// Hedgehog Harvest (game 03): the child slides the hedgehog to catch the treats.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_03_Hedgehog". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the first slot's item key).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::Hedgehog
{
using LevelSpec = Core::KidLevelRow;

class HedgehogHarvestGame : public Core::KidStandInGame<HedgehogHarvestGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_03_Hedgehog";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::Hedgehog
