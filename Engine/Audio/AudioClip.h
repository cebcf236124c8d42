// Sound data: interleaved float samples (mono or stereo) at a sample rate.
//
//   auto tap = AudioClip::Create("KG_Tap", std::move(samples), 1, 44100);   // in memory
//   auto pop = AudioClip::FromOggBytes("Pop0", std::move(bytes), 2.0f);     // decoded at first play
//   auto music = AudioClip::FromOggBytes("Picnic", std::move(bytes), 2.0f); // 32 s: streamed
//   auto note = AudioClip::Deferred("KG_Note_0", [] { return Synthesise(); }); // made at first play
//
// Three kinds of clip:
//   in memory   Create, FromWav, FromOgg: the samples are decoded when the clip is made.
//   on play     FromOggBytes, shorter than streamFromSeconds: keeps the encoded bytes (a tenth
//               of the samples' size) and decodes the whole clip at its first Prepare(), which
//               the audio system calls at the first play; the bytes are then dropped. A clip
//               that is never played is never decoded.
//   streamed    FromOggBytes, at least streamFromSeconds long: only the encoded bytes are
//               kept; every play decodes a few thousand frames ahead into a ring that the
//               mixer reads (AudioStream), so the whole clip never exists as samples.
// Length, channels and rate of these three are known at once (from the Ogg page headers).
// A fourth, pending, is a clip whose file is still on its way (the browser build fetches its
// recorded sounds while the game already runs): it has no length and plays nothing until
// Fill gives it its bytes, and from then on it is the clip those bytes make.
// A fifth, deferred, is made at its first Load (which Prepare, and so the first play, calls):
// until then it holds only its name and the function that makes it (Resources reads a clip's
// file that way, the audio service synthesises its effects), is zero seconds long and
// unknown in format; from then on it is the clip the function made. A function that gives
// nullptr has logged why; the clip then stays silent and never tries again.
//
// A clip's samples never change once decoded (the mixer reads them on the audio thread);
// decoding happens on the main thread only. Decoders: RIFF/WAVE with 8-, 16-, 24- or 32-bit
// integer PCM or 32-bit float PCM, and Ogg Vorbis (stb_vorbis behind a checksum check of
// every page, see OggDecoder.h). Bad data gives nullptr and one "[Audio]" log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class AudioClip
{
public:
    // A clip of `samples` (interleaved, samples.size() / channels frames). channels is 1 or
    // 2, frequency in Hz (1..384000). Invalid arguments give nullptr and one log line.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);

    // Decoders from memory, decoding at once; name becomes the clip's name.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const uint8_t* data, size_t size);
    static std::shared_ptr<AudioClip> FromOgg(std::string name, const uint8_t* data, size_t size);
    // An Ogg Vorbis clip that keeps bytes and decodes later: streamed when it is at least
    // streamFromSeconds long, else decoded whole at its first play (see above). Only the page
    // headers are read now; a damaged first page gives nullptr and one log line.
    static std::shared_ptr<AudioClip> FromOggBytes(std::string name, std::vector<uint8_t> bytes,
                                                   float streamFromSeconds);
    // Picks the decoder by the bytes' signature ("RIFF....WAVE" or "OggS").
    static std::shared_ptr<AudioClip> FromBytes(std::string name, const uint8_t* data, size_t size);
    // Reads and decodes a file; the clip's name is the file name without folder or extension.
    static std::shared_ptr<AudioClip> FromFile(const std::string& path);
    // What a sound file's bytes make: FromOggBytes for Ogg Vorbis, else FromBytes (WAV).
    static std::shared_ptr<AudioClip> FromFileBytes(std::string name, std::vector<uint8_t> bytes,
                                                    float streamFromSeconds);
    // A pending clip (see above): silent and zero seconds long until Fill.
    static std::shared_ptr<AudioClip> Pending(std::string name);
    // A deferred clip (see above), made by make at its first Load on the main thread. make
    // returns the clip this one becomes (under this one's name), or nullptr after logging why.
    using Maker = std::function<std::shared_ptr<AudioClip>()>;
    static std::shared_ptr<AudioClip> Deferred(std::string name, Maker make);
    // Main thread. Makes a deferred clip now (decoding nothing: an Ogg Vorbis clip of a file
    // still decodes at its first play); true when the clip is made, of whatever kind. False
    // for a pending clip and for a deferred one whose maker failed. Length, channels and rate
    // of a deferred clip are known from its Load on.
    bool Load() const;
    bool IsLoaded() const { return _kind != Kind::Pending && _kind != Kind::Deferred; }
    // Main thread. Gives a pending clip its file's bytes: it becomes what FromOggBytes (Ogg
    // Vorbis) or FromBytes (WAV) makes of them, under its own name. False, with one log line,
    // for bad bytes (the clip stays pending, so silent) or a clip that is not pending.
    bool Fill(std::vector<uint8_t> bytes, float streamFromSeconds);
    bool IsPending() const { return _kind == Kind::Pending; }

    const std::string& Name() const { return _name; }
    // Frames (one sample per channel).
    int Samples() const { return _frames; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Seconds.
    float Length() const
    {
        return _frequency > 0 ? static_cast<float>(_frames) / static_cast<float>(_frequency) : 0.0f;
    }

    bool IsStreamed() const { return _kind == Kind::Streamed; }
    // True when the samples are in memory (always for in-memory clips; after the first
    // play for on-play clips; never for streamed ones).
    bool IsDecoded() const { return _decoded; }
    // Main thread. Loads a deferred clip and decodes an on-play clip now (and drops its
    // encoded bytes); true when the clip can play (decoded, or streamed). A load or decode
    // that fails logs once and stays false.
    bool Prepare() const;

    // Interleaved samples, Samples() * Channels() floats. Main thread: an on-play clip is
    // decoded by this call if it was not yet; a streamed clip has none (empty).
    const std::vector<float>& Data() const;
    // A fresh decode of the whole clip, of any kind, which the clip does not keep (tests,
    // tools; a deferred clip is loaded first). Empty when it cannot be decoded.
    std::vector<float> DecodeAll() const;
    // The mixer's view: the samples when decoded, else nullptr. Never decodes.
    const float* Pcm() const { return _decoded ? _data.data() : nullptr; }

    // --- For AudioStream: the intact encoded pages of an Ogg clip ---
    const std::shared_ptr<const std::vector<uint8_t>>& EncodedBytes() const { return _encoded; }
    size_t EncodedSize() const { return _encodedSize; }
    // True when the encoded data ends in damage (after Samples() frames, at most).
    bool IsDamaged() const { return _damaged; }

    // Frames decoded from Ogg Vorbis so far in this process, by every clip and stream.
    static uint64_t DecodedFrames();

private:
    enum class Kind : uint8_t
    {
        Memory,
        OnPlay,
        Streamed,
        Pending,
        Deferred,
    };
    AudioClip() = default;
    bool DecodeInto(std::vector<float>& out, bool logDamage) const;
    // This clip becomes made (keeping its name): a pending clip filled, a deferred one loaded.
    // Main thread, before any voice plays it.
    void Become(AudioClip&& made) const;

    // Mutable: what a deferred clip's Load or an on-play clip's first decode settles, which
    // reads as the same clip from outside.
    std::string _name;
    mutable std::vector<float> _data;
    mutable std::shared_ptr<const std::vector<uint8_t>> _encoded; // Ogg clips until decoded
    mutable size_t _encodedSize = 0;                              // of the intact pages
    mutable int _frames = 0;
    mutable int _channels = 1;
    mutable int _frequency = 44100;
    mutable Kind _kind = Kind::Memory;
    mutable bool _decoded = false;
    mutable bool _failed = false;
    mutable bool _damaged = false;
    mutable Maker _make; // a deferred clip until its Load
};
} // namespace KidGameTavlo::Engine
