// Text to speech. The game hands a text and a language to the current engine and gets true
// when the text was handed over (the engine will speak it on the given audio source); false
// means nothing will be said and the caller plays its fallback cue.
//
//   if (!SpeechEngine::Current().Speak("Con hãy chạm vào bong bóng", "vi", voiceSource))
//       PlayHint();
//
// Engines: the null engine (the default: always false), FakeSpeechEngine for tests, and the
// espeak-ng engine of the desktop (Engine/Platform/Espeak/EspeakSpeech.h), which synthesises on its
// own worker thread and plays the samples on the source. A new Speak cuts the previous one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class AudioSource;

class ISpeechEngine
{
public:
    virtual ~ISpeechEngine() = default;
    // language: "vi" or "en-us". Called on the main thread.
    virtual bool Speak(std::string_view text, std::string_view language, AudioSource* voice) = 0;
    // Cuts whatever is being spoken or synthesised.
    virtual void Stop() = 0;
};

class NullSpeechEngine final : public ISpeechEngine
{
public:
    bool Speak(std::string_view, std::string_view, AudioSource*) override { return false; }
    void Stop() override {}
};

// Records every call; returns `result` (true unless a test says otherwise).
class FakeSpeechEngine final : public ISpeechEngine
{
public:
    struct Call
    {
        std::string text;
        std::string language;
        AudioSource* voice = nullptr;
    };
    bool Speak(std::string_view text, std::string_view language, AudioSource* voice) override
    {
        calls.push_back({std::string(text), std::string(language), voice});
        return result;
    }
    void Stop() override { ++stops; }

    std::vector<Call> calls;
    int stops = 0;
    bool result = true;
};

struct SpeechEngine
{
    // The installed engine (the null engine until one is set).
    static ISpeechEngine& Current();
    // Installs engine (null: back to the null engine); returns the previous one.
    static std::shared_ptr<ISpeechEngine> SetCurrent(std::shared_ptr<ISpeechEngine> engine);
};
} // namespace KidGameTavlo::Engine
