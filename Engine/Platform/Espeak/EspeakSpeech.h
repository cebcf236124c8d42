// The desktop speech engine on espeak-ng.
//
// One worker thread owns espeak-ng: it initialises it (AUDIO_OUTPUT_SYNCHRONOUS, 22,050 Hz
// mono 16-bit through a synth callback), then synthesises one request at a time. Speak()
// on the main thread only queues the text and returns; the finished samples are peak-
// normalised to 0.9 of full scale and handed back to the main thread, which plays them on
// the given AudioSource as a 22,050 Hz clip (the mixer resamples). A newer Speak or Stop
// supersedes the previous request: its synthesis is aborted and its result dropped, and
// the previous prompt stops sounding.
//
// Speak returns false when espeak-ng could not start (no data folder), when the language
// has no voice, for empty text and without a source. Speak never blocks for long: during
// espeak-ng's start-up (~20 ms) it waits at most 4 ms, then queues the prompt. espeak-ng is process-global:
// every EspeakSpeech shares one back end and its worker, made on first use and kept for the life of the
// process (espeak-ng cannot be shut down and started again safely).
#pragma once

#include "Engine/Speech/SpeechEngine.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Engine
{
class EspeakSpeech final : public ISpeechEngine
{
public:
    EspeakSpeech();
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    bool Speak(std::string_view text, std::string_view language, AudioSource* voice) override;
    void Stop() override;

    // Waits for the worker's initialisation (at most a few seconds); true when espeak-ng
    // runs and at least one of "vi" and "en-us" exists.
    bool Ready();
    bool HasLanguage(std::string_view language);
    int SampleRate();
    // The folder that holds espeak-ng-data, or "" when none was found.
    static std::string FindDataParent();

    // Prompts synthesised so far (for tests and the benchmark).
    int Completed() const;

    struct Shared;

private:
    Shared* _shared = nullptr; // the process-wide back end
};
} // namespace KidGameTavlo::Engine
