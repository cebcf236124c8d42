// The SDL audio device on SDL's dummy driver: it opens, the mixer runs on SDL's thread and
// voices end in real time; without any driver the system falls back to the null device.
#include "Engine/Platform/Sdl/SdlAudioDevice.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace KidGameTavlo::Engine;

TEST(SdlAudioDevice, DummyDriverPlaysClipsInRealTime)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(InstallSdlAudio());
    AudioSystem& system = AudioSystem::Current();
    EXPECT_FALSE(system.IsNullDevice());
    EXPECT_GT(system.Device().SampleRate(), 0);
    EXPECT_EQ(system.Device().Channels(), 2);

    World world;
    auto* source = world.CreateNode("Sfx")->AddComponent<AudioSource>();
    // A 22,050 Hz clip of 0.1 s: resampled to the device rate, it still lasts 0.1 s.
    source->PlayOneShot(AudioClip::Create("Tap", std::vector<float>(2205, 0.2f), 1, 22050));
    EXPECT_TRUE(source->IsPlaying());
    const auto start = std::chrono::steady_clock::now();
    while (source->IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_GT(took, 0.05);
    EXPECT_EQ(system.ActiveVoices(), 0);

    source->clip = AudioClip::Create("Loop", std::vector<float>(441, 0.1f), 1, 44100);
    source->loop = true;
    source->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(source->IsPlaying());
    AudioSystem::SetCurrent(nullptr); // closes the device while a voice loops
}

TEST(SdlAudioDevice, NoDriverFallsBackToTheNullDevice)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        KidGameTavlo::Testing::LogCapture logs;
        EXPECT_FALSE(InstallSdlAudio());
        EXPECT_TRUE(AudioSystem::Current().IsNullDevice());
        ASSERT_EQ(logs.Lines().size(), 1u);
        EXPECT_EQ(logs.Lines()[0].tag, "Audio");
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem::SetCurrent(nullptr);
}
