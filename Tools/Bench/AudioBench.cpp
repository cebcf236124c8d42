// Audio costs (speech: SpeechBench.cpp).
// - Mix16Voices: one 512-frame buffer of 16 playing voices (looping, resampled mono and
//   stereo clips) at 44.1 kHz stereo; "core_pct" is the share of one core the audio thread
//   spends mixing in real time. Target: under 2 %.
// - Mix16VoicesOneStreamed: the same with one of the sixteen a streamed clip (the baked menu
//   music); "core_pct" is the mixing, "decode_pct" the main thread's decoding ahead (share
//   of one core per second of audio).
// - BM_Audio_FirstPlayDecode/<clip>: what the first play of a recorded effect costs the main
//   thread: reading its file, then its whole decode (Pop0, Pickup) or, for a streamed clip,
//   its first frames.
// - BM_AudioService_FirstPlay/<effect>: the first call of the audio service's effect as the
//   game makes it (null device), which synthesises (Tap, Note, Success) or reads and decodes
//   (Pop) the clip.
// - BM_AudioService_Initialize: the audio service's start-up with the clip cache emptied
//   (as at a launch) from the baked Resources next to this binary, up to the menu music
//   playing: sources, recorded clips, synthesised effects.
// - BM_Audio_ShellMenuRss: resident memory (VmRSS) after booting the shell headless to its
//   menu with the menu music playing; "rss_mib" is only meaningful when this benchmark runs
//   alone (--benchmark_filter=ShellMenuRss), "boot_mib" is what the boot added.
#include "BenchSupport.h"
#include "Core/KidAudioService.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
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

void Mix16VoicesOneStreamed(benchmark::State& state)
{
    constexpr int kFrames = 512;
    Resources::SetRoot("");
    Resources::ClearCache();
    auto music = Resources::LoadClip("TavloSounds/Picnic");
    if (!music || !music->IsStreamed())
    {
        state.SkipWithError("no streamed TavloSounds/Picnic in the baked Resources");
        return;
    }
    AudioMixer mixer(44100, 2);
    std::vector<std::shared_ptr<AudioClip>> clips = {Tone(440, 2, 44100, 1), Tone(523, 1.5f, 22050, 1),
                                                     Tone(659, 3, 48000, 2), Tone(784, 0.7f, 44100, 2)};
    AudioStream stream(music, true);
    stream.Service(true);
    for (int v = 0; v < 16; ++v)
    {
        AudioMixer::Command c;
        c.type = AudioMixer::Command::Type::Play;
        c.voice = v;
        c.source = static_cast<uint32_t>(1 + v % 3);
        c.clip = v == 0 ? music.get() : clips[static_cast<size_t>(v % 4)].get();
        c.stream = v == 0 ? &stream : nullptr;
        c.scale = 0.5f;
        c.loop = true;
        mixer.Submit(c);
    }
    std::vector<float> out(kFrames * 2);
    double mixing = 0, decoding = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        mixer.Render(out.data(), kFrames);
        const auto t1 = std::chrono::steady_clock::now();
        stream.Service(true); // what the main thread's Update does
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(out.data());
        mixing += std::chrono::duration<double>(t1 - t0).count();
        decoding += std::chrono::duration<double>(t2 - t1).count();
    }
    if (mixer.SoundingVoices() != 16) state.SkipWithError("voices stopped");
    const double mixed = static_cast<double>(state.iterations()) * kFrames / 44100.0;
    state.counters["core_pct"] = mixed > 0 ? 100.0 * mixing / mixed : 0.0;
    state.counters["decode_pct"] = mixed > 0 ? 100.0 * decoding / mixed : 0.0;
    Resources::ClearCache();
}
BENCHMARK(Mix16VoicesOneStreamed);

