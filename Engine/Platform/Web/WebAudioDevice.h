// The browser's audio output: a Web Audio context whose AudioWorklet plays blocks the page
// renders from the mixer on its only thread (between frames, like any other browser callback),
// so the mixer's lock-free queues simply never see two threads. A browser without an
// AudioWorklet gets a script processor that pulls the mixer the same way.
//
// Browsers keep a new audio context suspended until the first gesture on the page; the
// device resumes it at the first touch, click or key. Until it runs (and whenever the browser
// suspends it again, as in a hidden tab) the device reports itself as the null device, so the
// audio system advances the mixer by the world's clock and voices end on time instead of
// piling up unheard.
//
// At start-up the web entry point calls InstallWebAudio(): the current AudioSystem then plays
// through Web Audio, or through the null device (one log line) when the browser has none.
#pragma once

#include "Engine/Audio/AudioSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class WebAudioDevice final : public IAudioDevice
{
public:
    // The most frames one render makes (the script processor's buffer, ~46 ms at 44.1 kHz;
    // the worklet's blocks are 1024).
    static constexpr int kBufferFrames = 2048;

    // Makes the (suspended) audio context; nullptr, with one log line, without Web Audio.
    static std::unique_ptr<WebAudioDevice> Open(int wantedRate = 44100);
    ~WebAudioDevice() override;

    bool Start(AudioMixer& mixer) override;
    void Shutdown() override;
    int SampleRate() const override { return _rate; }
    int Channels() const override { return 2; }
    // True while the context does not run (before the first gesture, in a hidden tab).
    bool IsNull() const override;
    std::string Name() const override { return "Web Audio"; }

    // Called by the page's script processor: renders frames into the interleaved buffer.
    void Render(int frames);

private:
    WebAudioDevice() = default;
    AudioMixer* _mixer = nullptr;
    int _rate = 44100;
    std::vector<float> _buffer;
};

// Installs an AudioSystem on Web Audio as AudioSystem::Current() (the null device without
// Web Audio). True when Web Audio is there.
bool InstallWebAudio();
// Suspends the audio context (a hidden page: the music stops where it is) or resumes it,
// when it ran before it was suspended.
void SuspendWebAudio(bool suspend);
} // namespace KidGameTavlo::Engine
