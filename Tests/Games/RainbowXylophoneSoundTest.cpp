// Rainbow Music by ear, offscreen: the shell runs on an output device that this test clocks
// itself, so the mixer renders 512-frame buffers (the desktop device's size) exactly when the
// world's clock reaches them, as the audio thread would. The five songs are played by real
// presses at a steady tempo, then a fast run over all seven keys that rings out overlapped,
// and the rendered output is analysed:
//   - each note starts within one buffer of the press that struck it (and not before it);
//   - it sounds at its key's pitch (C5 ... B5), so the songs' melodies come out in order;
//   - it starts from silence through its 6 ms attack and ends with only the faint step its
//     decayed tail leaves (no click at either end);
//   - overlapping notes never reach the mixer's clamp.
// Set TAVLO_XYLOPHONE_WAV=<path> to also write the rendered take as a 16-bit mono WAV file.
#include "Games/14_Xylophone/RainbowXylophoneGame.h"
#include "Tests/Games/GameTestFixture.h"

#include "Engine/Audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace KidGameTavlo::Tests
{
using Games::Xylophone::RainbowXylophoneGame;

namespace
{
constexpr int kRate = 44100;
constexpr int kBufferFrames = 512;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kKeyHz[7] = {523.25f, 587.33f, 659.25f, 698.46f, 783.99f, 880.0f, 987.77f};

// An output device whose mixer the test renders by hand.
class ClockedCaptureDevice final : public Engine::IAudioDevice
{
public:
    bool Start(Engine::AudioMixer&) override { return true; }
    void Shutdown() override {}
    int SampleRate() const override { return kRate; }
    int Channels() const override { return 2; }
    std::string Name() const override { return "capture"; }
};

void WriteMonoWav(const std::filesystem::path& path, const std::vector<float>& samples)
{
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (const float s : samples)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
}

// The fundamental of x[from, to) from its rising zero crossings (the partials at 2f and 3f are
// too weak to add crossings of their own).
double PitchOf(const std::vector<float>& x, size_t from, size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t n = from + 1; n < to && n < x.size(); ++n)
        if (x[n - 1] < 0 && x[n] >= 0)
        {
            const double at = static_cast<double>(n - 1) + x[n - 1] / (x[n - 1] - x[n]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * kRate / (last - first) : 0;
}
} // namespace

class RainbowXylophoneSoundTest : public GameTestBase
{
protected:
    // Restarts the shell on the capture device, with no music and no finish or parade clips
    // (only the keys sound) and the game launched at the first song.
    void BootOnCaptureDevice()
    {
        auto res = GameTest::MakeResources(false);
        for (const char* name : {"Meadow", "Picnic", "Finish", "Parade"})
            std::filesystem::remove(res / "TavloSounds" / (std::string(name) + ".wav"));
        ReplaceResources(res);
        rt.reset();
        Engine::AudioSystem::SetCurrent(
            std::make_unique<Engine::AudioSystem>(std::make_unique<ClockedCaptureDevice>()));
        Engine::DataFolder::SetPath(dataDir.string());
        Engine::PlayerPrefs::Reload();
        rt = std::make_unique<Engine::Testing::Runtime>(1920, 1080);
        ASSERT_TRUE(rt->Boot(Core::MainSceneName));
        app = Core::KidGameApp::Instance();
        ASSERT_NE(app, nullptr);
        app->LaunchGame("14_Game", 0);
        rt->Step();
        game = dynamic_cast<RainbowXylophoneGame*>(app->ActiveMiniGame());
        ASSERT_NE(game, nullptr);
        t0 = rt->Now();
    }

    // The world stepped a frame (or an input call stepped it): the device renders every buffer
    // that starts before the next frame, with what the frame just queued.
    void RenderUpToNextFrame()
    {
        Engine::AudioMixer& mixer = Engine::AudioSystem::Current().Mixer();
        std::vector<float> buffer(kBufferFrames * 2);
        const double until = (rt->Now() - t0 + kFrameSeconds) * kRate;
        while (static_cast<double>(take.size()) < until)
        {
            mixer.Render(buffer.data(), kBufferFrames);
            for (int f = 0; f < kBufferFrames; ++f)
                take.push_back(buffer[static_cast<size_t>(f * 2)]);
        }
    }
    void StepRendering(double seconds)
    {
        for (double s = 0; s < seconds; s += kFrameSeconds)
        {
            rt->Step();
            RenderUpToNextFrame();
        }
    }
    // A press on key with pointer: the frame that handles it, then the buffers after it.
    // Returns where in the take the press was handled.
    double Strike(int key, int pointer = 0)
    {
        const Engine::Vec2 at =
            Engine::Testing::Runtime::ScreenPointOf(game->KeyRects()[static_cast<size_t>(key)]->GetNode());
        rt->Press(at, pointer);
        const double pressedAt = (rt->Now() - t0) * kRate;
        RenderUpToNextFrame();
        return pressedAt;
    }
    void Lift(int key, int pointer = 0)
    {
        rt->Release(
            Engine::Testing::Runtime::ScreenPointOf(game->KeyRects()[static_cast<size_t>(key)]->GetNode()),
            pointer);
        RenderUpToNextFrame();
    }

    struct Press
    {
        int key;
        double at; // in take frames
    };

    RainbowXylophoneGame* game = nullptr;
    double t0 = 0;
    std::vector<float> take;
};

TEST_F(RainbowXylophoneSoundTest, TheSongsRenderedOffscreenSoundAtOnceInTuneAndWithoutClicks)
{
    ASSERT_NO_FATAL_FAILURE(BootOnCaptureDevice());
    StepRendering(0.3);

    // The five songs at a steady 0.45 s a note (a note rings 0.36 s: each ends before the next).
    std::vector<Press> presses;
    std::vector<int> melody;
    for (int song = 0; song < RainbowXylophoneGame::StaticLevelCount(); ++song)
    {
        if (song > 0) game->LoadLevel(song);
        StepRendering(0.3);
        for (const int note : RainbowXylophoneGame::Levels()[static_cast<size_t>(song)].notes)
        {
            ASSERT_EQ(game->TargetKey(), note);
            presses.push_back({note, Strike(note)});
            melody.push_back(note);
            StepRendering(0.1);
            Lift(note);
            StepRendering(0.45 - 0.1 - 3 * kFrameSeconds);
        }
        ASSERT_TRUE(game->IsCompleted()) << "song " << song;
    }
    const size_t overlapFrom = take.size();
    // A fast run up all seven keys, 50 ms apart, each finger still down as the next strikes,
    // then a two-finger chord: the notes ring out over one another.
    for (int key = 0; key < 7; ++key)
    {
        Strike(key, key);
        StepRendering(2 * kFrameSeconds);
    }
    for (int key = 0; key < 7; ++key)
        Lift(key, key);
    Strike(0, 0);
    Strike(4, 1);
    StepRendering(0.6);

    if (const char* wav = std::getenv("TAVLO_XYLOPHONE_WAV")) WriteMonoWav(wav, take);

    ASSERT_EQ(presses.size(), melody.size());
    constexpr int kNoteFrames = static_cast<int>(0.36f * kRate); // 15876
    double worstLatency = 0, worstPitchError = 0, worstEndStep = 0, worstFirstStep = 0;
    for (size_t i = 0; i < presses.size(); ++i)
    {
        SCOPED_TRACE("note " + std::to_string(i) + " (key " + std::to_string(presses[i].key) + ")");
        const auto pressed = static_cast<size_t>(std::floor(presses[i].at));
        // Silence before the press: the previous note has ended.
        float before = 0;
        for (size_t n = pressed > 2000 ? pressed - 2000 : 0; n < pressed; ++n)
            before = std::max(before, std::fabs(take[n]));
        EXPECT_LT(before, 1e-6f);
        // The first sound after the press; the note's first sample is the attack's zero.
        size_t onset = pressed;
        while (onset < take.size() && std::fabs(take[onset]) < 1e-7f)
            ++onset;
        ASSERT_LT(onset + kNoteFrames + 1000, take.size());
        --onset;
        const double latency = static_cast<double>(onset) - presses[i].at;
        EXPECT_GE(latency, -1.0);
        EXPECT_LE(latency, kBufferFrames) << "more than one audio buffer after the press";
        worstLatency = std::max(worstLatency, latency);

        const double hz = PitchOf(take, onset + 441, onset + kRate / 4);
        const double error = std::fabs(hz / kKeyHz[melody[i]] - 1);
        EXPECT_LT(error, 0.003) << hz << " Hz";
        worstPitchError = std::max(worstPitchError, error);

        // Start: out of silence along the linear attack (no step).
        float peak = 0;
        for (size_t n = onset; n < onset + 4000; ++n)
            peak = std::max(peak, std::fabs(take[n]));
        EXPECT_LT(std::fabs(take[onset + 1]), peak * 0.01f);
        worstFirstStep = std::max(worstFirstStep, static_cast<double>(std::fabs(take[onset + 1])));
        // End: the last sample of the note is its decayed tail, then silence.
        const float endStep = std::fabs(take[onset + kNoteFrames - 1]);
        EXPECT_LT(endStep, peak * 0.02f);
        for (size_t n = onset + kNoteFrames; n < onset + kNoteFrames + 500; ++n)
            ASSERT_EQ(take[n], 0.0f) << "sound after the note's end";
        worstEndStep = std::max(worstEndStep, static_cast<double>(endStep));
    }

    float overlapPeak = 0;
    for (size_t n = overlapFrom; n < take.size(); ++n)
        overlapPeak = std::max(overlapPeak, std::fabs(take[n]));
    EXPECT_GT(overlapPeak, 0.1f);
    EXPECT_LT(overlapPeak, 0.99f) << "the overlapped notes reach the clamp";

    auto dbfs = [](double v) { return v > 0 ? 20 * std::log10(v) : -999.0; };
    std::printf("xylophone take: %zu notes, worst press-to-sound %.0f frames (%.1f ms), worst pitch error "
                "%.3f %%, first sample %.1f dBFS, end step %.1f dBFS, overlap peak %.2f\n",
                presses.size(), worstLatency, worstLatency * 1000.0 / kRate, worstPitchError * 100,
                dbfs(worstFirstStep), dbfs(worstEndStep), overlapPeak);
}
} // namespace KidGameTavlo::Tests
