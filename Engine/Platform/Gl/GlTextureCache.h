// The GL copies of textures, owned by one GL renderer and keyed by the texture's id. A copy
// is made the first time a frame samples the texture, re-sent when the texture's version
// moved (only the changed rows when the size stayed), and freed at the start of the frame
// after the texture died, or when the cache goes. Coverage textures go up as one red channel
// (GL_R8), the shaders that sample them widening it. RGBA pixels are premultiplied on the way up:
// textures keep straight alpha for their writers (those marked premultiplied, the atlases,
// go up as they are). A static texture (TextureUsage::Static)
// lets its CPU pixels go once it is uploaded whole (Texture::ReleasePixels), and the upload
// scratch buffer does not stay larger than kKeptScratchBytes. A texture written in boxes
// (TextureUsage::Boxes, the glyph atlases) goes up box by box (glTexSubImage2D of each new
// glyph), or whole from its painter when this copy is new or too far behind; a copy dropped
// (GL storage lost) is therefore made again from the painter at its next Prepare.
//
// Compressed textures. A texture held as ETC2 blocks (Texture::CompressEtc2) goes up as
// GL_COMPRESSED_RGBA8_ETC2_EAC where the cache takes ETC2 (TakesEtc2), else decoded back to
// RGBA on the way up. Init chooses: ETC2 where the context offers the format and renders it
// on a GPU; not on a software renderer (llvmpipe, softpipe, SwiftShader), which decompresses
// it to RGBA inside, so it takes longer to upload and holds more. TAVLO_TEXTURES=etc2 forces
// it wherever the context offers it (a real tablet, a check), TAVLO_TEXTURES=rgba turns it off.
//
// Every call needs the cache's GL context current (the renderer's frame, its destructor).
#pragma once

#include "Engine/Render/RenderResource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Texture;

class GlTextureCache
{
public:
    GlTextureCache() = default;
    // Frees every GL texture it made (when Init succeeded).
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;
    // Makes the 1 x 1 white texture drawn for "no texture"; false when GL fails.
    bool Init();
    // The choice Init makes, from the GL renderer's name (the unmasked one in a browser),
    // whether the context offers ETC2, and TAVLO_TEXTURES (empty: not set).
    static bool ChooseEtc2(bool offered, const std::string& renderer, const std::string& forced);
    // Whether compressed textures go up compressed (see above), and the choice made again
    // (tests; a context whose renderer name the caller knows better).
    bool TakesEtc2() const { return _etc2; }
    void SetTakesEtc2(bool on) { _etc2 = on && _etc2Offered; }
    bool Etc2Offered() const { return _etc2Offered; }
    // The context lost its objects: every copy is let go (nothing is drawn from the cache
    // until Init again). Textures go up again as frames sample them; a static one whose
    // pixels were let go makes them again first (Texture::RestorePixels).
    void DeviceLost();

    // Brings the GL copy up to date with the texture (uploading when its version moved) and
    // returns its GL name; the white texture for nullptr or a texture without valid pixels.
    uint32_t Prepare(const Texture* texture);
    // The GL name of the texture's copy as it is (white when it has none).
    uint32_t NameOf(const Texture* texture);
    // Frees the copies of textures that died (and hands the pixels static textures let go of
    // in the last frame, and the free pages of the heap once textures died, back to the
    // system); call at the start of a frame.
    int ReleaseDead();

    // Uploads since the last ResetCounters, and their size in bytes.
    void ResetCounters();
    int Uploads() const { return _uploads; }
    size_t UploadedBytes() const { return _uploadedBytes; }
    // GL textures held (the white one not counted).
    size_t Count() const { return _table.Size(); }
    // Static textures keep their CPU pixels after the upload (a test that draws one world
    // with two renderers, each uploading its own copy).
    bool keepStaticPixels = false;

private:
    struct GlTexture
    {
        uint32_t name = 0;
        int width = 0, height = 0;
        bool coverage = false;   // GL_R8 (TextureFormat::Coverage), else GL_RGBA8 or ETC2
        bool compressed = false; // ETC2 blocks
        uint64_t version = 0;    // the texture's version this copy holds (0: nothing yet)
    };
    static constexpr size_t kKeptScratchBytes = 256 * 1024;
    void Upload(const Texture& texture, GlTexture& copy);
    void UploadBoxes(const Texture& texture, GlTexture& copy);
    void UploadEtc2(const Texture& texture, GlTexture& copy);
    // The sampling parameters, the counters, and a static texture's pixels let go.
    void Finish(const Texture& texture, GlTexture& copy, size_t bytes, bool partial);
    GpuObjectTable<GlTexture> _table;
    uint32_t _white = 0;
    bool _ready = false;
    bool _etc2 = false, _etc2Offered = false;
    int _uploads = 0;
    size_t _uploadedBytes = 0;
    std::vector<uint8_t> _scratch;
    std::vector<RenderResourceId> _warnedReleased; // ids of released textures logged once
    bool _releasedPixels = false;                  // since the last ReleaseDead
};
} // namespace KidGameTavlo::Engine
