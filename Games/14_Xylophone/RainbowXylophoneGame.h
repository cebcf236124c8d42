// Rainbow Music (game 14): the child plays songs on a rainbow xylophone by tapping the glowing keys.
//
// The static level table below is what the game catalog and the level grid read without
// creating the game: each row's titles (Vietnamese first) and the sprite key that pictures
// the level (the game's card, "card_14", for every song). Until the game's own screen lands, CreateGame makes
// the shell's stand-in game (Core/KidPlaceholderGame.h) on the node "Game_14_Xylophone".
#pragma once

#include "Core/IKidMiniGame.h"
#include "Core/KidLanguage.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Games::Xylophone
{
// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    // Sprite key that pictures the level in the level grid.
    std::string thumbKey;
};

class RainbowXylophoneGame
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_14_Xylophone";

    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    static int StaticLevelCount();
    static Core::KidBilingual GetStaticLevelTitle(int idx); // idx clamped
    static std::string GetStaticLevelThumb(int idx);        // idx clamped
    // A new, unmounted game on a fresh top-level node.
    static Core::IKidMiniGame* CreateGame();
};
} // namespace KidGameTavlo::Games::Xylophone
