#include "Engine/Platform/Sdl/SdlAudioDevice.h"

#include "Engine/Base/Log.h"

#include <SDL.h>

#include <cstring>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Audio";

// The output was lost and is not open again yet.
bool g_lost = false;
// While lost, a reference of our own on SDL's audio subsystem keeps it (and its device
// events) alive after the lost device, which may have owned it, closed.
bool g_holdsSubsystem = false;
uint64_t g_lastTry = 0;
} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int wantedRate, bool exactFormat)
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
    const int allowed = exactFormat ? SDL_AUDIO_ALLOW_SAMPLES_CHANGE
                                    : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowed);
    if (id == 0)
    {
        // A replacement that does not open yet is tried again later, without a line each time.
        if (!exactFormat)
            LogWarning(kTag,
                       std::string("no audio device opened (") + SDL_GetError() + "); playing silently");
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

bool HandleSdlAudioEvent(const SDL_Event& event)
{
    if (event.type != SDL_AUDIODEVICEADDED && event.type != SDL_AUDIODEVICEREMOVED) return false;
    AudioSystem* system = AudioSystem::CurrentIfAny();
    if (event.adevice.iscapture || !system) return true;
    if (event.type == SDL_AUDIODEVICEADDED)
    {
        if (g_lost) ReopenSdlAudio();
        return true;
    }
    const auto* device = dynamic_cast<const SdlAudioDevice*>(&system->Device());
    if (!device || device->DeviceId() != event.adevice.which) return true;
    if (!g_holdsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) g_holdsSubsystem = true;
    LogWarning(kTag,
               "the audio device \"" + device->Name() + "\" went away; playing silently until it comes back");
    system->SwapDevice(
        std::make_unique<NullAudioDevice>(system->Mixer().SampleRate(), system->Mixer().Channels()));
    g_lost = true;
    g_lastTry = SDL_GetTicks64();
    return true;
}

bool ReopenSdlAudio()
{
    AudioSystem* system = AudioSystem::CurrentIfAny();
    if (!g_lost || !system || !system->IsNullDevice()) return false;
    g_lastTry = SDL_GetTicks64();
    if (system->Mixer().Channels() != 2) return false;
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(system->Mixer().SampleRate(), true);
    if (!device) return false;
    if (g_holdsSubsystem)
    {
        // The new device owns our reference now and gives it back when it closes.
        device->_ownsSubsystem = true;
        g_holdsSubsystem = false;
    }
    const std::string name = device->Name();
    if (!system->SwapDevice(std::move(device))) return false;
    g_lost = false;
    LogInfo(kTag, "the audio device \"" + name + "\" is back; the sound plays on");
    return true;
}

void ServiceSdlAudio()
{
    if (g_lost && SDL_GetTicks64() - g_lastTry >= static_cast<uint64_t>(kSdlAudioRetrySeconds * 1000))
        ReopenSdlAudio();
}

bool SdlAudioLost()
{
    return g_lost;
}
} // namespace KidGameTavlo::Engine
