// Packs the baked sprites into RGBA atlases (at most 2048 x 2048, 2 px of padding around
// each sprite with its edge pixels extruded so that filtering never bleeds in a neighbour)
// and writes Sprites/atlas_<n>.png and Sprites/sprites.json.
//
// The sprites named in firstScreen (the manifest's "firstScreen" list: what the game's first
// screen draws) are packed first, on atlases of their own, and the rest after them. The
// first screen then decodes and uploads one small atlas instead of parts of several large
// ones (with a software rasteriser every uploaded atlas is also held in memory). A key of
// the list that no sprite has stops the bake.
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

AtlasStats WriteAtlases(const std::vector<BakedSprite>& sprites, const std::string& spritesDir,
                        const std::vector<std::string>& firstScreen = {});
} // namespace KidGameTavlo::Baker
