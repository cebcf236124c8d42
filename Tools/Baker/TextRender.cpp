// stb_truetype rendering (see TextRender.h). Texts here are keys and digits, so code points
// are decoded from UTF-8 without shaping.
#include "TextRender.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace KidGameTavlo::Baker
{
// Keeps the file's bytes beside the parsed info, because stbtt_fontinfo points into that buffer
// instead of copying it; data must stay alive and unmoved as long as info is used.
struct Font::Impl
{
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace
{
// Turns UTF-8 into code points. The lead byte gives the sequence length and its top bits, and each
// following byte adds six more: "é" is C3 A9, so 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 233,
// U+00E9.
std::vector<int> Decode(const std::string& s)
{
    std::vector<int> cps;
    for (size_t i = 0; i < s.size();)
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int cp = c, extra = 0;
        if (c >= 0xF0)
            cp = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            cp = c & 0x1F, extra = 1;
        ++i;
        // The bound on i ends a sequence cut short by the end of the string without reading past
        // it.
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        cps.push_back(cp);
    }
    return cps;
}
} // namespace

Font::Font(const std::string& path) : _impl(std::make_unique<Impl>())
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BakeError("cannot open font " + path + " (install fonts-noto-core and fonts-dejavu-core)");
    _impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!stbtt_InitFont(&_impl->info, _impl->data.data(), stbtt_GetFontOffsetForIndex(_impl->data.data(), 0)))
        throw BakeError(path + " is not a TrueType font");
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Font::~Font() = default;

// Sums advances and pair kerning exactly as Draw moves its pen, so centring there matches what is
// drawn. Empty text measures 0.
float Font::Measure(const std::string& text, float pixelHeight) const
{
    float scale = stbtt_ScaleForPixelHeight(&_impl->info, pixelHeight);
    float x = 0;
    std::vector<int> cps = Decode(text);
    for (size_t i = 0; i < cps.size(); ++i)
    {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&_impl->info, cps[i], &adv, &lsb);
        x += adv * scale;
        if (i + 1 < cps.size()) x += scale * stbtt_GetCodepointKernAdvance(&_impl->info, cps[i], cps[i + 1]);
    }
    return x;
}

void Font::Draw(Image& img, const std::string& text, float x, float baseline, float pixelHeight, Color color,
                bool centred) const
{
    float scale = stbtt_ScaleForPixelHeight(&_impl->info, pixelHeight);
    if (centred) x -= Measure(text, pixelHeight) * 0.5f;
    std::vector<int> cps = Decode(text);
    for (size_t i = 0; i < cps.size(); ++i)
    {
        // The fraction of x goes into the rasteriser and the whole part into ox: at x = 10.25 the
        // glyph is rendered shifted by 0.25 and placed from column 10.
        float fx = x - std::floor(x);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(&_impl->info, cps[i], scale, scale, fx, 0, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box: nothing is drawn, but the pen still advances below.
        if (gw > 0 && gh > 0)
        {
            std::vector<unsigned char> bmp(static_cast<size_t>(gw) * gh);
            stbtt_MakeCodepointBitmapSubpixel(&_impl->info, bmp.data(), gw, gh, gw, scale, scale, fx, 0,
                                              cps[i]);
            // y0 is relative to the baseline with y pointing down, so it is negative for the parts
            // above it.
            int ox = static_cast<int>(std::floor(x)) + x0, oy = static_cast<int>(std::lround(baseline)) + y0;
            for (int yy = 0; yy < gh; ++yy)
                for (int xx = 0; xx < gw; ++xx)
                    img.Blend(ox + xx, oy + yy, color, bmp[static_cast<size_t>(yy) * gw + xx] / 255.0f);
        }
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&_impl->info, cps[i], &adv, &lsb);
        x += adv * scale;
        if (i + 1 < cps.size()) x += scale * stbtt_GetCodepointKernAdvance(&_impl->info, cps[i], cps[i + 1]);
    }
}
} // namespace KidGameTavlo::Baker
