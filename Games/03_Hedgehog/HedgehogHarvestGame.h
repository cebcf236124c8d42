// Hedgehog Harvest (game 03): the child slides the hedgehog to catch the treats.
//
// The static level table below is what the game catalog and the level grid read without
// creating the game: each row's titles (Vietnamese first) and the sprite key that pictures
// the level (the first slot's item key). Until the game's own screen lands, CreateGame makes the shell's
// stand-in game (Core/KidPlaceholderGame.h) on the node "Game_03_Hedgehog".
#pragma once

#include "Core/IKidMiniGame.h"
#include "Core/KidLanguage.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Games::Hedgehog
{
// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    // Sprite key that pictures the level in the level grid.
    std::string thumbKey;
};

class HedgehogHarvestGame
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_03_Hedgehog";

    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    static int StaticLevelCount();
    static Core::KidBilingual GetStaticLevelTitle(int idx); // idx clamped
    static std::string GetStaticLevelThumb(int idx);        // idx clamped
    // A new, unmounted game on a fresh top-level node.
    static Core::IKidMiniGame* CreateGame();
};
} // namespace KidGameTavlo::Games::Hedgehog
