// PNG in and out, on stb_image and stb_image_write. Used for sprites and textures (reading)
// and for screenshots (writing). Pixels are RGBA8, rows from the top, straight alpha.
//
// A file that is missing or does not decode logs one "[Render]" line and returns empty;
// callers fall back (an Image without a sprite draws a plain rectangle).
#pragma once

#include "Engine/Render/Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
struct PixelImage
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Decodes PNG bytes (checked by PreparePng first); empty on failure (logs, naming what).
// Only PNG: the other formats of the decoder library are not read (its PNM and HDR paths
// overrun their buffers on bad input).
PixelImage DecodeImage(const uint8_t* data, size_t size, const std::string& what);

// Checks the chunk structure of PNG bytes before they reach the decoder: the signature, an
// IHDR first with a size of 1 ... 16384 pixels a side, every chunk inside the data and an
// IEND. Returns the bytes to decode, with empty IDAT chunks left out (the decoder would copy
// them from a null buffer), or nullopt with *why set. Pure: safe on any thread.
std::optional<std::vector<uint8_t>> PreparePng(const uint8_t* data, size_t size, std::string* why);
PixelImage ReadPng(const std::string& path);
std::shared_ptr<Texture> LoadTexturePng(const std::string& path);
// Writes RGBA8 rows from the top; false (and one log line) on failure.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);
inline bool WritePng(const std::string& path, const PixelImage& image)
{
    return WritePng(path, image.rgba.data(), image.width, image.height);
}
// PNG bytes in memory (for tests and tools); empty on failure.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height);
} // namespace KidGameTavlo::Engine
