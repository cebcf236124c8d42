// Speech through the browser's own voices (the Web Speech API's speechSynthesis).
//
// Speak hands the text over, and returns true, only when the browser has a voice for the
// language ("vi" takes a voice whose language starts with "vi", "en-us" one of "en-US",
// else any "en"); many browsers have no Vietnamese voice, and then Speak returns false and
// the game plays its soft cue, as on a desktop without a speech engine. The browser lists
// its voices only some time after the page opened; until then Speak returns false.
// The browser plays the voice itself, beside the page's Web Audio: the voice source is not
// used, so music does not duck under it. A new Speak cuts the previous one.
#pragma once

#include "Engine/Speech/SpeechEngine.h"

namespace KidGameTavlo::Engine
{
class WebSpeech final : public ISpeechEngine
{
public:
    WebSpeech();
    bool Speak(std::string_view text, std::string_view language, AudioSource* voice) override;
    void Stop() override;
    // Whether the browser lists a voice for the language now.
    static bool HasVoice(std::string_view language);
};
} // namespace KidGameTavlo::Engine
