// Colouring page checks and baking (see ColoringPages.h).
#include "ColoringPages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace KidGameTavlo::Baker
{
namespace
{
// Radius of the largest disc inside region r: the greatest distance from one of its pixels
// to the nearest pixel that is not in it (the page's surroundings count as "not in it").
float RoomRadius(const IndexedImage& img, int r)
{
    // A one-pixel frame of "other" pixels is added around the page, so a region that touches the
    // page edge is measured to that edge as well. Without the frame its room would come out too
    // large.
    const int w = img.w + 2, h = img.h + 2;
    std::vector<uint8_t> other(static_cast<size_t>(w) * h, 1);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            other[static_cast<size_t>(y + 1) * w + (x + 1)] =
                img.index[static_cast<size_t>(y) * img.w + x] != r;
    // Distances run between pixel centres. In a vertical strip 17 pixels wide the middle column is
    // 8 pixels from either side column and 9 from the first pixel outside, so a long strip of that
    // width yields 9, which just meets kMinRegionRadius.
    std::vector<float> d = DistanceToSeeds(other, w, h);
    return *std::max_element(d.begin(), d.end());
}

// Counts the connected pieces of region r by flood fill, and gives 0 when r does not occur. Steps
// go only left, right, up and down, so two areas that touch just at a corner count as two pieces.
// The explicit stack keeps a large region from causing deep recursion.
int Components(const IndexedImage& img, int r)
{
    std::vector<uint8_t> seen(img.index.size(), 0);
    int count = 0;
    std::vector<size_t> stack;
    for (size_t i = 0; i < img.index.size(); ++i)
    {
        if (img.index[i] != r || seen[i]) continue;
        ++count;
        stack.push_back(i);
        seen[i] = 1;
        while (!stack.empty())
        {
            size_t p = stack.back();
            stack.pop_back();
            int x = static_cast<int>(p % img.w), y = static_cast<int>(p / img.w);
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k)
            {
                // The column test matters as much as the row test: without it, a step right from
                // the last column would land on the first pixel of the next row.
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= img.w || ny[k] >= img.h) continue;
                size_t q = static_cast<size_t>(ny[k]) * img.w + nx[k];
                if (!seen[q] && img.index[q] == r)
                {
                    // Marking on push rather than on pop means a pixel enters the stack at most
                    // once.
                    seen[q] = 1;
                    stack.push_back(q);
                }
            }
        }
    }
    return count;
}
} // namespace

std::vector<PageSpec> LoadPageList(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw BakeError("cannot open the colouring page list " + path);
    std::vector<PageSpec> pages;
    try
    {
        nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& p : doc.at("pages"))
        {
            PageSpec s;
            s.name = p.at("name").get<std::string>();
            s.regions = p.at("regions").get<int>();
            // "colors" may be left out, which gives an empty list. A missing "name" or "regions"
            // throws and ends up in the handler below.
            s.colors = p.value("colors", std::vector<int>());
            // Region numbers share one byte with the background (0) and the outline (255), which
            // leaves 1 to 254.
            if (s.regions < 1 || s.regions > 254)
                throw BakeError(path + ": page \"" + s.name + "\" must have 1 to 254 regions");
            pages.push_back(s);
        }
    }
    catch (const nlohmann::json::exception& e)
    {
        throw BakeError(path + ": " + e.what());
    }
    return pages;
}

void ValidatePage(const PageSpec& pageDef, const IndexedImage& img)
{
    std::string what = "colouring page \"" + pageDef.name + "\"";
    if (img.w != kPageWidth || img.h != kPageHeight)
        throw BakeError(what + " is " + std::to_string(img.w) + " x " + std::to_string(img.h) +
                        ", not 384 x 320");
    std::vector<int> count(256, 0);
    for (uint8_t v : img.index)
        ++count[v];
    if (!count[255]) throw BakeError(what + " has no outline (index 255)");
    if (!count[0]) throw BakeError(what + " has no background (index 0)");
    // With 3 regions, bytes 1, 2 and 3 must each occur and bytes 4 to 254 must not. This pass
    // comes before the shape checks, so Components below finds at least one piece for each region
    // it is given.
    for (int v = 1; v < 255; ++v)
    {
        if (v <= pageDef.regions && !count[v])
            throw BakeError(what + " has no region " + std::to_string(v) + " (it needs regions 1 to " +
                            std::to_string(pageDef.regions) + ")");
        if (v > pageDef.regions && count[v])
            throw BakeError(what + " uses index " + std::to_string(v) + " but has only " +
                            std::to_string(pageDef.regions) + " regions");
    }
    for (int r = 1; r <= pageDef.regions; ++r)
    {
        int parts = Components(img, r);
        if (parts != 1)
            throw BakeError(what + ": region " + std::to_string(r) + " falls apart into " +
                            std::to_string(parts) + " pieces; each region must be one connected area");
        float room = RoomRadius(img, r);
        if (room < kMinRegionRadius)
            throw BakeError(what + ": region " + std::to_string(r) +
                            " is too narrow for a finger (widest inner disc " + std::to_string(room) +
                            " px, needs " + std::to_string(kMinRegionRadius) + ")");
    }
}

std::vector<PageResult> BakeColoringPages(const std::string& pagesDir, const std::string& outDir)
{
    namespace fs = std::filesystem;
    std::vector<PageResult> results;
    fs::create_directories(outDir);
    for (const PageSpec& pageDef : LoadPageList(pagesDir + "/pages.json"))
    {
        IndexedImage img = ReadIndexedPng(pagesDir + "/" + pageDef.name + ".png");
        // Validation comes before the output file is opened, because opening truncates it. A
        // rejected page therefore leaves its earlier baked file untouched, while pages earlier in
        // the list have already been written.
        ValidatePage(pageDef, img);
        std::ofstream out(outDir + "/" + pageDef.name + ".bytes", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(img.index.data()),
                  static_cast<std::streamsize>(img.index.size()));
        // One test after the write also covers a failed open, since writing to a stream that did
        // not open leaves it in a failed state.
        if (!out) throw BakeError("cannot write " + outDir + "/" + pageDef.name + ".bytes");
        PageResult r;
        r.name = pageDef.name;
        r.regions = pageDef.regions;
        for (int k = 1; k <= pageDef.regions; ++k)
        {
            // Entry k - 1 of areas and roomRadius belongs to region k, because the background has
            // no entry.
            r.areas.push_back(static_cast<int>(std::count(img.index.begin(), img.index.end(), k)));
            r.roomRadius.push_back(RoomRadius(img, k));
        }
        results.push_back(r);
    }
    return results;
}
} // namespace KidGameTavlo::Baker
