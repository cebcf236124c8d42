/*
 * Checks Ogg data page by page and decodes Vorbis audio from memory through stb_vorbis. The scan
 * stands alone: it walks pages while their checksums hold and reports how far the data is intact,
 * the last position and the format, without decoding sound. A decoder yields frames only after a
 * successful Open; Read then goes on from where the previous Read, Rewind or Seek left it.
 * stb_vorbis works inside an arena the decoder owns, so the handle must be closed before that
 * arena goes.
 */
#include "Engine/Audio/OggDecoder.h"

#include <array>
#include <atomic>
#include <cstring>
#include <limits>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
// stb_vorbis leaks these one-letter macros into the including file.
#undef L
#undef C
#undef R

namespace KidGameTavlo::Engine
{
namespace
{
// Shared by decoders on whatever thread; relaxed order is enough because the tally guards no other
// data.
std::atomic<uint64_t> g_framesDecoded{0};

uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The Ogg page CRC: CRC-32, polynomial 0x04C11DB7, not reflected, initial value 0. Eight
// bytes a step through eight tables (the whole music loop is checked at load, so this is
// worth a few times the speed of one table).
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
const CrcTables& Tables()
{
    // Table 0 holds the CRC of a single byte, table k that of the byte followed by k zero bytes.
    // For byte 1, seven shifts bring the bit to the top and the eighth gives 0x04C11DB7.
    static const CrcTables tables = []
    {
        CrcTables t{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            t[0][i] = r;
        }
        for (size_t k = 1; k < 8; ++k)
            for (uint32_t i = 0; i < 256; ++i)
                t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
        return t;
    }();
    return tables;
}

uint32_t CrcUpdate(uint32_t crc, const uint8_t* p, size_t n)
{
    const CrcTables& t = Tables();
    for (; n >= 8; n -= 8, p += 8)
    {
        // The running CRC overlaps only the first four bytes, loaded high byte first because the
        // CRC is not reflected. p[0] has seven bytes after it in the step, hence table 7; p[7] has
        // none, hence table 0.
        const uint32_t a = crc ^ ((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                  (static_cast<uint32_t>(p[2]) << 8) | p[3]);
        crc = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF] ^ t[3][p[4]] ^
              t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        crc = (crc << 8) ^ t[0][((crc >> 24) ^ *p) & 0xFF];
    return crc;
}

uint32_t OggCrc(const uint8_t* header, size_t headerSize, const uint8_t* rest, size_t restSize)
{
    return CrcUpdate(CrcUpdate(0, header, headerSize), rest, restSize);
}
} // namespace

OggLayout ScanOggPages(const uint8_t* data, size_t size)
{
    OggLayout layout;
    if (!data) return layout;
    size_t pos = 0;
    // pos moves only past a page that passed the checks, so on leaving the loop it is the end of
    // the intact part.
    while (pos + 27 <= size && std::memcmp(data + pos, "OggS", 4) == 0 && data[pos + 4] == 0)
    {
        const size_t segments = data[pos + 26];
        if (pos + 27 + segments > size) break;
        size_t body = 0;
        // The segment table holds the body's size in pieces: two segments of 255 and 10 give a
        // body of 265 and a page of 27 + 2 + 265 = 294 bytes.
        for (size_t i = 0; i < segments; ++i)
            body += data[pos + 27 + i];
        const size_t length = 27 + segments + body;
        if (pos + length > size) break;
        // The checksum is computed with its own field zeroed.
        uint8_t header[27];
        std::memcpy(header, data + pos, 27);
        std::memset(header + 22, 0, 4);
        if (OggCrc(header, 27, data + pos + 27, length - 27) != Read32(data + pos + 22)) break;
        const uint64_t granule = static_cast<uint64_t>(Read32(data + pos + 6)) |
                                 (static_cast<uint64_t>(Read32(data + pos + 10)) << 32);
        if (granule != std::numeric_limits<uint64_t>::max())
            layout.lastGranule = granule; // -1: no packet ends here
        // The first packet of the first page is the identification header.
        const uint8_t* packet = data + pos + 27 + segments;
        // 16 bytes cover the furthest read below, the rate at 12 to 15.
        if (pos == 0 && body >= 16 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0)
        {
            layout.channels = packet[11];
            layout.rate = static_cast<int>(Read32(packet + 12));
        }
        pos += length;
    }
    layout.intactBytes = pos;
    layout.damaged = pos < size;
    return layout;
}

OggDecoder::~OggDecoder()
{
    if (_vorbis) stb_vorbis_close(_vorbis);
}

bool OggDecoder::Open(const uint8_t* data, size_t size, int& error)
{
    // The old handle lives in the arena, so it is closed before the arena is replaced.
    if (_vorbis) stb_vorbis_close(_vorbis);
    _vorbis = nullptr;
    error = 0;
    if (!data || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        error = VORBIS_unexpected_eof;
        return false;
    }
    // Typical streams need 100 to 300 KB of set-up; the arena doubles until it fits.
    for (size_t bytes = 128 * 1024; bytes <= 64u * 1024 * 1024 && !_vorbis; bytes *= 2)
    {
        _arena.reset(new char[bytes]);
        stb_vorbis_alloc alloc{_arena.get(), static_cast<int>(bytes)};
        _vorbis = stb_vorbis_open_memory(data, static_cast<int>(size), &error, &alloc);
        // Only a too-small arena is worth another try; other errors would come back at any size.
        if (!_vorbis && error != VORBIS_outofmem) break;
    }
    if (!_vorbis)
    {
        _arena.reset();
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(_vorbis);
    _channels = info.channels;
    _rate = static_cast<int>(info.sample_rate);
    return true;
}

int OggDecoder::Read(float* out, int frames)
{
    if (!_vorbis || frames <= 0 || _channels <= 0) return 0;
    // The library takes the room in floats but returns frames: 1024 stereo frames need 2048 floats
    // in out.
    const int n = stb_vorbis_get_samples_float_interleaved(_vorbis, _channels, out, frames * _channels);
    if (n > 0)
    {
        g_framesDecoded.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
        return n;
    }
    // Reading the error also clears it in stb_vorbis, so it is kept here. No frames and no error
    // means the end of the stream.
    _error = stb_vorbis_get_error(_vorbis);
    return _error == VORBIS__no_error ? 0 : -1;
}

bool OggDecoder::Rewind()
{
    return _vorbis && stb_vorbis_seek_start(_vorbis) != 0;
}

bool OggDecoder::Seek(uint64_t frame)
{
    // The library counts in unsigned int; a larger frame would wrap to a wrong place.
    if (!_vorbis || frame > std::numeric_limits<unsigned int>::max()) return false;
    if (frame == 0) return Rewind();
    return stb_vorbis_seek(_vorbis, static_cast<unsigned int>(frame)) != 0;
}

uint64_t OggDecoder::FramesDecoded()
{
    return g_framesDecoded.load(std::memory_order_relaxed);
}
} // namespace KidGameTavlo::Engine
