// Bubble Pop (game 15): bubbles carrying small pictures rise through a sky panel; the child
// taps the ones that carry the picture shown in the badge at the top left. Decoys play the
// gentle "wrong" sound and shrink a little. The last level has no target picture: every
// bubble counts.
//
// The shell creates the game on the node "Game_15_BubblePop" and mounts it into the chrome's
// play stage. The static level table and queries below are what the game catalog and the
// level grid read without creating the game.
#pragma once

#include "Core/KidLanguage.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Games::BubblePop
{
// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    // Sprite key of the picture to pop; empty: every bubble is a target.
    std::string targetKey;
    // Pictures of the decoys (and of all bubbles when targetKey is empty).
    std::vector<std::string> decoyKeys;
    // Correct pops that finish the level.
    int targetPops = 0;
    // Base rise speed, canvas units per second.
    float floatSpeed = 0;
};

class BubblePopGame
{
public:
    // --- Static level table and the queries the catalog binds ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    static int StaticLevelCount();
    static Core::KidBilingual GetStaticLevelTitle(int idx); // idx clamped
    static std::string GetStaticLevelThumb(int idx); // clamped row's target, or "bubble"
};
} // namespace KidGameTavlo::Games::BubblePop
