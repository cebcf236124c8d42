/*
 * Turns WAV and Ogg Vorbis bytes into clips, either decoding at once or keeping the encoded bytes
 * for later. WAV and direct Ogg decoding both end in Create, which checks the format and owns the
 * samples. Clips built from kept bytes take their length and format from the page headers, and
 * Prepare later decodes the short ones whole. Pending and deferred clips start as shells and take
 * over another clip's contents through Become. Load therefore has to come before any look at a
 * clip's kind or data, and Prepare and DecodeAll both begin with it.
 */
#include "Engine/Audio/AudioClip.h"

#include "Engine/Audio/OggDecoder.h"
#include "Engine/Base/Log.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Audio";

// Builds the value byte by byte, low byte first, so neither the machine's byte order nor the
// alignment of p matters: 34 12 in hex gives 0x1234.
uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before its shift, as a high last byte moved up by 24 would not
// fit a signed int.
uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Decodes the intact Ogg pages in data[0, size) whole. False, with one log line, when the
// stream cannot be opened or has an unsupported channel count.
bool DecodeOggWhole(const std::string& name, const uint8_t* data, size_t size, std::vector<float>& samples,
                    int& channels, int& rate)
{
    OggDecoder decoder;
    int error = 0;
    if (!decoder.Open(data, size, error))
    {
        LogError(kTag,
                 "clip \"" + name + "\": bad Ogg Vorbis (stb_vorbis error " + std::to_string(error) + ")");
        return false;
    }
    channels = decoder.Channels();
    rate = decoder.Rate();
    // Checked before the loop below, which divides by channels and sizes its copies with it.
    if (channels < 1 || channels > 2)
    {
        LogError(kTag, "clip \"" + name + "\": " + std::to_string(channels) + " channels not supported");
        return false;
    }
    samples.clear();
    float buffer[4096];
    for (;;)
    {
        // Read counts frames, not floats. Stereo asks for 4096 / 2 = 2048 frames, which fill the
        // 4096 floats exactly.
        const int frames = decoder.Read(buffer, 4096 / channels);
        if (frames <= 0) break; // the end, or a decode error: keep what came before
        samples.insert(samples.end(), buffer, buffer + frames * channels);
    }
    samples.shrink_to_fit();
    return true;
}

// "sounds/Pop0.ogg" gives "Pop0" and "a.b.ogg" gives "a.b". A name whose only dot comes first,
// such as ".ogg", is kept whole so the result is not empty.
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
    // Drops an incomplete last frame: 7 stereo samples become 6, which is 3 frames. The frame
    // count and the data then agree exactly.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    // The frame count is kept in an int, so a longer clip is refused before the cast below.
    if (samples.size() / static_cast<size_t>(channels) > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        LogError(kTag, "clip \"" + name + "\": too long");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    clip->_data = std::move(samples);
    clip->_decoded = true;
    return clip;
}

// Walks the RIFF chunks, noting the format fields and where the sound data lies, and converts only
// after the walk. The two chunks may therefore come in either order, and chunks of other kinds are
// stepped over.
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
            // The fields read below end 16 bytes into the chunk's body, so both the stated size
            // and the bytes really present must reach that far.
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
        // A chunk that claims more than is left must be the last. Stopping here also keeps the
        // next position within the data.
        if (chunkSize > available) break;
        // RIFF pads chunks to an even length: a body of 5 bytes moves pos on by 8 + 5 + 1 = 14.
        pos = bodyStart + chunkSize + (chunkSize & 1);
    }
    if (format == 0) return fail("no fmt chunk");
    if (!pcm) return fail("no data chunk");
    if (channels < 1 || channels > 2) return fail(std::to_string(channels) + " channels");
    const bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return fail("format " + std::to_string(format) + ", " + std::to_string(bits) + " bits");
    const int bytesPerSample = bits / 8;
    // The loop below steps through tightly packed samples, so a different frame size in the header
    // is replaced: 24-bit stereo is 3 * 2 = 6 bytes.
    if (blockAlign != bytesPerSample * channels) blockAlign = bytesPerSample * channels;

    // Divides first to count whole frames only. With 16-bit stereo, 10 bytes hold 2 frames of 4
    // bytes, so 4 samples, and the last 2 bytes are left out.
    const size_t count = pcmSize / static_cast<size_t>(blockAlign) * static_cast<size_t>(channels);
    std::vector<float> samples(count);
    const uint8_t* p = pcm;
    for (size_t i = 0; i < count; ++i, p += bytesPerSample)
    {
        float v = 0;
        switch (bits)
        {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and
            // 255 becomes about 0.992.
            v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
            break;
        case 16:
            v = static_cast<float>(static_cast<int16_t>(Read16(p))) / 32768.0f;
            break;
        case 24:
        {
            // The three bytes go into the top of a 32-bit word, and the shift back down by 8
            // copies the sign bit. FF FF FF becomes 0xFFFFFF00 and then -1; without this, negative
            // samples would come out as large positive ones.
            int32_t s = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) |
                                             (static_cast<uint32_t>(p[1]) << 16) |
                                             (static_cast<uint32_t>(p[2]) << 24)) >>
                        8;
            v = static_cast<float>(s) / 8388608.0f;
            break;
        }
        case 32:
            // Float samples keep their bit pattern and are not scaled. Integer ones are divided as
            // doubles, since a float cannot hold every 32-bit integer exactly.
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

