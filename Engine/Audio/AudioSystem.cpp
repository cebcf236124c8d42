#include "Engine/Audio/AudioSystem.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/FrameLoop.h"
#include "Engine/Scene/World.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Audio";
std::unique_ptr<AudioSystem>& Installed()
{
    static std::unique_ptr<AudioSystem> system;
    return system;
}
std::atomic<uint64_t> g_serial{0};
std::mutex g_tasksMutex;
std::vector<std::function<void()>>& PendingTasks()
{
    static std::vector<std::function<void()>> tasks;
    return tasks;
}
// The null device never renders more than this per Update (a test that jumps hours ahead
// must not spend minutes mixing).
constexpr double kMaxPumpSeconds = 600.0;
constexpr int kPumpChunk = 1024;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif
} // namespace

// The decode-ahead thread. It keeps every audible stream between a quarter and all of its
// ring decoded: it tops up what is below half, then sleeps until the first stream would be
// down to a quarter (at the stream's own rate), or until the main thread hands it another set
// of streams. A muted loop needs nothing; a muted one-time stream is looked at four times a
// second, so that it ends when its time has run out as it would have played.
struct AudioSystem::Decoder
{
    struct Work
    {
        std::shared_ptr<AudioStream> stream;
        bool audible = false;
    };

    Decoder() : thread([this] { Run(); }) {}
    ~Decoder()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }
    void Hand(std::vector<Work> streams)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            work.swap(streams);
            changed = true;
        }
        wake.notify_one();
        // streams (the old set) is released here, outside the lock.
    }

    void Run()
    {
        std::vector<Work> mine;
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop)
        {
            mine = work;
            changed = false;
            lock.unlock();
            double sleep = std::numeric_limits<double>::infinity();
            for (const Work& w : mine)
            {
                AudioStream& stream = *w.stream;
                const int capacity = stream.Capacity();
                if (stream.Service(w.audible, capacity / 2, capacity) != AudioStream::Status::Playing)
                    continue;
                if (w.audible)
                    sleep = std::min(sleep, static_cast<double>(stream.BufferedFrames() - capacity / 4) /
                                                static_cast<double>(stream.Frequency()));
                else if (!stream.Loops())
                    sleep = std::min(sleep, 0.25);
            }
            mine.clear(); // a stream the main thread let go of may end here
            lock.lock();
            if (stop || changed) continue;
            const auto woken = [this] { return stop || changed; };
            if (std::isfinite(sleep))
                wake.wait_for(lock, std::chrono::duration<double>(std::max(sleep, 0.01)), woken);
            else
                wake.wait(lock, woken);
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Work> work; // under mutex
    bool changed = false;   // under mutex
    bool stop = false;      // under mutex
    std::thread thread;     // last: starts when the rest is ready
};

AudioSystem::AudioSystem(std::unique_ptr<IAudioDevice> device)
{
    _serial = ++g_serial;
    if (!device) device = std::make_unique<NullAudioDevice>();
    _mixer = std::make_unique<AudioMixer>(device->SampleRate(), device->Channels());
    if (!device->Start(*_mixer))
    {
        LogWarning(kTag, "device \"" + device->Name() + "\" did not start; using the null device");
        device = std::make_unique<NullAudioDevice>();
        _mixer = std::make_unique<AudioMixer>(device->SampleRate(), device->Channels());
        device->Start(*_mixer);
    }
    _device = std::move(device);
    if (kHasThreads && !_device->IsNull()) _decoder = std::make_unique<Decoder>();
    _slots.resize(AudioMixer::kMaxVoices);
    _sourceSilent.assign(AudioMixer::kMaxSources, false);
    _scratch.resize(static_cast<size_t>(kPumpChunk) * static_cast<size_t>(_mixer->Channels()));
}

AudioSystem::~AudioSystem()
{
    // The device stops calling the mixer before the clips it reads are released.
    _device->Shutdown();
    _decoder.reset();
}

