// The meshes of Image, RawImage and Text, in the node's local space.
//
// Image, simple:   one quad over the rectangle with the sprite's uv rectangle; with
//                  preserveAspect the quad shrinks to the sprite's aspect ratio, placed
//                  inside the rectangle by its pivot (pivot 0.5 centres it).
// Image, sliced:   nine quads. The borders keep their size (border / pixelsPerUnitMultiplier
//                  canvas units) while the middle stretches; when the rectangle is smaller
//                  than the two borders together, both shrink by the same factor.
//                  fillCenter off leaves the middle quad out. A sprite without borders
//                  draws simple.
// No sprite:       a plain rectangle of the colour (also what a missing sprite looks like).
// RawImage:        one quad with its uv rectangle.
// Text:            one quad per visible glyph from the font's glyph atlas (TextLayout.h);
//                  glyphs are rasterised at fontSize * the canvas scale.
//
// Solid rectangles (VertexHelper::solid) of an image, its colour aside: a plain rectangle is
// solid; a simple sprite when every texel it can sample (its rectangle and the texel
// around it, for filtering) is opaque; a sliced sprite with an opaque centre gives a cross:
// the centre widened into each border strip as far as the strip's texels are opaque
// towards it (the rounded corners stay out). Only static textures count: the renderer keeps
// a mesh while its texture's pixels change, so a dynamic texture's opacity could go stale.
#include "Engine/Render/Texture.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/TextLayout.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <array>
#include <cmath>