// Decodes the whole stream now and keeps only the samples. The page scan comes first, so the
// decoder is given just the intact bytes at the front.
std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string name, const uint8_t* data, size_t size)
{
    if (!data || size < 4 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        LogError(kTag, "clip \"" + name + "\": bad Ogg Vorbis (empty)");
        return nullptr;
    }
    const OggLayout layout = ScanOggPages(data, size);
    if (layout.intactBytes == 0)
    {
        LogError(kTag, "clip \"" + name + "\": bad Ogg Vorbis (damaged first page)");
        return nullptr;
    }
    if (layout.damaged)
        LogWarning(kTag, "clip \"" + name + "\": Ogg stream damaged after byte " +
                             std::to_string(layout.intactBytes) + "; playing what precedes it");
    std::vector<float> samples;
    int channels = 0, rate = 0;
    if (!DecodeOggWhole(name, data, layout.intactBytes, samples, channels, rate)) return nullptr;
    return Create(std::move(name), std::move(samples), channels, rate);
}

// Makes a clip without decoding any audio: format and length come from the page scan, and the clip
// takes over the bytes.
std::shared_ptr<AudioClip> AudioClip::FromOggBytes(std::string name, std::vector<uint8_t> bytes,
                                                   float streamFromSeconds)
{
    if (bytes.size() < 4 || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        LogError(kTag, "clip \"" + name + "\": bad Ogg Vorbis (empty)");
        return nullptr;
    }
    const OggLayout layout = ScanOggPages(bytes.data(), bytes.size());
    if (layout.intactBytes == 0)
    {
        LogError(kTag, "clip \"" + name + "\": bad Ogg Vorbis (damaged first page)");
        return nullptr;
    }
    if (layout.channels < 1 || layout.channels > 2 || layout.rate < 1 || layout.rate > 384000)
    {
        LogError(kTag, "clip \"" + name + "\": bad Ogg Vorbis (" + std::to_string(layout.channels) +
                           " channels, " + std::to_string(layout.rate) + " Hz)");
        return nullptr;
    }
    // The last granule position serves as the number of frames. Zero means there is nothing to
    // play, and anything above the int range would not fit the frame count.
    if (layout.lastGranule == 0 ||
        layout.lastGranule > static_cast<uint64_t>(std::numeric_limits<int>::max()))
    {
        LogError(kTag, "clip \"" + name + "\": bad Ogg Vorbis (no audio before byte " +
                           std::to_string(layout.intactBytes) + ")");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = layout.channels;
    clip->_frequency = layout.rate;
    clip->_frames = static_cast<int>(layout.lastGranule);
    // Damage is only noted here; the warning waits until DecodeInto is asked to log it.
    clip->_damaged = layout.damaged;
    clip->_encodedSize = layout.intactBytes;
    bytes.resize(layout.intactBytes); // the damaged tail is never read
    bytes.shrink_to_fit();
    // Shared and const, so a reader holding its own pointer keeps the bytes alive even after this
    // clip lets go of them.
    clip->_encoded = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // Length uses the frames and frequency set above, so this has to come after them. With a limit
    // of 2 seconds, 88200 frames at 44100 Hz last exactly 2.0 and are streamed; one frame fewer is
    // decoded at first play.
    clip->_kind = clip->Length() >= streamFromSeconds ? Kind::Streamed : Kind::OnPlay;
    return clip;
}

// Decodes the kept bytes into out and leaves the clip itself unchanged. Success can still mean an
// empty out, when no frame could be read, so a caller that needs sound must check for that.
bool AudioClip::DecodeInto(std::vector<float>& out, bool logDamage) const
{
    if (!_encoded) return false;
    if (logDamage && _damaged)
        LogWarning(kTag, "clip \"" + _name + "\": Ogg stream damaged after byte " +
                             std::to_string(_encodedSize) + "; playing what precedes it");
    int channels = 0, rate = 0;
    if (!DecodeOggWhole(_name, _encoded->data(), _encodedSize, out, channels, rate)) return false;
    // The format was announced from the page scan, and other code may already rely on it, so a
    // decoder that reports another one counts as a failure.
    if (channels != _channels || rate != _frequency)
    {
        LogError(kTag, "clip \"" + _name + "\": its Ogg Vorbis headers disagree");
        out.clear();
        return false;
    }
    return true;
}

// Loads first, because a deferred clip does not know its kind until then. Repeated calls are
// cheap: once the clip is decoded, streamed or failed, the early returns answer.
bool AudioClip::Prepare() const
{
    if (!Load()) return false;
    if (_kind != Kind::OnPlay || _decoded) return _kind == Kind::Streamed || _decoded;
    if (_failed) return false;
    std::vector<float> samples;
    if (!DecodeInto(samples, true) || samples.empty())
    {
        // Remembers the failure and frees the bytes, so later calls return false without decoding
        // or logging again.
        _failed = true;
        _encoded.reset();
        return false;
    }
    // The decoded count replaces the one from the page headers, which can differ, so that
    // Samples() * Channels() matches the data.
    _frames = static_cast<int>(samples.size() / static_cast<size_t>(_channels));
    _data = std::move(samples);
    _decoded = true;
    _encoded.reset();
    return true;
}

const std::vector<float>& AudioClip::Data() const
{
    // The result is not needed: when preparing fails, or the clip is streamed, _data is simply
    // empty.
    Prepare();
    return _data;
}

// Hands out a copy of samples already in memory, or else decodes the kept bytes without storing
// the result or marking a failure. An on-play clip that failed to prepare has no bytes left, so it
// gives an empty vector.
std::vector<float> AudioClip::DecodeAll() const
{
    if (!Load()) return {};
    if (_decoded) return _data;
    std::vector<float> samples;
    if (!DecodeInto(samples, false)) samples.clear();
    return samples;
}

uint64_t AudioClip::DecodedFrames()
{
    return OggDecoder::FramesDecoded();
}

// Anything without the Ogg signature, null or short data included, goes to the WAV reader, which
// logs why it refuses.
std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, const uint8_t* data, size_t size)
{
    if (data && size >= 4 && std::memcmp(data, "OggS", 4) == 0) return FromOgg(std::move(name), data, size);
    return FromWav(std::move(name), data, size);
}

