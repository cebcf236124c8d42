// Colouring page maps: authored as indexed PNGs in Content/ColoringPages (palette index =
// region byte: 0 background, 255 outline, 1 ... K the regions), baked to the raw maps the
// colouring game reads: 384 x 320 bytes, row-major, top row first.
//
// Content/ColoringPages/pages.json lists each page with its region count K. A page is
// accepted only when every region 1 ... K exists, no other byte appears, each region is one
// connected area (4-neighbourhood), and each region has room for a fingertip: a disc of
// kMinRegionRadius pixels that lies wholly inside it.
#pragma once

#include <string>
#include <vector>

#include "Png.h"

namespace KidGameTavlo::Baker
{
constexpr int kPageWidth = 384, kPageHeight = 320;
constexpr float kMinRegionRadius = 9.0f;

struct PageSpec
{
    std::string name;
    int regions = 0;
    std::vector<int> colors; // crayon index of each region (for the example palette)
};

std::vector<PageSpec> LoadPageList(const std::string& path);

// Throws BakeError naming the page and the fault.
void ValidatePage(const PageSpec& pageDef, const IndexedImage& img);

struct PageResult
{
    std::string name;
    int regions = 0;
    std::vector<int> areas;        // pixels per region
    std::vector<float> roomRadius; // largest inscribed disc per region
};

// Reads, checks and writes every page; returns what the report lists.
std::vector<PageResult> BakeColoringPages(const std::string& pagesDir, const std::string& outDir);
} // namespace KidGameTavlo::Baker
