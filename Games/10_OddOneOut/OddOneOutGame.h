// Odd One Out (game 10): the child taps the picture that does not belong.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_10_OddOneOut". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the first key of the first
// round).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::OddOneOut
{
using LevelSpec = Core::KidLevelRow;

class OddOneOutGame : public Core::KidStandInGame<OddOneOutGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_10_OddOneOut";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::OddOneOut
