// 3D Fishing Basket (game 06): the child catches swimming 3D sea creatures into a basket.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_06_FishingBasket3D". The level table is already the game's: each row's titles
// (Vietnamese first) and the sprite key that pictures the level in the level grid (the row's
// thumbKey).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::FishingBasket3D
{
using LevelSpec = Core::KidLevelRow;

class FishingBasket3DGame : public Core::KidStandInGame<FishingBasket3DGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_06_FishingBasket3D";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::FishingBasket3D
