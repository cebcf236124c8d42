// Streamed clips: what the mixer plays from a stream is what it plays from the whole decode
// (start, page boundary, loop seams, restart); silence decodes nothing and keeps time; a
// damaged page ends the stream where the damage starts, with one log line.
#include "Engine/Audio/AudioStream.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Tests/Support/LogCapture.h"

#include "AudioOggFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;
using Cmd = AudioMixer::Command;

namespace
{
constexpr int kDeviceRate = 48000; // not the clip's 11,025 Hz: every frame is interpolated
constexpr int kChunk = 512;        // frames per device callback
constexpr int kClipFrames = 22050; // the fixture; its first audio page ends at frame 14,336

// The clip's frame as a device frame.
int DeviceFrame(double clipFrame)
{
    return static_cast<int>(clipFrame * kDeviceRate / 11025.0);
}

// Two mixers side by side: one plays the streamed clip, the other its whole decode as an
// in-memory clip. After every device chunk the stream is serviced, as the main thread does.
struct SideBySide
{
    SideBySide(bool loop) : loop(loop)
    {
        const auto bytes = AudioOggFixtures::Bytes(AudioOggFixtures::kMono11025TwoPages);
        streamed = AudioClip::FromOggBytes("two", bytes, 0.0f);
        whole = AudioClip::Create("whole", streamed->DecodeAll(), 1, 11025);
        for (AudioMixer* m : {&a, &b})
        {
            Cmd c;
            c.type = Cmd::Type::SetSource;
            c.source = 1;
            c.volume = 1;
            m->Submit(c);
        }
    }
    void Play(bool audible = true)
    {
        stream = std::make_unique<AudioStream>(streamed, loop);
        stream->Service(audible);
        Cmd c;
        c.type = Cmd::Type::Play;
        c.voice = 0;
        c.source = 1;
        c.loop = loop;
        c.clip = streamed.get();
        c.stream = stream.get();
        a.Submit(c);
        c.clip = whole.get();
        c.stream = nullptr;
        b.Submit(c);
    }
    void Mute(bool mute)
    {
        Cmd c;
        c.type = Cmd::Type::SetSource;
        c.source = 1;
        c.volume = 1;
        c.mute = mute;
        a.Submit(c);
    }
    // Renders chunks until each mixer has written frames frames more.
    void Render(int frames, bool audible = true)
    {
        std::vector<float> chunk(kChunk);
        for (int done = 0; done < frames; done += kChunk)
        {
            a.Render(chunk.data(), kChunk);
            outA.insert(outA.end(), chunk.begin(), chunk.end());
            b.Render(chunk.data(), kChunk);
            outB.insert(outB.end(), chunk.begin(), chunk.end());
            if (stream) stream->Service(audible);
        }
    }
    float MaxDifference(int from, int to) const
    {
        float worst = 0;
        for (int i = std::max(0, from); i < std::min<int>(to, static_cast<int>(outA.size())); ++i)
            worst = std::max(worst, std::fabs(outA[static_cast<size_t>(i)] - outB[static_cast<size_t>(i)]));
        return worst;
    }
    float Peak(int from, int to) const
    {
        float peak = 0;
        for (int i = from; i < to; ++i)
            peak = std::max(peak, std::fabs(outA[static_cast<size_t>(i)]));
        return peak;
    }

    bool loop;
    std::shared_ptr<AudioClip> streamed, whole;
    std::unique_ptr<AudioStream> stream;
    AudioMixer a{kDeviceRate, 1}, b{kDeviceRate, 1};
    std::vector<float> outA, outB;
};
} // namespace

TEST(AudioStream, PlaysTheSamplesOfTheWholeDecode)
{
    SideBySide s(/*loop*/ true);
    ASSERT_TRUE(s.streamed->IsStreamed());
    s.Play();
    const int seam = DeviceFrame(kClipFrames);
    s.Render(2 * seam + 4 * kChunk);
    struct Span
    {
        const char* what;
        int from, to;
    } spans[] = {
        {"start", 0, 4096},
        {"across the page boundary", DeviceFrame(14336) - 2048, DeviceFrame(14336) + 2048},
        {"across the loop seam", seam - 2048, seam + 2048},
        {"across the second seam", 2 * seam - 2048, 2 * seam + 2048},
        {"two whole loops", 0, 2 * seam},
    };
    for (const Span& span : spans)
    {
        SCOPED_TRACE(span.what);
        EXPECT_LT(s.MaxDifference(span.from, span.to), 1e-5f);
        EXPECT_GT(s.Peak(span.from, span.to), 0.1f) << "the span is not silence";
    }
    // Less than the clip is ever decoded ahead.
    EXPECT_LE(s.stream->BufferedFrames(), AudioStream::kCapacity);

    // A restart (Play again) starts a new stream from the first frame.
    const int restart = static_cast<int>(s.outA.size());
    s.Play();
    s.Render(8192);
    SCOPED_TRACE("after a restart");
    EXPECT_LT(s.MaxDifference(restart, restart + 8192), 1e-5f);
}

