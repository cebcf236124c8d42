// stb_truetype faces, glyph rasterisation and the shelf-packed glyph atlas (held on the GPU
// only: the CPU keeps where each glyph is, and rasterises them again when the atlas is re-made).
#include "Engine/Text/TrueTypeFont.h"

#include "Engine/Base/Log.h"
#include "Engine/Text/FontValidation.h"

#include <algorithm>
#include <cmath>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace KidGameTavlo::Engine
{
namespace
{
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;        // transparent pixels between glyphs, so filtering never bleeds
constexpr int kMaxPixelSize = 512; // larger texts draw at this size (a glyph must fit the atlas)

// Shared by all fonts, so a generation number identifies one atlas of one font.
uint64_t g_nextGeneration = 1;
// Replaced atlases of every font, kept alive until ReleaseRetiredAtlases so that references taken
// before the replacement still point at a live texture.
std::vector<std::shared_ptr<Texture>>& Retired()
{
    static std::vector<std::shared_ptr<Texture>> retired;
    return retired;
}

constexpr int kPixelSizeShift = 22;
uint64_t GlyphKey(char32_t cp, FontStyle style, int pixelSize)
{
    return static_cast<uint64_t>(cp) | (static_cast<uint64_t>(style == FontStyle::Bold) << 21) |
           (static_cast<uint64_t>(pixelSize) << kPixelSizeShift);
}
} // namespace

struct TrueTypeFont::Face
{
    FontBytes bytes; // mapped from the file on the desktop
    stbtt_fontinfo info{};
    FontFaceLayout layout;
    GlyphChecker glyphs; // outlines are checked on first use
    std::string what;    // "regular", "bold", "fallback": for the log
    bool damageReported = false;
    int ascent = 0, descent = 0, lineGap = 0; // font units
    float ScaleFor(int pixelSize) const
    {
        return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    }
    // The face's glyph for a code point when it has one it can draw, else 0.
    int GlyphFor(char32_t cp)
    {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        return index != 0 && Usable(index) ? index : 0;
    }
    // A glyph index inside the face whose outline reads safely; the first damaged one is
    // logged once for the face.
    bool Usable(int index)
    {
        if (glyphs.Usable(index)) return true;
        if (!damageReported && index >= 0 && static_cast<uint32_t>(index) < layout.numGlyphs)
        {
            damageReported = true;
            LogWarning("Text", "the " + what + " font face has a damaged glyph (" + std::to_string(index) +
                                   "); damaged glyphs come from the next font");
        }
        return false;
    }
};

std::unique_ptr<TrueTypeFont::Face> TrueTypeFont::LoadFace(FontBytes bytes, const char* what)
{
    if (bytes.Empty()) return nullptr;
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    face->what = what;
    // Every table stb_truetype reads is checked against the bytes before it reads one.
    const std::string why = CheckFontFace(face->bytes.Data(), face->bytes.Size(), face->layout);
    if (!why.empty() ||
        !stbtt_InitFont(&face->info, face->bytes.Data(), static_cast<int>(face->layout.fontStart)))
    {
        LogWarning("Text", std::string("cannot use the ") + what + " font face (" +
                               (why.empty() ? std::string("not a font") : why) + "); skipping it");
        return nullptr;
    }
    face->glyphs = GlyphChecker(face->bytes.Data(), face->layout);
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    return face;
}

TrueTypeFont::TrueTypeFont(FontBytes regular, FontBytes bold, std::vector<FontBytes> fallbacks,
                           std::string familyName)
    : _family(std::move(familyName))
{
    auto load = &TrueTypeFont::LoadFace;
    // Slot 0 is always the regular face (possibly empty); bold and fallbacks follow.
    _faces.push_back(load(std::move(regular), "regular"));
    if (auto b = load(std::move(bold), "bold"))
    {
        _boldFace = static_cast<int>(_faces.size());
        _faces.push_back(std::move(b));
    }
    _firstFallback = static_cast<int>(_faces.size());
    for (auto& f : fallbacks)
        if (auto fb = load(std::move(f), "fallback")) _faces.push_back(std::move(fb));
    // Without a regular face, the first usable face stands in for it.
    if (!_faces[0])
    {
        for (size_t i = 1; i < _faces.size(); ++i)
            if (_faces[i])
            {
                _faces[0] = std::move(_faces[i]);
                _faces.erase(_faces.begin() + static_cast<std::ptrdiff_t>(i));
                if (_boldFace == static_cast<int>(i))
                    _boldFace = -1;
                else if (_boldFace > static_cast<int>(i))
                    --_boldFace;
                if (_firstFallback > static_cast<int>(i)) --_firstFallback;
                break;
            }
    }
    NewAtlas(kAtlasWidth, kAtlasStartHeight, false);
}

TrueTypeFont::~TrueTypeFont()
{
    // The atlas may outlive the font (a mesh still holds it): it has nothing to paint then.
    if (_atlas) _atlas->SetPainter({});
}

bool TrueTypeFont::AddFallback(FontBytes bytes)
{
    auto face = LoadFace(std::move(bytes), "fallback");
    if (!face || !HasFaces()) return false;
    _faces.push_back(std::move(face));
    // Glyphs that were missing would stay cached as the empty box: start the atlas over.
    _kerning.clear();
    NewAtlas(_atlas ? _atlas->Width() : kAtlasWidth, kAtlasStartHeight, false);
    return true;
}

bool TrueTypeFont::HasFaces() const
{
    return _faces[0] != nullptr;
}
bool TrueTypeFont::HasBold() const
{
    return _boldFace >= 0;
}

int TrueTypeFont::FaceFor(char32_t cp, FontStyle style) const
{
    auto has = [&](int face)
    {
        return face >= 0 && face < static_cast<int>(_faces.size()) && _faces[face] &&
               _faces[face]->GlyphFor(cp) != 0;
    };
    if (style == FontStyle::Bold && has(_boldFace)) return _boldFace;
    if (has(0)) return 0;
    for (int f = _firstFallback; f < static_cast<int>(_faces.size()); ++f)
        if (has(f)) return f;
    return -1;
}

bool TrueTypeFont::HasGlyph(char32_t codepoint) const
{
    return FaceFor(codepoint, FontStyle::Normal) >= 0;
}

TrueTypeFont::Metrics TrueTypeFont::LineMetrics(FontStyle style, int pixelSize) const
{
    Metrics m;
    int faceIndex = (style == FontStyle::Bold && _boldFace >= 0) ? _boldFace : 0;
    const Face* face = _faces[faceIndex].get();
    if (!face) return m;
    float s = face->ScaleFor(pixelSize);
    m.ascent = face->ascent * s;
    m.descent = -face->descent * s;
    m.lineGap = face->lineGap * s;
    return m;
}

void TrueTypeFont::NewAtlas(int width, int height, bool keepContents)
{
    // The atlas holds no pixels: each glyph goes up as a box of its own, and a back end that
    // needs the whole image (a new GL copy, this atlas grown, GL storage lost) has every glyph
    // rasterised again (RasteriseAll).
    auto atlas = std::make_shared<Texture>(width, height, _family.empty() ? "glyphs" : "glyphs:" + _family,
                                           TextureFormat::Coverage, TextureUsage::Boxes);
    atlas->linearFilter = true;
    // Same width when kept: every packed glyph stays where it is.
    if (!keepContents)
    {
        _glyphs.clear();
        _shelfX = _shelfY = _shelfHeight = 0;
    }
    if (_atlas)
    {
        // A replaced atlas is drawn no more (meshes of its generation are rebuilt).
        _atlas->SetPainter({});
        Retired().push_back(_atlas);
    }
    _atlas = std::move(atlas);
    _atlas->SetPainter([this](uint8_t* image) { RasteriseAll(image); });
    _generation = g_nextGeneration++;
    _atlas->MarkDirty();
}

void TrueTypeFont::ReuploadAllGlyphs()
{
    if (_atlas) _atlas->MarkDirty();
}

void TrueTypeFont::RasteriseAll(uint8_t* image) const
{
    const int W = _atlas->Width();
    for (const auto& [key, g] : _glyphs)
    {
        if (g.width <= 0 || g.height <= 0 || g.face < 0 || !_faces[static_cast<size_t>(g.face)]) continue;
        const Face& face = *_faces[static_cast<size_t>(g.face)];
        const float scale = face.ScaleFor(static_cast<int>(key >> kPixelSizeShift));
        stbtt_MakeGlyphBitmap(&face.info,
                              image + static_cast<size_t>(g.atlasY) * static_cast<size_t>(W) +
                                  static_cast<size_t>(g.atlasX),
                              g.width, g.height, W, scale, scale, g.glyphIndex);
    }
}

bool TrueTypeFont::Pack(int w, int h, int& x, int& y)
{
    int W = _atlas->Width(), H = _atlas->Height();
    if (w + kPadding > W) return false;
    if (_shelfX + w + kPadding > W)
    {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h + kPadding > H) return false;
    x = _shelfX + kPadding;
    y = _shelfY + kPadding;
    _shelfX += w + kPadding;
    _shelfHeight = std::max(_shelfHeight, h + kPadding);
    return true;
}

const TrueTypeFont::Glyph& TrueTypeFont::GetGlyph(char32_t cp, FontStyle style, int pixelSize)
{
    static const Glyph kEmpty;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (!HasFaces()) return kEmpty;
    if (style == FontStyle::Bold && _boldFace < 0) style = FontStyle::Normal;
    uint64_t key = GlyphKey(cp, style, pixelSize);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    Glyph g;
    int faceIndex = FaceFor(cp, style);
    // A code point no face has: the regular face's ".notdef" box (glyph 0), so the gap shows.
    int glyphIndex = 0;
    if (faceIndex >= 0)
        glyphIndex = _faces[faceIndex]->GlyphFor(cp);
    else
        faceIndex = 0;
    Face& face = *_faces[faceIndex];
    // Without a readable ".notdef" there is nothing to draw.
    if (!face.Usable(glyphIndex)) return _glyphs.emplace(key, g).first->second;
    float scale = face.ScaleFor(pixelSize);
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face.info, glyphIndex, &advance, &lsb);
    g.advance = advance * scale;
    g.face = faceIndex;
    g.glyphIndex = glyphIndex;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    bool isSpace = cp == U' ' || cp == U'\t' || cp == 0xA0;
    // A bitmap wider than the atlas could never be packed: leave it out rather than
    // restarting the atlas for it over and over.
    if (w > 0 && h > 0 && !isSpace && w + 2 * kPadding <= kAtlasWidth && h + 2 * kPadding <= kAtlasMaxHeight)
    {
        int ax = 0, ay = 0;
        bool packed = Pack(w, h, ax, ay);
        while (!packed && _atlas->Height() < kAtlasMaxHeight)
        {
            NewAtlas(_atlas->Width(), _atlas->Height() * 2, true);
            packed = Pack(w, h, ax, ay);
        }
        if (!packed)
        {
            // Full at the largest size: start over; meshes of the old atlas get rebuilt.
            NewAtlas(kAtlasWidth, kAtlasStartHeight, false);
            packed = Pack(w, h, ax, ay);
        }
        if (packed)
        {
            // The glyph's box goes up on its own: the rasteriser writes every texel of it.
            std::vector<uint8_t> box(static_cast<size_t>(w) * static_cast<size_t>(h));
            stbtt_MakeGlyphBitmap(&face.info, box.data(), w, h, w, scale, scale, glyphIndex);
            _atlas->WriteBox(ax, ay, w, h, std::move(box));
            g.atlasX = ax;
            g.atlasY = ay;
            g.width = w;
            g.height = h;
            // stb boxes are y-down from the baseline; ours are y-up.
            g.boxX = x0;
            g.boxY = -y1;
        }
    }
    return _glyphs.emplace(key, g).first->second;
}

