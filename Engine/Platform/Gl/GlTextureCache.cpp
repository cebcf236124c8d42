#include "Engine/Platform/Gl/GlTextureCache.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace KidGameTavlo::Engine
{
namespace
{
void FreeCopy(auto& copy)
{
    GLuint name = copy.name;
    if (name) glDeleteTextures(1, &name);
}

bool HasValidPixels(const Texture& t)
{
    if (t.usage == TextureUsage::Boxes) return t.Width() > 0 && t.Height() > 0;
    return t.Width() > 0 && t.Height() > 0 &&
           (t.Pixels().size() >= t.PixelBytes() || t.Etc2Blocks().size() == Etc2Bytes(t.Width(), t.Height()));
}

#if defined(__EMSCRIPTEN__)
// clang-format off
// A page's WebGL names every renderer "WebKit WebGL"; the debug extension tells the real one.
EM_JS(char*, tavlo_unmasked_gl_renderer, (), {
    var gl = GL.currentContext && GL.currentContext.GLctx;
    var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    var n = lengthBytesUTF8(name) + 1, p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
});
// clang-format on
#endif

std::string RendererName()
{
#if defined(__EMSCRIPTEN__)
    char* raw = tavlo_unmasked_gl_renderer();
    std::string unmasked = raw ? raw : "";
    std::free(raw);
    if (!unmasked.empty()) return unmasked;
#endif
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

bool OffersEtc2()
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count);
    if (count <= 0) return false;
    std::vector<GLint> formats(static_cast<size_t>(count));
    glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, formats.data());
    return std::find(formats.begin(), formats.end(), GL_COMPRESSED_RGBA8_ETC2_EAC) != formats.end();
}

bool Contains(const std::string& text, const char* part)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(part) != std::string::npos;
}

// The texture's texel layout in GL: one red byte (coverage) or four.
GLenum FormatOf(const Texture& t)
{
    return t.Format() == TextureFormat::Coverage ? GL_RED : GL_RGBA;
}
} // namespace

bool GlTextureCache::ChooseEtc2(bool offered, const std::string& renderer, const std::string& forced)
{
    if (!offered || forced == "rgba") return false;
    if (forced == "etc2") return true;
    for (const char* software : {"llvmpipe", "softpipe", "swiftshader", "software"})
        if (Contains(renderer, software)) return false;
    return true;
}

GlTextureCache::~GlTextureCache()
{
    DeviceLost();
}

void GlTextureCache::DeviceLost()
{
    if (!_ready) return;
    _table.Clear([](GlTexture& copy) { FreeCopy(copy); });
    GLuint white = _white;
    glDeleteTextures(1, &white);
    _white = 0;
    _ready = false;
    _warnedReleased.clear();
}

bool GlTextureCache::Init()
{
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    _white = name;
    _ready = glGetError() == GL_NO_ERROR;
    const char* forced = std::getenv("TAVLO_TEXTURES");
    const std::string renderer = RendererName();
    _etc2Offered = OffersEtc2();
    _etc2 = ChooseEtc2(_etc2Offered, renderer, forced ? forced : "");
    glGetError(); // a context without compressed formats may flag the query
    LogInfo("Render", std::string("atlases go up as ") + (_etc2 ? "ETC2" : "RGBA") + " (" +
                          (renderer.empty() ? "unnamed renderer" : renderer) +
                          (_etc2Offered ? ", ETC2 offered" : ", no ETC2") + ")");
    return _ready;
}

int GlTextureCache::ReleaseDead()
{
    const int freed = _table.ReleaseDead([](GlTexture& copy) { FreeCopy(copy); });
#if defined(__GLIBC__)
    // Atlases are megabytes each; once glibc's malloc has raised its mmap threshold above
    // that, their freed pixels stay in the heap. And textures die with the screen that drew
    // them: the screen's nodes, meshes and texts freed with them leave free pages inside the
    // heap, below its top, which only a trim hands back. Give both back to the system.
    if (_releasedPixels || freed > 0) malloc_trim(0);
#endif
    _releasedPixels = false;
    return freed;
}

void GlTextureCache::ResetCounters()
{
    _uploads = 0;
    _uploadedBytes = 0;
}

uint32_t GlTextureCache::NameOf(const Texture* texture)
{
    GlTexture* copy = texture ? _table.Find(texture->Id()) : nullptr;
    return copy && copy->name ? copy->name : _white;
}

uint32_t GlTextureCache::Prepare(const Texture* texture)
{
    if (texture && _ready && texture->PixelsReleased() && !texture->HasEtc2() &&
        !_table.Find(texture->Id()) &&
        std::find(_warnedReleased.begin(), _warnedReleased.end(), texture->Id()) == _warnedReleased.end() &&
        !texture->RestorePixels())
    {
        // Its GL copy went with a lost context, or another renderer uploaded it and let its
        // pixels go, and it cannot make them again: nothing to upload here.
        _warnedReleased.push_back(texture->Id());
        LogWarning("Render",
                   "texture '" + texture->Name() + "' has no pixels left to upload; it draws white");
    }
    if (!texture || !_ready || !HasValidPixels(*texture)) return NameOf(texture);
    GlTexture& copy = _table.FindOrAdd(texture->Id());
    if (copy.version != texture->Version()) Upload(*texture, copy);
    return copy.name;
}

