// Packs the baked sprites into RGBA atlases (at most 2048 x 2048, 2 px of padding around
// each sprite with its edge pixels extruded so that filtering never bleeds in a neighbour)
// and writes Sprites/atlas_<n>.png and Sprites/sprites.json.
//
// The manifest's atlas groups (AtlasGroupKeys: first the "firstScreen" list, what the game's
// first screen draws, then each group of "ownAtlases", pictures that show together later,
// such as the main menu's second page or one game's pictures) are packed in that order, each
// on atlases of its own, and the rest after them. sprites.json's "groups" names the atlases of
// each group by its index in "atlases" ({"firstScreen": [0], "04_Game": [5, 6], ...}). The first screen then
// decodes and uploads one small atlas instead of parts of several large ones (with a software rasteriser
// every uploaded atlas is also held in memory), and the later pictures decode when first needed. A sprite
// several groups name is packed once for each: its entry in sprites.json is its first group's placement, and
// "also": [{"atlas", "rect"}, ...] lists the others (Resources draws it from the one on an
// atlas the screen holds). A key of a list that no sprite has, or a key named twice by one
// group, stops the bake.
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
                        const std::vector<AtlasGroup>& groups = {});
} // namespace KidGameTavlo::Baker
