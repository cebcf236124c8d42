// The recorded sounds: every one ships as Ogg Vorbis, decodes through the game's loader to
// the length its headers give and is not silent; the music loops join without a click (as
// decoded: the encoder's padding and the lossy seam included); the effects are equally loud
// as the game plays them; the five pops differ.
#include "ContentTestSupport.h"

#include "Engine/Audio/AudioClip.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace KidGameTavlo::Tests
{
namespace
{
struct SoundCase
{
    const char* path;
    float minSeconds, maxSeconds;
    bool loop;
    float playbackScale; // the effect volume scale the audio service plays it at (effects only)
};

const SoundCase kSounds[] = {
    {"TavloSounds/Picnic", 20, 40, true, 0},     {"TavloSounds/Meadow", 20, 40, true, 0},
    {"TavloSounds/Parade", 2, 10, false, 0.78f}, {"TavloSounds/Pickup", 0.1f, 2, false, 0.75f},
    {"TavloSounds/Hint", 0.2f, 3, false, 0.72f}, {"TavloSounds/Pop0", 0.05f, 1, false, 3.2f},
    {"TavloSounds/Pop1", 0.05f, 1, false, 3.2f}, {"TavloSounds/Pop2", 0.05f, 1, false, 3.2f},
    {"TavloSounds/Pop3", 0.05f, 1, false, 3.2f}, {"TavloSounds/Pop4", 0.05f, 1, false, 3.2f},
    {"TavloSounds/Catch", 0.2f, 3, false, 0.8f}, {"TavloSounds/Finish", 0.5f, 5, false, 0.88f},
};

// Mono mix of a clip.
std::vector<float> Mono(const Engine::AudioClip& clip)
{
    std::vector<float> m(static_cast<size_t>(clip.Samples()));
    const auto d = clip.DecodeAll();
    for (size_t i = 0; i < m.size(); ++i)
    {
        float acc = 0;
        for (int c = 0; c < clip.Channels(); ++c)
            acc += d[i * clip.Channels() + c];
        m[i] = acc / clip.Channels();
    }
    return m;
}

double Db(double v)
{
    return 20 * std::log10(std::max(v, 1e-12));
}

// The loudest 100 ms of the clip (RMS over all channels), in 10 ms steps.
double LoudestWindow(const Engine::AudioClip& clip)
{
    const auto d = clip.DecodeAll();
    const size_t ch = static_cast<size_t>(clip.Channels());
    const size_t win = static_cast<size_t>(clip.Frequency() / 10),
                 hop = static_cast<size_t>(clip.Frequency() / 100);
    const size_t frames = static_cast<size_t>(clip.Samples());
    double best = 0;
    for (size_t start = 0; start + win <= std::max(frames, win); start += hop)
    {
        double acc = 0;
        size_t end = std::min(frames, start + win);
        for (size_t i = start * ch; i < end * ch; ++i)
            acc += static_cast<double>(d[i]) * d[i];
        best = std::max(best, std::sqrt(acc / static_cast<double>(win * ch)));
        if (start + win >= frames) break;
    }
    return best;
}

using SoundContent = ContentTest;
} // namespace

TEST_F(SoundContent, EverySoundDecodesAndIsNotSilent)
{
    for (const SoundCase& s : kSounds)
    {
        SCOPED_TRACE(s.path);
        const std::filesystem::path file = std::filesystem::path(TAVLO_TEST_RESOURCES) / s.path;
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".ogg"));
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".wav"));
        auto clip = Engine::Resources::LoadClip(s.path);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->Load()) << "reads the file";
        EXPECT_FALSE(clip->IsDecoded()) << "loading decodes nothing";
        EXPECT_EQ(clip->IsStreamed(), clip->Length() >= Engine::Resources::kStreamClipSeconds);
        EXPECT_EQ(clip->Frequency(), 44100);
        EXPECT_GE(clip->Length(), s.minSeconds);
        EXPECT_LE(clip->Length(), s.maxSeconds);
        const std::vector<float> data = clip->DecodeAll();
        EXPECT_EQ(data.size(), static_cast<size_t>(clip->Samples() * clip->Channels()))
            << "decodes to the length the headers give (no encoder padding)";
        double peak = 0, sum = 0;
        for (float v : data)
        {
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
            sum += static_cast<double>(v) * v;
        }
        double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(1, data.size())));
        EXPECT_GT(peak, 0.05);
        EXPECT_LT(peak, 0.999) << "clipped";
        EXPECT_GT(rms, 0.004);
        if (!s.loop)
        {
            // An effect answers the touch at once: audible within the first 20 ms.
            std::vector<float> m = Mono(*clip);
            size_t firstLoud = 0;
            while (firstLoud < m.size() && std::fabs(m[firstLoud]) < 0.01f)
                ++firstLoud;
            EXPECT_LT(firstLoud, 882u);
            // And it ends quietly, with no cut-off click.
            EXPECT_LT(std::fabs(m.back()), 0.002f);
        }
    }
}

