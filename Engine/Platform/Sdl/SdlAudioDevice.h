// The SDL2 audio device: float32 stereo at 44,100 Hz when the device agrees (SDL may hand
// another rate; the mixer then resamples every clip to it). The mixer runs inside SDL's
// audio callback, which only renders: no allocation, no lock.
//
// At start-up the app calls InstallSdlAudio(): the current AudioSystem then plays through
// the device, or through the null device (one log line) when no device opens, as on a
// machine without a sound card. SDL_AUDIODRIVER=dummy gives SDL's silent driver.
//
// An output that goes away and comes back (headphones unplugged, a Bluetooth speaker
// switched off, the sound server restarted): SDL reports it with its audio device events,
// which the window's event pump hands to HandleSdlAudioEvent.
//
//   event / call                            the current AudioSystem
//   --------------------------------------  -------------------------------------------------
//   removed: the device it plays on         moves to the null device (one log line): the game
//                                           runs on silently, voices end in time, the mixer
//                                           keeps the music's place
//   added (any output), or ServiceSdlAudio  opens the default output again at the mixer's
//   once kRetrySeconds passed since the     rate and channels (SDL converts for a device that
//   last try, while the device is lost      differs) and plays on from where the voices are
//                                           (one log line); a failed open waits for the next
//   any other device's event                nothing
#pragma once

#include "Engine/Audio/AudioSystem.h"

#include <cstdint>
#include <memory>
#include <string>

union SDL_Event;

namespace KidGameTavlo::Engine
{
class SdlAudioDevice final : public IAudioDevice
{
public:
    // Opens the default output (paused); nullptr, with one log line, when none opens.
    // exactFormat: the device plays wantedRate in stereo whatever the hardware's (SDL
    // converts), as a device that replaces a lost one must.
    static std::unique_ptr<SdlAudioDevice> Open(int wantedRate = 44100, bool exactFormat = false);
    ~SdlAudioDevice() override;

    bool Start(AudioMixer& mixer) override;
    void Shutdown() override;
    int SampleRate() const override { return _rate; }
    int Channels() const override { return _channels; }
    std::string Name() const override { return "SDL " + _driver; }
    // Device buffer size in frames.
    int BufferFrames() const { return _bufferFrames; }
    // SDL's id of the open device (what its removal event names).
    uint32_t DeviceId() const { return _device; }

private:
    friend bool ReopenSdlAudio();
    SdlAudioDevice() = default;
    static void Callback(void* user, unsigned char* stream, int length);

    uint32_t _device = 0;
    AudioMixer* _mixer = nullptr;
    int _rate = 44100;
    int _channels = 2;
    int _bufferFrames = 0;
    bool _ownsSubsystem = false;
    std::string _driver;
};

// Installs an AudioSystem on the SDL device as AudioSystem::Current() (the null device when
// none opens). True when a real device plays.
bool InstallSdlAudio();

// Seconds between tries to open the output again while it is lost.
constexpr double kSdlAudioRetrySeconds = 3;
// An SDL audio device event (SDL_AUDIODEVICEADDED / SDL_AUDIODEVICEREMOVED) for the current
// AudioSystem; true when it was one. Main thread only.
bool HandleSdlAudioEvent(const SDL_Event& event);
// Per event pump: while the output is lost, tries to open it again every kSdlAudioRetrySeconds
// (a restarted sound server may announce no new device).
void ServiceSdlAudio();
// Whether the output was lost and not yet opened again.
bool SdlAudioLost();
// Opens the default output for the current AudioSystem now; true when it plays on it.
bool ReopenSdlAudio();
} // namespace KidGameTavlo::Engine
