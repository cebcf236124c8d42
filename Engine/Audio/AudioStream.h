// One play of a streamed clip: one thread decodes ahead into a ring, the mixer reads the
// ring on the audio thread.
//
//   decoding thread (AudioSystem)            audio thread (AudioMixer::Render)
//   Service(audible): decode up to kLead     reads frames [Read(), Written()), then
//   frames ahead, rewinding at the end of    Consumed(read, starved): frees them, and
//   a loop (the seam is the clip's own)      counts the frames it had nothing to play
//
// The decoding thread is the main thread (AudioSystem::Update, a few thousand frames at a
// time, with a ring of kCapacity) or, on a device with a thread of its own, AudioSystem's
// decode-ahead thread (a second at a time, with a ring of kDecodeAheadSeconds), so that a
// still screen's main thread sleeps while the music plays. Service is only ever called from
// one thread at a time: the one that plays the stream first fills it, then hands it over.
//
// The ring is single-producer single-consumer over two counters of frames (written, read):
// the producer never writes into frames the mixer has not consumed, the mixer never reads
// past what was published; neither side locks or allocates.
//
// Silence decodes nothing: while its source is muted (or the stream is otherwise
// inaudible) Service decodes nothing; the mixer plays out what is buffered and then keeps
// time by counting the frames that pass ("starved"). When the stream is audible again the
// decoder seeks ahead by that many frames, so the music goes on where it would be, and the
// mixer fades the voice back in. A one-time stream whose time runs out while silent ends.
// An underrun (the main thread stalled) is handled the same way.
//
// A damaged stream (the clip's intact pages end early, or the decoder reports an error)
// makes Service return Failed after one log line: the voice plays what was decoded before
// the damage and ends there, a loop included.
#pragma once

#include "Engine/Audio/OggDecoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class AudioClip;

class AudioStream
{
public:
    static constexpr int kCapacity = 16384; // frames in the ring (a power of two)
    static constexpr int kLead = 8192;      // Service keeps at least this many frames ahead
    static constexpr int kRefill = 2048;    // and then decodes this many more in one go
    // The ring of a stream that a decode-ahead thread tops up holds at least this long (the
    // capacity is rounded up to a power of two: 65,536 frames, 1.5 s, at 44.1 kHz).
    static constexpr double kDecodeAheadSeconds = 1.2;

    enum class Status
    {
        Playing,
        Finished, // a one-time stream has delivered its last frame
        Failed,   // damaged data (logged once): ends where the damage starts
    };

    // clip must be streamed (AudioClip::IsStreamed); capacity is a power of two (frames).
    AudioStream(std::shared_ptr<const AudioClip> clip, bool loop, int capacity = kCapacity);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // --- The decoding thread ---
    // Decodes nothing while at least lead frames are buffered; else decodes until ahead
    // frames are (at most the capacity).
    Status Service(bool audible, int lead = kLead, int ahead = kLead + kRefill);
    // Frames decoded and not yet consumed by the mixer (any thread).
    int BufferedFrames() const;
    int Capacity() const { return _capacity; }
    bool Loops() const { return _loop; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }

    // --- Audio thread (the mixer) ---
    uint64_t Read() const { return _read.load(std::memory_order_relaxed); }
    // Load Finished() before Written(): once finished, Written() is final.
    uint64_t Written() const { return _written.load(std::memory_order_acquire); }
    bool Finished() const { return _finished.load(std::memory_order_acquire); }
    // Frame index (Read() <= index < Written()): Channels() floats.
    const float* Frame(uint64_t index) const
    {
        return _ring.data() + (index & _mask) * static_cast<size_t>(_channels);
    }
    // The mixer is done with every frame before read; starved frames passed with nothing to play.
    void Consumed(uint64_t read, uint32_t starved)
    {
        if (starved) _starved.fetch_add(starved, std::memory_order_relaxed);
        _read.store(read, std::memory_order_release);
    }

private:
    Status Fail(const std::string& why);
    void Finish();

    std::shared_ptr<const AudioClip> _clip;
    std::shared_ptr<const std::vector<uint8_t>> _bytes;
    std::string _name;
    std::vector<float> _ring;
    OggDecoder _decoder;
    uint64_t _length = 0;      // frames of the clip
    uint64_t _position = 0;    // the clip frame the decoder delivers next
    uint64_t _pendingSkip = 0; // frames that passed in silence, not yet skipped by the decoder
    uint64_t _mask = kCapacity - 1;
    int _capacity = kCapacity;
    int _channels = 1;
    int _frequency = 44100;
    bool _loop = false;
    bool _failed = false;
    bool _opened = false;
    std::atomic<uint64_t> _written{0};
    std::atomic<uint64_t> _read{0};
    std::atomic<uint32_t> _starved{0};
    std::atomic<bool> _finished{false};
};
} // namespace KidGameTavlo::Engine
