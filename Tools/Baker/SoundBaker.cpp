// Sound rendering (see SoundBaker.h).
#include "SoundBaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Image.h"
#include "Midi.h"
#include "Score.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#undef L
#undef C
#undef R

// POSIX leaves it to the program to declare this list; Spawn copies its entries into the
// environment of each child.
extern char** environ;

namespace KidGameTavlo::Baker
{
// Returns as soon as the child runs, so the caller owes a waitpid on the returned pid. args must
// not be empty, and args[0] must be a path to the program, since posix_spawn does not search PATH.
// A program that starts and then fails shows only in its exit status and in the log.
pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath)
{
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which outlive the call. The const_cast is there
    // because the spawn interface takes char* and not const char*.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child carries these actions out in order. The log must be on stdout before stderr is
    // duplicated from it; sharing one open file, the two streams also share one write position and
    // do not overwrite each other.
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // FluidSynth's OpenMP workers spin while they wait; with one thread each the renders
    // leave the CPU to the rest of the bake.
    std::vector<std::string> envStore = {"OMP_NUM_THREADS=1", "OMP_WAIT_POLICY=PASSIVE"};
    std::vector<char*> envp;
    // envp points into the strings of envStore, so envStore must not grow or change after this
    // loop.
    for (auto& e : envStore)
        envp.push_back(e.data());
    // Inherited values of the two variables are left out, so the child finds one definition of
    // each. 16 is the length of both prefixes with their equals sign.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "OMP_NUM_THREADS=", 16) != 0 && std::strncmp(*e, "OMP_WAIT_POLICY=", 16) != 0)
            envp.push_back(*e);
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not promise to set errno, hence
    // strerror(rc) below.
    int rc = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw BakeError("cannot start " + args[0] + ": " + std::strerror(rc));
    return pid;
}

