// Rainbow Music (game 14): the child plays songs on a rainbow xylophone by tapping the glowing keys.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_14_Xylophone". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the game's card, "card_14",
// for every song).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::Xylophone
{
using LevelSpec = Core::KidLevelRow;

class RainbowXylophoneGame : public Core::KidStandInGame<RainbowXylophoneGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_14_Xylophone";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::Xylophone
