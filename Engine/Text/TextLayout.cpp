#include "Engine/Text/TextLayout.h"

#include "Engine/Base/Log.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Engine/Text/Utf8.h"

#include <cmath>

namespace KidGameTavlo::Engine
{
namespace
{
struct Line
{
    size_t begin = 0, end = 0; // code point range, end exclusive, trailing spaces excluded
    float width = 0;           // pixels
};

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// The glyph before the current one, for kerning, held by value: the next GetGlyph may start
// the atlas over, which empties the glyph table every reference from GetGlyph points into.
class PreviousGlyph
{
public:
    // Kerning between the previous glyph (if any) and g, then g becomes the previous one.
    float KernThenTake(TrueTypeFont& font, const TrueTypeFont::Glyph& g, int px)
    {
        const float kern = _set ? font.Kerning(_glyph, g, px) : 0;
        _glyph = g;
        _set = true;
        return kern;
    }

private:
    TrueTypeFont::Glyph _glyph;
    bool _set = false;
};

// Width in pixels of cps[begin, end) with kerning.
float MeasureRun(TrueTypeFont& font, const std::vector<char32_t>& cps, size_t begin, size_t end,
                 FontStyle style, int px)
{
    float w = 0;
    PreviousGlyph prev;
    for (size_t i = begin; i < end; ++i)
    {
        const auto& g = font.GetGlyph(cps[i], style, px);
        w += prev.KernThenTake(font, g, px);
        w += g.advance;
    }
    return w;
}

void BreakLines(TrueTypeFont& font, const std::vector<char32_t>& cps, const TextLayoutSettings& s, int px,
                std::vector<Line>& lines)
{
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.rect.width > 0;
    float maxWidth = s.rect.width * s.scale + 0.5f; // a half-pixel of grace for rounding
    size_t start = 0;
    while (start <= cps.size())
    {
        size_t hardEnd = start;
        while (hardEnd < cps.size() && cps[hardEnd] != U'\n')
            ++hardEnd;
        // Lay out [start, hardEnd) as one paragraph, wrapping where needed.
        size_t lineStart = start;
        while (true)
        {
            float pen = 0;
            size_t lastBreak = SIZE_MAX; // index of the space where the line can break
            size_t i = lineStart;
            PreviousGlyph prev;
            for (; i < hardEnd; ++i)
            {
                const auto& g = font.GetGlyph(cps[i], s.style, px);
                float next = pen + prev.KernThenTake(font, g, px) + g.advance;
                if (wrap && !IsSpace(cps[i]) && next > maxWidth && i > lineStart) break;
                if (IsSpace(cps[i])) lastBreak = i;
                pen = next;
            }
            if (i >= hardEnd)
            {
                size_t e = hardEnd;
                while (e > lineStart && IsSpace(cps[e - 1]))
                    --e;
                lines.push_back({lineStart, e, MeasureRun(font, cps, lineStart, e, s.style, px)});
                break;
            }
            // Break at the last space if there was one after some text, else mid-word.
            size_t end = i, nextStart = i;
            if (lastBreak != SIZE_MAX && lastBreak > lineStart)
            {
                end = lastBreak;
                nextStart = lastBreak;
            }
            while (end > lineStart && IsSpace(cps[end - 1]))
                --end;
            while (nextStart < hardEnd && IsSpace(cps[nextStart]))
                ++nextStart;
            lines.push_back({lineStart, end, MeasureRun(font, cps, lineStart, end, s.style, px)});
            lineStart = nextStart;
            if (lineStart >= hardEnd) break;
        }
        start = hardEnd + 1;
    }
}
} // namespace

int TextPixelSize(int fontSize, float scale)
{
    // Font size 14 at scale 1.5 gives 21 pixels. A scale of zero or less counts as 1, and the
    // result is never below 1.
    int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * (scale > 0 ? scale : 1)));
    return px < 1 ? 1 : px;
}

