// A Font on stb_truetype: a regular face, an optional bold face and fallback faces, with one
// glyph atlas shared by every size and style the font is drawn at.
//
// Glyphs are rasterised on first use at the exact pixel size asked for (font size times the
// canvas scale), so text is crisp at every scale. Face choice for a code point:
//   style Bold:   bold face -> regular face -> fallbacks in order -> regular ".notdef" box
//   style Normal: regular face -> fallbacks in order -> regular ".notdef" box
// The atlas (one coverage byte a texel, TextureFormat::Coverage) starts at 1024 x 256 and doubles
// in height up to 4096; when even that is full it starts over empty. Either way the atlas
// becomes a new Texture with a new AtlasGeneration(), and meshes built against an older
// generation must be rebuilt (the renderer checks). Replaced atlases stay alive until
// ReleaseRetiredAtlases(), which the renderer calls before it builds the next frame.
//
// The atlas holds no pixels on the CPU (TextureUsage::Boxes): each new glyph is handed to it
// as its own box, which the back end uploads as a sub-image. The font keeps the packing state
// and which glyph lies where, so that a back end that needs the whole atlas again (a new GL
// copy, a grown atlas, GL storage lost) has every glyph rasterised once more into it.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Render/Texture.h"
#include "Engine/Text/Font.h"
#include "Engine/Text/FontFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace KidGameTavlo::Engine
{
class TrueTypeFont final : public Font
{
public:
    // A glyph at one pixel size. Box and advance in pixels; the box is relative to the pen
    // on the baseline, y up.
    struct Glyph
    {
        float advance = 0;
        int boxX = 0, boxY = 0; // bottom-left of the bitmap relative to the pen
        int width = 0, height = 0;
        int atlasX = 0, atlasY = 0; // top-left of the bitmap in the atlas (pixels, rows from top)
        int face = -1;              // which face drew it (-1: none, nothing to draw)
        int glyphIndex = 0;
    };
    struct Metrics
    {
        float ascent = 0;  // pixels above the baseline
        float descent = 0; // pixels below the baseline (positive)
        float lineGap = 0;
        float LineHeight() const { return ascent + descent + lineGap; }
    };

    // Faces from TTF bytes (mapped files or bytes in memory); a face whose bytes do not pass
    // CheckFontFace is skipped with one log line.
    TrueTypeFont(FontBytes regular, FontBytes bold, std::vector<FontBytes> fallbacks,
                 std::string familyName = {});
    ~TrueTypeFont() override;

    const std::string& FamilyName() const override { return _family; }
    bool HasGlyph(char32_t codepoint) const override;
    bool HasBold() const;
    // One more fallback face after the others (refused bytes: false, one log line). The glyph
    // atlas starts over, so that texts lay out again and pick up glyphs that were missing.
    bool AddFallback(FontBytes bytes);
    // False when not even the regular face loaded (text then lays out empty).
    bool HasFaces() const;

    // The reference is good until the next GetGlyph: that call may start the atlas over and
    // empty the glyph table. Copy a glyph that must outlive it.
    const Glyph& GetGlyph(char32_t codepoint, FontStyle style, int pixelSize);
    // Kerning between two glyphs of the same face, pixels.
    float Kerning(const Glyph& left, const Glyph& right, int pixelSize);
    Metrics LineMetrics(FontStyle style, int pixelSize) const;

    const std::shared_ptr<Texture>& Atlas() const { return _atlas; }
    uint64_t AtlasGeneration() const { return _generation; }

    // Frees atlases replaced since the last call (every font).
    static void ReleaseRetiredAtlases();
    // Every back end uploads the whole atlas again at its next frame, each glyph rasterised
    // anew (what a back end that lost its GL storage needs; it gets the same by dropping its
    // copy). Packing, glyph places and the generation stay: laid-out text stays valid.
    void ReuploadAllGlyphs();

private:
    struct Face;
    static std::unique_ptr<Face> LoadFace(FontBytes bytes, const char* what);
    int FaceFor(char32_t codepoint, FontStyle style) const;
    bool Pack(int w, int h, int& x, int& y);
    void NewAtlas(int width, int height, bool keepContents);
    // Every glyph of the table into the atlas image (the atlas's size, rows from the top).
    void RasteriseAll(uint8_t* image) const;

    std::vector<std::unique_ptr<Face>> _faces; // [0] regular, then bold (if any), then fallbacks
    int _boldFace = -1;
    int _firstFallback = 1;
    std::string _family;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    std::unordered_map<uint64_t, float> _kerning;
    std::shared_ptr<Texture> _atlas;
    uint64_t _generation = 0;
    // Shelf packer state.
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
};
} // namespace KidGameTavlo::Engine
