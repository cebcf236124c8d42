// Atlas packing with stb_rect_pack (see AtlasPacker.h).
#include "AtlasPacker.h"

#include <algorithm>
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
constexpr int kMaxSize = 2048;
constexpr int kPad = 2;

struct Page
{
    int w = 0, h = 0;
    std::vector<size_t> members;
    std::vector<std::array<int, 2>> at; // top-left of each member's padded cell
};

// Packs the sprites `pending` onto new pages, as many as they need.
void PackGroup(const std::vector<BakedSprite>& sprites, std::vector<size_t> pending, std::vector<Page>& pages)
{
    while (!pending.empty())
    {
        std::vector<stbrp_rect> rects(pending.size());
        for (size_t k = 0; k < pending.size(); ++k)
        {
            rects[k].id = static_cast<int>(k);
            rects[k].w = sprites[pending[k]].image.w + 2 * kPad;
            rects[k].h = sprites[pending[k]].image.h + 2 * kPad;
        }
        std::vector<stbrp_node> nodes(kMaxSize);
        stbrp_context ctx;
        stbrp_init_target(&ctx, kMaxSize, kMaxSize, nodes.data(), kMaxSize);
        stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
        Page page;
        std::vector<size_t> rest;
        for (const stbrp_rect& r : rects)
        {
            size_t idx = pending[static_cast<size_t>(r.id)];
            if (r.was_packed)
            {
                page.members.push_back(idx);
                page.at.push_back({r.x, r.y});
                page.w = std::max(page.w, r.x + r.w);
                page.h = std::max(page.h, r.y + r.h);
            }
            else
                rest.push_back(idx);
        }
        if (page.members.empty()) throw BakeError("the atlas packer could not place any sprite");
        // Keep sprite order stable inside the page so the JSON and pixels are reproducible.
        page.w = (page.w + 3) / 4 * 4;
        page.h = (page.h + 3) / 4 * 4;
        pages.push_back(std::move(page));
        pending = std::move(rest);
    }
}
} // namespace

AtlasStats WriteAtlases(const std::vector<BakedSprite>& sprites, const std::string& spritesDir,
                        const std::vector<std::string>& firstScreen)
{
    namespace fs = std::filesystem;
    fs::create_directories(spritesDir);
    std::vector<bool> first(sprites.size(), false);
    for (const std::string& key : firstScreen)
    {
        auto it =
            std::find_if(sprites.begin(), sprites.end(), [&](const BakedSprite& s) { return s.key == key; });
        if (it == sprites.end())
            throw BakeError("the first screen's list names \"" + key + "\", which is no sprite");
        first[static_cast<size_t>(it - sprites.begin())] = true;
    }
    std::vector<size_t> firstGroup, rest;
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        (first[i] ? firstGroup : rest).push_back(i);
        const Image& img = sprites[i].image;
        if (img.w + 2 * kPad > kMaxSize || img.h + 2 * kPad > kMaxSize)
            throw BakeError("sprite \"" + sprites[i].key + "\" is larger than an atlas (" +
                            std::to_string(img.w) + " x " + std::to_string(img.h) + ")");
    }
    std::vector<Page> pages;
    PackGroup(sprites, std::move(firstGroup), pages);
    PackGroup(sprites, std::move(rest), pages);

    nlohmann::json doc;
    doc["version"] = 1;
    doc["atlases"] = nlohmann::json::array();
    doc["sprites"] = nlohmann::json::object();
    AtlasStats stats;
    stats.atlasCount = static_cast<int>(pages.size());
    std::vector<std::vector<uint8_t>> pixels(pages.size());
    for (size_t pi = 0; pi < pages.size(); ++pi)
    {
        const Page& page = pages[pi];
        std::vector<uint8_t>& px = pixels[pi];
        px.assign(static_cast<size_t>(page.w) * page.h * 4, 0);
        stats.atlasPixels += static_cast<long long>(page.w) * page.h;
        for (size_t m = 0; m < page.members.size(); ++m)
        {
            const BakedSprite& s = sprites[page.members[m]];
            std::vector<uint8_t> src = ToRgba8(s.image);
            int ox = page.at[m][0] + kPad, oy = page.at[m][1] + kPad;
            int w = s.image.w, h = s.image.h;
            stats.usedPixels += static_cast<long long>(w) * h;
            // Copy with the border extruded into the padding.
            for (int y = -kPad; y < h + kPad; ++y)
                for (int x = -kPad; x < w + kPad; ++x)
                {
                    int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
                    const uint8_t* sp = &src[(static_cast<size_t>(sy) * w + sx) * 4];
                    uint8_t* dp = &px[(static_cast<size_t>(oy + y) * page.w + (ox + x)) * 4];
                    std::copy(sp, sp + 4, dp);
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
    for (auto& t : encoders)
        t.join();
    for (const auto& e : errors)
        if (!e.empty()) throw BakeError(e);
    // Remove atlases left over from an earlier bake with more pages.
    for (size_t pi = pages.size();; ++pi)
    {
        fs::path stale = fs::path(spritesDir) / ("atlas_" + std::to_string(pi) + ".png");
        if (!fs::exists(stale)) break;
        fs::remove(stale);
    }
    std::ofstream out(spritesDir + "/sprites.json", std::ios::trunc);
    out << doc.dump(1) << "\n";
    if (!out) throw BakeError("cannot write " + spritesDir + "/sprites.json");
    return stats;
}
} // namespace KidGameTavlo::Baker
