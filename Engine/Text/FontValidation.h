// Checks TrueType bytes before stb_truetype reads them. stb_truetype trusts every offset,
// count and length in a font, so a truncated or mangled file would make it read outside the
// buffer. CheckFontFace walks everything the loader and the glyph reader touch, the way they
// touch it, and refuses the face with a reason when any read would leave the bytes:
//   - the header (a single face, or the first face of a collection) and every table record
//   - head, hhea, maxp, hmtx, loca (as many entries as glyphs, ascending, inside glyf)
//   - cmap: its encoding records and the subtable the loader picks (formats 0, 4, 6, 12, 13;
//     format 4's search fields and every segment's glyph-id range)
//   - name (the family name is read from it), and the kerning the layout asks for: GPOS
//     pair adjustments when the face has GPOS, else the first kern subtable
// Faces with CFF outlines ("OTTO") are refused: their reader has no bounds to check against.
//
// Glyph outlines are checked one glyph at a time, on first use (GlyphChecker): a simple
// glyph's contour ends, flags and coordinates must fit its loca range, a composite's
// components must be glyphs of the face, at most 16 levels deep, without a cycle.
//
//   FontFaceLayout layout;
//   std::string why = CheckFontFace(bytes.data(), bytes.size(), layout);
//   if (!why.empty()) refuse the face, saying why;
//   GlyphChecker glyphs(bytes.data(), layout);  // glyphs.Usable(index) before drawing it
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
// Where the checked face's outline tables lie (byte offsets into the whole file).
struct FontFaceLayout
{
    uint32_t fontStart = 0;
    uint32_t numGlyphs = 0;
    uint32_t glyf = 0, glyfLength = 0;
    uint32_t loca = 0;
    int locaFormat = 0; // 0: 16-bit entries (offset / 2), 1: 32-bit entries
};

// "" when the face can be handed to stb_truetype; else why not (for a log line).
std::string CheckFontFace(const uint8_t* data, size_t size, FontFaceLayout& layout);

// Lazily checks and remembers whether each glyph's outline can be read safely. The data must
// be the bytes CheckFontFace accepted, and outlive the checker.
class GlyphChecker
{
public:
    GlyphChecker() = default;
    GlyphChecker(const uint8_t* data, const FontFaceLayout& layout);

    // A glyph index of the face whose box and outline lie inside its glyf range.
    bool Usable(int glyph);

private:
    // Height of the glyph's composite tree (1: a simple glyph), or -1 when damaged.
    int Check(uint32_t glyph, int depth);

    const uint8_t* _data = nullptr;
    FontFaceLayout _layout;
    // Per glyph: 0 unchecked, > 0 checked (tree height), -1 damaged, -2 being checked.
    std::vector<int8_t> _state;
};
} // namespace KidGameTavlo::Engine
