// Odd One Out (game 10): the child taps the picture that does not belong.
//
// The static level table below is what the game catalog and the level grid read without
// creating the game: each row's titles (Vietnamese first) and the sprite key that pictures
// the level (the first key of the first round). Until the game's own screen lands, CreateGame makes the
// shell's stand-in game (Core/KidPlaceholderGame.h) on the node "Game_10_OddOneOut".
#pragma once

#include "Core/IKidMiniGame.h"
#include "Core/KidLanguage.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Games::OddOneOut
{
// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    // Sprite key that pictures the level in the level grid.
    std::string thumbKey;
};

class OddOneOutGame
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_10_OddOneOut";

    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    static int StaticLevelCount();
    static Core::KidBilingual GetStaticLevelTitle(int idx); // idx clamped
    static std::string GetStaticLevelThumb(int idx);        // idx clamped
    // A new, unmounted game on a fresh top-level node.
    static Core::IKidMiniGame* CreateGame();
};
} // namespace KidGameTavlo::Games::OddOneOut
