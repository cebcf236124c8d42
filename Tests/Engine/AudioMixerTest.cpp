// The mixer on its own: sums, clamps, resamples, loops, mutes and stops, with no device.
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KidGameTavlo::Engine;
using Cmd = AudioMixer::Command;

namespace
{
// A flat clip interpolates to the same value at every position, so expected outputs are plain sums
// of gains. Play passes on a raw pointer, so tests hold the returned shared_ptr for as long as the
// mixer renders.
std::shared_ptr<AudioClip> Constant(float v, int frames, int rate = 44100, int channels = 1)
{
    return AudioClip::Create("c", std::vector<float>(static_cast<size_t>(frames * channels), v), channels,
                             rate);
}

// ASSERT_TRUE returns from this helper only, so a rejected command marks the test failed but the
// test body still runs on.
void Play(AudioMixer& m, int voice, uint32_t source, const AudioClip* clip, float scale = 1,
          bool loop = false)
{
    Cmd c;
    c.type = Cmd::Type::Play;
    c.voice = voice;
    c.source = source;
    c.clip = clip;
    c.scale = scale;
    c.loop = loop;
    ASSERT_TRUE(m.Submit(c));
}

// Volume and mute travel in one command, so a caller that changes one must restate the other.
void SetSource(AudioMixer& m, uint32_t source, float volume, bool mute)
{
    Cmd c;
    c.type = Cmd::Type::SetSource;
    c.source = source;
    c.volume = volume;
    c.mute = mute;
    ASSERT_TRUE(m.Submit(c));
}

// The buffer is interleaved: 10 frames on a stereo mixer give 20 floats. Each call continues where
// the last one stopped, so frames rendered add up to time played.
std::vector<float> Render(AudioMixer& m, int frames)
{
    std::vector<float> out(static_cast<size_t>(frames * m.Channels()));
    m.Render(out.data(), frames);
    return out;
}

// Drains the queue of ended voices, so a later call sees only voices that ended since.
std::vector<int> Ended(AudioMixer& m)
{
    std::vector<int> v;
    int i;
    while (m.PollEnded(i))
        v.push_back(i);
    return v;
}
} // namespace

TEST(AudioMixer, SumsOverlappingOneShotsAndClamps)
{
    AudioMixer m(44100, 2);
    auto a = Constant(0.4f, 100), b = Constant(0.5f, 100), c = Constant(-0.9f, 100);
    SetSource(m, 1, 1.0f, false);
    Play(m, 0, 1, a.get());
    Play(m, 1, 1, b.get(), 0.8f); // 0.4 + 0.5 * 0.8 = 0.8
    auto out = Render(m, 10);
    // Checks left and right samples alike, which also covers a mono clip going to both sides of a
    // stereo device.
    for (float v : out)
        EXPECT_NEAR(v, 0.8f, 1e-6f);

    // Voices 0 and 1 have used only 10 of their 100 frames, so all three overlap here.
    Play(m, 2, 1, b.get()); // 0.4 + 0.4 + 0.5 = 1.3 -> 1
    out = Render(m, 10);
    for (float v : out)
        EXPECT_FLOAT_EQ(v, 1.0f);

    AudioMixer n(44100, 1);
    Play(n, 0, 0, c.get());
    Play(n, 1, 0, c.get());
    for (float v : Render(n, 10))
        EXPECT_FLOAT_EQ(v, -1.0f);
}