float TrueTypeFont::Kerning(const Glyph& left, const Glyph& right, int pixelSize)
{
    if (left.face < 0 || left.face != right.face || !_faces[left.face]) return 0;
    uint64_t key = (static_cast<uint64_t>(left.face) << 48) |
                   (static_cast<uint64_t>(left.glyphIndex & 0xFFFF) << 32) |
                   (static_cast<uint64_t>(right.glyphIndex & 0xFFFF) << 16);
    float units;
    if (auto it = _kerning.find(key); it != _kerning.end())
        units = it->second;
    else
    {
        units = static_cast<float>(
            stbtt_GetGlyphKernAdvance(&_faces[left.face]->info, left.glyphIndex, right.glyphIndex));
        _kerning.emplace(key, units);
    }
    return units * _faces[left.face]->ScaleFor(pixelSize);
}

void TrueTypeFont::ReleaseRetiredAtlases()
{
    Retired().clear();
}

std::shared_ptr<Font> LoadFontFromFiles(const std::string& regularPath, const std::string& boldPath,
                                        const std::vector<std::string>& fallbackPaths)
{
    // A file that cannot be read or is refused leaves its slot empty (one line, naming it),
    // and the next font in the order stands in.
    auto read = [](const std::string& path, const char* what)
    {
        if (path.empty()) return FontBytes{};
        FontBytes bytes = OpenFontFile(path);
        FontFaceLayout layout;
        if (bytes.Empty())
            LogWarning("Text", std::string("cannot read the ") + what + " font file " + path);
        else if (std::string why = CheckFontFace(bytes.Data(), bytes.Size(), layout); !why.empty())
        {
            LogWarning("Text", std::string("refused the ") + what + " font file " + path + " (" + why + ")");
            bytes.Clear();
        }
        return bytes;
    };
    std::vector<FontBytes> fallbacks;
    for (const auto& p : fallbackPaths)
        fallbacks.push_back(read(p, "fallback"));
    auto regular = read(regularPath, "regular");
    std::string family;
    if (!regular.Empty())
    {
        // The family name from the face's own name table (name id 1), when readable.
        stbtt_fontinfo info{};
        FontFaceLayout layout;
        if (CheckFontFace(regular.Data(), regular.Size(), layout).empty() &&
            stbtt_InitFont(&info, regular.Data(), static_cast<int>(layout.fontStart)))
        {
            int len = 0;
            // Windows platform, Unicode BMP, US English: UTF-16BE.
            const char* name = stbtt_GetFontNameString(&info, &len, STBTT_PLATFORM_ID_MICROSOFT,
                                                       STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 1);
            for (int i = 0; name && i + 1 < len; i += 2)
            {
                unsigned c =
                    (static_cast<unsigned char>(name[i]) << 8) | static_cast<unsigned char>(name[i + 1]);
                if (c < 0x80) family.push_back(static_cast<char>(c));
            }
        }
    }
    return std::make_shared<TrueTypeFont>(std::move(regular), read(boldPath, "bold"), std::move(fallbacks),
                                          std::move(family));
}
} // namespace KidGameTavlo::Engine
