// A CPU-side image (rows from the top) that the renderer mirrors on the GPU: RGBA8 with
// straight alpha, or one coverage byte a texel (TextureFormat::Coverage: glyph atlases).
// Writers change Pixels() and call MarkDirty() (or MarkRowsDirty() for a band of rows); each
// change moves Version(). A back end keeps its GPU copy keyed by Id() and re-uploads at most
// once per frame, when the version it holds is behind: only the rows changed since that
// version when it can tell (DirtyRowsSince), the whole image otherwise. The texture holds no
// GPU state and never calls a back end; when it dies, the back ends free their copies at
// their next frame (see RenderResource). No mipmaps; clamped edges.
#pragma once

#include "Engine/Render/Etc2.h"
#include "Engine/Render/RenderResource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
// How often the pixels change after the first upload. Static textures (sprite atlases)
// are written once: the GL back end drops their CPU copy once it has uploaded them
// (ReleasePixels). Dynamic ones (paintings) change while they are drawn and keep their
// pixels. Boxes ones (glyph atlases) hold no pixels at all: see "Written in boxes" below.
enum class TextureUsage : uint8_t
{
    Dynamic,
    Static,
    Boxes
};

// What one texel holds. Rgba8: four bytes, straight alpha (unless the texture says its pixels
// are premultiplied). Coverage: one byte, how much of the texel a shape covers; it stands
// for white at that coverage, premultiplied (a, a, a, a), and goes to the GPU as one red
// channel (GL_R8) that the shader reading it widens (WebGL 2 has no texture swizzle), so
// only the canvas's glyph unit samples such textures.
enum class TextureFormat : uint8_t
{
    Rgba8,
    Coverage
};

// Rows [begin, end) of a texture, rows from the top; empty when begin == end.
struct RowRange
{
    int begin = 0, end = 0;
    bool Empty() const { return end <= begin; }
    bool operator==(const RowRange&) const = default;
};

// A box of texels written into a TextureUsage::Boxes texture, rows from the top.
struct TextureBox
{
    uint64_t version = 0; // the texture's version once it was written
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> texels; // width * height * BytesPerTexel(), packed rows
};

class Texture final : public RenderResource
{
public:
    // Written in boxes (TextureUsage::Boxes, the glyph atlases, whose glyphs are rasterised
    // on the CPU one at a time): the texture holds no image. A writer hands over each box it
    // fills (WriteBox); the texture keeps the boxes only until every back end has taken them
    // (ForgetBoxesUpTo), and at most a few of them. A back end whose copy is older than the
    // boxes kept (a new copy, GPU storage lost, a texture never drawn for long) has the whole
    // image drawn again by the writer's painter (PaintWhole): for a glyph atlas, every glyph
    // in it rasterised once more. MarkDirty makes every back end do that at its next upload.
    using Painter = std::function<void(uint8_t* image)>;
    // The image: PixelBytes() bytes, rows from the top, transparent when the painter is called.
    Texture(int width, int height, std::string name = {}, TextureFormat format = TextureFormat::Rgba8,
            TextureUsage usage = TextureUsage::Dynamic);
    // A copy has its own pixels, its own id and no GPU mirror yet.
    Texture(const Texture& other);
    // Takes the other's pixels; the GPU mirror (if any) is re-uploaded whole.
    Texture& operator=(const Texture& other);
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    TextureFormat Format() const { return _format; }
    // 4 for Rgba8, 1 for Coverage.
    int BytesPerTexel() const { return _format == TextureFormat::Coverage ? 1 : 4; }
    // The size the pixels have while they are held: width * height * BytesPerTexel().
    size_t PixelBytes() const
    {
        return static_cast<size_t>(_width) * static_cast<size_t>(_height) *
               static_cast<size_t>(BytesPerTexel());
    }
    // PixelBytes() bytes, rows from the top; empty after ReleasePixels or CompressEtc2. Writing to a released
    // texture logs once and starts again from transparent pixels.
    std::vector<uint8_t>& Pixels();
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    // Drops the CPU copy of the pixels (what a back end does with a static texture it has
    // uploaded; the image stays what it is on the GPU, so this is const). What the opacity
    // queries need is kept. Idempotent.
    void ReleasePixels() const;
    bool PixelsReleased() const { return _released; }
    // The image as ETC2 RGBA8 blocks (Etc2.h) in place of its pixels: a static RGBA texture
    // compressed for a GPU that takes the format. Compressing makes the opacity mask, encodes
    // the pixels and lets them go (PixelsReleased() is true from then on); a back end uploads
    // the blocks (or, where the GPU cannot take them, the pixels decoded back) and lets them
    // go like pixels (ReleasePixels). Empty for a texture not compressed.
    void CompressEtc2(Etc2Effort effort = Etc2Effort::Fast);
    // Takes blocks made elsewhere (Etc2Bytes(Width(), Height()) of them: false, and nothing
    // changes, otherwise) in place of the pixels, with the mask of the pixels they were made
    // from when given (else none: IsOpaque answers false).
    bool AdoptEtc2(std::vector<uint8_t> blocks);
    const std::vector<uint8_t>& Etc2Blocks() const { return _etc2; }
    bool HasEtc2() const { return !_etc2.empty(); }
    // How released pixels are made again when a back end needs them once more (its GPU copy
    // was lost with its context, or another back end uploaded them): an atlas decodes its
    // file again. The source returns PixelBytes() bytes as Pixels() held them, or nothing when
    // it cannot. Set by whoever made the pixels; none by default.
    using PixelSource = std::function<std::vector<uint8_t>()>;
    void SetPixelSource(PixelSource source) { _source = std::move(source); }
    const PixelSource& GetPixelSource() const { return _source; }
    // Gives released pixels back from the source: the same image, so the version stays. True
    // when the texture holds its pixels after the call; false (one log line) when the source
    // is missing or fails, the texture staying released.
    bool RestorePixels() const;
    // True when every pixel of the rectangle (pixels, rows from the top, clipped to the
    // image) has alpha (or coverage) 255; false for an empty rectangle. Answers from a
    // one-bit-per-pixel mask made from the pixels at the first query of each version (and
    // kept when the pixels are released).
    bool IsOpaque(int x, int y, int width, int height) const;
    // Every row changed.
    void MarkDirty();
    // Only rows [firstRow, lastRow) changed (rows from the top); back ends then re-upload
    // just those rows.
    void MarkRowsDirty(int firstRow, int lastRow);
    // Rows that changed after version `since` (a version a back end uploaded): a range that
    // covers every change, the whole image when the history does not reach back that far,
    // empty when since is the current version.
    RowRange DirtyRowsSince(uint64_t since) const;