namespace KidGameTavlo::Engine
{
namespace
{
Rect LocalRectOf(const Graphic& g)
{
    RectTransform* rt = g.GetRect();
    return rt ? rt->GetLocalRect() : Rect{};
}

void AddQuad(VertexHelper& vh, Rect r, Rect uv, Color c)
{
    vh.AddQuad({{r.x, r.y, 0}, c, {uv.x, uv.y}}, {{r.x, r.y + r.height, 0}, c, {uv.x, uv.y + uv.height}},
               {{r.x + r.width, r.y + r.height, 0}, c, {uv.x + uv.width, uv.y + uv.height}},
               {{r.x + r.width, r.y, 0}, c, {uv.x + uv.width, uv.y}});
}

// The sprite's rectangle in uv space (origin bottom-left of the texture).
Rect SpriteUv(const Sprite& s)
{
    if (!s.texture || s.texture->Width() <= 0 || s.texture->Height() <= 0) return {0, 0, 1, 1};
    float W = static_cast<float>(s.texture->Width()), H = static_cast<float>(s.texture->Height());
    float u0 = static_cast<float>(s.x) / W, u1 = static_cast<float>(s.x + s.width) / W;
    float v1 = 1.0f - static_cast<float>(s.y) / H, v0 = 1.0f - static_cast<float>(s.y + s.height) / H;
    return {u0, v0, u1 - u0, v1 - v0};
}

Rect FitToSpriteAspect(Rect r, const Sprite& s, Vec2 pivot)
{
    if (s.width <= 0 || s.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteRatio = static_cast<float>(s.width) / static_cast<float>(s.height);
    float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio)
    {
        float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    }
    else
    {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

// Texel columns [c0, c1) x rows [r0, r1) (rows from the top, fractional edges rounded
// outwards) are opaque, with one texel more on every side for filtering.
bool TexelsOpaque(const Texture& t, float c0, float r0, float c1, float r1)
{
    int x0 = static_cast<int>(std::floor(c0)) - 1, y0 = static_cast<int>(std::floor(r0)) - 1;
    int x1 = static_cast<int>(std::ceil(c1)) + 1, y1 = static_cast<int>(std::ceil(r1)) + 1;
    return t.IsOpaque(x0, y0, x1 - x0, y1 - y0);
}

// Where a linear map from [t0, t1] (texel coordinate) to [l0, l1] (local) puts texel
// coordinate t, clamped to the local range.
float MapTexel(float t, float t0, float t1, float l0, float l1)
{
    if (t1 == t0) return l0;
    float k = Mathf::Clamp01((t - t0) / (t1 - t0));
    return l0 + k * (l1 - l0);
}

// The solid cross of a sliced sprite drawn over xs x ys (see the top of the file).
void AddSlicedSolid(VertexHelper& vh, const std::array<float, 4>& xs, const std::array<float, 4>& ys,
                    const Sprite& s)
{
    const Texture& t = *s.texture;
    // Texel columns of the slices, left to right; rows, top to bottom (ys runs bottom up).
    float c0 = static_cast<float>(s.x), c3 = static_cast<float>(s.x + s.width);
    float c1 = c0 + s.borderLeft, c2 = c3 - s.borderRight;
    float r0 = static_cast<float>(s.y), r3 = static_cast<float>(s.y + s.height);
    float r1 = r0 + s.borderTop, r2 = r3 - s.borderBottom;
    if (c2 <= c1 || r2 <= r1 || xs[2] <= xs[1] || ys[2] <= ys[1]) return;
    if (!TexelsOpaque(t, c1, r1, c2, r2)) return;
    // Walking outwards from the centre one texel column (row) at a time, over the centre's
    // rows (columns) and one more on each side; the centre's test covered one texel beyond it.
    int rowFrom = static_cast<int>(std::floor(r1)) - 1, rowTo = static_cast<int>(std::ceil(r2)) + 1;
    int colFrom = static_cast<int>(std::floor(c1)) - 1, colTo = static_cast<int>(std::ceil(c2)) + 1;
    auto columnOpaque = [&](int col) { return t.IsOpaque(col, rowFrom, 1, rowTo - rowFrom); };
    auto rowOpaque = [&](int row) { return t.IsOpaque(colFrom, row, colTo - colFrom, 1); };
    int left = colFrom; // columns [left, ...) are opaque
    while (left > static_cast<int>(std::floor(c0)) && columnOpaque(left - 1))
        --left;
    int right = colTo; // columns [..., right)
    while (right < static_cast<int>(std::ceil(c3)) && columnOpaque(right))
        ++right;
    int top = rowFrom;
    while (top > static_cast<int>(std::floor(r0)) && rowOpaque(top - 1))
        --top;
    int bottom = rowTo;
    while (bottom < static_cast<int>(std::ceil(r3)) && rowOpaque(bottom))
        ++bottom;
    // A filtered sample at texel coordinate u reads texels floor(u - 0.5) and the next one:
    // inside the opaque columns [left, right) when u lies in [left + 0.5, right - 0.5].
    float xLeft = MapTexel(float(left) + 0.5f, c0, c1, xs[0], xs[1]);
    float xRight = MapTexel(float(right) - 0.5f, c2, c3, xs[2], xs[3]);
    float yTop = MapTexel(float(top) + 0.5f, r0, r1, ys[3], ys[2]);
    float yBottom = MapTexel(float(bottom) - 0.5f, r2, r3, ys[1], ys[0]);
    vh.solid.push_back({xLeft, ys[1], xRight - xLeft, ys[2] - ys[1]});
    vh.solid.push_back({xs[1], yBottom, xs[2] - xs[1], yTop - yBottom});
}

void AddSliced(VertexHelper& vh, Rect r, const Sprite& s, float pixelsPerUnit, bool fillCenter, Color c)
{
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    // Borders in canvas units: left, bottom, right, top.
    float bl = s.borderLeft / ppu, bb = s.borderBottom / ppu, br = s.borderRight / ppu,
          bt = s.borderTop / ppu;
    if (bl + br > r.width && bl + br > 0)
    {
        float k = r.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0)
    {
        float k = r.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    std::array<float, 4> xs{r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
    std::array<float, 4> ys{r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};

    Rect uv = SpriteUv(s);
    float W = s.texture ? static_cast<float>(s.texture->Width()) : static_cast<float>(s.width);
    float H = s.texture ? static_cast<float>(s.texture->Height()) : static_cast<float>(s.height);
    if (W <= 0 || H <= 0) W = H = 1;
    std::array<float, 4> us{uv.x, uv.x + s.borderLeft / W, uv.x + uv.width - s.borderRight / W,
                            uv.x + uv.width};
    std::array<float, 4> vs{uv.y, uv.y + s.borderBottom / H, uv.y + uv.height - s.borderTop / H,
                            uv.y + uv.height};

    if (fillCenter && s.texture && s.texture->usage == TextureUsage::Static) AddSlicedSolid(vh, xs, ys, s);
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
        {
            if (xi == 1 && yi == 1 && !fillCenter) continue;
            Rect q{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
            if (q.width <= 0 || q.height <= 0) continue;
            AddQuad(vh, q, {us[xi], vs[yi], us[xi + 1] - us[xi], vs[yi + 1] - vs[yi]}, c);
        }
}

// The graphic's own layer: its solid rectangles at the alpha of its colour.
void AddCovers(VertexHelper& vh, float alpha)
{
    for (const Rect& r : vh.solid)
        vh.covers.push_back({r, alpha, 0});
}

TrueTypeFont* FontOf(const std::shared_ptr<Font>& font)
{
    Font* f = font ? font.get() : FontLibrary::BuiltinFont().get();
    return dynamic_cast<TrueTypeFont*>(f);
}

float CanvasScaleOf(const Graphic& g)
{
    Canvas* canvas = g.GetCanvas();
    if (!canvas) return 1;
    Canvas* root = canvas->RootCanvas();
    return root ? root->ScaleFactor() : canvas->ScaleFactor();
}
} // namespace

const Texture* Image::MainTexture() const
{
    return _sprite ? _sprite->texture.get() : nullptr;
}

void Image::OnPopulateMesh(VertexHelper& vh) const
{
    Rect r = LocalRectOf(*this);
    Color c = DrawColor();
    if (!_sprite || !_sprite->texture)
    {
        AddQuad(vh, r, {0, 0, 1, 1}, c);
        vh.solid.push_back(r);
        AddCovers(vh, c.a);
        return;
    }
    if (_type == Type::Sliced && _sprite->HasBorder())
    {
        AddSliced(vh, r, *_sprite, _pixelsPerUnit, _fillCenter, c);
        AddCovers(vh, c.a);
        return;
    }
    if (_preserveAspect)
        r = FitToSpriteAspect(r, *_sprite, GetRect() ? GetRect()->Pivot() : Vec2{0.5f, 0.5f});
    AddQuad(vh, r, SpriteUv(*_sprite), c);
    const Sprite& s = *_sprite;
    if (s.texture->usage == TextureUsage::Static &&
        TexelsOpaque(*s.texture, float(s.x), float(s.y), float(s.x + s.width), float(s.y + s.height)))
        vh.solid.push_back(r);
    AddCovers(vh, c.a);
}

void Image::SetNativeSize()
{
    if (!_sprite) return;
    if (RectTransform* rt = GetRect())
    {
        rt->SetSizeWithCurrentAnchors(0, static_cast<float>(_sprite->width));
        rt->SetSizeWithCurrentAnchors(1, static_cast<float>(_sprite->height));
    }
}

void RawImage::OnPopulateMesh(VertexHelper& vh) const
{
    AddQuad(vh, LocalRectOf(*this), _uvRect, DrawColor());
}

const Texture* Text::MainTexture() const
{
    TrueTypeFont* font = FontOf(_font);
    return font ? font->Atlas().get() : nullptr;
}

namespace
{
// What a text layout is for: drawing it, or measuring its unwrapped width, or its height
// at the rectangle's wrap width with the lines free to run past the bottom.
enum class TextPurpose
{
    Draw,
    MeasureWidth,
    MeasureHeight
};

// Lays the text out with its own settings; false when it has no font or no text.
bool LayoutFor(const Text& text, TextPurpose purpose, TextLayoutResult& out)
{
    std::shared_ptr<Font> fontRef = text.GetFont();
    TrueTypeFont* font = FontOf(fontRef);
    if (!font || text.GetText().empty()) return false;
    TextLayoutSettings s;
    s.font = font;
    s.style = text.Style();
    s.fontSize = text.FontSize();
    s.scale = CanvasScaleOf(text);
    s.lineSpacing = text.LineSpacing();
    if (purpose != TextPurpose::MeasureWidth) s.rect = LocalRectOf(text);
    if (purpose == TextPurpose::Draw) s.alignment = text.Alignment();
    s.horizontalOverflow =
        purpose == TextPurpose::MeasureWidth ? HorizontalWrapMode::Overflow : text.HorizontalOverflow();
    s.verticalOverflow = purpose == TextPurpose::Draw ? text.VerticalOverflow() : VerticalWrapMode::Overflow;
    LayoutText(text.GetText(), s, out);
    return true;
}
} // namespace

void Text::OnPopulateMesh(VertexHelper& vh) const
{
    TextLayoutResult layout;
    if (!LayoutFor(*this, TextPurpose::Draw, layout)) return;
    Color c = DrawColor();
    for (const auto& g : layout.glyphs)
        AddQuad(vh, g.quad, g.uv, c);
}

float Text::PreferredWidth() const
{
    TextLayoutResult layout;
    return LayoutFor(*this, TextPurpose::MeasureWidth, layout) ? layout.width : 0;
}

float Text::PreferredHeight() const
{
    TextLayoutResult layout;
    return LayoutFor(*this, TextPurpose::MeasureHeight, layout) ? layout.height : 0;
}
} // namespace KidGameTavlo::Engine