void LayoutText(std::string_view utf8, const TextLayoutSettings& s, TextLayoutResult& out)
{
    out.glyphs.clear();
    out.lineCount = 0;
    out.width = out.height = 0;
    if (!s.font || !s.font->HasFaces() || s.fontSize <= 0) return;
    TrueTypeFont& font = *s.font;
    float scale = s.scale > 0 ? s.scale : 1;
    int px = TextPixelSize(s.fontSize, scale);
    std::vector<char32_t> cps = DecodeUtf8(utf8);
    for (auto& c : cps)
    {
        if (c == U'\r') c = U' ';
        // Without a shaper, combining marks land beside their letter: texts must be NFC.
        static bool warned = false;
        if (c >= 0x300 && c <= 0x36F && !warned)
        {
            warned = true;
            LogWarning("Text", "text with combining marks (not NFC), marks may sit wrong: \"" +
                                   std::string(utf8) + "\"");
        }
    }
    std::vector<Line> lines;
    if (!cps.empty()) BreakLines(font, cps, s, px, lines);

    auto metrics = font.LineMetrics(s.style, px);
    float lineHeight = std::round(metrics.LineHeight() * s.lineSpacing);
    float fullHeight =
        lines.empty() ? 0 : metrics.LineHeight() + lineHeight * static_cast<float>(lines.size() - 1);
    out.lineCount = static_cast<int>(lines.size());
    out.height = fullHeight / scale;
    for (auto& l : lines)
        out.width = std::max(out.width, l.width / scale);

    size_t visible = lines.size();
    float rectHeight = s.rect.height * scale;
    if (s.verticalOverflow == VerticalWrapMode::Truncate && visible > 1)
    {
        // Keep lines while their bottom stays inside the rectangle (first line always).
        size_t fit = 1;
        while (fit < visible &&
               metrics.LineHeight() + lineHeight * static_cast<float>(fit) <= rectHeight + 0.5f)
            ++fit;
        visible = fit;
    }
    float blockHeight =
        visible == 0 ? 0 : metrics.LineHeight() + lineHeight * static_cast<float>(visible - 1);

    // Work in pixels relative to the rectangle's bottom-left corner.
    float rectW = s.rect.width * scale;
    int a = static_cast<int>(s.alignment);
    int column = a % 3, row = a / 3; // column: left/centre/right; row: upper/middle/lower
    float top;
    if (row == 0)
        top = rectHeight;
    else if (row == 1)
        top = (rectHeight + blockHeight) * 0.5f;
    else
        top = blockHeight;
    top = std::round(top);

    // Emitting can rasterise (and so grow or restart the atlas); if the atlas changed
    // under us, emit again against the new one.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        out.glyphs.clear();
        uint64_t generation = font.AtlasGeneration();
        const auto& atlas = *font.Atlas();
        float invW = 1.0f / static_cast<float>(atlas.Width());
        float invH = 1.0f / static_cast<float>(atlas.Height());
        for (size_t li = 0; li < visible; ++li)
        {
            const Line& line = lines[li];
            float baseline =
                top - metrics.ascent - metrics.lineGap * 0.5f - lineHeight * static_cast<float>(li);
            baseline = std::round(baseline);
            float x = column == 0 ? 0 : (column == 1 ? (rectW - line.width) * 0.5f : rectW - line.width);
            x = std::round(x);
            PreviousGlyph prev;
            for (size_t i = line.begin; i < line.end; ++i)
            {
                const auto& g = font.GetGlyph(cps[i], s.style, px);
                x += prev.KernThenTake(font, g, px);
                if (g.width > 0 && g.height > 0)
                {
                    float gx = std::round(x) + static_cast<float>(g.boxX);
                    float gy = baseline + static_cast<float>(g.boxY);
                    LaidGlyph lg;
                    lg.quad = {s.rect.x + gx / scale, s.rect.y + gy / scale,
                               static_cast<float>(g.width) / scale, static_cast<float>(g.height) / scale};
                    // Atlas rows run from the top; uv origin is bottom-left.
                    float u0 = static_cast<float>(g.atlasX) * invW;
                    float u1 = static_cast<float>(g.atlasX + g.width) * invW;
                    float v1 = 1.0f - static_cast<float>(g.atlasY) * invH;
                    float v0 = 1.0f - static_cast<float>(g.atlasY + g.height) * invH;
                    lg.uv = {u0, v0, u1 - u0, v1 - v0};
                    out.glyphs.push_back(lg);
                }
                x += g.advance;
            }
        }
        if (generation == font.AtlasGeneration()) break;
    }
}
} // namespace KidGameTavlo::Engine
