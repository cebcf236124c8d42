// Colour Baskets (game 04): two or three coloured baskets stand in the lower half of the
// screen, a shelf of everyday things in the upper half. The child drags each picture into
// the basket of its colour; a right drop makes the picture vanish with a rising chime, any
// other drop sends it home to the shelf. The level is won when the shelf is empty.
//
// The shell creates the game on the node "Game_04_ColorSort" and mounts it into the chrome's
// play stage. The static level table and queries below are what the game catalog and the
// level grid read without creating the game.
#pragma once

#include "Core/KidLanguage.h"

#include "Engine/Math/Math.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Games::ColorSort
{
// One basket of a level.
struct BasketDef
{
    // Key of the colour; the pictures that belong here carry the same key.
    std::string colorId;
    std::string vi; // colour name
    std::string en;
    Engine::Color color;
    // Sprite keys of the pictures that go into this basket.
    std::vector<std::string> itemKeys;
};

// One row of the level table: title and baskets, left to right.
struct LevelSpec
{
    std::string vi;
    std::string en;
    std::vector<BasketDef> baskets;
};

class ColorBasketSortGame
{
public:
    // --- Static level table and the queries the catalog binds ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    static int StaticLevelCount();
    static Core::KidBilingual GetStaticLevelTitle(int idx); // idx clamped
    // The first picture of the first basket of the clamped row.
    static std::string GetStaticLevelThumb(int idx);
};
} // namespace KidGameTavlo::Games::ColorSort
