// The audio system: the mixer, the output device and the main thread's side of both.
//
// Threads. The game calls this only on the main thread (AudioSource does). Play, stop and
// parameter changes go to the mixer through a fixed-size lock-free command queue; the mixer
// runs in the device's callback and reports finished voices back through a second queue.
// The callback allocates nothing and takes no lock. A clip stays referenced on the main
// thread until the mixer has said its voice ended, so no clip is ever freed on the audio
// thread.
//
// Devices. The SDL device (Engine/Platform/Sdl/SdlAudioDevice.h) mixes on SDL's audio thread.
// The null device has no thread: each Update() advances the mixer by the current world's
// real time (the test clock in tests), so IsPlaying() ends when a clip would have ended.
// Current() is a system on the null device until the platform installs another, so tests
// need no set-up.
//
// Decoding. Play prepares the clip first, on the main thread: an on-play clip is decoded
// whole at its first play; a streamed clip gets an AudioStream of its own for the voice,
// filled right away when the source is audible (nothing is decoded for a muted source, or
// for a voice that was stopped). A stream whose data turns out damaged plays up to the
// damage and stops there, with one log line. Who tops the stream up after that:
//   - on a device with a thread of its own (SDL), the system's decode-ahead thread: it keeps
//     about 1.5 s decoded and sleeps until a quarter of that is left (or a stream starts,
//     stops or becomes audible), so the main thread is never woken for the music;
//   - on the null device, and where there are no threads (the browser), every Update, a few
//     thousand frames ahead; a frame loop that sleeps must come back to Update within
//     StreamHeadroomSeconds() (the system asks for those frames itself).
//
// Every Play / PlayOneShot is recorded in PlayLog() for tests.
#pragma once

#include "Engine/Audio/AudioMixer.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class AudioClip;
class AudioStream;

// An output device that pulls mixed frames from the mixer.
class IAudioDevice
{
public:
    virtual ~IAudioDevice() = default;
    // Starts pulling from mixer (on the device's own thread, or never for the null device).
    virtual bool Start(AudioMixer& mixer) = 0;
    // Stops pulling; after it returns the mixer is no longer called.
    virtual void Shutdown() = 0;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    // True for a device whose mixer the main thread advances (the null device).
    virtual bool IsNull() const { return false; }
    virtual std::string Name() const = 0;
};

// No output: the main thread advances the mixer by world time and discards the frames.
class NullAudioDevice final : public IAudioDevice
{
public:
    explicit NullAudioDevice(int sampleRate = 44100, int channels = 2)
        : _rate(sampleRate), _channels(channels)
    {
    }
    bool Start(AudioMixer&) override { return true; }
    void Shutdown() override {}
    int SampleRate() const override { return _rate; }
    int Channels() const override { return _channels; }
    bool IsNull() const override { return true; }
    std::string Name() const override { return "null"; }

private:
    int _rate, _channels;
};

// One call of Play or PlayOneShot, as tests read it.
struct PlayRecord
{
    std::string clip;      // the clip's name
    std::string node;      // the source's node name ("" without a node)
    float volume = 1;      // the source's volume at the call
    float volumeScale = 1; // the one-shot scale (1 for Play)
    bool oneShot = false;
    bool loop = false;
    bool muted = false; // the source was muted (the voice plays silently)
    double time = 0;    // real time of the current world, seconds
};

class AudioSystem
{
public:
    // A system on device (the null device when null); the device starts at once. A device
    // that fails to start is replaced by the null device, with one log line.
    explicit AudioSystem(std::unique_ptr<IAudioDevice> device = nullptr);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The installed system; a null-device system is made on first use.
    static AudioSystem& Current();
    // The installed system, or nullptr when none was made yet (never creates one).
    static AudioSystem* CurrentIfAny();
    // Installs system as Current() (null: back to a fresh null-device system on next use).
    static void SetCurrent(std::unique_ptr<AudioSystem> system);

    // Moves the mixer, with every voice where it is (the music's place, a prompt half said),
    // to another device of the mixer's rate and channels, and starts it: a lost output
    // handed to the null device and back (Engine/Platform/Sdl/SdlAudioDevice.h). False, on
    // the current device, for a device of another format; false, on the null device, for
    // one that does not start (one log line).
    bool SwapDevice(std::unique_ptr<IAudioDevice> device);

