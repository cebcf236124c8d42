#include "Engine/Audio/AudioSystem.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/FrameLoop.h"
#include "Engine/Scene/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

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
} // namespace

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
    _slots.resize(AudioMixer::kMaxVoices);
    _sourceSilent.assign(AudioMixer::kMaxSources, false);
    _scratch.resize(static_cast<size_t>(kPumpChunk) * static_cast<size_t>(_mixer->Channels()));
}

AudioSystem::~AudioSystem()
{
    // The device stops calling the mixer before the clips it reads are released.
    _device->Shutdown();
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
    for (size_t i = 0; i < _slots.size(); ++i)
    {
        VoiceSlot& slot = _slots[i];
        if (!slot.stream || !slot.sounding) continue;
        slot.stream->Service(IsAudible(slot)); // a damaged stream ends by itself, logged
    }
}

double AudioSystem::StreamHeadroomSeconds() const
{
    double least = std::numeric_limits<double>::infinity();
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
    if (sourceId < _sourceSilent.size()) _sourceSilent[sourceId] = mute || volume <= 0.0f;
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
                if (Submit(stop, "a stop")) slot.sounding = false;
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
    std::unique_ptr<AudioStream> stream;
    if (clip->IsStreamed())
    {
        // The first frames are decoded now, so the voice sounds at once.
        stream = std::make_unique<AudioStream>(clip, c.loop);
        if (stream->Service(IsAudible(slot)) == AudioStream::Status::Failed) return;
        c.stream = stream.get();
    }
    if (!Submit(c, clip->Name())) return;
    slot.clip = clip;
    slot.stream = std::move(stream);
    slot.main = !oneShot;
    slot.sounding = true;
    slot.endsAt = std::numeric_limits<double>::infinity();
    if (World* world = World::Current(); world && !c.loop)
        slot.endsAt = world->RealtimeSinceStartup() + static_cast<double>(clip->Length()) + 0.05;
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
        if (slot.sounding && slot.source == sourceId) slot.sounding = false;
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
    for (const VoiceSlot& slot : _slots)
        n += (slot.clip || slot.sounding) ? 1 : 0;
    return n;
}
} // namespace KidGameTavlo::Engine
