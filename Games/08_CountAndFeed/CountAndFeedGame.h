// Count and Feed (game 08): the child counts treats into a hungry friend's bowl.
//
// Until the game's own screen lands it is the shell's stand-in (Core/KidPlaceholderGame.h) on the
// node "Game_08_CountAndFeed". The level table is already the game's: each row's titles
// (Vietnamese first) and the sprite key that pictures the level in the level grid (the row's
// animal key).
#pragma once

#include "Core/KidPlaceholderGame.h"

#include <vector>

namespace KidGameTavlo::Games::CountAndFeed
{
using LevelSpec = Core::KidLevelRow;

class CountAndFeedGame : public Core::KidStandInGame<CountAndFeedGame>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_08_CountAndFeed";
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
};
} // namespace KidGameTavlo::Games::CountAndFeed
