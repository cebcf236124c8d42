// The SDL2 audio device: float32 stereo at 44,100 Hz when the device agrees (SDL may hand
// another rate; the mixer then resamples every clip to it). The mixer runs inside SDL's
// audio callback, which only renders: no allocation, no lock.
//
// At start-up the app calls InstallSdlAudio(): the current AudioSystem then plays through
// the device, or through the null device (one log line) when no device opens, as on a
// machine without a sound card. SDL_AUDIODRIVER=dummy gives SDL's silent driver.
#pragma once

#include "Engine/Audio/AudioSystem.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Engine
{
class SdlAudioDevice final : public IAudioDevice
{
public:
    // Opens the default output (paused); nullptr, with one log line, when none opens.
    static std::unique_ptr<SdlAudioDevice> Open(int wantedRate = 44100);
    ~SdlAudioDevice() override;

    bool Start(AudioMixer& mixer) override;
    void Shutdown() override;
    int SampleRate() const override { return _rate; }
    int Channels() const override { return _channels; }
    std::string Name() const override { return "SDL " + _driver; }
    // Device buffer size in frames.
    int BufferFrames() const { return _bufferFrames; }

private:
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
} // namespace KidGameTavlo::Engine