TEST(AudioMixer, OneShotEndsAfterItsLengthAndReportsOnce)
{
    AudioMixer m(44100, 1);
    auto a = Constant(0.5f, 300);
    Play(m, 3, 0, a.get());
    auto out = Render(m, 512);
    // At equal rates the clip fills output frames 0 to 299. The checks sit just inside and just
    // outside that edge, leaving frames 299 and 300 open.
    EXPECT_NEAR(out[298], 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(out[301], 0.0f);
    EXPECT_EQ(Ended(m), std::vector<int>{3});
    EXPECT_EQ(m.SoundingVoices(), 0);
    Render(m, 512);
    EXPECT_TRUE(Ended(m).empty());
}

TEST(AudioMixer, ResamplesToTheDeviceRate)
{
    // A 22,050 Hz ramp on a 44,100 Hz device: twice as many frames, midpoints interpolated.
    std::vector<float> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<float>(i) / 200.0f;
    auto clip = AudioClip::Create("ramp", ramp, 1, 22050);
    AudioMixer m(44100, 1);
    Play(m, 0, 0, clip.get());
    auto out = Render(m, 300);
    // Output frame n reads clip position n / 2: frame 10 is clip frame 5, and frame 11 is position
    // 5.5, halfway between 5/200 and 6/200.
    EXPECT_NEAR(out[10], 5.0f / 200.0f, 1e-6f);
    EXPECT_NEAR(out[11], 5.5f / 200.0f, 1e-6f);
    // Frame 198 lands on the last clip frame, 99, worth 0.495. Frame 200 would need clip frame
    // 100, which is past the end.
    EXPECT_NE(out[198], 0.0f);
    EXPECT_FLOAT_EQ(out[200], 0.0f);
    EXPECT_EQ(Ended(m).size(), 1u);

    // Stereo clip on a mono device is averaged; mono on stereo goes to both sides.
    auto st = AudioClip::Create("st", {0.2f, 0.6f, 0.2f, 0.6f}, 2, 44100);
    AudioMixer mono(44100, 1);
    Play(mono, 0, 0, st.get());
    EXPECT_NEAR(Render(mono, 1)[0], 0.4f, 1e-6f);
}

TEST(AudioMixer, LoopWrapsWithoutAClick)
{
    // Ten periods of a cosine: the seam falls where the wave is at its peak, so any gap or
    // fade at the wrap shows as a jump far larger than the wave's own slope.
    const int period = 100;
    // Exactly ten whole periods, so the sample after the last equals the first. A partial period
    // would put a real jump at the seam.
    std::vector<float> wave(static_cast<size_t>(period * 10));
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.8f * std::cos(2.0f * 3.14159265f * static_cast<float>(i) / period);
    auto clip = AudioClip::Create("loop", wave, 1, 44100);
    for (int deviceRate : {44100, 48000, 22050})
    {
        SCOPED_TRACE(deviceRate);
        AudioMixer m(deviceRate, 1);
        Play(m, 0, 0, clip.get(), 1.0f, true);
        // Long enough to wrap several times at each rate: at 44,100 Hz the seam is crossed at
        // frames 1000, 2000, 3000 and 4000.
        auto out = Render(m, 5000);
        const float step = static_cast<float>(44100) / static_cast<float>(deviceRate);
        // The steepest change of the cosine per output frame: about 0.050 at 44,100 Hz and 0.101
        // at 22,050 Hz, where each output frame skips two clip frames. A drop to zero at the seam
        // would be a jump near 0.8.
        const float maxSlope = 0.8f * 2.0f * 3.14159265f / period * step;
        float worst = 0;
        for (size_t i = 1; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(out[i] - out[i - 1]));
        EXPECT_LT(worst, maxSlope * 1.05f);
        EXPECT_TRUE(Ended(m).empty());
        EXPECT_EQ(m.SoundingVoices(), 1);
    }
}

TEST(AudioMixer, MuteSilencesButKeepsTime)
{
    AudioMixer m(44100, 1);
    // Each sample's value encodes its own position, so one output sample tells how far the voice
    // has advanced.
    std::vector<float> ramp(44100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 44100.0f;
    auto clip = AudioClip::Create("ramp", ramp, 1, 44100);
    SetSource(m, 5, 1.0f, false);
    Play(m, 0, 5, clip.get());
    Render(m, 1000);
    SetSource(m, 5, 1.0f, true);
    auto fading = Render(m, AudioMixer::kRampFrames); // ramps down, no click
    EXPECT_LT(fading.back(), 0.01f);
    for (float v : Render(m, 1000))
        EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_EQ(m.SoundingVoices(), 1);
    SetSource(m, 5, 1.0f, false);
    Render(m, AudioMixer::kRampFrames);
    auto back = Render(m, 1);
    // Every frame rendered since Play counts, muted ones included. The tolerance of 1e-4 is about
    // four frames of the ramp, so a voice that paused during the mute would miss by far more.
    const int played = 1000 + AudioMixer::kRampFrames + 1000 + AudioMixer::kRampFrames;
    EXPECT_NEAR(back[0], static_cast<float>(played) / 44100.0f, 1e-4f);
}

TEST(AudioMixer, StopSourceStopsOnlyItsVoices)
{
    AudioMixer m(44100, 1);
    auto a = Constant(0.25f, 44100);
    Play(m, 0, 1, a.get(), 1.0f, true);
    Play(m, 1, 1, a.get());
    Play(m, 2, 2, a.get());
    // Gets all three voices sounding at 3 * 0.25 = 0.75, so the stop has a level to fade from.
    Render(m, 64);
    Cmd stop;
    stop.type = Cmd::Type::StopSource;
    stop.source = 1;
    ASSERT_TRUE(m.Submit(stop));
    // Eight frames beyond the ramp leave only source 2 at the end. Both voices of source 1, the
    // loop and the one-shot, then report as ended.
    auto out = Render(m, AudioMixer::kRampFrames + 8);
    EXPECT_GT(out[0], 0.5f); // fades from 0.75 rather than cutting
    EXPECT_NEAR(out.back(), 0.25f, 1e-6f);
    auto ended = Ended(m);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(m.SoundingVoices(), 1);
}

TEST(AudioMixer, VolumeScalesSourceAndOneShot)
{
    AudioMixer m(44100, 1);
    auto a = Constant(1.0f, 1000);
    SetSource(m, 3, 0.5f, false);
    Play(m, 0, 3, a.get(), 0.5f);
    EXPECT_NEAR(Render(m, 1)[0], 0.25f, 1e-6f);
    SetSource(m, 3, 2.0f, false); // clamped to 1
    // A volume change on a sounding voice is ramped, so the check reads the frame after the ramp:
    // 1.0 * 1 * 0.5 = 0.5. Without the clamp it would be 1.0.
    auto out = Render(m, AudioMixer::kRampFrames + 1);
    EXPECT_NEAR(out.back(), 0.5f, 1e-6f);
}