    // Per frame on the main thread (AudioSource calls it; extra calls are cheap): collects
    // finished voices, advances the null device, runs tasks posted to the main thread.
    void Update();

    // --- Used by AudioSource ---
    uint32_t RegisterSource();
    void UnregisterSource(uint32_t sourceId);
    void SetSourceParams(uint32_t sourceId, float volume, bool mute);
    // Starts a voice; a main voice (oneShot false) replaces the source's previous main voice.
    void Play(uint32_t sourceId, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot,
              bool loop, const PlayRecord& record);
    void StopSource(uint32_t sourceId);
    bool IsSourcePlaying(uint32_t sourceId);
    // Serial number of this system (a source registered with an older system re-registers).
    uint64_t Serial() const { return _serial; }

    // Seconds of audio the audible streams have decoded ahead (the least of them): how long
    // the main thread may leave Update uncalled before music drops out. Infinity when no
    // audible stream plays, or when the decode-ahead thread tops the streams up.
    double StreamHeadroomSeconds() const;
    // Whether the decode-ahead thread tops the streams up (else the main thread does).
    bool DecodesAhead() const { return _decoder != nullptr; }

    // Runs fn on the main thread at the next Update of the current system (callable from any
    // thread; the queue outlives any one system).
    static void PostToMainThread(std::function<void()> fn);

    // --- For tests and diagnostics ---
    // The latest plays, oldest first (at most kPlayLogLimit; the older half is dropped when
    // it fills).
    static constexpr size_t kPlayLogLimit = 8192;
    const std::vector<PlayRecord>& PlayLog() const { return _playLog; }
    void ClearPlayLog() { _playLog.clear(); }
    // Voices the main thread still holds (playing or not yet reported finished).
    int ActiveVoices() const;
    // Streams the main thread holds (one per voice of a streamed clip).
    int ActiveStreams() const;
    const IAudioDevice& Device() const { return *_device; }
    bool IsNullDevice() const { return _device->IsNull(); }
    // Direct access for tests that render frames themselves (null device only).
    AudioMixer& Mixer() { return *_mixer; }

private:
    struct VoiceSlot
    {
        std::shared_ptr<AudioClip> clip;     // held until the mixer reports the voice ended
        std::shared_ptr<AudioStream> stream; // the same, for a voice of a streamed clip
        uint32_t source = 0;
        float scale = 1;
        bool main = false;
        bool sounding = false; // false once stopped or reported finished
        // When a voice that does not loop should have ended (world clock): the frame loop is
        // asked for a frame then, so whatever waits on IsPlaying sees it end.
        double endsAt = std::numeric_limits<double>::infinity();
    };
    // Asks the world for the frames the voices need: the top-up of a playing stream before
    // its ring runs dry, the end of each voice (World::RequestFrameAt).
    void RequestFrames();
    void DrainEvents();
    void PumpNullDevice();
    void ServiceStreams();
    // Hands the decode-ahead thread the streams that sound now (when they changed).
    void SyncDecoder();
    bool IsAudible(const VoiceSlot& slot) const;
    int FindFreeSlot();
    bool Submit(const AudioMixer::Command& command, std::string_view what);

    struct Decoder;
    std::unique_ptr<Decoder> _decoder; // null: the main thread tops the streams up
    bool _decodeDirty = false;         // the streams, or whether they are audible, changed
    std::unique_ptr<AudioMixer> _mixer;
    std::unique_ptr<IAudioDevice> _device;
    std::vector<VoiceSlot> _slots;
    std::vector<PlayRecord> _playLog;
    std::vector<float> _scratch;
    std::vector<bool> _sourceUsed;
    std::vector<bool> _sourceSilent; // muted or at volume 0: its streams decode nothing
    uint32_t _nextSource = 1;
    uint64_t _serial = 0;
    double _pumpedTo = -1;
    const void* _pumpedWorld = nullptr;
    bool _queueFullLogged = false;
    std::vector<std::function<void()>> _running;
};
} // namespace KidGameTavlo::Engine
