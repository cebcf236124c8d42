// The CPU side of a texture: a block of RGBA8 or coverage texels, transparent when created, and
// the short history of which rows changed at which version.
#include "Engine/Render/Texture.h"

#include "Engine/Base/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace KidGameTavlo::Engine
{
// Negative sizes become 0. _pixels is sized by PixelBytes(), which reads _width, _height and
// _format, so those members must stay declared before it. Both histories start at the current
// version: a back end holding anything older needs the whole image.
Texture::Texture(int width, int height, std::string name, TextureFormat format, TextureUsage usage)
    : usage(usage), _width(std::max(0, width)), _height(std::max(0, height)), _format(format),
      _name(std::move(name)), _pixels(usage == TextureUsage::Boxes ? 0 : PixelBytes(), 0),
      _historyStart(Version()), _boxesFrom(Version())
{
}

// The opacity mask, the kept boxes and the painter are not copied. A copy that holds pixels builds
// its own mask at the first query; a released copy has nothing to build from, so IsOpaque answers
// false until its pixels are restored.
Texture::Texture(const Texture& other)
    : RenderResource(other), linearFilter(other.linearFilter), usage(other.usage),
      premultiplied(other.premultiplied), _width(other._width), _height(other._height),
      _format(other._format), _name(other._name), _pixels(other._pixels), _released(other._released),
      _etc2(other._etc2), _source(other._source), _historyStart(Version())
{
    if (_released)
        LogWarning("Render", "copy of texture '" + _name + "' made after its pixels were released");
}

Texture& Texture::operator=(const Texture& other)
{
    if (this != &other)
    {
        linearFilter = other.linearFilter;
        usage = other.usage;
        premultiplied = other.premultiplied;
        _width = other._width;
        _height = other._height;
        _format = other._format;
        _name = other._name;
        _pixels = other._pixels;
        _released = other._released;
        _etc2 = other._etc2;
        _source = other._source;
        // The old mask describes the replaced pixels. Version 0 marks it as not made, and an empty
        // mask makes IsOpaque answer false if the new content is released.
        _opaqueMask.clear();
        _opaqueMaskVersion = 0;
        MarkDirty(); // the GPU mirror (if any) is re-uploaded with the new pixels
    }
    return *this;
}

// Being the non-const overload, it counts as a write even when the caller only reads: on a
// released texture it drops the ETC2 blocks and gives blank pixels. Read through a const reference
// instead. The version does not move here; the caller marks what it changed.
std::vector<uint8_t>& Texture::Pixels()
{
    if (_released)
    {
        LogWarning("Render", "texture '" + _name +
                                 "' is written after its pixels were released; it starts "
                                 "again from transparent pixels");
        _released = false;
        std::vector<uint8_t>().swap(_etc2);
        _pixels.assign(PixelBytes(), 0);
    }
    return _pixels;
}

// The blocks go before the early return because a compressed texture already counts as released.
// The mask has to be made while the pixels still exist. Swapping with an empty vector gives the
// memory back, which clear() would not.
void Texture::ReleasePixels() const
{
    std::vector<uint8_t>().swap(_etc2);
    if (_released) return;
    if (_opaqueMaskVersion != Version()) BuildOpaqueMask();
    std::vector<uint8_t>().swap(_pixels);
    _released = true;
}

// Does nothing for coverage textures, empty images or pixels already gone. The version stays,
// since the picture is meant to be the same one.
void Texture::CompressEtc2(Etc2Effort effort)
{
    if (_released || _format != TextureFormat::Rgba8 || _pixels.size() < PixelBytes() || PixelBytes() == 0)
        return;
    if (_opaqueMaskVersion != Version()) BuildOpaqueMask();
    _etc2 = EncodeEtc2Rgba(_pixels.data(), _width, _height, effort);
    std::vector<uint8_t>().swap(_pixels);
    _released = true;
}

bool Texture::AdoptEtc2(std::vector<uint8_t> blocks)
{
    if (_format != TextureFormat::Rgba8 || blocks.size() != Etc2Bytes(_width, _height) || blocks.empty())
        return false;
    // Opacity comes from the pixels when there are any, else there is no mask.
    if (!_released && _opaqueMaskVersion != Version()) BuildOpaqueMask();
    _etc2 = std::move(blocks);
    std::vector<uint8_t>().swap(_pixels);
    _released = true;
    MarkDirty();
    // MarkDirty has just moved the version; stamping the mask again keeps it tied to the adopted
    // image.
    _opaqueMaskVersion = Version();
    return true;
}

// The source's result is checked by size alone, and only a full match replaces anything, so a
// failure leaves the texture as it was.
bool Texture::RestorePixels() const
{
    if (!_released) return true;
    std::vector<uint8_t> pixels = _source ? _source() : std::vector<uint8_t>{};
    if (pixels.size() != PixelBytes())
    {
        LogWarning("Render",
                   "texture '" + _name + "' cannot make its released pixels again" +
                       (_source ? " (its source gave " + std::to_string(pixels.size()) + " bytes)" : ""));
        return false;
    }
    _pixels = std::move(pixels);
    _released = false;
    return true;
}

// Each row starts on a new word: a width of 65 takes two words a row, and texel 64 is bit 0 of the
// second. The version is stamped before the size check, so a texture without pixels gets an
// all-clear mask once, not at every query.
void Texture::BuildOpaqueMask() const
{
    size_t words = static_cast<size_t>((_width + 63) / 64);
    _opaqueMask.assign(words * static_cast<size_t>(_height), 0);
    _opaqueMaskVersion = Version();
    if (_pixels.size() < PixelBytes()) return;
    // The byte that says how opaque a texel is: alpha, or the coverage itself.
    const size_t stride = static_cast<size_t>(BytesPerTexel());
    const size_t alpha = stride - 1;
    for (int y = 0; y < _height; ++y)
    {
        const uint8_t* row = _pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(_width) * stride;
        uint64_t* bits = _opaqueMask.data() + static_cast<size_t>(y) * words;
        for (int x = 0; x < _width; ++x)
            if (row[static_cast<size_t>(x) * stride + alpha] == 255) bits[x / 64] |= uint64_t(1) << (x % 64);
    }
}

bool Texture::IsOpaque(int x, int y, int width, int height) const
{
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(_width, x + width), y1 = std::min(_height, y + height);
    if (x0 >= x1 || y0 >= y1) return false;
    // A released texture keeps the mask of the version it had.
    if (_opaqueMaskVersion != Version() && !_released) BuildOpaqueMask();
    if (_opaqueMask.empty()) return false;
    size_t words = static_cast<size_t>((_width + 63) / 64);
    for (int row = y0; row < y1; ++row)
    {
        const uint64_t* bits = _opaqueMask.data() + static_cast<size_t>(row) * words;
        for (int w = x0 / 64; w <= (x1 - 1) / 64; ++w)
        {
            // from and to are bit positions inside word w. Columns 60 to 69 (x0 = 60, x1 = 70)
            // need bits 60 to 63 of word 0 and bits 0 to 5 of word 1. A full word is handled apart
            // because shifting a 64-bit value by 64 is undefined.
            int from = std::max(x0, w * 64) - w * 64, to = std::min(x1, w * 64 + 64) - w * 64;
            uint64_t want = (to - from == 64) ? ~uint64_t(0) : ((uint64_t(1) << (to - from)) - 1) << from;
            if ((bits[w] & want) != want) return false;
        }
    }
    return true;
}

// Emptying the row history and moving its start to the new version makes DirtyRowsSince return the
// whole image for every older version; forgetting the boxes does the same for box textures.
void Texture::MarkDirty()
{
    BumpVersion();
    _changes.clear();
    _historyStart = Version();
    ForgetBoxesUpTo(Version());
}

void Texture::WriteBox(int x, int y, int width, int height, std::vector<uint8_t> texels)
{
    if (width <= 0 || height <= 0) return;
    const size_t bytes =
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(BytesPerTexel());
    if (x < 0 || y < 0 || x + width > _width || y + height > _height || texels.size() != bytes)
    {
        LogWarning("Render", "a box of " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                                 std::to_string(x) + ", " + std::to_string(y) + " does not fit texture '" +
                                 _name + "'; left out");
        return;
    }
    // Moved before the box is stored, so the box carries the version it made, and moved even when
    // the box is dropped below.
    BumpVersion();
    // Boxes a back end has not taken stay below a quarter of the image: beyond that, the
    // back ends draw the image whole again when they next upload.
    if (_boxBytes + bytes > PixelBytes() / 4)
    {
        ForgetBoxesUpTo(Version());
        return;
    }
    _boxBytes += bytes;
    _boxes.push_back({Version(), x, y, width, height, std::move(texels)});
}

// Boxes are stored in rising version order, so those to forget form a prefix. _boxesFrom never
// goes back: an older version returns at once.
void Texture::ForgetBoxesUpTo(uint64_t version) const
{
    if (version < _boxesFrom) return;
    auto kept =
        std::find_if(_boxes.begin(), _boxes.end(), [&](const TextureBox& b) { return b.version > version; });
    for (auto it = _boxes.begin(); it != kept; ++it)
        _boxBytes -= it->texels.size();
    _boxes.erase(_boxes.begin(), kept);
    _boxesFrom = version;
    if (_boxes.empty()) std::vector<TextureBox>().swap(_boxes);
}

bool Texture::PaintWhole(uint8_t* image) const
{
    if (!_painter || !image) return false;
    _painter(image);
    return true;
}

void Texture::MarkRowsDirty(int firstRow, int lastRow)
{
    // With 100 rows, -5 to 10 becomes 0 to 10, and 20 to 10 becomes an empty band that leaves the
    // version alone.
    firstRow = std::clamp(firstRow, 0, _height);
    lastRow = std::clamp(lastRow, firstRow, _height);
    if (firstRow == lastRow) return;
    BumpVersion();
    _changes.push_back({Version(), {firstRow, lastRow}});
    if (_changes.size() > kMaxChanges)
    {
        // Fold the two oldest bands into one: a consumer between them re-sends a few rows
        // more than it must, never fewer.
        Change& second = _changes[1];
        // The merged band keeps the newer version. Rows 0 to 2 at version 5 and 8 to 10 at version
        // 6 become 0 to 10 at version 6, so a consumer at 5 sends all ten.
        second.rows = {std::min(second.rows.begin, _changes[0].rows.begin),
                       std::max(second.rows.end, _changes[0].rows.end)};
        _changes.erase(_changes.begin());
    }
}

// The result is one range spanning all later bands, so untouched rows between two of them are
// included.
RowRange Texture::DirtyRowsSince(uint64_t since) const
{
    if (since >= Version()) return {};
    if (since < _historyStart) return {0, _height};
    RowRange rows;
    for (const Change& c : _changes)
        if (c.version > since)
            rows = rows.Empty()
                       ? c.rows
                       : RowRange{std::min(rows.begin, c.rows.begin), std::max(rows.end, c.rows.end)};
    return rows;
}

void PremultiplyAlpha(const uint8_t* src, uint8_t* dst, size_t bytes)
{
    // A tail shorter than four bytes is left alone.
    for (size_t i = 0; i + 3 < bytes; i += 4)
    {
        const unsigned a = src[i + 3];
        if (a == 255)
        {
            if (dst != src) std::memcpy(dst + i, src + i, 4);
        }
        else if (a == 0)
            std::memset(dst + i, 0, 4);
        else
        {
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha was
            // read beforehand and each channel is read before it is written, which lets src and
            // dst be the same buffer.
            dst[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
            dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
            dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
            dst[i + 3] = static_cast<uint8_t>(a);
        }
    }
}
} // namespace KidGameTavlo::Engine