TEST(AudioStream, SilenceDecodesNothingAndTheMusicGoesOnInTime)
{
    // Muted from its first play: nothing decoded, time passes.
    SideBySide s(/*loop*/ true);
    s.Mute(true);
    const uint64_t before = AudioClip::DecodedFrames();
    s.Play(/*audible*/ false);
    s.Render(DeviceFrame(kClipFrames * 1.5), /*audible*/ false);
    EXPECT_EQ(AudioClip::DecodedFrames(), before);
    EXPECT_EQ(s.a.SoundingVoices(), 1);
    EXPECT_EQ(s.Peak(0, static_cast<int>(s.outA.size())), 0.0f);

    // Heard again (a seek to where the music is by now): after the short fade-in it plays the
    // same frames as the voice that was never muted.
    s.Mute(false);
    const int resumed = static_cast<int>(s.outA.size());
    s.stream->Service(true);
    s.Render(DeviceFrame(kClipFrames));
    EXPECT_GT(AudioClip::DecodedFrames(), before);
    EXPECT_LT(s.MaxDifference(resumed + AudioMixer::kRampFrames, static_cast<int>(s.outA.size())), 1e-5f);

    // A one-time stream whose time runs out while silent ends, having decoded nothing.
    SideBySide once(/*loop*/ false);
    once.Mute(true);
    const uint64_t start = AudioClip::DecodedFrames();
    once.Play(false);
    once.Render(DeviceFrame(kClipFrames) + 2 * kChunk, false);
    EXPECT_EQ(once.a.SoundingVoices(), 0);
    EXPECT_EQ(once.b.SoundingVoices(), 0);
    EXPECT_EQ(AudioClip::DecodedFrames(), start);
}

TEST(AudioStream, ADamagedPageStopsTheMusicThereWithOneLogLine)
{
    AudioSystem::SetCurrent(nullptr);
    auto clock = std::make_shared<ManualClock>();
    auto world = std::make_unique<World>(clock);
    auto* music = world->CreateNode("Music")->AddComponent<AudioSource>();
    auto bytes = AudioOggFixtures::Bytes(AudioOggFixtures::kMono11025TwoPages);
    bytes[7000] ^= 0xFF; // inside the second audio page: 14,336 good frames, 1.3 s
    music->clip = AudioClip::FromOggBytes("Damaged", bytes, 0.0f);
    ASSERT_TRUE(music->clip && music->clip->IsStreamed());
    music->loop = true;
    LogCapture log;
    EXPECT_EQ(AudioSystem::Current().StreamHeadroomSeconds(), std::numeric_limits<double>::infinity());
    music->Play();
    // What the frame loop may sleep at most: the frames decoded ahead, under a second.
    const double headroom = AudioSystem::Current().StreamHeadroomSeconds();
    EXPECT_GE(headroom, AudioStream::kLead / 11025.0);
    EXPECT_LT(headroom, 1.0);
    double t = 0;
    for (; t < 3.0 && music->IsPlaying(); t += 1.0 / 60)
    {
        clock->Advance(1.0 / 60);
        world->Step();
    }
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_NEAR(t, 14336.0 / 11025, 0.05) << "played up to the damage, then stopped";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].Text().find("damaged"), std::string::npos) << log.Lines()[0].Text();
    for (int i = 0; i < 10; ++i)
    {
        clock->Advance(1.0 / 60);
        world->Step();
    }
    EXPECT_EQ(AudioSystem::Current().ActiveStreams(), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
    world.reset();
    AudioSystem::SetCurrent(nullptr);
}

namespace
{
// A device with a thread of its own that pulls the mixer at the pace of a real output and
// keeps everything it was handed.
class PacedDevice final : public IAudioDevice
{
public:
    explicit PacedDevice(int seconds) { _out.reserve(static_cast<size_t>(seconds + 1) * kDeviceRate); }
    ~PacedDevice() override { Shutdown(); }
    bool Start(AudioMixer& mixer) override
    {
        _thread = std::thread(
            [this, &mixer]
            {
                auto due = std::chrono::steady_clock::now();
                std::vector<float> chunk(kChunk);
                while (!_stop.load())
                {
                    mixer.Render(chunk.data(), kChunk);
                    if (_out.size() + kChunk <= _out.capacity())
                        _out.insert(_out.end(), chunk.begin(), chunk.end());
                    _frames.fetch_add(kChunk);
                    due += std::chrono::microseconds(1000000LL * kChunk / kDeviceRate);
                    std::this_thread::sleep_until(due);
                }
            });
        return true;
    }
    void Shutdown() override
    {
        _stop.store(true);
        if (_thread.joinable()) _thread.join();
    }
    int SampleRate() const override { return kDeviceRate; }
    int Channels() const override { return 1; }
    std::string Name() const override { return "paced"; }
    // After Shutdown: every frame rendered.
    const std::vector<float>& Output() const { return _out; }
    // Any time: how many frames were rendered so far.
    int64_t Frames() const { return _frames.load(); }

private:
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<int64_t> _frames{0};
    std::vector<float> _out;
};
} // namespace