namespace
{
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// Vorbis quality (-1..10): 5 is about 160 kbit/s for stereo music, transparent for these
// sounds, and the twelve of them come to about 1.5 MB.
constexpr const char* kQuality = "5";

using Stereo = std::vector<float>; // interleaved L, R

// Amplitude ratio to decibels: 1 gives 0, 0.5 gives about -6.02. The floor of -240 is the value at
// 1e-12, so silence yields a finite number instead of minus infinity.
double Db(double v)
{
    return v > 1e-12 ? 20 * std::log10(v) : -240;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads headerless samples in the host's byte order. Bytes at the end that do not fill a float are
// dropped by the integer division, and the copy through memcpy avoids reading floats from a char
// buffer.
Stereo ReadRawFloat(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BakeError("FluidSynth wrote no output " + path);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Stereo s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    return s;
}

// A bubble: a sine whose pitch glides up as the bubble closes, with a fast attack and an
// exponential decay, a weaker upper partial and a tiny burst of noise for the burst itself.
void RenderBubble(const Score& score, const Track& t, Stereo& out)
{
    double chirp = t.synthParams.value("chirp", 1.7);
    double decay = t.synthParams.value("decay", 0.06);
    double noise = t.synthParams.value("noise", 0.12);
    // A pan of 64 is the centre, 1 and 127 are the two sides, and 0 is clamped to the same side as
    // 1. The cosine and sine gains keep the power constant: at the centre both are about 0.707,
    // and their squares always add up to 1.
    double pan = std::clamp((t.pan - 64) / 63.0, -1.0, 1.0);
    double gl = std::cos((pan + 1) * kPi / 4), gr = std::sin((pan + 1) * kPi / 4);
    // The seed depends only on the number of notes, so the same track renders the same noise on
    // every bake.
    uint32_t rng = 12345u + static_cast<uint32_t>(t.notes.size());
    for (const NoteEvent& n : t.notes)
    {
        // Equal temperament around note 69 at 440 Hz: 81 gives 880 Hz. Velocity scales linearly,
        // with 127 giving an amplitude of 0.5.
        double f0 = 440.0 * std::pow(2.0, (n.pitch - 69) / 12.0);
        double amp = 0.5 * n.velocity / 127.0;
        size_t start = static_cast<size_t>(std::lround(n.start * score.SecondsPerBeat() * kRate));
        // Nine decay times take the envelope down to exp(-9), about 0.0001, so cutting the note
        // there leaves no audible step. A decay of 0.06 gives 0.54 s, about 23,814 frames.
        size_t len = static_cast<size_t>(decay * 9 * kRate);
        double phase = 0, phase2 = 0;
        for (size_t i = 0; i < len; ++i)
        {
            double tt = static_cast<double>(i) / kRate;
            // The pitch moves from f0 towards f0 * chirp with a time constant of 18 ms: with a
            // chirp of 1.7 it is about 1.44 * f0 after 18 ms. Because the frequency changes at
            // each sample, the phases are summed step by step; sin(2 * pi * f * tt) would bend the
            // pitch wrongly.
            double f = f0 * (1 + (chirp - 1) * (1 - std::exp(-tt / 0.018)));
            phase += 2 * kPi * f / kRate;
            phase2 += 2 * kPi * f * 2.3 / kRate;
            double env = (1 - std::exp(-tt / 0.0012)) * std::exp(-tt / decay);
            rng = rng * 1664525u + 1013904223u;
            double white = ((rng >> 9) / 8388608.0) - 1.0;
            double burst = noise * white * std::exp(-tt / 0.0025);
            double v =
                amp *
                (env * (std::sin(phase) + 0.18 * std::exp(-tt / (decay * 0.35)) * std::sin(phase2)) + burst);
            // Notes are added to what is there, so they may overlap each other and a FluidSynth
            // render. The mix grows with silence when a note runs past its end, which also lets a
            // sound without MIDI start from an empty buffer.
            size_t k = (start + i) * 2;
            if (k + 1 >= out.size()) out.resize(k + 2, 0.0f);
            out[k] += static_cast<float>(v * gl);
            out[k + 1] += static_cast<float>(v * gr);
        }
    }
}

// 32-bit float stereo WAV at 44,100 Hz: the encoder's input, exactly the levelled mix.
void WriteFloatWav(const std::string& path, const Stereo& s)
{
    std::vector<uint8_t> out;
    // Shifting the bytes out lowest first gives the little-endian order of WAV on any host.
    auto put32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Four bytes per sample. The RIFF size counts what follows it: 36 bytes of remaining header
    // plus the data.
    uint32_t dataBytes = static_cast<uint32_t>(s.size() * 4);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(3); // IEEE float
    put16(2);
    put32(kRate);
    // Bytes per second: two channels of four bytes make 8 per frame, so 352,800. The next two
    // fields are the frame size of 8 bytes and the 32 bits of a sample.
    put32(kRate * 8);
    put16(8);
    put16(32);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (float v : s)
    {
        // BakeSounds keeps the peak at about 0.891 or less, so this limit does not alter its
        // mixes.
        float c = std::clamp(v, -1.0f, 1.0f);
        uint32_t bits;
        std::memcpy(&bits, &c, 4);
        put32(bits);
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) throw BakeError("cannot write " + path);
}

// The Ogg stream's serial number: fixed per sound, so that every bake writes the same bytes.
uint32_t Serial(const std::string& name)
{
    // 32-bit FNV-1a over the bytes of the name. The top bit is cleared, so the number also fits a
    // signed 32-bit integer.
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h & 0x7FFFFFFFu;
}

// Decodes a baked file the way the game does (stb_vorbis); interleaved stereo.
Stereo DecodeOgg(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    // The decoder allocates pcm and leaves it to the caller to free. On a decoding error pcm is
    // still null, which free accepts; when only the channels or the rate are wrong it holds
    // memory, so the failing path frees it too.
    int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &pcm);
    if (frames <= 0 || channels != 2 || rate != kRate)
    {
        std::free(pcm);
        throw BakeError("the encoder wrote an unreadable " + path);
    }
    Stereo s(static_cast<size_t>(frames) * 2);
    // 16-bit samples to the range -1..1: 16384 becomes 0.5.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(pcm[i]) / 32768.0f;
    std::free(pcm);
    return s;
}

// Linear amplitudes with full scale at 1, not decibels; BakeSounds converts them with Db.
struct Levels
{
    double peak = 0, rms = 0, momentary = 0;
};

// Both channels count together in all three values. The window is 4,410 frames and moves by 441; a
// sound no longer than one window uses its overall RMS as the momentary level. An empty sound
// gives zeros.
Levels Measure(const Stereo& s)
{
    Levels l;
    double sum = 0;
    for (float v : s)
    {
        l.peak = std::max(l.peak, static_cast<double>(std::fabs(v)));
        sum += static_cast<double>(v) * v;
    }
    size_t frames = s.size() / 2;
    l.rms = frames ? std::sqrt(sum / s.size()) : 0;
    // Loudest 100 ms window, in 10 ms steps.
    const size_t win = kRate / 10, hop = kRate / 100;
    if (frames <= win)
        l.momentary = l.rms;
    else
        for (size_t st = 0; st + win <= frames; st += hop)
        {
            double acc = 0;
            for (size_t i = st * 2; i < (st + win) * 2; ++i)
                acc += static_cast<double>(s[i]) * s[i];
            l.momentary = std::max(l.momentary, std::sqrt(acc / (win * 2)));
        }
    return l;
}

// One sound on its way through BakeSounds. base has no extension, as each step adds its own (.mid,
// .raw, .wav and the logs). pid belongs first to the FluidSynth child and later to the oggenc
// child; -1 means that no render was started.
struct Job
{
    Score score;
    std::string base; // work file stem
    pid_t pid = -1;
    bool hasMidi = false;
    size_t frames = 0; // of the levelled mix
};
} // namespace

