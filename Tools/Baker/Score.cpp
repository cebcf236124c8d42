// Score parsing (see Score.h).
#include "Score.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "Image.h"

namespace KidGameTavlo::Baker
{
namespace
{
using Json = nlohmann::json;

// Reads a decimal or a fraction: "1/3" becomes 0.333... Conversion errors from the standard
// library are turned into a BakeError that names the place in the score.
double ParseLength(const std::string& s, const std::string& where)
{
    try
    {
        size_t slash = s.find('/');
        if (slash != std::string::npos) return std::stod(s.substr(0, slash)) / std::stod(s.substr(slash + 1));
        return std::stod(s);
    }
    catch (const std::exception&)
    {
        throw BakeError(where + ": \"" + s + "\" is not a length in beats");
    }
}

// Splits on whitespace, so no token is ever empty; Expand relies on that when it looks at the
// first character.
std::vector<std::string> Split(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

// Expands @pattern references into plain tokens.
void Expand(const std::string& text, const std::map<std::string, std::string>& patterns,
            std::vector<std::string>& out, int depth, const std::string& where)
{
    // The notes string is depth 0, so patterns may nest eight levels. A pattern that refers to
    // itself ends here instead of recursing without limit.
    if (depth > 8) throw BakeError(where + ": patterns nest too deeply (a pattern that uses itself?)");
    for (const std::string& tok : Split(text))
    {
        if (tok[0] != '@')
        {
            out.push_back(tok);
            continue;
        }
        std::string name = tok.substr(1);
        int times = 1;
        // Only a last "x" followed by nothing but digits is a repeat count: "@Ax4" is A four
        // times, while "@mixA" is a whole name. A pattern that is itself called "Ax4" needs an
        // explicit count, as in "@Ax4x1".
        if (size_t x = name.rfind('x'); x != std::string::npos && x + 1 < name.size() &&
                                        name.find_first_not_of("0123456789", x + 1) == std::string::npos)
        {
            times = std::stoi(name.substr(x + 1));
            name = name.substr(0, x);
        }
        auto it = patterns.find(name);
        if (it == patterns.end()) throw BakeError(where + ": unknown pattern \"" + name + "\"");
        for (int i = 0; i < times; ++i)
            Expand(it->second, patterns, out, depth + 1, where);
    }
}

// Turns expanded tokens into timed notes. Position, length and velocity run on from token to
// token, with no reset at pattern borders: a pattern that sets no length of its own takes the one
// before it, and the last length inside it stays in force afterwards.
void ParseNotes(Track& track, const std::vector<std::string>& tokens, int beatsPerBar,
                const std::string& where)
{
    double cursor = 0, length = 1;
    int velocity = 96;
    int bar = 1;
    for (const std::string& tok : tokens)
    {
        std::string at = where + ", bar " + std::to_string(bar) + ", token \"" + tok + "\"";
        if (tok == "|")
        {
            double bars = cursor / beatsPerBar;
            // The tolerance is needed because lengths such as 1/3 don't add up exactly in floating
            // point.
            if (std::fabs(bars - std::round(bars)) > 1e-6)
                throw BakeError(where + ": bar line after bar " + std::to_string(bar) + " falls at beat " +
                                std::to_string(cursor) + ", not on a whole bar");
            // The bar number serves error messages only. At beat 8 with 4 beats per bar, the bar
            // line starts bar 3.
            bar = static_cast<int>(std::round(bars)) + 1;
            continue;
        }
        // The digit test keeps drum names such as "vibraslap" from being read as a velocity.
        if (tok.size() > 1 && tok[0] == 'v' && std::isdigit(static_cast<unsigned char>(tok[1])))
        {
            velocity = std::stoi(tok.substr(1));
            continue;
        }
        std::string body = tok;
        int vel = velocity;
        // Everything from "!" on is cut off before the length is looked for, so the velocity comes
        // last, as in "c5:1!110". It goes into a local copy and the running velocity stays as it
        // was.
        if (size_t bang = body.find('!'); bang != std::string::npos)
        {
            vel = std::stoi(body.substr(bang + 1));
            body = body.substr(0, bang);
        }
        if (size_t colon = body.find(':'); colon != std::string::npos)
        {
            // Stored in the running length, so the tokens that follow inherit it, even when it was
            // given on a rest.
            length = ParseLength(body.substr(colon + 1), at);
            body = body.substr(0, colon);
        }
        if (length <= 0) throw BakeError(at + ": lengths must be positive");
        // A rest adds no note and only moves the cursor. The parts of a chord share one start,
        // length and velocity.
        if (body != "r")
        {
            std::stringstream parts(body);
            for (std::string p; std::getline(parts, p, '+');)
            {
                int pitch = track.drums ? DrumNote(p) : MidiPitch(p);
                // Tested before transposing: otherwise a transpose of 12 would turn the -1 of an
                // unknown name into the valid pitch 11.
                if (pitch < 0)
                    throw BakeError(at + ": \"" + p + "\" is not a " + (track.drums ? "drum name" : "pitch"));
                pitch += track.drums ? 0 : track.transpose;
                if (pitch < 0 || pitch > 127) throw BakeError(at + ": pitch out of range");
                NoteEvent n;
                n.start = cursor;
                // A drum note is held for a quarter beat at most, while the cursor still advances
                // by the full length. For other tracks, 2 beats at a gate of 0.92 sound for 1.84.
                n.length = track.drums ? std::min(length, 0.25) : length * track.gate;
                n.pitch = pitch;
                // The lower limit is 1 because MIDI treats a note-on with velocity 0 as a
                // note-off.
                n.velocity = std::max(1, std::min(127, vel));
                track.notes.push_back(n);
            }
        }
        cursor += length;
    }
    // Includes rests at the end; LoadScore compares it with the length of the score.
    track.lengthBeats = cursor;
}
} // namespace

// Reads a letter in either case, an optional sharp or flat, and an octave. "bb3" is 11 - 1 = 10
// semitones above c, plus (3 + 1) * 12, which makes 58. The octave is that of the written letter,
// so "cb4" is 59, just below "c4".
int MidiPitch(const std::string& name)
{
    if (name.size() < 2) return -1;
    static const std::map<char, int> base = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                             {'g', 7}, {'a', 9}, {'b', 11}};
    auto it = base.find(static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
    if (it == base.end()) return -1;
    int semis = it->second;
    size_t i = 1;
    if (name[i] == '#')
        ++semis, ++i;
    else if (name[i] == 'b' && name.size() > 2)
        --semis, ++i;
    std::string oct = name.substr(i);
    if (oct.empty() || oct.find_first_not_of("-0123456789") != std::string::npos) return -1;
    int octave = std::stoi(oct);
    return (octave + 1) * 12 + semis;
}

// The match is exact and case-sensitive, unlike the letters in MidiPitch.
int DrumNote(const std::string& name)
{
    static const std::map<std::string, int> kit = {
        {"kick", 36},      {"rim", 37},       {"snare", 38},   {"clap", 39},    {"esnare", 40},
        {"tomlo", 45},     {"hat", 42},       {"phat", 44},    {"ohat", 46},    {"tommid", 47},
        {"tomhi", 50},     {"crash", 49},     {"ride", 51},    {"splash", 55},  {"tamb", 54},
        {"cowbell", 56},   {"vibraslap", 58}, {"bongohi", 60}, {"bongolo", 61}, {"congahi", 63},
        {"congalo", 64},   {"cabasa", 69},    {"shaker", 70},  {"whistle", 71}, {"guiro", 73},
        {"claves", 75},    {"wood", 76},      {"woodlo", 77},  {"cuica", 78},   {"triangle", 81},
        {"mtriangle", 80}, {"chimes", 84},
    };
    auto it = kit.find(name);
    return it == kit.end() ? -1 : it->second;
}

// Reads the header, then the patterns, then the tracks that use them. Keys read with at() are
// required and the others have defaults; a missing key or a wrong type surfaces as a JSON
// exception, which is rethrown as a BakeError with the path.
Score LoadScore(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw BakeError("cannot open score " + path);
    Json doc;
    try
    {
        doc = Json::parse(in);
    }
    catch (const Json::exception& e)
    {
        throw BakeError(path + ": " + e.what());
    }
    Score s;
    s.file = path;
    try
    {
        s.name = doc.at("name").get<std::string>();
        s.about = doc.value("about", std::string());
        s.tempo = doc.value("tempo", 120.0);
        s.beatsPerBar = doc.value("beatsPerBar", 4);
        s.bars = doc.at("bars").get<int>();
        s.loop = doc.value("loop", false);
        // The default depends on `loop`, which must therefore be read first.
        s.tail = doc.value("tail", s.loop ? 3.0 : 1.0);
        s.measure = doc.value("measure", std::string("momentary"));
        s.loudness = doc.value("loudness", -16.0);
        s.playbackScale = doc.value("playbackScale", 1.0);
        if (s.measure != "rms" && s.measure != "momentary")
            throw BakeError(path + ": \"measure\" is \"rms\" or \"momentary\"");
        // Checked before any track is parsed, because ParseNotes divides by beatsPerBar. Tempo is
        // a divisor later on, and the playback scale goes through a logarithm.
        if (s.tempo <= 0 || s.bars <= 0 || s.beatsPerBar <= 0 || s.playbackScale <= 0)
            throw BakeError(path + ": tempo, bars, beatsPerBar and playbackScale must be positive");
        std::map<std::string, std::string> patterns;
        // Keep the object alive for the loop: items() only views it.
        const Json patternDoc = doc.value("patterns", Json::object());
        for (auto& [k, v] : patternDoc.items())
            patterns[k] = v.get<std::string>();
        for (const Json& t : doc.at("tracks"))
        {
            Track tr;
            tr.name = t.value("name", std::string("track"));
            tr.program = t.value("program", 0);
            tr.drums = t.value("drums", false);
            tr.synth = t.value("synth", std::string());
            // Keeps the whole track object, from which the synth voice later reads its own
            // settings, such as "chirp" and "decay".
            tr.synthParams = t;
            tr.volume = t.value("volume", 100);
            tr.pan = t.value("pan", 64);
            tr.reverb = t.value("reverb", 40);
            tr.chorus = t.value("chorus", 0);
            tr.gate = t.value("gate", 0.92);
            tr.transpose = t.value("transpose", 0);
            if (!tr.synth.empty() && tr.synth != "bubble")
                throw BakeError(path + ", track \"" + tr.name + "\": unknown synth \"" + tr.synth + "\"");
            std::string where = path + ", track \"" + tr.name + "\"";
            std::vector<std::string> tokens;
            Expand(t.at("notes").get<std::string>(), patterns, tokens, 0, where);
            ParseNotes(tr, tokens, s.beatsPerBar, where);
            // Only a track that is too long is an error; a shorter one is simply silent for the
            // rest. With 8 bars of 4 beats the limit is 32 beats.
            if (tr.lengthBeats > s.bars * s.beatsPerBar + 1e-6)
                throw BakeError(where + " is " + std::to_string(tr.lengthBeats) +
                                " beats long, longer than the " + std::to_string(s.bars) +
                                " bars of the score");
            s.tracks.push_back(std::move(tr));
        }
    }
    catch (const Json::exception& e)
    {
        throw BakeError(path + ": " + e.what());
    }
    return s;
}
} // namespace KidGameTavlo::Baker
