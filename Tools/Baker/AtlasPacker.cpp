// Atlas packing with stb_rect_pack (see AtlasPacker.h).
#include "AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <stb_rect_pack.h>

#include "Png.h"

namespace KidGameTavlo::Baker
{
namespace
{
// Limits both sides of a page. PackPage takes it as the height, while the width it gets can be
// smaller.
constexpr int kMaxSize = 2048;
// Added on all four sides, so a 60 x 30 sprite takes a 64 x 34 cell.
constexpr int kPad = 2;

// One atlas before painting. members and at run in parallel: at[m] is where sprites[members[m]]
// was placed.
struct Page
{
    int w = 0, h = 0;
    std::vector<size_t> members;
    std::vector<std::array<int, 2>> at; // top-left of each member's padded cell
};

// Packs `pending` into one page at most width x kMaxSize; the ones that do not fit go to `rest`.
Page PackPage(const std::vector<BakedSprite>& sprites, const std::vector<size_t>& pending, int width,
              std::vector<size_t>& rest)
{
    std::vector<stbrp_rect> rects(pending.size());
    for (size_t k = 0; k < pending.size(); ++k)
    {
        // The id carries the position in pending, so the loop over the results can find the sprite
        // again.
        rects[k].id = static_cast<int>(k);
        rects[k].w = sprites[pending[k]].image.w + 2 * kPad;
        rects[k].h = sprites[pending[k]].image.h + 2 * kPad;
    }
    // stb_rect_pack needs at least one node for each pixel of width, or it may round widths up to
    // save nodes. The context points into this vector, which must therefore outlive the packing
    // call.
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, kMaxSize, nodes.data(), width);
    stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
    Page page;
    // rest must not be the same vector as pending, which the loop below still reads.
    rest.clear();
    for (const stbrp_rect& r : rects)
    {
        size_t idx = pending[static_cast<size_t>(r.id)];
        if (r.was_packed)
        {
            page.members.push_back(idx);
            page.at.push_back({r.x, r.y});
            // The page shrinks to the far edges of the placed cells, so its size can be well under
            // the width that was offered.
            page.w = std::max(page.w, r.x + r.w);
            page.h = std::max(page.h, r.y + r.h);
        }
        else
            rest.push_back(idx);
    }
    // Sizes in multiples of 4.
    page.w = (page.w + 3) / 4 * 4;
    // For example 101 becomes 104, while 104 stays. As kMaxSize is itself a multiple of 4,
    // rounding cannot go past it.
    page.h = (page.h + 3) / 4 * 4;
    return page;
}

// Packs the sprites `pending` onto new pages, as many as they need. A group that fits one page
// gets the narrowest width (in steps of 4) whose page has the least area: a software
// rasteriser holds every uploaded atlas whole, empty corners included.
void PackGroup(const std::vector<BakedSprite>& sprites, std::vector<size_t> pending, std::vector<Page>& pages)
{
    // Each round makes one page, and what did not fit becomes the next round's input.
    while (!pending.empty())
    {
        std::vector<size_t> rest;
        Page page = PackPage(sprites, pending, kMaxSize, rest);
        // Without this check a sprite that never fits would keep the loop running for ever.
        if (page.members.empty()) throw BakeError("the atlas packer could not place any sprite");
        // Only a page that took everything still pending is narrowed; one that left sprites over
        // stays as packed at full width.
        if (rest.empty())
        {
            long long area = 0;
            int widest = 0;
            for (size_t idx : pending)
            {
                const Image& img = sprites[idx].image;
                area += static_cast<long long>(img.w + 2 * kPad) * (img.h + 2 * kPad);
                widest = std::max(widest, img.w + 2 * kPad);
            }
            // The search starts near the side of a square holding all padded cells: an area of
            // 93025 has the root 305, which gives 304. It never starts below the widest cell,
            // which could not be placed at all.
            int from = std::max(widest, static_cast<int>(std::sqrt(static_cast<double>(area))) / 4 * 4);
            for (int width = from; width < kMaxSize; width += 4)
            {
                std::vector<size_t> left;
                Page narrower = PackPage(sprites, pending, width, left);
                // Compares the trimmed sizes, not the widths offered. On equal areas the page
                // found earlier stays.
                if (left.empty() &&
                    static_cast<long long>(narrower.w) * narrower.h < static_cast<long long>(page.w) * page.h)
                    page = std::move(narrower);
            }
        }
        pages.push_back(std::move(page));
        pending = std::move(rest);
    }
}
} // namespace

