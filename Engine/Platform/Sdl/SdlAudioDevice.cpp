#include "Engine/Platform/Sdl/SdlAudioDevice.h"

#include "Engine/Base/Log.h"

#include <SDL.h>

#include <cstring>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Audio";
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int wantedRate)
{
    // The audio subsystem is ours to start and to quit only when nobody started it before.
    const bool ownsSubsystem = !SDL_WasInit(SDL_INIT_AUDIO);
    if (ownsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        LogWarning(kTag, std::string("SDL audio unavailable (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = wantedRate > 0 ? wantedRate : 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // ~12 ms at 44.1 kHz
    want.callback = &SdlAudioDevice::Callback;
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    want.userdata = device.get();
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0)
    {
        LogWarning(kTag, std::string("no audio device opened (") + SDL_GetError() + "); playing silently");
        if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->_device = id;
    device->_ownsSubsystem = ownsSubsystem;
    device->_rate = have.freq;
    device->_channels = have.channels;
    device->_bufferFrames = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->_driver = driver ? driver : "?";
    LogInfo(kTag, "device \"" + device->_driver + "\" at " + std::to_string(have.freq) + " Hz, " +
                      std::to_string(have.channels) + " channels, " + std::to_string(have.samples) +
                      " frames");
    return device;
}

SdlAudioDevice::~SdlAudioDevice()
{
    Shutdown();
}

bool SdlAudioDevice::Start(AudioMixer& mixer)
{
    if (_device == 0) return false;
    if (mixer.Channels() != _channels || mixer.SampleRate() != _rate) return false;
    SDL_LockAudioDevice(_device);
    _mixer = &mixer;
    SDL_UnlockAudioDevice(_device);
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioDevice::Shutdown()
{
    if (_device == 0) return;
    // Closing waits for a running callback to finish; the mixer is not touched afterwards.
    SDL_CloseAudioDevice(_device);
    _device = 0;
    _mixer = nullptr;
    if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _ownsSubsystem = false;
}

void SdlAudioDevice::Callback(void* user, unsigned char* stream, int length)
{
    auto* self = static_cast<SdlAudioDevice*>(user);
    const int frames = length / static_cast<int>(sizeof(float)) / self->_channels;
    if (!self->_mixer)
    {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    self->_mixer->Render(reinterpret_cast<float*>(stream), frames);
}

bool InstallSdlAudio()
{
    auto device = SdlAudioDevice::Open();
    if (!device)
    {
        AudioSystem::SetCurrent(std::make_unique<AudioSystem>());
        return false;
    }
    auto system = std::make_unique<AudioSystem>(std::move(device));
    const bool real = !system->IsNullDevice();
    AudioSystem::SetCurrent(std::move(system));
    return real;
}
} // namespace KidGameTavlo::Engine