// Works in phases over all jobs: load the scores, check the tools, start and await the renders,
// mix and level, start and await the encoders, then decode and compare. Each phase relies on the
// one before having finished for every job. The results keep the order of scorePaths.
std::vector<SoundResult> BakeSounds(const std::vector<std::string>& scorePaths, const SoundTools& tools,
                                    const std::string& resourceDir)
{
    namespace fs = std::filesystem;
    std::vector<Job> jobs;
    for (const auto& p : scorePaths)
    {
        Job j;
        j.score = LoadScore(p);
        // The name makes up the work files and the .ogg path, so two scores of one name would
        // overwrite each other.
        for (const Job& other : jobs)
            if (other.score.name == j.score.name)
                throw BakeError("two scores are both named \"" + j.score.name + "\": " + other.score.file +
                                " and " + p);
        // Only a track without a synth that has at least one note needs FluidSynth; a score made
        // of bubbles alone bakes without it and without the sound font.
        for (const Track& t : j.score.tracks)
            j.hasMidi |= t.synth.empty() && !t.notes.empty();
        jobs.push_back(std::move(j));
    }
    bool needFluid = std::any_of(jobs.begin(), jobs.end(), [](const Job& j) { return j.hasMidi; });
    if (needFluid && (tools.fluidsynth.empty() || access(tools.fluidsynth.c_str(), X_OK) != 0))
        throw BakeError(
            "FluidSynth is needed to render the scores but was not found (install the Debian packages "
            "fluidsynth and timgm6mb-soundfont, e.g. with Tools/setup.sh)");
    if (tools.oggenc.empty() || access(tools.oggenc.c_str(), X_OK) != 0)
        throw BakeError("oggenc is needed to encode the sounds as Ogg Vorbis but was not found (install the "
                        "Debian package vorbis-tools, e.g. with Tools/setup.sh)");
    if (needFluid && (tools.soundfont.empty() || !fs::exists(tools.soundfont)))
        throw BakeError(
            "the General MIDI sound font TimGM6mb.sf2 was not found (install timgm6mb-soundfont)");
    fs::create_directories(tools.workDir);

    // Start every FluidSynth render at once: they are independent and mostly wait on I/O.
    for (Job& j : jobs)
    {
        std::string stem = j.score.name;
        // A name with a slash puts its .ogg in a subfolder, while the work files lie flat in
        // workDir: "a/b" becomes "a_b".
        std::replace(stem.begin(), stem.end(), '/', '_');
        j.base = tools.workDir + "/" + stem;
        if (!j.hasMidi) continue;
        double end = j.score.BodySeconds() + j.score.tail;
        std::vector<uint8_t> midi = WriteMidi(j.score, end);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before FluidSynth opens it.
        std::ofstream(j.base + ".mid", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(midi.data()), static_cast<std::streamsize>(midi.size()));
        // Without this, a render that wrote nothing could pass off the output of an earlier bake
        // as its own in ReadRawFloat.
        fs::remove(j.base + ".raw");
        // The raw, float and little options give the headerless samples that ReadRawFloat expects,
        // and the rate must stay equal to kRate. The synth gain of 0.5 does not decide the final
        // loudness, which is set after mixing.
        j.pid = Spawn({tools.fluidsynth,
                       "-n",
                       "-i",
                       "-q",
                       "-R",
                       "1",
                       "-C",
                       "1",
                       "-g",
                       "0.5",
                       "-r",
                       "44100",
                       "-T",
                       "raw",
                       "-O",
                       "float",
                       "-E",
                       "little",
                       "-o",
                       "synth.cpu-cores=1",
                       "-F",
                       j.base + ".raw",
                       tools.soundfont,
                       j.base + ".mid"},
                      j.base + ".log");
    }
    // Every child is awaited even after one has failed, so none is left behind when the error is
    // thrown. The first failure is the one reported.
    std::string failure;
    for (Job& j : jobs)
    {
        // Jobs without a render must be skipped: waitpid with -1 waits for any child and would
        // take away the status of another job.
        if (j.pid <= 0) continue;
        int status = 0;
        waitpid(j.pid, &status, 0);
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && failure.empty())
            failure = "FluidSynth failed on " + j.score.file + ":\n" + ReadText(j.base + ".log");
    }
    if (!failure.empty()) throw BakeError(failure);

    std::vector<SoundResult> results;
    for (Job& j : jobs)
    {
        const Score& s = j.score;
        const size_t body = static_cast<size_t>(std::lround(s.BodySeconds() * kRate));
        const size_t total = static_cast<size_t>(std::lround((s.BodySeconds() + s.tail) * kRate));
        Stereo mix = j.hasMidi ? ReadRawFloat(j.base + ".raw") : Stereo();
        for (const Track& t : s.tracks)
            if (t.synth == "bubble") RenderBubble(s, t, mix);
        // Cuts or pads the mix to the body plus the tail, whatever length the render or the last
        // bubble gave it.
        mix.resize(total * 2, 0.0f);

        Stereo out;
        SoundResult r;
        r.name = s.name;
        r.loop = s.loop;
        if (s.loop)
        {
            // Fold everything past the loop's end back onto its start: what rings on after
            // the last bar is exactly what the first bar hears when the loop repeats.
            out.assign(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(body * 2));
            // body * 2 is even, so left stays on left. With a body of 88,200 frames, sample
            // 176,403 is added to sample 3, the right channel of the second frame. A tail longer
            // than the body wraps round more than once.
            for (size_t i = body * 2; i < mix.size(); ++i)
                out[i % (body * 2)] += mix[i];
        }
        else
        {
            out = mix;
            // Trim trailing near-silence, then fade the last 20 ms so the end never clicks.
            size_t frames = out.size() / 2;
            // Both channels of the last frame must lie below 1e-4 (-80 dB) for it to go. Trimming
            // stops at 100 ms, so a quiet sound cannot vanish altogether.
            while (frames > kRate / 10 && std::fabs(out[frames * 2 - 1]) < 1e-4f &&
                   std::fabs(out[frames * 2 - 2]) < 1e-4f)
                --frames;
            out.resize(frames * 2);
            // 882 frames, or the whole sound if it is shorter. The loop counts back from the end:
            // the last frame is multiplied by 0, the one 441 frames earlier by 0.5. Loops take the
            // other branch, as a fade would leave a dip at their seam.
            size_t fade = std::min<size_t>(frames, kRate / 50);
            for (size_t i = 0; i < fade; ++i)
            {
                float g = static_cast<float>(i) / fade;
                out[(frames - 1 - i) * 2] *= g;
                out[(frames - 1 - i) * 2 + 1] *= g;
            }
        }
        Levels before = Measure(out);
        // "rms" levels by the whole sound; any other measure uses the loudest 100 ms. A silent mix
        // is refused, because reaching the target would take an enormous gain.
        double level = s.measure == "rms" ? before.rms : before.momentary;
        if (level <= 1e-9) throw BakeError(s.file + " renders to silence");
        // The target is what the child hears: the file level times the playback scale.
        double targetDb = s.loudness - Db(s.playbackScale);
        // With a loudness of -20 and a playback scale of 0.5 the target is -13.98 dB; a measured
        // level of 0.1 (-20 dB) then needs +6.02 dB, a factor of 2.
        double gainDb = targetDb - Db(level);
        // -1 dB, about 0.891, leaves room for peaks that lossy encoding may raise. The ceiling
        // wins over the target: a peak of 0.5 doubled would reach 1.0, so the gain drops to 5.02
        // dB and the sound stays quieter than asked. gainDb reports the gain really used.
        const double ceiling = std::pow(10.0, -1.0 / 20);
        if (before.peak * std::pow(10.0, gainDb / 20) > ceiling) gainDb = Db(ceiling / before.peak);
        float gain = static_cast<float>(std::pow(10.0, gainDb / 20));
        for (float& v : out)
            v *= gain;
        Levels after = Measure(out);
        r.seconds = static_cast<double>(out.size() / 2) / kRate;
        r.peakDb = Db(after.peak);
        r.rmsDb = Db(after.rms);
        r.momentaryDb = Db(after.momentary);
        r.gainDb = gainDb;
        WriteFloatWav(j.base + ".wav", out);
        j.frames = out.size() / 2;
        results.push_back(r);
    }

    // Encode every sound at once (oggenc is single-threaded), then check each file as the
    // game decodes it: the same length to the frame, and for loops the seam as it plays.
    for (Job& j : jobs)
    {
        const std::string target = resourceDir + "/" + j.score.name + ".ogg";
        fs::create_directories(fs::path(target).parent_path());
        fs::remove(resourceDir + "/" + j.score.name + ".wav"); // left by an older bake
        // The FluidSynth child of this job was awaited above, so its pid can be replaced.
        j.pid = Spawn({tools.oggenc, "-Q", "-q", kQuality, "--serial", std::to_string(Serial(j.score.name)),
                       "-o", target, j.base + ".wav"},
                      j.base + ".oggenc.log");
    }
    for (size_t k = 0; k < jobs.size(); ++k)
    {
        Job& j = jobs[k];
        int status = 0;
        waitpid(j.pid, &status, 0);
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && failure.empty())
            failure = "oggenc failed on " + j.score.name + ":\n" + ReadText(j.base + ".oggenc.log");
    }
    if (!failure.empty()) throw BakeError(failure);
    for (size_t k = 0; k < jobs.size(); ++k)
    {
        const Job& j = jobs[k];
        const std::string target = resourceDir + "/" + j.score.name + ".ogg";
        Stereo decoded = DecodeOgg(target);
        // Encoding changes the sample values but must keep their number: a frame more or less
        // would put a gap or a jump into a loop.
        if (decoded.size() / 2 != j.frames)
            throw BakeError(target + " decodes to " + std::to_string(decoded.size() / 2) +
                            " frames instead of " + std::to_string(j.frames));
        // The levelling loop pushed one result per job in order, so the index fits both lists.
        SoundResult& r = results[k];
        r.bytes = fs::file_size(target);
        if (r.loop && decoded.size() > 8)
        {
            double sum = 0;
            // A distance of two compares neighbouring frames of the same channel. The seam step is
            // the jump from the last frame to the first, taken from the worse channel; a value
            // near the typical step means that the wrap does not stand out.
            for (size_t i = 2; i < decoded.size(); ++i)
                sum += std::fabs(decoded[i] - decoded[i - 2]);
            r.typicalStep = sum / static_cast<double>(decoded.size() - 2);
            r.seamStep = std::max(std::fabs(decoded[0] - decoded[decoded.size() - 2]),
                                  std::fabs(decoded[1] - decoded[decoded.size() - 1]));
        }
    }
    return results;
}