// Checks the groups and sprite sizes first, then packs, paints all pages in memory, encodes them
// in parallel and writes the table last. Page numbers are positions in pages, and the file names,
// "groups" and each sprite's "atlas" all rely on them.
AtlasStats WriteAtlases(const std::vector<BakedSprite>& sprites, const std::string& spritesDir,
                        const std::vector<AtlasGroup>& groups)
{
    namespace fs = std::filesystem;
    fs::create_directories(spritesDir);
    // members[g]: the sprites of group g, members.back() the sprites of no group. A sprite that
    // several groups name is packed once in each (its first group's placement is its own, the
    // others are its "also" placements), so each group's screens draw from their own atlases.
    std::vector<std::vector<size_t>> members(groups.size() + 1);
    // Marks sprites that at least one group names, so that they are not packed again with the
    // rest.
    std::vector<bool> grouped(sprites.size(), false);
    for (size_t g = 0; g < groups.size(); ++g)
        for (const std::string& key : groups[g].keys)
        {
            auto it = std::find_if(sprites.begin(), sprites.end(),
                                   [&](const BakedSprite& s) { return s.key == key; });
            const std::string list = g == 0 ? "the first screen's list" : "an own-atlas list";
            if (it == sprites.end()) throw BakeError(list + " names \"" + key + "\", which is no sprite");
            const size_t i = static_cast<size_t>(it - sprites.begin());
            if (std::find(members[g].begin(), members[g].end(), i) != members[g].end())
                throw BakeError("the atlas group \"" + groups[g].name + "\" names \"" + key + "\" twice");
            members[g].push_back(i);
            grouped[i] = true;
        }
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        if (!grouped[i]) members.back().push_back(i);
        const Image& img = sprites[i].image;
        // The longest side that passes is 2044, as 2044 + 4 = 2048. Checking here names the
        // offending sprite before any packing starts.
        if (img.w + 2 * kPad > kMaxSize || img.h + 2 * kPad > kMaxSize)
            throw BakeError("sprite \"" + sprites[i].key + "\" is larger than an atlas (" +
                            std::to_string(img.w) + " x " + std::to_string(img.h) + ")");
    }
    std::vector<Page> pages;
    nlohmann::json groupPages = nlohmann::json::object();
    for (size_t g = 0; g < members.size(); ++g)
    {
        // PackGroup only appends, so this group's pages are the run from first to the end of
        // pages.
        const size_t first = pages.size();
        PackGroup(sprites, std::move(members[g]), pages);
        // The last list has no entry in groups, so reading a name for it would run past the end.
        if (g == groups.size()) break; // the rest belongs to no group
        nlohmann::json indices = nlohmann::json::array();
        for (size_t pi = first; pi < pages.size(); ++pi)
            indices.push_back(pi);
        groupPages[groups[g].name] = std::move(indices);
    }

    nlohmann::json doc;
    doc["version"] = 1;
    doc["atlases"] = nlohmann::json::array();
    doc["sprites"] = nlohmann::json::object();
    doc["groups"] = std::move(groupPages);
    AtlasStats stats;
    stats.atlasCount = static_cast<int>(pages.size());
    std::vector<std::vector<uint8_t>> pixels(pages.size());
    for (size_t pi = 0; pi < pages.size(); ++pi)
    {
        const Page& page = pages[pi];
        std::vector<uint8_t>& px = pixels[pi];
        // Starts fully transparent, so space that no cell covers stays clear.
        px.assign(static_cast<size_t>(page.w) * page.h * 4, 0);
        stats.atlasPixels += static_cast<long long>(page.w) * page.h;
        for (size_t m = 0; m < page.members.size(); ++m)
        {
            const BakedSprite& s = sprites[page.members[m]];
            std::vector<uint8_t> src = ToRgba8(s.image);
            // Steps from the cell's corner to the sprite's own pixels: a cell at (64, 0) gives
            // (66, 2). The rect written to the table is this inner one, without padding.
            int ox = page.at[m][0] + kPad, oy = page.at[m][1] + kPad;
            int w = s.image.w, h = s.image.h;
            stats.usedPixels += static_cast<long long>(w) * h;
            // Copy with the border extruded into the padding.
            for (int y = -kPad; y < h + kPad; ++y)
                for (int x = -kPad; x < w + kPad; ++x)
                {
                    // Positions outside the sprite read its nearest edge pixel: with w = 10, x =
                    // -2 and -1 read column 0, and x = 10 and 11 read column 9.
                    int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
                    const uint8_t* sp = &src[(static_cast<size_t>(sy) * w + sx) * 4];
                    uint8_t* dp = &px[(static_cast<size_t>(oy + y) * page.w + (ox + x)) * 4];
                    std::copy(sp, sp + 4, dp);
                }
            // Pages are visited in group order, so the first placement met is the first group's
            // and makes the full entry. Later ones add only atlas and rect, since pivot and border
            // do not change.
            if (doc["sprites"].contains(s.key))
            {
                doc["sprites"][s.key]["also"].push_back({{"atlas", pi}, {"rect", {ox, oy, w, h}}});
                continue;
            }
            nlohmann::json e;
            e["atlas"] = pi;
            e["rect"] = {ox, oy, w, h};
            e["pivot"] = {s.pivot.x, s.pivot.y};
            e["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
            doc["sprites"][s.key] = e;
        }
        doc["atlases"].push_back("atlas_" + std::to_string(pi) + ".png");
    }
    // Encoding is the slow part; the pages are independent.
    std::vector<std::thread> encoders;
    // Each thread writes only its own slot, so no lock is needed. The text is kept because an
    // exception leaving a thread would end the program.
    std::vector<std::string> errors(pages.size());
    for (size_t pi = 0; pi < pages.size(); ++pi)
        encoders.emplace_back(
            [&, pi]
            {
                try
                {
                    WritePngRgba8(spritesDir + "/atlas_" + std::to_string(pi) + ".png", pages[pi].w,
                                  pages[pi].h, pixels[pi]);
                }
                catch (const std::exception& e)
                {
                    errors[pi] = e.what();
                }
            });
    // All threads must be joined before anything throws: they use these locals by reference, and
    // destroying a joinable thread ends the program.
    for (auto& t : encoders)
        t.join();
    for (const auto& e : errors)
        if (!e.empty()) throw BakeError(e);
    // Remove atlases left over from an earlier bake with more pages.
    for (size_t pi = pages.size();; ++pi)
    {
        // Counts up from the first unused number and stops at the first gap: after five pages
        // before and three now, atlas_3 and atlas_4 go.
        fs::path stale = fs::path(spritesDir) / ("atlas_" + std::to_string(pi) + ".png");
        if (!fs::exists(stale)) break;
        fs::remove(stale);
    }
    // Written after the PNGs, so a failed encode throws before the table is touched.
    std::ofstream out(spritesDir + "/sprites.json", std::ios::trunc);
    out << doc.dump(1) << "\n";
    if (!out) throw BakeError("cannot write " + spritesDir + "/sprites.json");
    return stats;
}
} // namespace KidGameTavlo::Baker
