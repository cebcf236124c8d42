/*
 * Turns every distinct spoken text into one Ogg Vorbis clip per language and reports which texts
 * have recorded or baked speech. The clip's path is a hash of language and text, so a text whose
 * clip exists is not rendered again. A missing clip is spoken by espeak-ng inside this process,
 * written as a WAV file and encoded by an oggenc child. The baking step leaves an index from text
 * to clip, which the report reads back, so the report has to come second. The espeak-ng callback
 * delivers samples through a global pointer, so only one text can be synthesised at a time.
 */
#include "SpeechBaker.h"

#include "Image.h" // BakeError
#include "SoundBaker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <espeak-ng/speak_lib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KidGameTavlo::Baker
{
namespace fs = std::filesystem;

namespace
{
constexpr float kPeak = 0.9f;         // the desktop engine's peak normalisation
constexpr const char* kQuality = "0"; // Vorbis quality: speech at 16 kHz mono, about 40 kbit/s
constexpr const char* kRate = "16000";
constexpr float kLeadIn = 0.02f; // seconds kept before the first word

// Any language other than "vi" gets the US English voice.
const char* Voice(const std::string& lang)
{
    return lang == "vi" ? "vi" : "en-us";
}

// Xors each byte in and then multiplies, wrapping at 64 bits. The result names the clip files and
// feeds their stream serials, so changing a constant or the order renames every clip and renders
// them all again. Reading bytes as unsigned keeps UTF-8 bytes above 127 from being sign-extended.
uint64_t Fnv(const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
    {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Sixteen digits and the terminating null. Leading zeros are kept, so all clip names have the same
// length.
std::string Hex(uint64_t v)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The resource path of the clip of text in lang (no extension).
std::string ClipPath(const std::string& lang, const std::string& text)
{
    return "Speech/" + lang + "/" + Hex(Fnv(lang + "\n" + text));
}

// Returns the folder that contains espeak-ng-data, not that folder itself, as this is what
// espeak_Initialize is given. ESPEAK_DATA_PATH is tried first, then the fixed folders in order; an
// empty string means none fits.
std::string FindEspeakDataParent()
{
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("ESPEAK_DATA_PATH"); env && *env) candidates.emplace_back(env);
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64",
                            "/usr/lib", "/usr/share", "/usr/local/share", "/usr/local/lib"})
        candidates.emplace_back(dir);
    for (const auto& dir : candidates)
        if (fs::is_directory(dir + "/espeak-ng-data/voices") ||
            fs::is_directory(dir + "/espeak-ng-data/lang"))
            return dir;
    return {};
}

// Set only while Synthesise is inside espeak_Synth, and null otherwise, so that Collect never
// writes to a vector that is gone.
std::vector<short>* g_pcm = nullptr;

// espeak-ng calls this repeatedly with pieces of the speech, and with a null wav at the end.
// Returning 0 tells it to go on.
int Collect(short* wav, int count, espeak_EVENT*)
{
    if (g_pcm && wav && count > 0) g_pcm->insert(g_pcm->end(), wav, wav + count);
    return 0;
}

// espeak-ng, once per process: the sample rate.
int InitEspeak()
{
    // A failed start leaves a value that is not positive, so a later call tries again instead of
    // returning it.
    static int rate = -1;
    if (rate > 0) return rate;
    const std::string parent = FindEspeakDataParent();
    if (parent.empty())
        throw BakeError("espeak-ng data not found (install espeak-ng-data, e.g. with Tools/setup.sh)");
    // In synchronous mode espeak_Synth returns only after the callback has received all samples,
    // which lets Synthesise collect into a local vector. The last option makes espeak-ng report
    // missing data instead of ending the process.
    rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, parent.c_str(), espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) throw BakeError("espeak-ng failed to initialise from " + parent);
    espeak_SetSynthCallback(Collect);
    return rate;
}

std::vector<float> Synthesise(const std::string& lang, const std::string& text)
{
    InitEspeak();
    if (espeak_SetVoiceByName(Voice(lang)) != EE_OK)
        throw BakeError(std::string("espeak-ng has no \"") + Voice(lang) + "\" voice");
    std::vector<short> pcm;
    g_pcm = &pcm;
    // The size includes the terminating null of the text.
    const espeak_ERROR err =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    g_pcm = nullptr;
    if (err != EE_OK || pcm.empty()) throw BakeError("espeak-ng could not speak \"" + text + "\" in " + lang);
    // Starting at 1 keeps the division below valid when all samples are zero. The samples are
    // widened to int first, as the absolute value of -32768 does not fit a short.
    int peak = 1;
    for (short v : pcm)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    const float gain = kPeak / static_cast<float>(peak);
    // The silence before the first word goes (the word comes at once); a little lead-in stays.
    const int threshold = std::max(1, peak / 50);
    // Speech starts at the first sample of at least 2% of the peak: 200 for a peak of 10,000.
    size_t first = 0;
    while (first < pcm.size() && std::abs(static_cast<int>(pcm[first])) < threshold)
        ++first;
    // At 22,050 Hz the lead is about 441 samples: speech starting at sample 3,000 is copied from
    // 2,559 on. If it starts within the lead, nothing is cut.
    const size_t lead = static_cast<size_t>(kLeadIn * static_cast<float>(InitEspeak()));
    first = first > lead ? first - lead : 0;
    std::vector<float> out(pcm.size() - first);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(pcm[first + i]) * gain;
    return out;
}