// A still screen's main thread sleeps while the music plays: with no Update for seconds, the
// decode-ahead thread keeps the looping stream fed across refills and loop seams, and what
// the device played is the whole decode's loop, frame for frame.
TEST(AudioStream, MusicPlaysOnWithoutGapsWhileTheMainThreadSleeps)
{
    constexpr int kSeconds = 4; // the fixture's 2 s loop twice, about three refills
    auto owned = std::make_unique<PacedDevice>(kSeconds);
    PacedDevice* device = owned.get();
    AudioSystem system(std::move(owned));
    ASSERT_TRUE(system.DecodesAhead());
    const auto bytes = AudioOggFixtures::Bytes(AudioOggFixtures::kMono11025TwoPages);
    auto music = AudioClip::FromOggBytes("Music", bytes, 0.0f);
    ASSERT_TRUE(music && music->IsStreamed());
    const uint32_t source = system.RegisterSource();
    system.SetSourceParams(source, 1, false);
    system.Play(source, music, 1, false, true, PlayRecord{});
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds)); // no Update: the loop sleeps
    system.Update();
    EXPECT_EQ(system.ActiveStreams(), 1);
    device->Shutdown(); // the mixer is not called again: its output is final
    const std::vector<float>& out = device->Output();
    ASSERT_GE(out.size(), static_cast<size_t>(kSeconds - 1) * kDeviceRate);

    // The same loop from the whole decode, chunk for chunk.
    auto whole = AudioClip::Create("whole", music->DecodeAll(), 1, 11025);
    AudioMixer reference(kDeviceRate, 1);
    Cmd c;
    c.type = Cmd::Type::SetSource;
    c.source = 1;
    c.volume = 1;
    reference.Submit(c);
    c.type = Cmd::Type::Play;
    c.clip = whole.get();
    c.loop = true;
    reference.Submit(c);
    // The device pulled silent chunks until the play reached it: the music starts at a chunk.
    size_t at = 0;
    while (at < out.size() && out[at] == 0.0f)
        ++at;
    at -= at % kChunk;
    ASSERT_LT(at, static_cast<size_t>(kDeviceRate) / 2);
    std::vector<float> chunk(kChunk);
    float worst = 0;
    for (; at + kChunk <= out.size(); at += kChunk)
    {
        reference.Render(chunk.data(), kChunk);
        for (int i = 0; i < kChunk; ++i)
            worst =
                std::max(worst, std::fabs(out[at + static_cast<size_t>(i)] - chunk[static_cast<size_t>(i)]));
    }
    EXPECT_LT(worst, 1e-4f) << "the streamed loop differs from the whole decode (a gap?) within "
                            << at / kDeviceRate << " s";
}

// With the decode-ahead thread and no Update: muted music drains its ring and plays silence;
// heard again, it is decoded at once and sounds; a muted one-time clip still ends on time.
TEST(AudioStream, MutedMusicIsHeardAgainAndAMutedClipEndsWithoutTheMainThread)
{
    constexpr int kSeconds = 5;
    auto owned = std::make_unique<PacedDevice>(kSeconds);
    PacedDevice* device = owned.get();
    AudioSystem system(std::move(owned));
    ASSERT_TRUE(system.DecodesAhead());
    const auto bytes = AudioOggFixtures::Bytes(AudioOggFixtures::kMono11025TwoPages);
    auto music = AudioClip::FromOggBytes("Music", bytes, 0.0f);
    auto once = AudioClip::FromOggBytes("Once", bytes, 0.0f);
    const uint32_t source = system.RegisterSource();
    const uint32_t quiet = system.RegisterSource();
    system.SetSourceParams(quiet, 1, true);
    system.Play(source, music, 1, false, true, PlayRecord{});
    system.Play(quiet, once, 1, false, false, PlayRecord{});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    system.SetSourceParams(source, 1, true);
    const int64_t mutedAt = device->Frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(2000)); // longer than the ring holds
    system.SetSourceParams(source, 1, false);
    const int64_t heardAt = device->Frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(system.IsSourcePlaying(quiet)) << "the muted 2 s clip ended after 3 s";
    EXPECT_TRUE(system.IsSourcePlaying(source));
    device->Shutdown();
    const std::vector<float>& out = device->Output();
    auto peak = [&](int64_t from, int64_t to)
    {
        float p = 0;
        for (int64_t i = std::max<int64_t>(from, 0);
             i < std::min<int64_t>(to, static_cast<int64_t>(out.size())); ++i)
            p = std::max(p, std::fabs(out[static_cast<size_t>(i)]));
        return p;
    };
    EXPECT_EQ(peak(mutedAt + 2 * kChunk, heardAt), 0.0f) << "muted";
    EXPECT_GT(peak(heardAt + kDeviceRate / 10, static_cast<int64_t>(out.size())), 0.1f) << "heard again";
}