bool AudioSystem::SwapDevice(std::unique_ptr<IAudioDevice> device)
{
    if (!device || device->SampleRate() != _mixer->SampleRate() || device->Channels() != _mixer->Channels())
        return false;
    // Never two devices on one mixer: the old one stops calling it before the new one starts.
    _device->Shutdown();
    _pumpedTo = -1; // a null device counts from the next Update
    if (device->Start(*_mixer))
    {
        _device = std::move(device);
        return true;
    }
    LogWarning(kTag, "device \"" + device->Name() + "\" did not start; using the null device");
    _device = std::make_unique<NullAudioDevice>(_mixer->SampleRate(), _mixer->Channels());
    _device->Start(*_mixer);
    return false;
}

AudioSystem& AudioSystem::Current()
{
    auto& system = Installed();
    if (!system) system = std::make_unique<AudioSystem>();
    return *system;
}

AudioSystem* AudioSystem::CurrentIfAny()
{
    return Installed().get();
}

void AudioSystem::SetCurrent(std::unique_ptr<AudioSystem> system)
{
    // The new system is in place before the old one is destroyed, so code that calls Current()
    // during that destruction does not reach the dying system.
    auto old = std::move(Installed());
    Installed() = std::move(system);
    old.reset();
}

void AudioSystem::DrainEvents()
{
    int voice = 0;
    while (_mixer->PollEnded(voice))
    {
        if (voice < 0 || voice >= static_cast<int>(_slots.size())) continue;
        VoiceSlot& slot = _slots[static_cast<size_t>(voice)];
        if (slot.stream) _decodeDirty = true;
        slot.clip.reset();
        slot.stream.reset();
        slot.sounding = false;
        slot.source = 0;
        slot.main = false;
    }
}

void AudioSystem::PumpNullDevice()
{
    if (!_device->IsNull()) return;
    World* world = World::Current();
    if (!world) return;
    // The world's clock: a gap the world dropped as a clock jump (World::clockJumpSeconds)
    // is not mixed either, so the music goes on where it was.
    const double now = world->ClockNow();
    if (world != _pumpedWorld || now < _pumpedTo || _pumpedTo < 0)
    {
        _pumpedWorld = world;
        _pumpedTo = now;
        return;
    }
    double seconds = now - _pumpedTo;
    if (seconds > kMaxPumpSeconds)
    {
        _pumpedTo = now - kMaxPumpSeconds;
        seconds = kMaxPumpSeconds;
    }
    const double rate = _mixer->SampleRate();
    long long frames = static_cast<long long>(seconds * rate);
    if (frames <= 0) return;
    _pumpedTo += static_cast<double>(frames) / rate;
    while (frames > 0)
    {
        const int n = frames > kPumpChunk ? kPumpChunk : static_cast<int>(frames);
        _mixer->Render(_scratch.data(), n);
        frames -= n;
        if (_mixer->SoundingVoices() == 0)
        {
            // Nothing left to hear: the rest of the interval is silence.
            break;
        }
    }
    DrainEvents();
}

bool AudioSystem::IsAudible(const VoiceSlot& slot) const
{
    return slot.scale > 0 && !(slot.source < _sourceSilent.size() && _sourceSilent[slot.source]);
}

void AudioSystem::ServiceStreams()
{
    if (_decoder) return;
    for (size_t i = 0; i < _slots.size(); ++i)
    {
        VoiceSlot& slot = _slots[i];
        if (!slot.stream || !slot.sounding) continue;
        slot.stream->Service(IsAudible(slot)); // a damaged stream ends by itself, logged
    }
}

void AudioSystem::SyncDecoder()
{
    if (!_decoder || !_decodeDirty) return;
    _decodeDirty = false;
    std::vector<Decoder::Work> work;
    for (const VoiceSlot& slot : _slots)
        if (slot.stream && slot.sounding) work.push_back({slot.stream, IsAudible(slot)});
    _decoder->Hand(std::move(work));
}

double AudioSystem::StreamHeadroomSeconds() const
{
    double least = std::numeric_limits<double>::infinity();
    if (_decoder) return least;
    for (const VoiceSlot& slot : _slots)
        if (slot.stream && slot.sounding && IsAudible(slot))
            least = std::min(least, static_cast<double>(slot.stream->BufferedFrames()) /
                                        static_cast<double>(slot.stream->Frequency()));
    return least;
}

