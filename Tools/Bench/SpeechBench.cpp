// Speech costs.
// - SpeakTenWords: what the main thread pays for one spoken ten-word sentence: the Speak
//   call plus the frame update that starts the synthesised clip (synthesis itself runs on
//   the speech worker). Target: far below a 16 ms frame.
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Platform/Espeak/EspeakSpeech.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace KidGameTavlo::Engine;

namespace
{
void SpeakTenWords(benchmark::State& state)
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
    const char* sentence = "Con hãy kéo mỗi quả bóng vào đúng chiếc giỏ cùng màu";
    size_t played = AudioSystem::Current().PlayLog().size();
    for (auto _ : state)
    {
        const int before = engine.Completed();
        if (!engine.Speak(sentence, "vi", voice))
        {
            state.SkipWithError("Speak refused");
            break;
        }
        state.PauseTiming(); // the worker synthesises meanwhile
        while (engine.Completed() == before)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.ResumeTiming();
        AudioSystem::Current().Update(); // the frame that starts the clip
        state.PauseTiming();
        if (AudioSystem::Current().PlayLog().size() != ++played)
            state.SkipWithError("the prompt did not start");
        voice->Stop();
        state.ResumeTiming();
    }
    AudioSystem::SetCurrent(nullptr);
}
BENCHMARK(SpeakTenWords)->Unit(benchmark::kMicrosecond)->Iterations(50);
} // namespace
