// Contact sheet rendering (see ContactSheet.h).
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "Png.h"
#include "TextRender.h"

namespace KidGameTavlo::Baker
{
void WriteContactSheet(const std::vector<BakedSprite>& sprites, const Font& font, const std::string& path)
{
    constexpr int cellW = 176, cellH = 200, pic = 156, cols = 11, labelPx = 13;
    // Rounds up to whole rows: 11 sprites give (11 + 10) / 11 = 1 row, 12 give 2. An empty list
    // gives 0, which the next line raises to 1 so that the sheet still has a height.
    int rows = static_cast<int>((sprites.size() + cols - 1) / cols);
    Image sheet(cols * cellW, std::max(1, rows) * cellH);
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheet.w; ++x)
            sheet.Blend(x, y, {0.97f, 0.97f, 0.98f, 1}, 1);
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        const BakedSprite& s = sprites[i];
        int cx = static_cast<int>(i % cols) * cellW, cy = static_cast<int>(i / cols) * cellH;
        int px0 = cx + (cellW - pic) / 2, py0 = cy + 8;
        // Checkerboard shows transparency (white sprites stay visible on it).
        for (int y = 0; y < pic; ++y)
            for (int x = 0; x < pic; ++x)
            {
                bool dark = ((x / 12) + (y / 12)) % 2;
                sheet.Blend(px0 + x, py0 + y,
                            dark ? Color{0.72f, 0.74f, 0.8f, 1} : Color{0.84f, 0.86f, 0.9f, 1}, 1);
            }
        // The smaller ratio makes the whole sprite fit the square, and small sprites are enlarged
        // too. A 312 x 156 sprite gets min(0.5, 1) = 0.5 and is drawn 156 x 78.
        float scale = std::min(static_cast<float>(pic) / s.image.w, static_cast<float>(pic) / s.image.h);
        Placement p;
        p.centre = {px0 + pic * 0.5f, py0 + pic * 0.5f};
        p.height = s.image.h * scale;
        DrawImage(sheet, s.image, p);
        if (s.border[0] || s.border[1] || s.border[2] || s.border[3])
        {
            float x0 = p.centre.x - s.image.w * scale * 0.5f, y0 = p.centre.y - s.image.h * scale * 0.5f;
            float x1 = x0 + s.image.w * scale, y1 = y0 + s.image.h * scale;
            Color mark{1, 0, 0.6f, 0.9f};
            // The border order is left, bottom, right, top, in source pixels, so the values need
            // the same scale as the picture. If just one border is set, all four lines are still
            // drawn, and those with a zero border fall on the picture's edge.
            float lx = x0 + s.border[0] * scale, rx = x1 - s.border[2] * scale;
            float ty = y0 + s.border[3] * scale, by = y1 - s.border[1] * scale;
            for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            {
                sheet.Blend(static_cast<int>(lx), y, mark, 1);
                sheet.Blend(static_cast<int>(rx), y, mark, 1);
            }
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
            {
                sheet.Blend(x, static_cast<int>(ty), mark, 1);
                sheet.Blend(x, static_cast<int>(by), mark, 1);
            }
        }
        std::string label = s.key;
        float px = labelPx;
        // Long keys shrink in half-pixel steps until they fit the cell with 3 pixels to spare on
        // each side. The loop stops at 9 pixels to keep the text legible, so a very long key can
        // still run past its cell.
        while (font.Measure(label, px) > cellW - 6 && px > 9)
            px -= 0.5f;
        font.Draw(sheet, label, cx + cellW * 0.5f, static_cast<float>(cy + pic + 26), px,
                  {0.15f, 0.15f, 0.2f, 1}, true);
        // These are the sprite's own dimensions, not the scaled size shown above them.
        std::string dims = std::to_string(s.image.w) + " x " + std::to_string(s.image.h);
        font.Draw(sheet, dims, cx + cellW * 0.5f, static_cast<float>(cy + pic + 40), 11,
                  {0.45f, 0.45f, 0.5f, 1}, true);
    }
    WritePng(path, sheet);
}
} // namespace KidGameTavlo::Baker