void AudioSystem::RequestFrames()
{
    World* world = World::Current();
    if (!world) return;
    const double now = world->RealtimeSinceStartup();
    double due = std::numeric_limits<double>::infinity();
    // A stream is topped up when half of what it holds has played.
    if (double headroom = StreamHeadroomSeconds(); std::isfinite(headroom)) due = now + headroom * 0.5;
    for (VoiceSlot& slot : _slots)
    {
        if (!slot.sounding || !std::isfinite(slot.endsAt)) continue;
        // The mixer reports the end a little later than the clip's length: look again soon,
        // without spinning frames on a voice that outlasts it.
        if (slot.endsAt <= now) slot.endsAt = now + 0.1;
        due = std::min(due, slot.endsAt);
    }
    if (std::isfinite(due)) world->RequestFrameAt(due);
}

void AudioSystem::Update()
{
    PumpNullDevice();
    DrainEvents();
    ServiceStreams();
    SyncDecoder();
    RequestFrames();
    {
        std::lock_guard<std::mutex> lock(g_tasksMutex);
        if (PendingTasks().empty()) return;
        _running.swap(PendingTasks());
    }
    for (auto& task : _running)
        if (task) task();
    _running.clear();
}

uint32_t AudioSystem::RegisterSource()
{
    // Source ids index the mixer's gain table; id 0 is never handed out. Ids are reused
    // round-robin, so a freed id is taken again as late as possible.
    const uint32_t count = AudioMixer::kMaxSources;
    if (_sourceUsed.size() != count) _sourceUsed.assign(count, false);
    for (uint32_t tries = 0; tries < count; ++tries)
    {
        const uint32_t id = _nextSource;
        _nextSource = _nextSource + 1 >= count ? 1 : _nextSource + 1;
        if (id != 0 && !_sourceUsed[id])
        {
            _sourceUsed[id] = true;
            SetSourceParams(id, 1.0f, false);
            return id;
        }
    }
    LogWarning(kTag, "more than " + std::to_string(count - 1) +
                         " audio sources; sources now share volume settings");
    return 1;
}

void AudioSystem::UnregisterSource(uint32_t sourceId)
{
    StopSource(sourceId);
    if (sourceId < _sourceUsed.size()) _sourceUsed[sourceId] = false;
}

void AudioSystem::SetSourceParams(uint32_t sourceId, float volume, bool mute)
{
    AudioMixer::Command c;
    c.type = AudioMixer::Command::Type::SetSource;
    c.source = sourceId;
    c.volume = volume;
    c.mute = mute;
    Submit(c, "a volume change");
    if (sourceId >= _sourceSilent.size()) return;
    const bool silent = mute || volume <= 0.0f;
    if (_sourceSilent[sourceId] == silent) return;
    _sourceSilent[sourceId] = silent;
    for (const VoiceSlot& slot : _slots)
        if (slot.stream && slot.sounding && slot.source == sourceId) _decodeDirty = true;
    SyncDecoder(); // a stream that is heard again is decoded at once
}

bool AudioSystem::Submit(const AudioMixer::Command& command, std::string_view what)
{
    if (_mixer->Submit(command))
    {
        _queueFullLogged = false;
        return true;
    }
    // The device stopped pulling (suspended?): say so once, not every frame.
    if (!_queueFullLogged)
        LogWarning(kTag,
                   "command queue full (is the device stalled?); " + std::string(what) + " was dropped");
    _queueFullLogged = true;
    return false;
}

int AudioSystem::FindFreeSlot()
{
    for (size_t i = 0; i < _slots.size(); ++i)
        if (!_slots[i].clip && !_slots[i].sounding) return static_cast<int>(i);
    return -1;
}

