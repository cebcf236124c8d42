// The meshes of Image, RawImage and Text. Minimal versions: one quad over the rectangle
// (the text renderer replaces these with sliced sprites and laid-out glyphs).
#include "Engine/Render/Texture.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Engine
{
namespace
{
void AddRectQuad(const Graphic& g, VertexHelper& vh, Rect uv)
{
    RectTransform* rt = g.GetRect();
    Rect r = rt ? rt->GetLocalRect() : Rect{};
    Color c = g.DrawColor();
    vh.AddQuad({{r.x, r.y, 0}, c, {uv.x, uv.y}}, {{r.x, r.y + r.height, 0}, c, {uv.x, uv.y + uv.height}},
               {{r.x + r.width, r.y + r.height, 0}, c, {uv.x + uv.width, uv.y + uv.height}},
               {{r.x + r.width, r.y, 0}, c, {uv.x + uv.width, uv.y}});
}
} // namespace

const Texture* Image::MainTexture() const { return _sprite ? _sprite->texture.get() : nullptr; }

void Image::OnPopulateMesh(VertexHelper& vh) const { AddRectQuad(*this, vh, {0, 0, 1, 1}); }

void Image::SetNativeSize()
{
    if (!_sprite)
        return;
    if (RectTransform* rt = GetRect())
    {
        rt->SetSizeWithCurrentAnchors(0, static_cast<float>(_sprite->width));
        rt->SetSizeWithCurrentAnchors(1, static_cast<float>(_sprite->height));
    }
}

void RawImage::OnPopulateMesh(VertexHelper& vh) const { AddRectQuad(*this, vh, _uvRect); }

const Texture* Text::MainTexture() const { return nullptr; }

void Text::OnPopulateMesh(VertexHelper& vh) const { AddRectQuad(*this, vh, {0, 0, 1, 1}); }

float Text::PreferredWidth() const { return 0; }

float Text::PreferredHeight() const { return 0; }
} // namespace KidGameTavlo::Engine
