// A font: one or more TrueType faces (regular, bold) plus fallback fonts for glyphs the face
// lacks. Glyphs are rasterised into atlases at the exact pixel size they are drawn at, so text
// stays crisp at every canvas scale. Implemented on stb_truetype (Engine/Text).
#pragma once

#include "Engine/Render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
enum class FontStyle
{
    Normal,
    Bold
};

class Font
{
public:
    virtual ~Font() = default;
    // The family name of the face actually loaded ("Noto Sans").
    virtual const std::string& FamilyName() const = 0;
    // True when the regular face (or a fallback) can draw this code point.
    virtual bool HasGlyph(char32_t codepoint) const = 0;
};

// Loads fonts from TTF bytes or files; the renderer and text layout reach the concrete type.
std::shared_ptr<Font> LoadFontFromFiles(const std::string& regularPath, const std::string& boldPath,
                                        const std::vector<std::string>& fallbackPaths);
} // namespace KidGameTavlo::Engine
