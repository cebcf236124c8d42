// ETC2 copies of the sprite atlases, for a device whose GPU takes ETC2 (RGBA8 with EAC
// alpha: one byte a pixel): Sprites/atlas_<n>.etc2 beside each PNG, premultiplied as the game
// holds atlases, in the form the game's resource loader reads under the PNG's name: "TVETC21\0",
// width and height (u32, little-endian), then the blocks. Run by hand
// (tavlo_baker --etc2-atlases SPRITES_DIR): it prints, for each atlas, its bytes, the time
// the encoder took and how far the decoded blocks are from the pixels.
#pragma once

#include <string>
#include <vector>

namespace KidGameTavlo::Baker
{
struct Etc2AtlasStats
{
    std::string file;
    int width = 0, height = 0;
    size_t pngBytes = 0, etc2Bytes = 0;
    double fastSeconds = 0, thoroughSeconds = 0; // encoding, one thread
    double meanDifference = 0;                   // per colour or alpha channel, of 255
    int maxDifference = 0;
    double psnr = 0; // dB, over the four channels
};

// For every atlas sprites.json in spritesDir names; written with the thorough search. Throws
// BakeError on an unreadable atlas or a file it cannot write.
std::vector<Etc2AtlasStats> WriteAtlasEtc2s(const std::string& spritesDir);
// Premultiplies straight-alpha RGBA8 in place, rounded as the game does it.
void PremultiplyRgba(std::vector<unsigned char>& rgba);
} // namespace KidGameTavlo::Baker
