// tavlo_icons: the desktop icons, made from the mascot sprite the baker already made.
//
//   tavlo_icons <Resources folder> <sprite key> <icon name> <output folder>
//
// Writes <output>/hicolor/<N>x<N>/apps/<icon name>.png for N = 16, 24, 32, 48, 64, 128, 256,
// 512: the sprite (cut from its atlas by the sprite table) on a rounded square of sky blue
// fading to the meadow's green, as the main menu looks. Deterministic: the same resources
// give the same bytes. Exit status 1, with one line on stderr, when the table, the atlas or
// the sprite is missing.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Rgba
{
    std::vector<unsigned char> px;
    int w = 0, h = 0;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "tavlo_icons: %s\n", message.c_str());
    return 1;
}

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The backdrop at size n: a rounded square (corner 22 %), sky at the top, meadow at the foot.
Rgba Backdrop(int n)
{
    Rgba out{std::vector<unsigned char>(static_cast<size_t>(n) * n * 4), n, n};
    const float r = 0.22f * n, half = 0.5f * n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const float px = x + 0.5f - half, py = y + 0.5f - half;
            const float qx = std::max(std::fabs(px) - (half - r), 0.0f),
                        qy = std::max(std::fabs(py) - (half - r), 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - r; // < 0 inside
            const float alpha = 1 - Smooth(-0.75f, 0.75f, d);
            const float t = (y + 0.5f) / n; // 0 top, 1 bottom
            const float meadow = Smooth(0.78f, 0.8f + 1.5f / n, t);
            const float sky[3] = {0.86f - 0.1f * t, 0.96f - 0.04f * t, 1.0f};
            const float grass[3] = {0.74f, 0.92f, 0.68f};
            unsigned char* p = &out.px[(static_cast<size_t>(y) * n + x) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(
                    std::lround(255 * (sky[c] * (1 - meadow) + grass[c] * meadow)));
            p[3] = static_cast<unsigned char>(std::lround(255 * alpha));
        }
    return out;
}

// src over dst (both straight alpha), src placed at (ox, oy).
void Over(Rgba& dst, const Rgba& src, int ox, int oy)
{
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
        {
            const int dx = x + ox, dy = y + oy;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const unsigned char* s = &src.px[(static_cast<size_t>(y) * src.w + x) * 4];
            unsigned char* d = &dst.px[(static_cast<size_t>(dy) * dst.w + dx) * 4];
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c)
            {
                const float v = oa > 0 ? (s[c] * sa + d[c] * da * (1 - sa)) / oa : 0;
                d[c] = static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 255.0f)));
            }
            d[3] = static_cast<unsigned char>(std::lround(255 * oa));
        }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return Fail("usage: tavlo_icons <Resources folder> <sprite key> <icon name> <output folder>");
    const fs::path resources = argv[1], out = argv[4];
    const std::string key = argv[2], name = argv[3];

    std::ifstream tableFile(resources / "Sprites" / "sprites.json");
    if (!tableFile) return Fail("no sprite table in " + (resources / "Sprites").string());
    const nlohmann::json table = nlohmann::json::parse(tableFile, nullptr, false);
    if (table.is_discarded() || !table.contains("sprites") || !table["sprites"].contains(key))
        return Fail("no sprite \"" + key + "\" in the sprite table");
    const auto& sprite = table["sprites"][key];
    const int atlasIndex = sprite.value("atlas", -1);
    const auto rect = sprite.value("rect", std::vector<int>{});
    if (atlasIndex < 0 || atlasIndex >= static_cast<int>(table["atlases"].size()) || rect.size() != 4)
        return Fail("sprite \"" + key + "\" has no atlas rectangle");
    const fs::path atlasPath = resources / "Sprites" / table["atlases"][atlasIndex].get<std::string>();
    int aw = 0, ah = 0, channels = 0;
    unsigned char* atlas = stbi_load(atlasPath.c_str(), &aw, &ah, &channels, 4);
    if (!atlas) return Fail("cannot read " + atlasPath.string());
    const int sx = rect[0], sy = rect[1], sw = rect[2], sh = rect[3];
    if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > aw || sy + sh > ah)
    {
        stbi_image_free(atlas);
        return Fail("sprite \"" + key + "\" lies outside its atlas");
    }
    // The table counts rows from the top of the atlas image, as the PNG stores them.
    Rgba picture{std::vector<unsigned char>(static_cast<size_t>(sw) * sh * 4), sw, sh};
    for (int y = 0; y < sh; ++y)
        std::copy_n(atlas + (static_cast<size_t>(sy + y) * aw + sx) * 4, static_cast<size_t>(sw) * 4,
                    &picture.px[static_cast<size_t>(y) * sw * 4]);
    stbi_image_free(atlas);

    for (int n : {16, 24, 32, 48, 64, 128, 256, 512})
    {
        Rgba icon = Backdrop(n);
        const int side = std::max(1, static_cast<int>(std::lround(n * 0.84)));
        Rgba scaled{std::vector<unsigned char>(static_cast<size_t>(side) * side * 4), side, side};
        stbir_resize_uint8_srgb(picture.px.data(), sw, sh, 0, scaled.px.data(), side, side, 0, 4, 3, 0);
        Over(icon, scaled, (n - side) / 2, (n - side) / 2);
        const fs::path dir = out / "hicolor" / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        const fs::path file = dir / (name + ".png");
        if (!stbi_write_png(file.c_str(), n, n, 4, icon.px.data(), n * 4))
            return Fail("cannot write " + file.string());
    }
    return 0;
}
