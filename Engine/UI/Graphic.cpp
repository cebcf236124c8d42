/*
 * Keeps the drawing state of graphics and turns it into a mesh. The setters ignore an equal value;
 * a changed one is stored and raises a mesh version counter through SetVerticesDirty, so a cached
 * mesh with an older version can be recognised as stale. BuildMesh asks the virtual OnPopulateMesh
 * for the base vertices, then hands the same vertex buffer to the effects on the node.
 */
#include "Engine/UI/Graphic.h"

#include "Engine/Scene/Node.h"
#include "Engine/Text/Font.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Engine
{
void Graphic::SetColor(Color c)
{
    if (_color == c) return;
    _color = c;
    SetVerticesDirty();
}

void Graphic::SetTint(Color c)
{
    if (_tint == c) return;
    _tint = c;
    SetVerticesDirty();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) const
{
    RectTransform* rt = GetRect();
    Rect r = rt ? rt->GetLocalRect() : Rect{};
    Color c = DrawColor();
    // Corners run bottom-left, top-left, top-right, bottom-right, with uv (0, 0) at the
    // bottom-left.
    vh.AddQuad({{r.x, r.y, 0}, c, {0, 0}}, {{r.x, r.y + r.height, 0}, c, {0, 1}},
               {{r.x + r.width, r.y + r.height, 0}, c, {1, 1}}, {{r.x + r.width, r.y, 0}, c, {1, 0}});
}

void Graphic::BuildMesh(VertexHelper& vh) const
{
    vh.Clear();
    OnPopulateMesh(vh);
    Node* node = GetNode();
    if (!node) return;
    // Effects run in component order, each on the output of the one before. A mesh of 4 vertices
    // becomes 8 after Shadow, and an Outline after that copies all 8 four times, giving 40.
    for (auto& c : node->Components())
        if (auto* effect = dynamic_cast<const MeshEffect*>(c.get()))
            if (effect->IsAlive() && effect->Enabled()) effect->ModifyMesh(vh);
}

Canvas* Graphic::GetCanvas() const
{
    Node* node = GetNode();
    return node ? node->GetComponentInParent<Canvas>() : nullptr;
}

// --- Image ---

void Image::SetSprite(std::shared_ptr<const Sprite> sprite)
{
    // Compares pointers, so editing the same sprite in place does not raise the mesh version.
    if (_sprite == sprite) return;
    _sprite = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetType(Type t)
{
    if (_type == t) return;
    _type = t;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool v)
{
    if (_preserveAspect == v) return;
    _preserveAspect = v;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float v)
{
    // Clamped before the comparison, so 0 and -1 both store 0.01 and the second call changes
    // nothing. The floor keeps the sliced border division finite.
    v = v > 0.01f ? v : 0.01f;
    if (_pixelsPerUnit == v) return;
    _pixelsPerUnit = v;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool v)
{
    if (_fillCenter == v) return;
    _fillCenter = v;
    SetVerticesDirty();
}

// --- RawImage ---

void RawImage::SetTexture(std::shared_ptr<Texture> t)
{
    if (_texture == t) return;
    _texture = std::move(t);
    SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r)
{
    if (_uvRect == r) return;
    _uvRect = r;
    SetVerticesDirty();
}

// --- Text ---

void Text::SetText(std::string text)
{
    if (_text == text) return;
    _text = std::move(text);
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<Font> font)
{
    if (_font == font) return;
    _font = std::move(font);
    SetVerticesDirty();
}

void Text::SetFontSize(int size)
{
    // Sizes below 1 are stored as 1, again clamped before comparing.
    size = size < 1 ? 1 : size;
    if (_fontSize == size) return;
    _fontSize = size;
    SetVerticesDirty();
}

void Text::SetStyle(FontStyle style)
{
    if (_style == style) return;
    _style = style;
    SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor a)
{
    if (_alignment == a) return;
    _alignment = a;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m)
{
    if (_hWrap == m) return;
    _hWrap = m;
    SetVerticesDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode m)
{
    if (_vWrap == m) return;
    _vWrap = m;
    SetVerticesDirty();
}

void Text::SetLineSpacing(float s)
{
    if (_lineSpacing == s) return;
    _lineSpacing = s;
    SetVerticesDirty();
}
} // namespace KidGameTavlo::Engine