void GlTextureCache::Upload(const Texture& t, GlTexture& copy)
{
    bool fresh = copy.name == 0;
    if (fresh)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        copy.name = name;
    }
    if (t.usage == TextureUsage::Boxes)
    {
        UploadBoxes(t, copy);
        return;
    }
    if (t.HasEtc2())
    {
        UploadEtc2(t, copy);
        return;
    }
    // Only the changed rows when the GL copy has the same size (glyphs added to an atlas).
    RowRange dirty = t.DirtyRowsSince(copy.version);
    const bool coverage = t.Format() == TextureFormat::Coverage;
    bool partial = !fresh && copy.width == t.Width() && copy.height == t.Height() &&
                   copy.coverage == coverage && !copy.compressed && !dirty.Empty() &&
                   (dirty.begin > 0 || dirty.end < t.Height());
    int firstRow = partial ? dirty.begin : 0;
    int rows = partial ? dirty.end - dirty.begin : t.Height();
    // Premultiply on the way up, unless the texture's pixels are premultiplied already (the
    // atlases: their decoder did it on a worker thread, and they go up as they are). Coverage
    // is white premultiplied by itself: one red byte a texel, as it is.
    size_t rowBytes = static_cast<size_t>(t.Width()) * static_cast<size_t>(t.BytesPerTexel());
    const uint8_t* src = t.Pixels().data() + static_cast<size_t>(firstRow) * rowBytes;
    size_t n = static_cast<size_t>(rows) * rowBytes;
    const uint8_t* up = src;
    if (!t.premultiplied && !coverage)
    {
        _scratch.resize(n);
        PremultiplyAlpha(src, _scratch.data(), n);
        up = _scratch.data();
    }
    const GLenum format = coverage ? GL_RED : GL_RGBA;
    glBindTexture(GL_TEXTURE_2D, copy.name);
    // Rows are packed: a coverage row of an odd width is no multiple of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (partial)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, t.Width(), rows, format, GL_UNSIGNED_BYTE, up);
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, t.Width(), t.Height(), 0, format,
                     GL_UNSIGNED_BYTE, up);
        copy.width = t.Width();
        copy.height = t.Height();
        copy.coverage = coverage;
        copy.compressed = false;
    }
    Finish(t, copy, n, partial);
    // The scratch of a whole atlas is megabytes: keep only what the small uploads (glyph
    // rows) need again.
    if (_scratch.capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(_scratch);
}
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Engine
{
void GlTextureCache::UploadEtc2(const Texture& t, GlTexture& copy)
{
    const std::vector<uint8_t>& blocks = t.Etc2Blocks();
    glBindTexture(GL_TEXTURE_2D, copy.name);
    size_t n = blocks.size();
    if (_etc2)
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA8_ETC2_EAC, t.Width(), t.Height(), 0,
                               static_cast<GLsizei>(n), blocks.data());
    else
    {
        // This context does not take ETC2: the pixels the blocks stand for (premultiplied as
        // the pixels they were made from).
        std::vector<uint8_t> pixels = DecodeEtc2Rgba(blocks.data(), n, t.Width(), t.Height());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        n = pixels.size();
    }
    copy.width = t.Width();
    copy.height = t.Height();
    copy.coverage = false;
    copy.compressed = _etc2;
    Finish(t, copy, n, false);
}

void GlTextureCache::Finish(const Texture& t, GlTexture& copy, size_t bytes, bool partial)
{
    GLint filter = t.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _uploadedBytes += bytes;
    copy.version = t.Version();
    ++_uploads;
    // A static texture is written once: the GL copy is all it needs from now on.
    if (t.usage == TextureUsage::Static && !partial && !keepStaticPixels)
    {
        t.ReleasePixels();
        _releasedPixels = true;
    }
}

// A texture written in boxes: the boxes written since this copy's version, each as a
// sub-image of its own; the whole image drawn by its painter into the scratch when the copy is
// new, of another size, or older than the boxes the texture kept.
void GlTextureCache::UploadBoxes(const Texture& t, GlTexture& copy)
{
    const bool coverage = t.Format() == TextureFormat::Coverage;
    const bool whole = copy.width != t.Width() || copy.height != t.Height() || copy.coverage != coverage ||
                       copy.compressed || copy.version < t.BoxesFrom();
    const GLenum format = FormatOf(t);
    glBindTexture(GL_TEXTURE_2D, copy.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    size_t bytes = 0;
    if (whole)
    {
        _scratch.assign(t.PixelBytes(), 0);
        t.PaintWhole(_scratch.data());
        if (!t.premultiplied && !coverage)
            PremultiplyAlpha(_scratch.data(), _scratch.data(), _scratch.size());
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, t.Width(), t.Height(), 0, format,
                     GL_UNSIGNED_BYTE, _scratch.data());
        copy.width = t.Width();
        copy.height = t.Height();
        copy.coverage = coverage;
        copy.compressed = false;
        bytes = t.PixelBytes();
    }
    else
        for (const TextureBox& box : t.Boxes())
        {
            if (box.version <= copy.version) continue;
            const uint8_t* texels = box.texels.data();
            if (!t.premultiplied && !coverage)
            {
                _scratch.resize(box.texels.size());
                PremultiplyAlpha(texels, _scratch.data(), box.texels.size());
                texels = _scratch.data();
            }
            glTexSubImage2D(GL_TEXTURE_2D, 0, box.x, box.y, box.width, box.height, format, GL_UNSIGNED_BYTE,
                            texels);
            bytes += box.texels.size();
        }
    Finish(t, copy, bytes, !whole);
    t.ForgetBoxesUpTo(copy.version);
    if (_scratch.capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(_scratch);
}
} // namespace KidGameTavlo::Engine
