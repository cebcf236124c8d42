// The mixer: sums up to kMaxVoices voices into interleaved float frames at the device rate.
//
// Each voice reads one clip (or one AudioStream of a streamed clip) with linear interpolation at step = clip
// rate / device rate (so a 22,050 Hz speech clip plays at the right pitch on a 48 kHz device). A looping
// voice interpolates across its seam into frame 0, so the wrap is as smooth as the clip itself. Gain = source
// volume (0 when muted) * voice scale; gain changes and stops ramp over kRampFrames so they never click. The
// sum is clamped to [-1, 1].
//
// A stream voice reads the frames its stream has decoded ahead. When there are none (the
// main thread is behind, or decodes nothing because the source is muted) it plays silence,
// keeps time by counting the frames that pass, and fades back in when frames come again;
// a loop's seam is inside the stream, so the voice never wraps by itself.
//
// Threads: Submit() is called by one producer (the main thread), Render() by one consumer
// (the audio thread, or the main thread for the null device); PollEnded() by the producer.
// Both queues are single-producer single-consumer rings of plain values: no allocation and
// no lock on the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace KidGameTavlo::Engine
{
class AudioClip;
class AudioStream;

// A fixed-capacity single-producer single-consumer ring.
template <class T, size_t N> class SpscRing
{
    static_assert((N & (N - 1)) == 0, "N must be a power of two");

public:
    bool Push(const T& value)
    {
        const size_t head = _head.load(std::memory_order_relaxed);
        if (head - _tail.load(std::memory_order_acquire) >= N) return false;
        _items[head & (N - 1)] = value;
        _head.store(head + 1, std::memory_order_release);
        return true;
    }
    bool Pop(T& out)
    {
        const size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire)) return false;
        out = _items[tail & (N - 1)];
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> _items{};
    alignas(64) std::atomic<size_t> _head{0};
    alignas(64) std::atomic<size_t> _tail{0};
};

class AudioMixer
{
public:
    static constexpr int kMaxVoices = 64;
    static constexpr int kMaxSources = 1024;
    static constexpr int kRampFrames = 128;

    struct Command
    {
        enum class Type : uint8_t
        {
            Play,       // voice <- clip from frame 0
            StopVoice,  // fade out and end voice
            StopSource, // fade out and end every voice of source
            SetSource,  // source gain (volume, mute)
        };
        Type type = Type::Play;
        int voice = 0;
        uint32_t source = 0; // index into the source table (0..kMaxSources-1)
        const AudioClip* clip = nullptr;
        AudioStream* stream = nullptr; // Play of a streamed clip: the frames come from here
        float scale = 1;
        float volume = 1;
        bool mute = false;
        bool loop = false;
    };

    AudioMixer(int sampleRate, int channels);

    int SampleRate() const { return _rate; }
    int Channels() const { return _channels; }

    // Producer side. False when the queue is full (the command is dropped).
    bool Submit(const Command& command);
    // Producer side: the next voice that finished (ran out, or stopped), false when none.
    bool PollEnded(int& voice) { return _ended.Pop(voice); }

    // Consumer side: applies queued commands, then writes frames * Channels() floats.
    void Render(float* out, int frames);

    // Consumer side, for tests and benchmarks: voices currently sounding.
    int SoundingVoices() const;

private:
    struct Voice
    {
        const AudioClip* clip = nullptr;
        AudioStream* stream = nullptr;
        double position = 0; // in clip frames (streams: the fraction past the stream's read frame)
        double step = 1;
        float scale = 1;
        float gain = 0; // current, ramps toward the target
        uint32_t source = 0;
        bool loop = false;
        bool active = false;
        bool stopping = false;
    };
    struct SourceGain
    {
        float volume = 1;
        bool mute = false;
    };
    void Apply(const Command& c);
    void EndVoice(int index);
    void MixVoice(Voice& v, float* out, int frames);
    void MixStream(Voice& v, float* out, int frames);

    int _rate;
    int _channels;
    std::array<Voice, kMaxVoices> _voices{};
    std::array<SourceGain, kMaxSources> _sources{};
    SpscRing<Command, 1024> _commands;
    SpscRing<int, 1024> _ended;
};
} // namespace KidGameTavlo::Engine
