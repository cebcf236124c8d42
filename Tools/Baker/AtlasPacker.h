// Packs the baked sprites into RGBA atlases (at most 2048 x 2048, 2 px of padding around
// each sprite with its edge pixels extruded so that filtering never bleeds in a neighbour)
// and writes Sprites/atlas_<n>.png and Sprites/sprites.json.
#pragma once

#include <string>
#include <vector>

#include "SpriteBaker.h"

namespace KidGameTavlo::Baker
{
struct AtlasStats
{
    int atlasCount = 0;
    long long usedPixels = 0, atlasPixels = 0;
};

AtlasStats WriteAtlases(const std::vector<BakedSprite>& sprites, const std::string& spritesDir);
} // namespace KidGameTavlo::Baker
