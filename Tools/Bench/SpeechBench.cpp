// Speech costs.
// - SpeakTenWords: what the main thread pays for one spoken ten-word sentence: the Speak
//   call plus the frame update that starts the synthesised clip (synthesis itself runs on
//   the speech worker). Target: far below a 16 ms frame.
// - FirstWordLive / FirstWordBaked: the first-word delay of a level prompt, from the call
//   that asks for it to the clip starting on the voice source: live, the Speak call, the
//   worker's synthesis of the whole sentence and the frame that starts it; baked, finding
//   the clip of the exact text in the build's Speech/ index, reading and decoding it
//   (Ogg Vorbis) and playing it. Target: within 150 ms either way.
#include "Core/KidAudioService.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Platform/Espeak/EspeakSpeech.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace KidGameTavlo::Engine;

namespace
{
// One sentence spoken by the desktop engine per iteration, until its clip starts on the
// voice source. withSynthesis: the clock runs while the worker synthesises (the first-word
// delay); without it, only the main thread's part counts.
void SpeakLive(benchmark::State& state, const char* sentence, bool withSynthesis)
{
    AudioSystem::SetCurrent(nullptr);
    World world;
    auto* voice = world.CreateNode("Voice")->AddComponent<AudioSource>();
    EspeakSpeech engine;
    if (!engine.Ready())
    {
        state.SkipWithError("espeak-ng is not available");
        return;
    }
    size_t played = AudioSystem::Current().PlayLog().size();
    for (auto _ : state)
    {
        const int before = engine.Completed();
        if (!engine.Speak(sentence, "vi", voice))
        {
            state.SkipWithError("Speak refused");
            break;
        }
        if (!withSynthesis) state.PauseTiming(); // the worker synthesises meanwhile
        while (engine.Completed() == before)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (!withSynthesis) state.ResumeTiming();
        AudioSystem::Current().Update(); // the frame that starts the clip
        state.PauseTiming();
        if (AudioSystem::Current().PlayLog().size() != ++played)
            state.SkipWithError("the prompt did not start");
        voice->Stop();
        state.ResumeTiming();
    }
    AudioSystem::SetCurrent(nullptr);
}

void SpeakTenWords(benchmark::State& state)
{
    SpeakLive(state, "Con hãy kéo mỗi quả bóng vào đúng chiếc giỏ cùng màu", false);
}
BENCHMARK(SpeakTenWords)->Unit(benchmark::kMicrosecond)->Iterations(50);

constexpr const char* kPrompt = "Bé kéo các món đồ vào giỏ cùng màu nhé!"; // Colour Baskets, level 1

void FirstWordLive(benchmark::State& state)
{
    SpeakLive(state, kPrompt, true);
}
BENCHMARK(FirstWordLive)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

void FirstWordBaked(benchmark::State& state)
{
    AudioSystem::SetCurrent(nullptr);
    World world;
    Node* node = world.CreateNode("Audio");
    auto* audio = node->AddComponent<KidGameTavlo::Core::KidAudioService>();
    audio->Initialize(nullptr, false);
    if (audio->BakedSpeechPath(kPrompt, KidGameTavlo::Core::KidLanguage::Vietnamese).empty())
    {
        state.SkipWithError("no baked speech in this build's resources");
        return;
    }
    for (auto _ : state)
    {
        Resources::ClearCache(); // each time from the file, as at the prompt's first play
        auto clip = audio->BakedSpeechClip(kPrompt, KidGameTavlo::Core::KidLanguage::Vietnamese);
        if (clip) clip->Load(); // read and decode, as its first play does
        AudioSource* voice = audio->VoiceSource();
        voice->clip = clip;
        voice->Play();
        if (!clip || !clip->IsLoaded()) state.SkipWithError("the clip did not load");
        state.PauseTiming();
        voice->Stop();
        state.ResumeTiming();
    }
    AudioSystem::SetCurrent(nullptr);
}
BENCHMARK(FirstWordBaked)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();
} // namespace
