// Everything a canvas draws. A graphic fills its vertices in OnPopulateMesh (local space of
// its node, inside its rectangle); effects on the same node (Shadow, Outline) then add
// copies. The renderer caches the mesh and rebuilds it when SetVerticesDirty was called or
// the rectangle or canvas scale changed.
//
// Hit testing: a graphic with receivesPointer (raycastTarget) set takes pointer hits inside
// its rectangle, whatever its alpha, when it is active and enabled.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/VertexHelper.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Engine
{
class Canvas;
class Font;
enum class FontStyle;

class Graphic : public Component
{
public:
    Color GetColor() const { return _color; }
    void SetColor(Color c);
    // A multiplier on the colour that buttons use for their pressed tint (white = none).
    Color Tint() const { return _tint; }
    void SetTint(Color c);
    Color DrawColor() const { return _color * _tint; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    // The texture this graphic samples (null: white).
    virtual const Texture* MainTexture() const { return nullptr; }
    // Fills vh with this graphic's vertices. Default: one quad over the rectangle in DrawColor.
    virtual void OnPopulateMesh(VertexHelper& vh) const;
    // Builds the mesh with the effects applied (what the renderer draws).
    void BuildMesh(VertexHelper& vh) const;

    void SetVerticesDirty() { ++_meshVersion; }
    uint64_t MeshVersion() const { return _meshVersion; }
    // The canvas this graphic draws on.
    Canvas* GetCanvas() const;
    bool RequiresRect() const override { return true; }

protected:
    Color _color = Color::White();
    Color _tint = Color::White();
    bool _raycastTarget = true;
    uint64_t _meshVersion = 1;
};

// A sprite drawn simple (stretched or with preserved aspect) or sliced (nine-slice). Without
// a sprite it draws a plain rectangle of its colour.
class Image : public Graphic
{
public:
    enum class Type
    {
        Simple,
        Sliced
    };
    const Sprite* GetSprite() const { return _sprite.get(); }
    std::shared_ptr<const Sprite> SpritePtr() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    Type GetType() const { return _type; }
    void SetType(Type t);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v);
    // Sliced borders are drawn at border / pixelsPerUnitMultiplier canvas units.
    float PixelsPerUnitMultiplier() const { return _pixelsPerUnit; }
    void SetPixelsPerUnitMultiplier(float v);
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool v);

    const Texture* MainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) const override;
    // Sets the rectangle's size to the sprite's pixel size.
    void SetNativeSize();

private:
    std::shared_ptr<const Sprite> _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    float _pixelsPerUnit = 1;
};

// A texture drawn over the rectangle with a uv rectangle (0..1, origin bottom-left).
class RawImage : public Graphic
{
public:
    const Texture* MainTexture() const override { return _texture.get(); }
    std::shared_ptr<Texture> GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> t);
    Rect UvRect() const { return _uvRect; }
    void SetUvRect(Rect r);
    void OnPopulateMesh(VertexHelper& vh) const override;

private:
    std::shared_ptr<Texture> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

// The nine alignments of text inside its rectangle.
enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode
{
    Wrap,
    Overflow
};
enum class VerticalWrapMode
{
    Truncate,
    Overflow
};

// A text in a font at a size in canvas units (glyphs rasterised at size * canvas scale).
// Texts are stored NFC.
class Text : public Graphic
{
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    std::shared_ptr<Font> GetFont() const { return _font; }
    void SetFont(std::shared_ptr<Font> font);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    FontStyle Style() const { return _style; }
    void SetStyle(FontStyle style);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode HorizontalOverflow() const { return _hWrap; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode VerticalOverflow() const { return _vWrap; }
    void SetVerticalOverflow(VerticalWrapMode m);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s);
    // Texts do not take pointer hits unless asked to.
    Text() { _raycastTarget = false; }

    // The laid-out size of the text in canvas units (width without wrapping).
    float PreferredWidth() const;
    float PreferredHeight() const;

    const Texture* MainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) const override;

private:
    std::string _text;
    std::shared_ptr<Font> _font;
    int _fontSize = 14;
    FontStyle _style{};
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _hWrap = HorizontalWrapMode::Wrap;
    VerticalWrapMode _vWrap = VerticalWrapMode::Truncate;
    float _lineSpacing = 1;
};

// A graphic that fills its own vertices: override OnPopulateMesh and call SetVerticesDirty
// when the shape changes.
class MeshGraphic : public Graphic
{
public:
    std::shared_ptr<Texture> texture;
    const Texture* MainTexture() const override { return texture.get(); }
};
} // namespace KidGameTavlo::Engine