void AudioSystem::Play(uint32_t sourceId, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                       bool oneShot, bool loop, const PlayRecord& record)
{
    PumpNullDevice();
    DrainEvents();
    if (!clip) return;
    // The log keeps the latest plays only, so a long session does not grow it forever.
    if (_playLog.size() >= kPlayLogLimit)
        _playLog.erase(_playLog.begin(), _playLog.begin() + kPlayLogLimit / 2);
    _playLog.push_back(record);
    // At its first play an on-play clip is decoded here (main thread); a failed decode has
    // logged why and stays silent.
    if (!clip->Prepare()) return;
    if (!oneShot)
        for (size_t i = 0; i < _slots.size(); ++i)
        {
            VoiceSlot& slot = _slots[i];
            if (slot.sounding && slot.main && slot.source == sourceId)
            {
                AudioMixer::Command stop;
                stop.type = AudioMixer::Command::Type::StopVoice;
                stop.voice = static_cast<int>(i);
                if (!Submit(stop, "a stop")) continue;
                slot.sounding = false;
                if (slot.stream) _decodeDirty = true;
            }
        }
    const int voice = FindFreeSlot();
    if (voice < 0)
    {
        LogWarning(kTag, "all " + std::to_string(AudioMixer::kMaxVoices) + " voices busy; \"" + clip->Name() +
                             "\" not played");
        return;
    }
    AudioMixer::Command c;
    c.type = AudioMixer::Command::Type::Play;
    c.voice = voice;
    c.source = sourceId;
    c.clip = clip.get();
    c.scale = volumeScale < 0 ? 0 : volumeScale;
    c.loop = loop && !oneShot;
    VoiceSlot& slot = _slots[static_cast<size_t>(voice)];
    slot.source = sourceId;
    slot.scale = c.scale;
    std::shared_ptr<AudioStream> stream;
    if (clip->IsStreamed())
    {
        // The first frames are decoded now, so the voice sounds at once; the decode-ahead
        // thread, when there is one, takes it from there.
        const int capacity = _decoder ? static_cast<int>(AudioStream::kDecodeAheadSeconds * clip->Frequency())
                                      : AudioStream::kCapacity;
        stream = std::make_shared<AudioStream>(clip, c.loop, capacity);
        if (stream->Service(IsAudible(slot)) == AudioStream::Status::Failed) return;
        c.stream = stream.get();
    }
    if (!Submit(c, clip->Name())) return;
    slot.clip = clip;
    if (stream) _decodeDirty = true;
    slot.stream = std::move(stream);
    slot.main = !oneShot;
    slot.sounding = true;
    slot.endsAt = std::numeric_limits<double>::infinity();
    if (World* world = World::Current(); world && !c.loop)
        slot.endsAt = world->RealtimeSinceStartup() + static_cast<double>(clip->Length()) + 0.05;
    SyncDecoder();
}

void AudioSystem::StopSource(uint32_t sourceId)
{
    PumpNullDevice();
    DrainEvents();
    bool any = false;
    for (const VoiceSlot& slot : _slots)
        any = any || (slot.sounding && slot.source == sourceId);
    if (!any) return;
    AudioMixer::Command c;
    c.type = AudioMixer::Command::Type::StopSource;
    c.source = sourceId;
    if (!Submit(c, "a stop")) return; // the voices still sound, and IsPlaying says so
    for (VoiceSlot& slot : _slots)
        if (slot.sounding && slot.source == sourceId)
        {
            slot.sounding = false;
            if (slot.stream) _decodeDirty = true;
        }
    SyncDecoder();
}

bool AudioSystem::IsSourcePlaying(uint32_t sourceId)
{
    PumpNullDevice();
    DrainEvents();
    for (const VoiceSlot& slot : _slots)
        if (slot.sounding && slot.source == sourceId) return true;
    return false;
}

void AudioSystem::PostToMainThread(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(g_tasksMutex);
        PendingTasks().push_back(std::move(fn));
    }
    // An idle frame loop runs the task at its next frame rather than at its next tick (a
    // synthesised prompt starts at once).
    FrameLoop::RequestWake();
}

int AudioSystem::ActiveStreams() const
{
    int n = 0;
    for (const VoiceSlot& slot : _slots)
        n += slot.stream ? 1 : 0;
    return n;
}

int AudioSystem::ActiveVoices() const
{
    int n = 0;
    // Counts stopped voices whose end has not been drained yet, so the result can exceed the
    // number still sounding.
    for (const VoiceSlot& slot : _slots)
        n += (slot.clip || slot.sounding) ? 1 : 0;
    return n;
}
} // namespace KidGameTavlo::Engine
