#include "Engine/Audio/AudioStream.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Base/Log.h"

#include <algorithm>

namespace KidGameTavlo::Engine
{
AudioStream::AudioStream(std::shared_ptr<const AudioClip> clip, bool loop, int capacity)
    : _clip(std::move(clip)), _loop(loop)
{
    // A power of two, and never below what a main-thread top-up keeps ahead.
    _capacity = kCapacity;
    while (_capacity < capacity && _capacity < (1 << 24))
        _capacity *= 2;
    _mask = static_cast<uint64_t>(_capacity - 1);
    if (!_clip) return;
    _bytes = _clip->EncodedBytes();
    _name = _clip->Name();
    _channels = _clip->Channels();
    _frequency = _clip->Frequency();
    _length = static_cast<uint64_t>(std::max(0, _clip->Samples()));
    _ring.assign(static_cast<size_t>(_capacity) * static_cast<size_t>(_channels), 0.0f);
}

AudioStream::~AudioStream() = default;

int AudioStream::BufferedFrames() const
{
    return static_cast<int>(_written.load(std::memory_order_relaxed) - _read.load(std::memory_order_acquire));
}

AudioStream::Status AudioStream::Fail(const std::string& why)
{
    if (!_failed) LogError("Audio", "stream \"" + _name + "\": " + why + "; stopped");
    _failed = true;
    Finish(); // the mixer plays what was decoded before the fault, then ends the voice
    return Status::Failed;
}

void AudioStream::Finish()
{
    _finished.store(true, std::memory_order_release);
}

AudioStream::Status AudioStream::Service(bool audible, int lead, int ahead)
{
    if (_failed) return Status::Failed;
    if (!_bytes || _length == 0) return Fail("the clip has no encoded data");
    if (_finished.load(std::memory_order_relaxed)) return Status::Finished;

    const uint64_t read = _read.load(std::memory_order_acquire);
    uint64_t written = _written.load(std::memory_order_relaxed);
    if (read == written)
    {
        // Nothing buffered: the frames the mixer had nothing for are time that has passed.
        // (Skips are only ever taken while the ring is empty, so the decoder never jumps in
        // the middle of frames that are still to be heard.)
        _pendingSkip += _starved.exchange(0, std::memory_order_relaxed);
        if (_loop)
            _pendingSkip %= _length;
        else if (_position + _pendingSkip >= _length)
        {
            Finish();
            return Status::Finished;
        }
    }
    if (!audible || written - read >= static_cast<uint64_t>(std::max(0, lead))) return Status::Playing;

    if (!_opened)
    {
        int error = 0;
        if (!_decoder.Open(_bytes->data(), _clip->EncodedSize(), error))
            return Fail("bad Ogg Vorbis (stb_vorbis error " + std::to_string(error) + ")");
        if (_decoder.Channels() != _channels || _decoder.Rate() != _frequency)
            return Fail("its Ogg Vorbis headers disagree");
        _opened = true;
    }
    if (_pendingSkip > 0)
    {
        const uint64_t target = _loop ? (_position + _pendingSkip) % _length : _position + _pendingSkip;
        _pendingSkip = 0;
        if (!_decoder.Seek(target)) return Fail("cannot seek to frame " + std::to_string(target));
        _position = target;
    }

    const uint64_t fill = std::min<uint64_t>(_capacity, static_cast<uint64_t>(std::max(0, ahead)));
    bool rewound = false;
    while (written - read < fill)
    {
        const uint64_t slot = written & _mask;
        const int want = static_cast<int>(std::min<uint64_t>(fill - (written - read), _capacity - slot));
        const int got = _decoder.Read(_ring.data() + slot * static_cast<size_t>(_channels), want);
        if (got < 0)
            return Fail("decode error at frame " + std::to_string(_position) + " (stb_vorbis error " +
                        std::to_string(_decoder.LastError()) + ")");
        if (got == 0)
        {
            if (_clip->IsDamaged())
                return Fail("the Ogg data is damaged after frame " + std::to_string(_position) + " (byte " +
                            std::to_string(_clip->EncodedSize()) + ")");
            if (!_loop)
            {
                Finish();
                break;
            }
            // A loop goes on from its first frame: the seam is exactly the clip's own.
            if (rewound || !_decoder.Rewind()) return Fail("cannot rewind");
            rewound = true;
            _position = 0;
            continue;
        }
        rewound = false;
        written += static_cast<uint64_t>(got);
        _position += static_cast<uint64_t>(got);
        _written.store(written, std::memory_order_release);
    }
    return Status::Playing;
}
} // namespace KidGameTavlo::Engine
