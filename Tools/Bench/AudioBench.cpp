// Audio costs (speech: SpeechBench.cpp).
// - Mix16Voices: one 512-frame buffer of 16 playing voices (looping, resampled mono and
//   stereo clips) at 44.1 kHz stereo; "core_pct" is the share of one core the audio thread
//   spends mixing in real time. Target: under 2 %.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

using namespace KidGameTavlo::Engine;

namespace
{
std::shared_ptr<AudioClip> Tone(float hz, float seconds, int rate, int channels)
{
    const int frames = static_cast<int>(seconds * static_cast<float>(rate));
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(i * channels + c)] =
                0.1f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return AudioClip::Create("tone", std::move(data), channels, rate);
}

void Mix16Voices(benchmark::State& state)
{
    constexpr int kFrames = 512;
    AudioMixer mixer(44100, 2);
    std::vector<std::shared_ptr<AudioClip>> clips = {Tone(440, 2, 44100, 1), Tone(523, 1.5f, 22050, 1),
                                                     Tone(659, 3, 48000, 2), Tone(784, 0.7f, 44100, 2)};
    for (int v = 0; v < 16; ++v)
    {
        AudioMixer::Command c;
        c.type = AudioMixer::Command::Type::Play;
        c.voice = v;
        c.source = static_cast<uint32_t>(1 + v % 3);
        c.clip = clips[static_cast<size_t>(v % 4)].get();
        c.scale = 0.5f;
        c.loop = true;
        mixer.Submit(c);
    }
    std::vector<float> out(kFrames * 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        mixer.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (mixer.SoundingVoices() != 16) state.SkipWithError("voices stopped");
    // Time spent mixing per second of audio mixed, as a percentage of one core.
    const double mixed = static_cast<double>(state.iterations()) * kFrames / 44100.0;
    state.counters["core_pct"] = mixed > 0 ? 100.0 * spent / mixed : 0.0;
}
BENCHMARK(Mix16Voices);

} // namespace
