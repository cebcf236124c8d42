/*
 * Moves RGBA8 pixels between PNG bytes and memory, with stb compiled into this source as static
 * functions and its file access switched off, so files go through iostreams. Reading runs from
 * path to bytes, through a chunk check that builds a cleaned copy, then the decoder, and ends in a
 * PixelImage or a Texture. Writing encodes into a byte vector first and then saves it. Failures
 * travel as empty results, a null texture or false.
 */
#include "Engine/Render/PngFile.h"

#include "Engine/Base/Log.h"

#include <cstring>
#include <fstream>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace KidGameTavlo::Engine
{
namespace
{
// Keeps the decoded size within a signed 32-bit int: 16384 * 16384 * 4 is 1,073,741,824 bytes,
// half of that range.
constexpr int kMaxDimension = 16384;

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The encoder's output callback: context is the vector EncodePng passes in, and appending keeps
// the result right however many calls deliver it.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

// Walks the chunks by their length fields, copying each one whole. CRCs are copied but not checked
// here. why may be null and is written only on failure.
std::optional<std::vector<uint8_t>> PreparePng(const uint8_t* data, size_t size, std::string* why)
{
    auto fail = [&](const char* reason) -> std::optional<std::vector<uint8_t>>
    {
        if (why) *why = reason;
        return std::nullopt;
    };
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return fail("not a PNG");
    if (size > static_cast<size_t>(INT32_MAX)) return fail("too large");
    auto be32 = [](const uint8_t* p)
    { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]); };
    std::vector<uint8_t> out(data, data + 8);
    out.reserve(size);
    size_t at = 8;
    bool first = true;
    while (true)
    {
        // A chunk takes at least 12 bytes: length, type and CRC, 4 each. at never passes size, so
        // the subtraction cannot wrap.
        if (size - at < 12) return fail("truncated (no IEND)");
        const uint32_t length = be32(data + at);
        // Comparing with what is left, instead of adding to at, cannot overflow: with 20 bytes
        // left, a length of 8 passes and 9 fails.
        if (length > size - at - 12) return fail("a chunk runs past the end of the data");
        const uint8_t* type = data + at + 4;
        const size_t chunk = 12 + static_cast<size_t>(length);
        if (first)
        {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return fail("the first chunk is not IHDR");
            const uint32_t w = be32(data + at + 8), h = be32(data + at + 12);
            if (w == 0 || h == 0 || w > kMaxDimension || h > kMaxDimension) return fail("bad size");
            first = false;
        }
        const bool emptyData = length == 0 && std::memcmp(type, "IDAT", 4) == 0;
        // Each CRC covers its own chunk only, so leaving one chunk out keeps the others valid.
        if (!emptyData) out.insert(out.end(), data + at, data + at + chunk);
        at += chunk;
        // Anything after IEND is dropped.
        if (std::memcmp(type, "IEND", 4) == 0) return out;
    }
}

PixelImage DecodeImage(const uint8_t* data, size_t size, const std::string& what)
{
    PixelImage img;
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX))
    {
        LogWarning("Render", "cannot decode image " + what + ": no data");
        return img;
    }
    std::string why;
    const std::optional<std::vector<uint8_t>> png = PreparePng(data, size, &why);
    if (!png)
    {
        LogWarning("Render", "cannot decode image " + what + ": " + why);
        return img;
    }
    // From here data points into png, which must outlive the decoder calls.
    data = png->data();
    size = png->size();
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so a bad size is refused before any pixels are allocated.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > kMaxDimension || h > kMaxDimension)
    {
        LogWarning("Render", "cannot decode image " + what + ": " +
                                 (stbi_failure_reason() ? stbi_failure_reason() : "bad size"));
        return img;
    }
    // The final 4 forces RGBA output; channels receives the file's own count.
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels)
    {
        LogWarning("Render", "cannot decode image " + what + ": " +
                                 (stbi_failure_reason() ? stbi_failure_reason() : "corrupt"));
        return img;
    }
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return img;
}

// Testing for empty here gives a missing or empty file its own message and a single log line.
PixelImage ReadPng(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadAll(path);
    if (bytes.empty())
    {
        LogWarning("Render", "cannot read image " + path);
        return {};
    }
    return DecodeImage(bytes.data(), bytes.size(), path);
}

std::shared_ptr<Texture> LoadTexturePng(const std::string& path)
{
    PixelImage img = ReadPng(path);
    if (img.Empty()) return nullptr;
    auto tex = std::make_shared<Texture>(img.width, img.height, path);
    tex->Pixels() = std::move(img.rgba);
    return tex;
}

std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height)
{
    std::vector<uint8_t> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    // Clearing drops partial output, so empty reliably means failure.
    if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba, width * 4)) out.clear();
    return out;
}

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height)
{
    // Encoding comes before opening, so a failed encode leaves an existing file untouched.
    std::vector<uint8_t> bytes = EncodePng(rgba, width, height);
    if (bytes.empty())
    {
        LogError("Render", "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) +
                               " PNG for " + path);
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the one test below covers open, write and flush errors.
    out.close();
    if (!out)
    {
        LogError("Render", "cannot write " + path);
        return false;
    }
    return true;
}
} // namespace KidGameTavlo::Engine