void BM_Audio_FirstPlayDecode(benchmark::State& state, const char* path)
{
    Resources::SetRoot("");
    for (auto _ : state)
    {
        state.PauseTiming();
        Resources::ClearCache();
        auto clip = Resources::LoadClip(path);
        state.ResumeTiming();
        if (!clip)
        {
            state.SkipWithError("the clip is not in the baked Resources");
            break;
        }
        // As AudioSystem::Play does: the clip is read and, unless streamed, decoded.
        if (!clip->Prepare())
        {
            state.SkipWithError("the clip did not decode");
            break;
        }
        if (clip->IsStreamed())
        {
            AudioStream stream(clip, false);
            benchmark::DoNotOptimize(stream.Service(true));
        }
        state.counters["seconds"] = clip->Length();
        state.counters["streamed"] = clip->IsStreamed() ? 1 : 0;
    }
    Resources::ClearCache();
}
BENCHMARK_CAPTURE(BM_Audio_FirstPlayDecode, Pop0, "TavloSounds/Pop0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Audio_FirstPlayDecode, Pickup, "TavloSounds/Pickup")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Audio_FirstPlayDecode, Catch, "TavloSounds/Catch")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Audio_FirstPlayDecode, Finish, "TavloSounds/Finish")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Audio_FirstPlayDecode, Parade, "TavloSounds/Parade")->Unit(benchmark::kMillisecond);

using KidGameTavlo::Core::KidAudioService;

// A fresh audio service on the null device (the clip cache emptied, as at a launch), then
// call; the start-up (AddComponent, Initialize) is timed with it when timeStart. Skips,
// saying unheard, unless heard holds after the call.
void TimeAudioService(benchmark::State& state, bool timeStart, void (*call)(KidAudioService&),
                      bool (*heard)(KidAudioService&), const char* unheard)
{
    AudioSystem::SetCurrent(nullptr);
    Resources::SetRoot("");
    for (auto _ : state)
    {
        state.PauseTiming();
        Resources::ClearCache();
        auto world = std::make_unique<World>();
        Node* node = world->CreateNode("Audio");
        if (timeStart) state.ResumeTiming();
        auto* audio = node->AddComponent<KidAudioService>();
        audio->Initialize(nullptr, false);
        if (!timeStart) state.ResumeTiming();
        call(*audio);
        state.PauseTiming();
        const bool ok = heard(*audio);
        world.reset();
        AudioSystem::SetCurrent(nullptr);
        if (!ok)
        {
            state.SkipWithError(unheard);
            break;
        }
        state.ResumeTiming();
    }
    Resources::ClearCache();
}

void BM_AudioService_FirstPlay(benchmark::State& state, void (*play)(KidAudioService&))
{
    TimeAudioService(
        state, false, play, [](KidAudioService& a) { return a.SfxSource()->IsPlaying(); },
        "the effect did not sound (no baked Resources?)");
}
BENCHMARK_CAPTURE(BM_AudioService_FirstPlay, Tap, [](KidAudioService& a) { a.PlayTap(); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AudioService_FirstPlay, Note, [](KidAudioService& a) { a.PlayXylophoneNote(0); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AudioService_FirstPlay, Success, [](KidAudioService& a) { a.PlaySuccess(3); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AudioService_FirstPlay, Pop, [](KidAudioService& a) { a.PlayPop(); })
    ->Unit(benchmark::kMillisecond);

double ResidentMiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_AudioService_Initialize(benchmark::State& state)
{
    TimeAudioService(
        state, true, [](KidAudioService& a) { a.SetMenuMusic(true); },
        [](KidAudioService& a) { return a.MenuLoop() && a.MusicSource()->IsPlaying(); },
        "the menu music did not start (no baked Resources?)");
}
BENCHMARK(BM_AudioService_Initialize)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Audio_ShellMenuRss(benchmark::State& state)
{
    for (auto _ : state)
    {
        Resources::ClearCache();
        const double before = ResidentMiB();
        KidGameTavlo::Bench::HeadlessShell shell("rss", std::nullopt, /*withSound=*/true);
        shell.rt->StepSeconds(1.0);
        state.counters["rss_mib"] = ResidentMiB();
        state.counters["boot_mib"] = ResidentMiB() - before;
        if (!shell.app) state.SkipWithError("the shell did not start");
    }
    Resources::ClearCache();
}
BENCHMARK(BM_Audio_ShellMenuRss)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
