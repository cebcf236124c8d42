// Speech baked at build time: every spoken text (the list tavlo_voice_lines writes from the
// games' own tables) rendered in both languages by espeak-ng, the desktop's own voice with its
// default settings ("vi", "en-us"), peak-normalised as the desktop engine does, the silence
// before the first word trimmed, and encoded as Ogg Vorbis, mono, 16 kHz (oggenc, a child
// process with a fixed argument list and a fixed serial, so every bake writes the same bytes).
//
//   Speech/<lang>/<hash>.ogg     one clip per distinct text and language ("vi", "en")
//   Speech/speech.json           {"vi": {"<exact text>": "Speech/vi/<hash>", ...}, "en": {...}}
//
// The game finds a clip by language and exact text (KidAudioService). A clip already baked for
// the same text is kept, so a later bake renders only the new texts.
//
// The voice report lists every voice key and text with what is heard in each language on the
// desktop and in the browser: the recorded clip (Content/voices.json), live speech, the baked
// clip, or the soft cue.
#pragma once

#include <string>
#include <vector>

namespace KidGameTavlo::Baker
{
struct SpeechLine
{
    std::string key, vi, en, where;
};

// The lines of a tavlo_voice_lines file; throws BakeError when it is not one.
std::vector<SpeechLine> ReadSpeechLines(const std::string& path);

struct SpeechBakeResult
{
    int clips = 0;    // in the index
    int rendered = 0; // made by this bake
    unsigned long long bytes = 0;
    double seconds = 0;
};

// Bakes the clips of every line into resourceDir; throws BakeError when espeak-ng or oggenc
// fails or a language has no voice.
SpeechBakeResult BakeSpeech(const std::vector<SpeechLine>& lines, const std::string& oggenc,
                            const std::string& resourceDir, const std::string& workDir);

// The voice report (text). missingInBrowser counts the lines of a language that the browser
// would only hear as the cue where it has no voice of its own (neither recorded nor baked).
std::string FormatVoiceReport(const std::vector<SpeechLine>& lines, const std::string& contentDir,
                              const std::string& resourceDir, int& missingInBrowser);
} // namespace KidGameTavlo::Baker
