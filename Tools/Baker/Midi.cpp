// SMF writer (see Midi.h). 480 ticks per beat; one track per score track, the tempo in the
// first. Melodic tracks take channels 0, 1, 2 ... skipping 9, which is the drum kit.
#include "Midi.h"

#include <algorithm>
#include <cmath>

#include "Image.h"

namespace KidGameTavlo::Baker
{
namespace
{
// Serialises a score into the bytes of a MIDI file held in memory. WriteMidi takes the tracks
// whose synth field is empty and collects each one's events at absolute ticks; AppendTrack then
// sorts them, turns the times into deltas and appends a length-prefixed chunk. Events can be
// gathered in any order, since tick and order decide their place. The header states the track
// count up front, so it holds only while the tempo track and each listed track append exactly one
// chunk.
constexpr int kTicks = 480;

// Seven bits go in each byte, with the high bit set on all but the last. The loop finds the low
// group first, so the buffer is emitted backwards: 480 is 3 * 128 + 96 and comes out as 83 60 in
// hex. Five bytes are enough for 32 bits.
void PutVar(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7F;
    while (v >>= 7)
        buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
    while (n--)
        out.push_back(buf[n]);
}

void PutBe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Ev
{
    uint32_t tick;
    int order; // at equal ticks: controllers, then note-offs, then note-ons
    std::vector<uint8_t> bytes;
};

void AppendTrack(std::vector<uint8_t>& file, std::vector<Ev> events)
{
    // When a pitch is repeated without a gap, the old note must be released before the new one
    // starts, or its note-off would silence the new note.
    std::stable_sort(events.begin(), events.end(),
                     [](const Ev& a, const Ev& b)
                     { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::vector<uint8_t> body;
    uint32_t last = 0;
    for (const Ev& e : events)
    {
        PutVar(body, e.tick - last);
        last = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // The end-of-track event follows the last event with no delay, and the chunk length includes
    // it.
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBe(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
}

uint32_t Tick(double beats)
{
    // Absolute positions are rounded, not the gaps between them, so errors do not add up along a
    // track.
    return static_cast<uint32_t>(std::lround(beats * kTicks));
}
} // namespace

std::vector<uint8_t> WriteMidi(const Score& score, double endSeconds)
{
    std::vector<const Track*> midiTracks;
    for (const Track& t : score.tracks)
        if (t.synth.empty()) midiTracks.push_back(&t);
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBe(file, static_cast<uint32_t>(midiTracks.size() + 1), 2);
    PutBe(file, kTicks, 2);

    std::vector<Ev> tempo;
    // At 120 beats per minute this is 500000, stored in three bytes as 07 A1 20.
    uint32_t usPerBeat = static_cast<uint32_t>(std::lround(60e6 / score.tempo));
    tempo.push_back({0,
                     0,
                     {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerBeat >> 16),
                      static_cast<uint8_t>(usPerBeat >> 8), static_cast<uint8_t>(usPerBeat)}});
    tempo.push_back({0, 0, {0xFF, 0x58, 0x04, static_cast<uint8_t>(score.beatsPerBar), 2, 24, 8}});
    // Undefined controller 110 on channel 16: no sound, but it keeps the file (and the
    // render) running until the tail has rung out.
    tempo.push_back({Tick(endSeconds / score.SecondsPerBeat()), 0, {0xBF, 110, 0}});
    AppendTrack(file, tempo);

    int nextChannel = 0;
    for (const Track* t : midiTracks)
    {
        int ch;
        if (t->drums)
            ch = 9;
        else
        {
            // Fifteen melodic tracks fit (0 to 8 and 10 to 15); a sixteenth throws. Drum tracks
            // all share channel 9 and use up none of these.
            if (nextChannel == 9) ++nextChannel;
            if (nextChannel > 15) throw BakeError(score.file + ": more than 15 melodic tracks");
            ch = nextChannel++;
        }
        auto clamp7 = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); };
        std::vector<Ev> ev;
        uint8_t status = static_cast<uint8_t>(ch);
        ev.push_back({0, 0, {static_cast<uint8_t>(0xC0 | status), clamp7(t->program)}});
        ev.push_back({0, 0, {static_cast<uint8_t>(0xB0 | status), 7, clamp7(t->volume)}});
        ev.push_back({0, 0, {static_cast<uint8_t>(0xB0 | status), 10, clamp7(t->pan)}});
        ev.push_back({0, 0, {static_cast<uint8_t>(0xB0 | status), 91, clamp7(t->reverb)}});
        ev.push_back({0, 0, {static_cast<uint8_t>(0xB0 | status), 93, clamp7(t->chorus)}});
        for (const NoteEvent& n : t->notes)
        {
            // A note lasts at least one tick, because at equal ticks its note-off would sort
            // before its note-on and the note would hang.
            uint32_t on = Tick(n.start), off = std::max(on + 1, Tick(n.start + n.length));
            ev.push_back({on, 2, {static_cast<uint8_t>(0x90 | status), clamp7(n.pitch), clamp7(n.velocity)}});
            ev.push_back({off, 1, {static_cast<uint8_t>(0x80 | status), clamp7(n.pitch), 0}});
        }
        AppendTrack(file, ev);
    }
    return file;
}
} // namespace KidGameTavlo::Baker