// One row per result in the given order, with "-" in the seam column for sounds that do not loop.
// Numbers are padded to fixed widths, a longer name shifts its row, and a row longer than the
// buffer is cut off by snprintf.
std::string FormatSoundListing(const std::vector<SoundResult>& results)
{
    std::ostringstream o;
    o << "# Recorded sounds: Ogg Vorbis (quality " << kQuality << "), stereo, 44100 Hz. Levels in dBFS of\n"
      << "# the mix before encoding; \"loudest 100 ms\" is the momentary level the effects are matched\n"
      << "# on; the loop seam is measured on the decoded file.\n";
    char line[320];
    std::snprintf(line, sizeof line, "%-22s %8s %8s %8s %8s %16s %8s  %s\n", "sound", "seconds", "bytes",
                  "peak", "rms", "loudest 100 ms", "gain", "loop seam (step / typical step)");
    o << line;
    for (const SoundResult& r : results)
    {
        char seam[80] = "-";
        if (r.loop) std::snprintf(seam, sizeof seam, "%.4f / %.4f", r.seamStep, r.typicalStep);
        std::snprintf(line, sizeof line, "%-22s %8.3f %8zu %8.1f %8.1f %16.1f %+8.1f  %s\n", r.name.c_str(),
                      r.seconds, static_cast<size_t>(r.bytes), r.peakDb, r.rmsDb, r.momentaryDb, r.gainDb,
                      seam);
        o << line;
    }
    return o.str();
}
} // namespace KidGameTavlo::Baker