// Only Ogg data is kept in encoded form. WAV is decoded right away, and its bytes are freed when
// this returns.
std::shared_ptr<AudioClip> AudioClip::FromFileBytes(std::string name, std::vector<uint8_t> bytes,
                                                    float streamFromSeconds)
{
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return FromOggBytes(std::move(name), std::move(bytes), streamFromSeconds);
    return FromBytes(std::move(name), bytes.data(), bytes.size());
}

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_kind = Kind::Pending;
    return clip;
}

// The maker is only stored here. An empty one acts like a maker that has failed: Load gives false.
std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, Maker make)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_kind = Kind::Deferred;
    clip->_make = std::move(make);
    return clip;
}

// Takes everything but the name, so the clip goes on under the name it was made with. It can be
// const because the fields it sets are mutable, which lets Load run on a const clip. Afterwards
// made is an empty husk.
void AudioClip::Become(AudioClip&& made) const
{
    _data = std::move(made._data);
    _encoded = std::move(made._encoded);
    _encodedSize = made._encodedSize;
    _frames = made._frames;
    _channels = made._channels;
    _frequency = made._frequency;
    _kind = made._kind;
    _decoded = made._decoded;
    _failed = made._failed;
    _damaged = made._damaged;
    _make = std::move(made._make);
}

bool AudioClip::Load() const
{
    if (_kind == Kind::Pending) return false;
    if (_kind != Kind::Deferred) return true;
    if (!_make) return false; // its maker failed, and said why
    // The maker is taken out and cleared before it runs, so a failed one is never called twice and
    // a Load from inside it returns false instead of recursing.
    const Maker make = std::move(_make);
    _make = nullptr;
    std::shared_ptr<AudioClip> made = make();
    if (!made) return false;
    // Empties the clip the maker returned, so a maker should return a fresh one that nobody else
    // is using.
    Become(std::move(*made));
    return Load(); // made may itself be pending or deferred
}

// The new clip is built completely before this one changes. Bad bytes therefore leave it pending,
// and Fill can be called again with others.
bool AudioClip::Fill(std::vector<uint8_t> bytes, float streamFromSeconds)
{
    if (_kind != Kind::Pending)
    {
        LogError(kTag, "clip \"" + _name + "\" is not waiting for its bytes");
        return false;
    }
    std::shared_ptr<AudioClip> made = FromFileBytes(_name, std::move(bytes), streamFromSeconds);
    if (!made) return false; // said by the decoder
    Become(std::move(*made));
    return true;
}

// Reads the file in pieces of 64 KB and decodes it at once, Ogg included, so the result is never
// streamed. An empty file reaches the WAV reader with size 0 and is refused there.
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
