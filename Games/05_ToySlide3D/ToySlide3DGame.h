// 3D Toy Slide (game 05): the child taps a toy and it rides down a 3D slide.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_05_ToySlide3D". The level table is already the game's: each row's titles (Vietnamese
// first) and the sprite key that pictures the level in the level grid (the row's thumbKey).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::ToySlide3D
{
using LevelSpec = Core::KidLevelRow;

class ToySlide3DGame : public Core::KidStandInGame<ToySlide3DGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_05_ToySlide3D";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::ToySlide3D