// Writes 16-bit mono PCM. The numbers go out as they lie in memory, which relies on a
// little-endian host. An existing file is replaced, so one work file serves clip after clip.
void WriteWav16(const std::string& path, const std::vector<float>& samples, int rate)
{
    std::ofstream o(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    o.write("RIFF", 4);
    u32(36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    o.write("data", 4);
    u32(bytes);
    // The limit comes before the cast, because converting a float outside the range of int16_t is
    // undefined. A peak of 0.9 becomes 29,490.
    for (float s : samples)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    if (!o) throw BakeError("cannot write " + path);
}

// Waits for the child and returns its exit code, or -1 if it did not exit normally, so anything
// but 0 is a failure.
int Run(const std::vector<std::string>& args, const std::string& logPath)
{
    const pid_t pid = Spawn(args, logPath);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as empty text; BakeSpeech relies on this to write the index
// when there is none yet.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The reference points into line and lives only as long as it does.
const std::string& TextOf(const SpeechLine& line, const std::string& lang)
{
    return lang == "vi" ? line.vi : line.en;
}

// Sets the order of languages in the report. A further language also needs a case in Voice and
// TextOf, which treat everything except "vi" as English.
const char* const kLangs[] = {"vi", "en"};
} // namespace

std::vector<SpeechLine> ReadSpeechLines(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw BakeError("cannot open the spoken-text list " + path);
    // Parsing without exceptions turns malformed JSON into a discarded value, which fails the
    // object test below and so ends in a BakeError.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("lines") || !doc["lines"].is_array())
        throw BakeError(path + ": not a spoken-text list (an object with \"lines\")");
    std::vector<SpeechLine> lines;
    // Absent fields become empty strings; an empty text is later skipped for its language.
    for (const auto& l : doc["lines"])
        lines.push_back({l.value("key", ""), l.value("vi", ""), l.value("en", ""), l.value("where", "")});
    return lines;
}

// clips and bytes in the result cover all clips in use, rendered only those made in this run.
SpeechBakeResult BakeSpeech(const std::vector<SpeechLine>& lines, const std::string& oggenc,
                            const std::string& resourceDir, const std::string& workDir)
{
    if (oggenc.empty() || access(oggenc.c_str(), X_OK) != 0)
        throw BakeError(
            "oggenc is needed to encode the speech clips but was not found (install vorbis-tools)");
    fs::create_directories(workDir);
    SpeechBakeResult result;
    nlohmann::json index = nlohmann::json::object();
    std::set<std::string> keep;
    for (const char* lang : kLangs)
    {
        index[lang] = nlohmann::json::object();
        for (const SpeechLine& line : lines)
        {
            const std::string& text = TextOf(line, lang);
            // The index doubles as the list of texts already handled, so lines that share a text
            // share one clip.
            if (text.empty() || index[lang].contains(text)) continue;
            const std::string clip = ClipPath(lang, text);
            const std::string target = resourceDir + "/" + clip + ".ogg";
            index[lang][text] = clip;
            // Paths are normalised here and in the clean-up below; otherwise a resourceDir such as
            // "./out/" could make a wanted clip look unknown.
            keep.insert(fs::path(target).lexically_normal().string());
            // The path depends on language and text alone. After a change to the voice, the
            // quality or the levelling, existing clips stay as they are until they are deleted.
            if (!fs::exists(target))
            {
                fs::create_directories(fs::path(target).parent_path());
                const std::string wav = workDir + "/speech.wav";
                // The WAV keeps the rate of espeak-ng; oggenc resamples it to kRate. The serial
                // comes from the clip path, so it is the same on each bake.
                WriteWav16(wav, Synthesise(lang, text), InitEspeak());
                const std::string log = workDir + "/speech.oggenc.log";
                if (Run({oggenc, "-Q", "-q", kQuality, "--resample", kRate, "--serial",
                         std::to_string(Fnv(clip) & 0x7fffffff), "-o", target, wav},
                        log) != 0)
                    throw BakeError("oggenc failed on \"" + text + "\":\n" + ReadAll(log));
                ++result.rendered;
            }
            ++result.clips;
            result.bytes += fs::file_size(target);
        }
    }
    // Clips of texts nobody speaks any more go.
    for (const char* lang : kLangs)
    {
        // This has to follow the loop above, when keep is complete. Everything else in the two
        // language folders is removed, so no other files can be stored there; the index lies one
        // level higher and is not touched.
        const fs::path dir = fs::path(resourceDir) / "Speech" / lang;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (!keep.count(entry.path().lexically_normal().string())) fs::remove(entry.path());
    }
    const std::string indexPath = resourceDir + "/Speech/speech.json";
    const std::string text = index.dump(1) + "\n";
    // The index is rewritten only if its text differs, so an unchanged bake leaves the file alone.
    // The JSON object sorts its keys, which makes the text independent of the order of the lines.
    if (ReadAll(indexPath) != text)
    {
        std::ofstream out(indexPath, std::ios::trunc);
        out << text;
        if (!out) throw BakeError("cannot write " + indexPath);
    }
    return result;
}

// missingInBrowser is set, not added to, and counts pairs of text and language. Either JSON file
// may be absent: its clips then count as not there.
std::string FormatVoiceReport(const std::vector<SpeechLine>& lines, const std::string& contentDir,
                              const std::string& resourceDir, int& missingInBrowser)
{
    missingInBrowser = 0;
    // Recorded clips by key and language (Content/voices.json).
    std::map<std::string, std::map<std::string, std::string>> recorded;
    std::set<std::string> keys;
    if (std::ifstream in(contentDir + "/voices.json"); in)
    {
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_object() && doc.contains("voices"))
            for (const auto& v : doc["voices"])
            {
                std::string key = v.value("key", "");
                // Keys are compared in lower case here and below. The lambda takes an unsigned
                // char because tolower is undefined for negative values.
                std::transform(key.begin(), key.end(), key.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                // Kept even when the entry has no clip, for the list of unspoken keys at the end.
                keys.insert(key);
                for (const auto& [lang, field] : {std::pair{"vi", "clipVi"}, std::pair{"en", "clipEn"}})
                    if (v.contains(field) && v[field].is_string())
                        recorded[key][lang] = v[field].get<std::string>();
            }
    }
    nlohmann::json index;
    if (std::ifstream in(resourceDir + "/Speech/speech.json"); in)
        index = nlohmann::json::parse(in, nullptr, false);

    std::ostringstream o;
    o << "# Voice report: what each spoken text sounds like, per language.\n"
         "#   recorded  the asset library's recorded clip for the voice key (wins everywhere)\n"
         "#   live      the speech engine (espeak-ng on the desktop; the browser's voice where it has one)\n"
         "#   baked     the clip baked from espeak-ng (the browser without a voice for the language)\n"
         "#   cue       only the soft hint cue\n"
         "# where | key | lang | desktop | browser | text\n";
    for (const SpeechLine& line : lines)
    {
        std::string key = line.key;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* lang : kLangs)
        {
            const std::string& text = TextOf(line, lang);
            if (text.empty()) continue;
            // count is asked before the square brackets, which would otherwise add empty entries
            // to the map. A line without a key never matches a recording.
            const bool hasRecorded = !key.empty() && recorded.count(key) && recorded[key].count(lang);
            // An index entry is not enough; its .ogg file must exist as well.
            const bool hasBaked =
                index.is_object() && index.contains(lang) && index[lang].contains(text) &&
                fs::exists(resourceDir + "/" + index[lang][text].get<std::string>() + ".ogg");
            const char* desktop = hasRecorded ? "recorded" : "live";
            const char* browser = hasRecorded ? "recorded" : hasBaked ? "live or baked" : "live or cue";
            if (!hasRecorded && !hasBaked) ++missingInBrowser;
            o << line.where << " | " << (line.key.empty() ? "-" : line.key) << " | " << lang << " | "
              << desktop << " | " << browser << " | " << text << "\n";
        }
    }
    // The set yields the keys sorted, so this list does not depend on the order in voices.json.
    for (const std::string& key : keys)
    {
        const bool spoken = std::any_of(lines.begin(), lines.end(),
                                        [&](const SpeechLine& l)
                                        {
                                            std::string k = l.key;
                                            std::transform(k.begin(), k.end(), k.begin(),
                                                           [](unsigned char c) { return std::tolower(c); });
                                            return k == key;
                                        });
        if (!spoken) o << "# voice key \"" << key << "\" of the asset library is spoken nowhere\n";
    }
    if (missingInBrowser > 0)
        o << "# " << missingInBrowser << " text(s) have neither a recorded nor a baked clip\n";
    return o.str();
}
} // namespace KidGameTavlo::Baker
