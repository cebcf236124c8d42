#include "Engine/Audio/AudioClip.h"

#include "Engine/Base/Log.h"

#include <array>
#include <cstdio>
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
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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
constexpr const char* kTag = "Audio";

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The Ogg page CRC: CRC-32, polynomial 0x04C11DB7, not reflected, initial value 0.
uint32_t OggCrc(const uint8_t* data, size_t size)
{
    static const auto table = []
    {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// The length of the run of whole, intact Ogg pages at the start of data (0 when the first
// page is already damaged). stb_vorbis trusts header fields it should not, so it only ever
// sees pages whose checksums hold; a file cut short keeps the pages it has.
size_t IntactOggPrefix(const uint8_t* data, size_t size)
{
    size_t pos = 0;
    std::vector<uint8_t> page;
    while (pos + 27 <= size && std::memcmp(data + pos, "OggS", 4) == 0 && data[pos + 4] == 0)
    {
        const size_t segments = data[pos + 26];
        if (pos + 27 + segments > size) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += data[pos + 27 + i];
        const size_t length = 27 + segments + body;
        if (pos + length > size) break;
        page.assign(data + pos, data + pos + length);
        const uint32_t stored = Read32(&page[22]);
        std::memset(&page[22], 0, 4);
        if (OggCrc(page.data(), page.size()) != stored) break;
        pos += length;
    }
    return pos;
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency)
{
    if (channels < 1 || channels > 2 || frequency < 1 || frequency > 384000)
    {
        LogError(kTag, "clip \"" + name + "\": unsupported format (" + std::to_string(channels) +
                           " channels, " + std::to_string(frequency) + " Hz)");
        return nullptr;
    }
    if (samples.size() % static_cast<size_t>(channels) != 0)
        samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    if (samples.size() / static_cast<size_t>(channels) > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        LogError(kTag, "clip \"" + name + "\": too long");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    clip->_data = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, const uint8_t* data, size_t size)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip>
    {
        LogError(kTag, "clip \"" + name + "\": bad WAV (" + why + ")");
        return nullptr;
    };
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail("no RIFF/WAVE header");

    int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t pos = 12;
    while (pos + 8 <= size)
    {
        const uint8_t* chunk = data + pos;
        size_t chunkSize = Read32(chunk + 4);
        size_t bodyStart = pos + 8;
        size_t available = size - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (chunkSize < 16 || available < 16) return fail("short fmt chunk");
            format = Read16(chunk + 8);
            channels = Read16(chunk + 10);
            rate = static_cast<int>(Read32(chunk + 12));
            blockAlign = Read16(chunk + 20);
            bits = Read16(chunk + 22);
            if (format == 0xFFFE && chunkSize >= 40 && available >= 40)
                format = Read16(chunk + 32); // WAVE_FORMAT_EXTENSIBLE: the sub-format's first word
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            pcm = data + bodyStart;
            pcmSize = chunkSize < available ? chunkSize : available; // a truncated file keeps what it has
        }
        if (chunkSize > available) break;
        pos = bodyStart + chunkSize + (chunkSize & 1);
    }
    if (format == 0) return fail("no fmt chunk");
    if (!pcm) return fail("no data chunk");
    if (channels < 1 || channels > 2) return fail(std::to_string(channels) + " channels");
    const bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return fail("format " + std::to_string(format) + ", " + std::to_string(bits) + " bits");
    const int bytesPerSample = bits / 8;
    if (blockAlign != bytesPerSample * channels) blockAlign = bytesPerSample * channels;

    const size_t count = pcmSize / static_cast<size_t>(blockAlign) * static_cast<size_t>(channels);
    std::vector<float> samples(count);
    const uint8_t* p = pcm;
    for (size_t i = 0; i < count; ++i, p += bytesPerSample)
    {
        float v = 0;
        switch (bits)
        {
        case 8:
            v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
            break;
        case 16:
            v = static_cast<float>(static_cast<int16_t>(Read16(p))) / 32768.0f;
            break;
        case 24:
        {
            int32_t s = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) |
                                             (static_cast<uint32_t>(p[1]) << 16) |
                                             (static_cast<uint32_t>(p[2]) << 24)) >>
                        8;
            v = static_cast<float>(s) / 8388608.0f;
            break;
        }
        case 32:
            if (isFloat)
            {
                uint32_t bitsValue = Read32(p);
                std::memcpy(&v, &bitsValue, 4);
                if (!(v == v)) v = 0; // NaN
            }
            else
                v = static_cast<float>(static_cast<double>(static_cast<int32_t>(Read32(p))) / 2147483648.0);
            break;
        }
        samples[i] = v;
    }
    return Create(std::move(name), std::move(samples), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string name, const uint8_t* data, size_t size)
{
    if (!data || size < 4 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        LogError(kTag, "clip \"" + name + "\": bad Ogg Vorbis (empty)");
        return nullptr;
    }
    // stb_vorbis works inside a buffer we give it, so a corrupt header that asks for a
    // gigantic table fails cleanly instead of exhausting memory. The buffer grows until the
    // file fits (typical clips need a few hundred KB).
    const size_t intact = IntactOggPrefix(data, size);
    if (intact == 0)
    {
        LogError(kTag, "clip \"" + name + "\": bad Ogg Vorbis (damaged first page)");
        return nullptr;
    }
    if (intact < size)
        LogWarning(kTag, "clip \"" + name + "\": Ogg stream damaged after byte " + std::to_string(intact) +
                             "; playing what precedes it");
    size = intact;
    std::unique_ptr<char[]> arena;
    stb_vorbis* vorbis = nullptr;
    int error = 0;
    for (size_t bytes = 256 * 1024; bytes <= 64u * 1024 * 1024 && !vorbis; bytes *= 2)
    {
        arena.reset(new char[bytes]);
        stb_vorbis_alloc alloc{arena.get(), static_cast<int>(bytes)};
        vorbis = stb_vorbis_open_memory(data, static_cast<int>(size), &error, &alloc);
        if (!vorbis && error != VORBIS_outofmem) break;
    }
    if (!vorbis)
    {
        LogError(kTag,
                 "clip \"" + name + "\": bad Ogg Vorbis (stb_vorbis error " + std::to_string(error) + ")");
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    if (channels < 1 || channels > 2)
    {
        stb_vorbis_close(vorbis);
        LogError(kTag, "clip \"" + name + "\": " + std::to_string(channels) + " channels not supported");
        return nullptr;
    }
    std::vector<float> samples;
    unsigned int total = stb_vorbis_stream_length_in_samples(vorbis);
    if (total > 0 && total < (1u << 24)) // a corrupt length must not reserve gigabytes
        samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(channels));
    float buffer[4096];
    for (;;)
    {
        int frames = stb_vorbis_get_samples_float_interleaved(vorbis, channels, buffer, 4096);
        if (frames <= 0) break;
        samples.insert(samples.end(), buffer, buffer + frames * channels);
    }
    const int rate = static_cast<int>(info.sample_rate);
    stb_vorbis_close(vorbis);
    return Create(std::move(name), std::move(samples), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, const uint8_t* data, size_t size)
{
    if (data && size >= 4 && std::memcmp(data, "OggS", 4) == 0) return FromOgg(std::move(name), data, size);
    return FromWav(std::move(name), data, size);
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        LogError(kTag, "cannot open \"" + path + "\"");
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return FromBytes(BaseName(path), bytes.data(), bytes.size());
}
} // namespace KidGameTavlo::Engine
