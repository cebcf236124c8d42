// PNG reading and writing (see Png.h).
#include "Png.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "StbHelpers.h"

namespace KidGameTavlo::Baker
{
namespace
{
// Reads and writes PNG files, with separate paths for full-colour and palette pictures.
// Full-colour pixels are handed to Stb::EncodePng, while palette files are taken apart and built
// here so that index values survive unchanged. ReadIndexedPng walks the chunks, inflates the
// joined picture data and undoes the row filters; WriteIndexedPng emits unfiltered rows through
// PutChunk, which adds the length and a checksum from a table filled on first use. Both writers
// end in WriteFile, and detected failures throw BakeError naming the path.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready)
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t ReadBe32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts only the data, but the checksum covers the type as well, so an empty IEND
// chunk still gets a checksum over its four letters.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBe32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(&out[start], out.size() - start));
}

void WriteFile(const std::string& path, const uint8_t* data, size_t n)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    // One check is enough for both cases: a stream that failed to open ignores the write and is
    // still in its failed state here.
    if (!out) throw BakeError("cannot write " + path);
}

// Picks the neighbour closest to a + b - c. For 10, 20 and 12 the estimate is 18, so b wins with
// 20. Ties must go to a, then b, then c, as PNG prescribes, or the decoded pixels would drift from
// what the encoder stored.
int Paeth(int a, int b, int c)
{
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}
} // namespace

void WritePngRgba8(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> png = Stb::EncodePng(rgba.data(), w, h);
    if (png.empty()) throw BakeError("cannot encode PNG " + path);
    WriteFile(path, png.data(), png.size());
}

void WritePng(const std::string& path, const Image& img)
{
    WritePngRgba8(path, img.w, img.h, ToRgba8(img));
}

IndexedImage ReadIndexedPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BakeError("cannot open " + path);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const uint8_t sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (f.size() < 8 || std::memcmp(f.data(), sig, 8) != 0) throw BakeError(path + " is not a PNG file");
    IndexedImage img;
    // Picture data may be split over several IDAT chunks that form one compressed stream, so they
    // are joined before inflating.
    std::vector<uint8_t> idat;
    int bitDepth = 0, colorType = 0, interlace = 0;
    size_t pos = 8;
    // Twelve bytes is the smallest chunk: length, type and checksum of four bytes each, with no
    // data.
    while (pos + 12 <= f.size())
    {
        uint32_t len = ReadBe32(&f[pos]);
        // Checked before the data is touched, so that the reads below stay inside the file.
        if (pos + 12 + len > f.size()) throw BakeError(path + " has a truncated chunk");
        std::string type(reinterpret_cast<const char*>(&f[pos + 4]), 4);
        const uint8_t* d = &f[pos + 8];
        // Fields up to d[12] are read, hence the minimum of 13. A shorter header leaves colorType
        // at 0 and is rejected after the loop.
        if (type == "IHDR" && len >= 13)
        {
            img.w = static_cast<int>(ReadBe32(d));
            img.h = static_cast<int>(ReadBe32(d + 4));
            bitDepth = d[8];
            colorType = d[9];
            interlace = d[12];
        }
        else if (type == "PLTE")
        {
            // Only whole triples become colours; one or two leftover bytes are ignored.
            for (uint32_t i = 0; i + 2 < len; i += 3)
                img.palette.push_back({d[i], d[i + 1], d[i + 2]});
        }
        else if (type == "IDAT")
            idat.insert(idat.end(), d, d + len);
        else if (type == "IEND")
            break;
        pos += 12 + len;
    }
    // These limits are what let the code below assume one byte per pixel and a single pass over
    // the rows.
    if (colorType != 3 || bitDepth != 8 || interlace != 0)
        throw BakeError(path +
                        " must be an 8-bit indexed (palette) PNG without interlacing (it has colour type " +
                        std::to_string(colorType) + ", bit depth " + std::to_string(bitDepth) + ")");
    // Sizes of 2^31 or more turn negative as int and are rejected here too.
    if (img.w <= 0 || img.h <= 0 || idat.empty()) throw BakeError(path + " has no picture data");
    int rawLen = 0;
    char* raw = stbi_zlib_decode_malloc(reinterpret_cast<const char*>(idat.data()),
                                        static_cast<int>(idat.size()), &rawLen);
    if (!raw) throw BakeError(path + " has corrupt compressed data");
    // Each stored row starts with a filter byte, so a 4 x 3 picture needs 15 bytes.
    size_t stride = static_cast<size_t>(img.w) + 1;
    // raw is a malloc buffer owned by this function; the throws below and the normal return must
    // each free it first.
    if (static_cast<size_t>(rawLen) < stride * img.h)
    {
        std::free(raw);
        throw BakeError(path + " has too little picture data");
    }
    img.index.assign(static_cast<size_t>(img.w) * img.h, 0);
    // PNG treats the row above the first one as zeros, so prev has to start that way.
    std::vector<uint8_t> prev(img.w, 0), cur(img.w);
    for (int y = 0; y < img.h; ++y)
    {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(raw) + y * stride;
        int filter = row[0];
        for (int x = 0; x < img.w; ++x)
        {
            // Left, above and upper left, taken from rows already decoded rather than from the
            // filtered bytes. Beyond the left edge they count as zero.
            int a = x > 0 ? cur[x - 1] : 0, b = prev[x], c = x > 0 ? prev[x - 1] : 0;
            int v = row[x + 1];
            switch (filter)
            {
            case 0:
                break;
            case 1:
                v += a;
                break;
            case 2:
                v += b;
                break;
            case 3:
                v += (a + b) / 2;
                break;
            case 4:
                v += Paeth(a, b, c);
                break;
            default:
                std::free(raw);
                throw BakeError(path + " uses an unknown PNG row filter");
            }
            // Filters work modulo 256, so the sum must wrap: 250 + 10 becomes 4.
            cur[x] = static_cast<uint8_t>(v);
        }
        std::copy(cur.begin(), cur.end(), img.index.begin() + static_cast<size_t>(y) * img.w);
        // The finished row becomes the one above. The old values left in cur do no harm, because
        // only pixels already rewritten are read from it.
        prev.swap(cur);
    }
    std::free(raw);
    return img;
}

void WriteIndexedPng(const std::string& path, const IndexedImage& img)
{
    std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(img.w));
    PutBe32(ihdr, static_cast<uint32_t>(img.h));
    // Bit depth 8 and colour type 3 (palette), then compression, filter method and interlacing at
    // 0, which is the form ReadIndexedPng accepts.
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    std::vector<uint8_t> plte;
    for (const auto& c : img.palette)
        plte.insert(plte.end(), c.begin(), c.end());
    // The palette has to come before the picture data for the file to be valid.
    PutChunk(out, "PLTE", plte);
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.h; ++y)
    {
        raw.push_back(0); // no filter: region maps compress well as they are
        // index must hold at least w * h entries, stored row by row.
        raw.insert(raw.end(), img.index.begin() + static_cast<size_t>(y) * img.w,
                   img.index.begin() + static_cast<size_t>(y + 1) * img.w);
    }
    PutChunk(out, "IDAT", Stb::Deflate(raw.data(), raw.size(), 9));
    PutChunk(out, "IEND", {});
    WriteFile(path, out.data(), out.size());
}
} // namespace KidGameTavlo::Baker