TEST_F(SoundContent, MusicLoopsJoinWithoutAClick)
{
    for (const SoundCase& s : kSounds)
    {
        if (!s.loop) continue;
        SCOPED_TRACE(s.path);
        auto clip = Engine::Resources::LoadClip(s.path);
        ASSERT_TRUE(clip && clip->Load());
        std::vector<float> m = Mono(*clip);
        ASSERT_GT(m.size(), 1000u);
        // The step from the last sample to the first must look like any step inside the
        // music: no larger than the 99.9th percentile of the steps within it.
        std::vector<float> steps;
        for (size_t i = 1; i < m.size(); ++i)
            steps.push_back(std::fabs(m[i] - m[i - 1]));
        std::nth_element(steps.begin(),
                         steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000), steps.end());
        float p999 = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(m.front() - m.back()), p999);
        // The music is playing across the seam (it does not fade to silence and restart).
        double head = 0, tail = 0;
        for (size_t i = 0; i < 4410; ++i)
        {
            head += static_cast<double>(m[i]) * m[i];
            tail += static_cast<double>(m[m.size() - 1 - i]) * m[m.size() - 1 - i];
        }
        EXPECT_GT(Db(std::sqrt(head / 4410)), -40);
        EXPECT_GT(Db(std::sqrt(tail / 4410)), -40);
    }
}

TEST_F(SoundContent, EffectsAreEquallyLoudAsTheGamePlaysThem)
{
    std::vector<std::pair<std::string, double>> levels;
    double mean = 0;
    for (const SoundCase& s : kSounds)
    {
        if (s.loop) continue;
        auto clip = Engine::Resources::LoadClip(s.path);
        ASSERT_TRUE(clip && clip->Load()) << s.path;
        double heard = Db(LoudestWindow(*clip) * s.playbackScale);
        levels.emplace_back(s.path, heard);
        mean += heard;
    }
    mean /= static_cast<double>(levels.size());
    for (const auto& [path, db] : levels)
        EXPECT_NEAR(db, mean, 2.5) << path << " is heard at " << db << " dBFS, the effects average " << mean;
}

TEST_F(SoundContent, TheFivePopsSoundDifferent)
{
    // Pitch (zero crossings per second over the loud part) and length tell them apart.
    struct Pop
    {
        double crossingsPerSecond, seconds;
    };
    std::vector<Pop> pops;
    for (int i = 0; i < 5; ++i)
    {
        auto clip = Engine::Resources::LoadClip("TavloSounds/Pop" + std::to_string(i));
        ASSERT_TRUE(clip && clip->Load()) << i;
        std::vector<float> m = Mono(*clip);
        size_t n = std::min<size_t>(m.size(), 2205); // the first 50 ms
        int crossings = 0;
        for (size_t k = 1; k < n; ++k)
            crossings += (m[k - 1] < 0) != (m[k] < 0);
        pops.push_back({crossings / (n / 44100.0), clip->Length()});
    }
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
        {
            double pitch = std::fabs(pops[a].crossingsPerSecond - pops[b].crossingsPerSecond) /
                           pops[a].crossingsPerSecond;
            double length = std::fabs(pops[a].seconds - pops[b].seconds) / pops[a].seconds;
            EXPECT_TRUE(pitch > 0.04 || length > 0.15) << "Pop" << a << " and Pop" << b << " sound alike";
        }
}
} // namespace KidGameTavlo::Tests
