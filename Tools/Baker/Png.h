// PNG files of the baker: RGBA pictures (atlases, reports) and 8-bit indexed pictures (the
// colouring pages, whose palette index is the region number). stb_image expands palettes
// to colours, so indexed files are read and written here with stb's zlib routines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace KidGameTavlo::Baker
{
void WritePng(const std::string& path, const Image& img);
void WritePngRgba8(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

struct IndexedImage
{
    int w = 0, h = 0;
    std::vector<uint8_t> index;                  // w * h bytes, rows from the top
    std::vector<std::array<uint8_t, 3>> palette; // up to 256 entries
};
// Reads a non-interlaced 8-bit palette PNG; throws BakeError naming the file otherwise.
IndexedImage ReadIndexedPng(const std::string& path);
void WriteIndexedPng(const std::string& path, const IndexedImage& img);
} // namespace KidGameTavlo::Baker
