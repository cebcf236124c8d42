// AudioSource through the audio system on the null device: the test clock drives the
// mixer, so a clip plays exactly as long as it lasts.
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;

namespace
{
// Gives each test a fresh world, one node and one source. The node and source pointers are
// borrowed from the world, so they must not be used after it is reset or the node is destroyed.
class AudioSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops any system left by an earlier test, so the play log and voice counts start from
        // nothing.
        AudioSystem::SetCurrent(nullptr);
        clock = std::make_shared<ManualClock>();
        world = std::make_unique<World>(clock);
        node = world->CreateNode("Voice");
        source = node->AddComponent<AudioSource>();
    }
    void TearDown() override
    {
        // The world goes first, so its sources are torn down while the system they play through is
        // still current.
        world.reset();
        AudioSystem::SetCurrent(nullptr);
    }
    void Advance(double seconds)
    {
        // The clock moves before the step, so the step sees the new time. The whole span is one
        // frame: Advance(3.0) is a single three-second step.
        clock->Advance(seconds);
        world->Step();
    }
    // The length is cut to whole frames at 44,100 Hz: 0.5 s gives 22,050.
    static std::shared_ptr<AudioClip> Clip(const char* name, float seconds)
    {
        return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.3f), 1,
                                 44100);
    }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<World> world;
    Node* node = nullptr;
    AudioSource* source = nullptr;
};
} // namespace

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOnTheTestClock)
{
    source->clip = Clip("Welcome", 0.5f);
    source->volume = 0.92f;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Advance(0.4);
    EXPECT_TRUE(source->IsPlaying());
    // Total time is now 0.55 s, just past the 0.5 s clip.
    Advance(0.15);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(AudioSystem::Current().ActiveVoices(), 0); // the clip reference was released

    const auto& log = AudioSystem::Current().PlayLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].clip, "Welcome");
    EXPECT_EQ(log[0].node, "Voice");
    EXPECT_FLOAT_EQ(log[0].volume, 0.92f);
    EXPECT_FALSE(log[0].oneShot);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStopped)
{
    source->clip = Clip("Picnic", 0.25f);
    source->loop = true;
    source->Play();
    // Twelve times the clip's 0.25 s, all within one step.
    Advance(3.0);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // IsPlaying turns false at once, but the voice needs rendered time to fade before it is
    // released.
    Advance(0.1);
    EXPECT_EQ(AudioSystem::Current().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndPlayRestartsOnlyTheMainClip)
{
    auto pop = Clip("Pop0", 0.2f);
    source->PlayOneShot(pop, 3.2f);
    Advance(0.05);
    source->PlayOneShot(pop, 0.5f);
    EXPECT_EQ(AudioSystem::Current().ActiveVoices(), 2);
    source->clip = Clip("Main", 1.0f);
    source->Play();
    source->Play(); // restarts: the first main voice fades out, one main voice remains
    Advance(0.01);
    // Four voices were started. The 0.01 s is enough for the restarted main voice to fade out,
    // leaving two pops and the new main.
    EXPECT_EQ(AudioSystem::Current().ActiveVoices(), 3);
    // The clock is at 0.35 s. The second pop began at 0.05 s and ended at 0.25 s, while the main
    // clip has played 0.30 s of its 1.0 s.
    Advance(0.29);
    EXPECT_EQ(AudioSystem::Current().ActiveVoices(), 1);
    EXPECT_TRUE(source->IsPlaying());

    const auto& log = AudioSystem::Current().PlayLog();
    // Two one-shots and two Play calls: a restart gets a log entry of its own.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[0].oneShot);
    EXPECT_FLOAT_EQ(log[0].volumeScale, 3.2f);
    EXPECT_NEAR(log[1].time - log[0].time, 0.05, 1e-9);
}

TEST_F(AudioSourceTest, MutedSourceStillAdvancesAndIsLogged)
{
    source->mute = true;
    source->clip = Clip("Tap", 0.1f);
    source->Play();
    ASSERT_EQ(AudioSystem::Current().PlayLog().size(), 1u);
    EXPECT_TRUE(AudioSystem::Current().PlayLog()[0].muted);
    Advance(0.2);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingOrDeactivatingTheNodeStopsItsVoices)
{
    source->clip = Clip("Music", 5.0f);
    source->loop = true;
    source->Play();
    source->PlayOneShot(Clip("Tap", 1.0f));
    node->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play(); // an inactive source does not start
    EXPECT_FALSE(source->IsPlaying());
    node->SetActive(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());

    World::Destroy(node);
    // Only 0.1 s passes on the clock in this test, so neither the looping music nor the 1 s tap
    // could have run out by itself. An empty count means they were stopped.
    Advance(0.1);
    EXPECT_EQ(AudioSystem::Current().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, EmptyClipDoesNothing)
{
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(AudioSystem::Current().PlayLog().empty());
}

TEST_F(AudioSourceTest, VolumeChangesReachTheMixerEachFrame)
{
    // Render through the mixer directly: the null device is advanced by the test only.
    source->clip = AudioClip::Create("One", std::vector<float>(44100, 1.0f), 1, 44100);
    source->volume = 0.5f;
    source->Play();
    auto& mixer = AudioSystem::Current().Mixer();
    std::vector<float> out(static_cast<size_t>(2 * 256));
    // No Step runs between Play and this render, so Play itself must deliver the volume. The first
    // frame is already at 1.0 * 0.5, with no fade-in.
    mixer.Render(out.data(), 256);
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);
    source->volume = 0.25f;
    world->Step(); // the source pushes its new volume in Update
    mixer.Render(out.data(), 256);
    // Reads the left sample of the last of 256 stereo frames, because the change from 0.5 to 0.25
    // is ramped and the first frames are still on the way down.
    EXPECT_NEAR(out[2 * 255], 0.25f, 1e-6f);
}

TEST(AudioSystem, PostedTasksRunOnUpdate)
{
    int runs = 0;
    // The task captures a local by reference, so it has to run before the test returns. The second
    // Update shows that a task is removed once it has run.
    AudioSystem::PostToMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    AudioSystem::Current().Update();
    AudioSystem::Current().Update();
    EXPECT_EQ(runs, 1);
}

namespace
{
// A device whose thread never pulls, as when the sound server suspends the stream.
class StalledDevice final : public IAudioDevice
{
public:
    // Reports success but ignores the mixer, so nothing renders and submitted commands are never
    // taken out of the queue.
    bool Start(AudioMixer&) override { return true; }
    void Shutdown() override {}
    int SampleRate() const override { return 48000; }
    int Channels() const override { return 2; }
    std::string Name() const override { return "stalled"; }
};
} // namespace

TEST(AudioSystem, StalledDeviceDropsCommandsWithOneLogLineAndKeepsStateTrue)
{
    // Installed before the source exists, so its commands go to the stalled mixer.
    AudioSystem::SetCurrent(std::make_unique<AudioSystem>(std::make_unique<StalledDevice>()));
    World world;
    auto* source = world.CreateNode("Music")->AddComponent<AudioSource>();
    source->clip = AudioClip::Create("Loop", std::vector<float>(100, 0.1f), 1, 44100);
    source->loop = true;
    source->Play();
    {
        KidGameTavlo::Testing::LogCapture logs;
        // Enough frames, each with a different volume from the last, to fill the command queue.
        // Many commands are then dropped, yet only one line may be logged.
        for (int frame = 0; frame < 1100; ++frame)
        {
            source->volume = (frame % 2) ? 0.2f : 0.05f; // ducking, every frame
            world.Step();
        }
        source->Stop(); // cannot reach the mixer: the voice still sounds, and says so
        EXPECT_EQ(logs.Lines().size(), 1u);
    }
    // The stop was dropped, so the source must still report playing. Answering false would hide a
    // loop that sounds again once the device resumes.
    EXPECT_TRUE(source->IsPlaying());
    AudioSystem::SetCurrent(nullptr);
}
