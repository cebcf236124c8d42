// Renders the note scores of Content/Sounds into the recorded sounds of the game.
//
// General MIDI tracks are written to a MIDI file and rendered by FluidSynth (a child process
// with a fixed argument list, 32-bit float output) with the TimGM6mb sound font; tracks of
// the baker's own voices are synthesised here and mixed in. Loops get the ring-out of their
// last bar folded back onto their first, so the seam is the music's own continuation and
// never clicks. Each sound is then levelled to its loudness target and encoded as Ogg Vorbis,
// stereo at 44,100 Hz, by oggenc (a child process with a fixed argument list and a fixed
// stream serial number, so the bytes are the same on every bake); the encoded file is
// decoded again to check that it keeps the mix's length to the frame.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace KidGameTavlo::Baker
{
struct SoundTools
{
    std::string fluidsynth; // executable
    std::string soundfont;  // .sf2
    std::string oggenc;     // executable (vorbis-tools)
    std::string workDir;    // scratch files (MIDI, raw renders, logs)
};

struct SoundResult
{
    std::string name;
    double seconds = 0;
    double peakDb = 0, rmsDb = 0, momentaryDb = 0, gainDb = 0;
    double seamStep = 0, typicalStep = 0; // loops, decoded: sample step across the seam vs. a typical step
    uintmax_t bytes = 0;                  // of the .ogg file
    bool loop = false;
};

// Starts a child process with a fixed argument list (no shell, stdin from /dev/null, one
// OpenMP thread); stdout and stderr go to logPath. Throws BakeError when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath);

// Bakes every score into `resourceDir`/<name>.ogg and returns one result per sound.
std::vector<SoundResult> BakeSounds(const std::vector<std::string>& scorePaths, const SoundTools& tools,
                                    const std::string& resourceDir);
// The listing of the report folder (sounds.txt).
std::string FormatSoundListing(const std::vector<SoundResult>& results);
} // namespace KidGameTavlo::Baker
