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
#include "Engine/Render/Texture.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/TextLayout.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <array>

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

    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
        {
            if (xi == 1 && yi == 1 && !fillCenter) continue;
            Rect q{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
            if (q.width <= 0 || q.height <= 0) continue;
            AddQuad(vh, q, {us[xi], vs[yi], us[xi + 1] - us[xi], vs[yi + 1] - vs[yi]}, c);
        }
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
        return;
    }
    if (_type == Type::Sliced && _sprite->HasBorder())
    {
        AddSliced(vh, r, *_sprite, _pixelsPerUnit, _fillCenter, c);
        return;
    }
    if (_preserveAspect)
        r = FitToSpriteAspect(r, *_sprite, GetRect() ? GetRect()->Pivot() : Vec2{0.5f, 0.5f});
    AddQuad(vh, r, SpriteUv(*_sprite), c);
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
