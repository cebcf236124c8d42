// WebP copies of the sprite atlases, for the browser build: where one is smaller than its PNG,
// Sprites/atlas_<n>.webp is written beside it (lossy at quality 90 with lossless alpha and
// sharp colour subsampling: the menu's 598 kB atlas becomes about 106 kB). The page decodes it
// with the browser's own decoder; the desktop keeps reading the PNG.
#pragma once

#include <string>
#include <vector>

namespace KidGameTavlo::Baker
{
struct WebpStats
{
    int written = 0;
    size_t pngBytes = 0, webpBytes = 0; // of the atlases written as WebP
};

// For every atlas sprites.json in spritesDir names; a stale WebP of an atlas now kept as PNG
// only is removed. Throws BakeError on an unreadable atlas or a failed encode.
WebpStats WriteAtlasWebps(const std::string& spritesDir);
// The atlas PNGs sprites.json in spritesDir names, as paths; throws BakeError without a table.
std::vector<std::string> AtlasPngs(const std::string& spritesDir);
} // namespace KidGameTavlo::Baker
