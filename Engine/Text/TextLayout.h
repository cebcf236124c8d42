// Lays a UTF-8 string out in a rectangle: line breaks, word wrap, the nine alignments,
// vertical truncation, line spacing and kerning. Works in pixels (font size times canvas
// scale) and hands back glyph quads in the rectangle's own units, so Text's mesh is just
// these quads.
//
// Rules:
// - "\n" starts a new line. With Wrap, a line breaks at the last space that fits; a word
//   wider than the whole line breaks between letters. Spaces at a wrap point are dropped.
// - Line height = (ascent + descent + line gap) * lineSpacing. The block of lines is placed
//   by the vertical part of the alignment, each line by the horizontal part.
// - Truncate drops the lines that do not fit in the rectangle's height, but always keeps
//   the first line: a label that is slightly too small still reads.
// - Pen positions are rounded to whole pixels so glyph bitmaps map 1:1 onto the screen.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Text/Font.h"
#include "Engine/UI/Graphic.h"

#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class TrueTypeFont;

struct TextLayoutSettings
{
    TrueTypeFont* font = nullptr;
    FontStyle style = FontStyle::Normal;
    int fontSize = 14; // canvas units
    float scale = 1;   // screen pixels per canvas unit
    Rect rect;         // where the text goes, in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
};

struct LaidGlyph
{
    Rect quad; // canvas units
    Rect uv;   // 0..1, origin bottom-left of the atlas
};

struct TextLayoutResult
{
    std::vector<LaidGlyph> glyphs;
    int lineCount = 0;
    float width = 0;  // widest line, canvas units
    float height = 0; // all lines (before truncation), canvas units
};

// The pixel size glyphs are rasterised at.
int TextPixelSize(int fontSize, float scale);

void LayoutText(std::string_view utf8, const TextLayoutSettings& settings, TextLayoutResult& out);
} // namespace KidGameTavlo::Engine
