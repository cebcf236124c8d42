// The one translation unit that compiles the stb libraries the baker uses.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

// With zlib at hand, PNGs are deflated by it: several times faster than stb's own
// compressor on the large atlases. The pixels are the same either way.
#if defined(TAVLO_BAKER_ZLIB)
#include <cstdlib>
#include <zlib.h>
static unsigned char* TavloDeflate(unsigned char* data, int len, int* outLen, int /*quality*/)
{
    uLongf size = compressBound(static_cast<uLong>(len));
    unsigned char* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, data, static_cast<uLong>(len), 6) != Z_OK)
    {
        std::free(out);
        return nullptr;
    }
    *outLen = static_cast<int>(size);
    return out;
}
#define STBIW_ZLIB_COMPRESS TavloDeflate
#endif

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// Rect pack first: stb_truetype brings a stand-in of its own otherwise.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "StbHelpers.h"

namespace KidGameTavlo::Baker::Stb
{
namespace
{
// A fixed row filter and a light compression level keep encoding fast; atlases are mostly
// flat transparent areas, which compress well anyway. Set once, before any encoder thread
// starts (these are stb's globals).
const bool kPngSettings = (stbi_write_force_png_filter = 4, stbi_write_png_compression_level = 5, true);
} // namespace

std::vector<uint8_t> EncodePng(const uint8_t* rgba, int w, int h)
{
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba, w * 4, w, h, 4, &len);
    if (!png) return {};
    std::vector<uint8_t> out(png, png + len);
    STBIW_FREE(png);
    return out;
}

std::vector<uint8_t> Deflate(const uint8_t* data, size_t n, int quality)
{
    int len = 0;
#if defined(TAVLO_BAKER_ZLIB)
    unsigned char* z = TavloDeflate(const_cast<unsigned char*>(data), static_cast<int>(n), &len, quality);
#else
    unsigned char* z =
        stbi_zlib_compress(const_cast<unsigned char*>(data), static_cast<int>(n), &len, quality);
#endif
    if (!z) return {};
    std::vector<uint8_t> out(z, z + len);
    STBIW_FREE(z);
    return out;
}
} // namespace KidGameTavlo::Baker::Stb