    // --- Written in boxes (usage Boxes; see above) ---
    // Texels of the box at x, y (rows from the top), clipped to nothing when it does not lie
    // wholly inside the image (one log line); moves Version().
    void WriteBox(int x, int y, int width, int height, std::vector<uint8_t> texels);
    // The boxes written after BoxesFrom(), oldest first. A back end that holds version v can
    // catch up by the boxes of versions above v when v >= BoxesFrom(); otherwise it needs
    // PaintWhole.
    const std::vector<TextureBox>& Boxes() const { return _boxes; }
    uint64_t BoxesFrom() const { return _boxesFrom; }
    // Boxes up to this version have gone up to every back end that needs them.
    void ForgetBoxesUpTo(uint64_t version) const;
    // Who draws the whole image again (the writer; empty once it has gone: the image then
    // stays transparent).
    void SetPainter(Painter painter) { _painter = std::move(painter); }
    // Draws the whole image into `image` (PixelBytes(), transparent); false without a painter.
    bool PaintWhole(uint8_t* image) const;
    // Bytes of the boxes kept (checks).
    size_t BoxBytes() const { return _boxBytes; }

    bool linearFilter = true;
    TextureUsage usage = TextureUsage::Dynamic;
    // The pixels hold premultiplied alpha already (a sprite atlas, premultiplied by the worker
    // thread that decoded it): back ends upload them as they are, with no pass of their own
    // on the main thread. False for everything a writer draws into.
    bool premultiplied = false;

private:
    // Row bands of the latest changes, oldest first, each with the version it made (a frame
    // that adds many glyphs stays below the cap, so a back end one frame behind gets a tight
    // range). A consumer at a version before _historyStart needs the whole image.
    struct Change
    {
        uint64_t version;
        RowRange rows;
    };
    static constexpr size_t kMaxChanges = 64;
    int _width, _height;
    TextureFormat _format;
    std::string _name;
    void BuildOpaqueMask() const;
    mutable std::vector<uint8_t> _pixels;
    mutable std::vector<uint64_t> _opaqueMask; // one bit per pixel, rows of whole words
    mutable uint64_t _opaqueMaskVersion = 0;   // the version it was made from (0: none)
    mutable bool _released = false;
    mutable std::vector<uint8_t> _etc2;
    PixelSource _source;
    std::vector<Change> _changes;
    uint64_t _historyStart = 1;
    // Written in boxes: the boxes not yet taken by every back end, and their bytes.
    mutable std::vector<TextureBox> _boxes;
    mutable uint64_t _boxesFrom = 1;
    mutable size_t _boxBytes = 0;
    Painter _painter;
};

// Straight alpha in, premultiplied out (rgb * a / 255, rounded); bytes is a multiple of 4, and
// src and dst may be the same. Most pixels of sprite atlases are fully opaque or fully clear
// and are copied as they are.
void PremultiplyAlpha(const uint8_t* src, uint8_t* dst, size_t bytes);

// A rectangle of a texture (usually an atlas) with a pivot and nine-slice borders.
struct Sprite
{
    std::shared_ptr<Texture> texture;
    std::string name;
    // Pixel rectangle in the texture, origin top-left of the image.
    int x = 0, y = 0, width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
    // Nine-slice borders in pixels: left, bottom, right, top (all 0: not sliced).
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};
} // namespace KidGameTavlo::Engine
