// Note scores: the authored source of every recorded sound (Content/Sounds/*.json).
//
// A score is JSON with a header (name, tempo, bars, loop, loudness) and tracks. A track plays
// a General MIDI instrument ("program"), the drum kit ("drums": true) or one of the baker's
// own synthesised voices ("synth": "bubble"). Its notes are a string of tokens:
//
//   c5:1        pitch (c, c#, db ... b; octave 4 holds middle C) and length in beats
//   e5          the same length as the token before
//   c4+e4+g4:2  a chord
//   r:0.5       a rest
//   g5:1/3      fractions for triplets
//   a4!110      velocity for this note; "v90" sets it for the following notes
//   kick hat    drum names on drum tracks (kick, snare, clap, hat, ohat, crash, ...)
//   @A  @Ax4    pattern A of the score's "patterns", once or four times
//   |           bar line: checked to fall on a whole bar, so mistakes show at once
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace KidGameTavlo::Baker
{
struct NoteEvent
{
    double start = 0;  // beats from the beginning
    double length = 0; // beats, after the track's gate
    int pitch = 60;    // MIDI note number
    int velocity = 96;
};

struct Track
{
    std::string name;
    int program = 0;    // General MIDI program (0-based)
    bool drums = false; // channel 10 kit
    std::string synth;  // the baker's own voice instead of MIDI ("bubble")
    nlohmann::json synthParams;
    int volume = 100, pan = 64, reverb = 40, chorus = 0;
    double gate = 0.92; // fraction of each note's length that sounds before release
    int transpose = 0;
    std::vector<NoteEvent> notes;
    double lengthBeats = 0;
};

struct Score
{
    std::string file;
    std::string name; // resource path, e.g. "TavloSounds/Picnic"
    std::string about;
    double tempo = 120; // beats per minute
    int beatsPerBar = 4;
    int bars = 1;
    bool loop = false; // a seamless loop of exactly `bars` bars
    double tail = 1.0; // seconds of ring-out after the last bar (wrapped into the start of a loop)
    std::string measure = "momentary"; // "rms" (whole clip) or "momentary" (loudest 100 ms)
    double loudness = -16;             // dBFS target of that measure, as heard at the playback scale
    double playbackScale = 1;          // volume scale the game plays the clip at
    std::vector<Track> tracks;

    double SecondsPerBeat() const { return 60.0 / tempo; }
    double BodySeconds() const { return bars * beatsPerBar * SecondsPerBeat(); }
};

// Throws BakeError naming the file, track and token on any mistake.
Score LoadScore(const std::string& path);
int MidiPitch(const std::string& name); // "c4" = 60; -1 when not a pitch
int DrumNote(const std::string& name);  // GM percussion key; -1 when unknown
} // namespace KidGameTavlo::Baker
