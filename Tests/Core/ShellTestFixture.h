// Shared set-up of the shell and service tests: the headless runtime (a world on a manual
// clock at 1920 x 1080, null renderer), a
// fresh data folder, a small resource folder written by the test (music loops, effects and a
// voice clip as WAV files, and an asset library manifest), a recording speech engine and a
// fresh null-device audio system. Frames step at 60 per second.
#pragma once

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Platform/LaunchOptions.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/World.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Runtime.h"
#include "Games/GameCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace KidGameTavlo::Tests
{
// A 16-bit mono PCM WAV of a soft sine.
inline void WriteSineWav(const std::filesystem::path& path, float seconds, float hz, int rate = 22050)
{
    std::filesystem::create_directories(path.parent_path());
    const uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    std::vector<int16_t> pcm(frames);
    for (uint32_t i = 0; i < frames; ++i)
        pcm[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * hz * i / rate));
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, static_cast<uint32_t>(rate));
    u32(out, static_cast<uint32_t>(rate * 2));
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

inline std::filesystem::path MakeTempDir(const std::string& tag)
{
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("tavlo_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The recorded sounds the audio service loads, and a voice library with a recorded
// Vietnamese "welcome" (1 s) and an English-only "game_15".
inline std::filesystem::path MakeTestResources()
{
    auto root = MakeTempDir("res");
    WriteSineWav(root / "TavloSounds/Picnic.wav", 4.0f, 262);
    WriteSineWav(root / "TavloSounds/Meadow.wav", 4.0f, 294);
    WriteSineWav(root / "TavloSounds/Parade.wav", 2.0f, 330);
    WriteSineWav(root / "TavloSounds/Pickup.wav", 0.1f, 600);
    WriteSineWav(root / "TavloSounds/Hint.wav", 0.2f, 700);
    WriteSineWav(root / "TavloSounds/Catch.wav", 0.2f, 500);
    WriteSineWav(root / "TavloSounds/Finish.wav", 0.5f, 440);
    for (int i = 0; i < 5; ++i)
        WriteSineWav(root / ("TavloSounds/Pop" + std::to_string(i) + ".wav"), 0.1f, 800.0f + 50.0f * i);
    WriteSineWav(root / "Voice/vi/welcome.wav", 1.0f, 200);
    WriteSineWav(root / "Voice/en/game_15.wav", 0.5f, 210);
    std::ofstream(root / "KidAssetLibrary.json") << R"({
  "sprites": [{"key": "ui_rounded_rect", "sprite": "ui_rounded_rect"}],
  "voices": [
    {"key": "welcome", "clipVi": "Voice/vi/welcome", "clipEn": null},
    {"key": "game_15", "clipVi": null, "clipEn": "Voice/en/game_15"}
  ]
})";
    return root;
}

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataDir = MakeTempDir("data");
        Engine::DataFolder::SetPath(dataDir.string());
        Engine::PlayerPrefs::Reload();
        resourceDir = MakeTestResources();
        Engine::Resources::SetRoot(resourceDir.string());
        Engine::AudioSystem::SetCurrent(nullptr);
        speech = std::make_shared<Engine::FakeSpeechEngine>();
        Engine::SpeechEngine::SetCurrent(speech);
        Core::KidGameApp::SetLaunchSwitches({});
        Engine::LaunchOptions::Current() = {};
        Games::RegisterGameCatalog();
        Core::RegisterScenes();
        Restart();
    }

    void TearDown() override
    {
        rt.reset();
        world = nullptr;
        Engine::LaunchOptions::Current() = {};
        Core::KidGameApp::SetLaunchSwitches({});
        Engine::SpeechEngine::SetCurrent(nullptr);
        Engine::AudioSystem::SetCurrent(nullptr);
        Engine::PlayerPrefs::Reload();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        std::filesystem::remove_all(resourceDir, ec);
    }

    // A fresh runtime (and world), as at a new launch.
    void Restart()
    {
        rt.reset();
        rt = std::make_unique<Engine::Testing::Runtime>(1920, 1080);
        world = &rt->GetWorld();
    }

    // Boots the start-up scene and runs its first frame.
    Core::KidGameApp* Boot(const char* scene = Core::MainSceneName)
    {
        rt->Boot(scene);
        return Core::KidGameApp::Instance();
    }

    void Step(int frames = 1) { rt->Step(frames); }
    void StepSeconds(double seconds) { rt->StepSeconds(seconds); }

    static const std::vector<Engine::PlayRecord>& PlayLog()
    {
        return Engine::AudioSystem::Current().PlayLog();
    }
    static int CountPlays(const std::string& clip)
    {
        int n = 0;
        for (const auto& r : PlayLog())
            n += r.clip == clip ? 1 : 0;
        return n;
    }

    std::filesystem::path dataDir;
    std::filesystem::path resourceDir;
    std::shared_ptr<Engine::FakeSpeechEngine> speech;
    std::unique_ptr<Engine::Testing::Runtime> rt;
    Engine::World* world = nullptr;
};
} // namespace KidGameTavlo::Tests
