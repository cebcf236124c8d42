// Shadow Pairs (game 12): the child drags each friend onto its shadow.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_12_ShadowPairs". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the first item key).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::ShadowPairs
{
using LevelSpec = Core::KidLevelRow;

class ShadowMatchPairsGame : public Core::KidStandInGame<ShadowMatchPairsGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_12_ShadowPairs";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::ShadowPairs
