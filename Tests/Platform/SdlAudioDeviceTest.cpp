// The SDL audio device on SDL's dummy driver: it opens, the mixer runs on SDL's thread and
// voices end in real time; without any driver the system falls back to the null device; an
// output that goes away and comes back (SDL's device events fed in) leaves the game silent,
// then sounding again with the music where it was.
#include "Engine/Platform/Sdl/SdlAudioDevice.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Clock.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Tests/Support/LogCapture.h"

#include <SDL.h>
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

TEST(SdlAudioDevice, AnOutputThatGoesAwayAndComesBack)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(InstallSdlAudio());
    AudioSystem& system = AudioSystem::Current();
    const auto* device = dynamic_cast<const SdlAudioDevice*>(&system.Device());
    ASSERT_NE(device, nullptr);
    const int rate = system.Device().SampleRate();

    auto clock = std::make_shared<ManualClock>();
    World world(clock);
    world.Step();
    auto* music = world.CreateNode("Music")->AddComponent<AudioSource>();
    music->clip = AudioClip::Create("Song", std::vector<float>(44100, 0.1f), 1, 44100);
    music->loop = true;
    music->Play();
    auto* voice = world.CreateNode("Voice")->AddComponent<AudioSource>();

    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = device->DeviceId();
    removed.adevice.iscapture = 0;
    SDL_Event other = removed;
    other.adevice.which = device->DeviceId() + 7;
    SDL_Event capture = removed;
    capture.adevice.iscapture = 1;
    SDL_Event added{};
    added.type = SDL_AUDIODEVICEADDED;
    {
        KidGameTavlo::Testing::LogCapture logs;
        // Another device's removal, and a microphone's, change nothing.
        EXPECT_TRUE(HandleSdlAudioEvent(other));
        EXPECT_TRUE(HandleSdlAudioEvent(capture));
        EXPECT_FALSE(system.IsNullDevice());
        EXPECT_FALSE(ReopenSdlAudio()) << "nothing is lost";

        EXPECT_TRUE(HandleSdlAudioEvent(removed));
        EXPECT_TRUE(system.IsNullDevice());
        EXPECT_TRUE(SdlAudioLost());
        EXPECT_EQ(logs.Count("went away; playing silently"), 1) << logs.Dump();
        EXPECT_EQ(system.Device().SampleRate(), rate);

        // Silently on: the music keeps its voice, a prompt ends when it would have.
        voice->PlayOneShot(AudioClip::Create("Prompt", std::vector<float>(4410, 0.2f), 1, 44100));
        EXPECT_TRUE(voice->IsPlaying());
        for (int i = 0; i < 12; ++i)
        {
            clock->Advance(1.0 / 60);
            world.Step();
        }
        EXPECT_FALSE(voice->IsPlaying());
        EXPECT_TRUE(music->IsPlaying());

        // A device comes: the default output opens again and the music sounds on.
        EXPECT_TRUE(HandleSdlAudioEvent(added));
        EXPECT_FALSE(system.IsNullDevice());
        EXPECT_FALSE(SdlAudioLost());
        EXPECT_EQ(system.Device().SampleRate(), rate);
        EXPECT_EQ(logs.Count("is back; the sound plays on"), 1) << logs.Dump();
        EXPECT_EQ(logs.WarningsAndErrors(), 1) << logs.Dump();
    }
    EXPECT_TRUE(music->IsPlaying());
    // Played through SDL's thread again: a clip ends in real time.
    voice->PlayOneShot(AudioClip::Create("Tap", std::vector<float>(2205, 0.2f), 1, 22050));
    const auto start = std::chrono::steady_clock::now();
    while (voice->IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.05);

    // Lost again, and back again (the subsystem stayed up through the first loss).
    const auto* reopened = dynamic_cast<const SdlAudioDevice*>(&system.Device());
    ASSERT_NE(reopened, nullptr);
    SDL_Event again = removed;
    again.adevice.which = reopened->DeviceId();
    EXPECT_TRUE(HandleSdlAudioEvent(again));
    EXPECT_TRUE(system.IsNullDevice());
    EXPECT_TRUE(ReopenSdlAudio());
    EXPECT_FALSE(system.IsNullDevice());
    EXPECT_TRUE(music->IsPlaying());
    AudioSystem::SetCurrent(nullptr);
}
