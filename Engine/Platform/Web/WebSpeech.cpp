/*
 * Picks one of the browser's voices for a language and speaks text with it, through JavaScript
 * functions that keep their state on Module. The constructor has to run first: it stores the voice
 * list, refreshes it on each voiceschanged event and installs the matcher. Speak and HasVoice both
 * go through that matcher and return false while it is absent or finds nothing.
 */
#include "Engine/Platform/Web/WebSpeech.h"

#include "Engine/Base/Log.h"

#include <emscripten/emscripten.h>

#include <string>

// clang-format off
EM_JS(void, tavlo_speech_init, (), {
    if (!window.speechSynthesis) return;
    Module.tavloVoices = speechSynthesis.getVoices() || [];
    speechSynthesis.addEventListener('voiceschanged', function() {
        Module.tavloVoices = speechSynthesis.getVoices() || [];
    });
    Module.tavloVoiceFor = function(lang) {
        var voices = Module.tavloVoices || [];
        var want = lang.toLowerCase();
        var base = want.split('-')[0];
        var exact = null, close = null;
        for (var i = 0; i < voices.length; ++i) {
            var l = String(voices[i].lang).toLowerCase().replace("_", "-");
            if (l === want && !exact) exact = voices[i];
            // For "en-us", a voice tagged "en_GB" reads as "en-gb" and is kept as the close match,
            // used only if the list holds no "en-us".
            if ((l === base || l.indexOf(base + '-') === 0) && !close) close = voices[i];
        }
        return exact || close;
    };
});

EM_JS(int, tavlo_speech_has_voice, (const char* lang), {
    return Module.tavloVoiceFor && Module.tavloVoiceFor(UTF8ToString(lang)) ? 1 : 0;
});

EM_JS(int, tavlo_speech_speak, (const char* text, const char* lang), {
    if (!window.speechSynthesis || !Module.tavloVoiceFor) return 0;
    var voice = Module.tavloVoiceFor(UTF8ToString(lang));
    if (!voice) return 0;
    speechSynthesis.cancel();
    var u = new SpeechSynthesisUtterance(UTF8ToString(text));
    u.voice = voice;
    u.lang = voice.lang;
    u.rate = 0.9;
    speechSynthesis.speak(u);
    return 1;
});

EM_JS(void, tavlo_speech_stop, (), {
    if (window.speechSynthesis) speechSynthesis.cancel();
});
// clang-format on

namespace KidGameTavlo::Engine
{
WebSpeech::WebSpeech()
{
    tavlo_speech_init();
}

bool WebSpeech::Speak(std::string_view text, std::string_view language, AudioSource*)
{
    // A string_view need not end in a zero byte, which UTF8ToString relies on, so both are copied
    // first.
    const std::string t(text), l(language);
    return tavlo_speech_speak(t.c_str(), l.c_str()) != 0;
}

void WebSpeech::Stop()
{
    tavlo_speech_stop();
}

bool WebSpeech::HasVoice(std::string_view language)
{
    const std::string l(language);
    return tavlo_speech_has_voice(l.c_str()) != 0;
}
} // namespace KidGameTavlo::Engine
