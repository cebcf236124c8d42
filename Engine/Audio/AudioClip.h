// Sound data: interleaved float samples (mono or stereo) at a sample rate. A clip is
// immutable once made (the mixer reads it on the audio thread), so it is shared by
// shared_ptr and never changed in place.
//
//   auto tap = AudioClip::Create("KG_Tap", std::move(samples), 1, 44100);
//   auto music = AudioClip::FromFile("Resources/TavloSounds/Picnic.wav");
//
// Decoders: RIFF/WAVE with 8-, 16-, 24- or 32-bit integer PCM or 32-bit float PCM, and Ogg
// Vorbis (stb_vorbis). Bad data gives nullptr and one "[Audio]" log line.
#pragma once

#include <cstddef>
#include <cstdint>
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

    // Decoders from memory; name becomes the clip's name.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const uint8_t* data, size_t size);
    static std::shared_ptr<AudioClip> FromOgg(std::string name, const uint8_t* data, size_t size);
    // Picks the decoder by the bytes' signature ("RIFF....WAVE" or "OggS").
    static std::shared_ptr<AudioClip> FromBytes(std::string name, const uint8_t* data, size_t size);
    // Reads and decodes a file; the clip's name is the file name without folder or extension.
    static std::shared_ptr<AudioClip> FromFile(const std::string& path);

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
    // Interleaved samples, Samples() * Channels() floats.
    const std::vector<float>& Data() const { return _data; }

private:
    AudioClip() = default;
    std::string _name;
    std::vector<float> _data;
    int _frames = 0;
    int _channels = 1;
    int _frequency = 44100;
};
} // namespace KidGameTavlo::Engine
