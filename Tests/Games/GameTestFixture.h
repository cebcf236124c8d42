// Shared set-up of the game tests: the real shell booted in the headless runtime (1920 x 1080,
// manual clock, null renderer and audio device), a fresh data folder, a recording speech
// engine, a seeded random generator, and a small resource folder with the recorded effects
// the games trigger (pops, pick-up, hint, finish, parade, music) as short WAV files and no
// voice clips (so every prompt reaches the speech engine). Pictures are left out (a missing
// picture draws as a plain rectangle and hits the same) unless a test asks for them with
// UsePictures(): then they come from the build's baked atlases when those exist (linked in,
// every sprite key mapped to its sprite); HasPictures() says whether they are there.
//
// Helpers find nodes by name anywhere in the scene, aim at a node's screen point, check that
// a point would hit a given graphic, and read the log of played clips.
#pragma once

#include "Core/KidAssetLibrary.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidProgressStore.h"
#include "Core/KidRainbowTransition.h"
#include "Core/KidScenes.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Graphic.h"
#include "Games/GameCatalog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace KidGameTavlo::Tests
{
namespace GameTest
{
// A 16-bit mono PCM WAV of a soft sine.
inline void WriteSineWav(const std::filesystem::path& path, float seconds, float hz, int rate = 22050)
{
    std::filesystem::create_directories(path.parent_path());
    const uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    std::vector<int16_t> pcm(frames);
    for (uint32_t i = 0; i < frames; ++i)
        pcm[i] = static_cast<int16_t>(6000.0 * std::sin(2.0 * 3.14159265 * hz * i / rate));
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
               ("tavlo_games_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::filesystem::path MakeResources(bool pictures)
{
    auto root = MakeTempDir("res");
    for (const char* name : {"Picnic", "Meadow", "Parade"})
        WriteSineWav(root / "TavloSounds" / (std::string(name) + ".wav"), 1.0f, 262);
    for (const char* name : {"Pickup", "Hint", "Catch", "Finish"})
        WriteSineWav(root / "TavloSounds" / (std::string(name) + ".wav"), 0.1f, 600);
    for (int i = 0; i < 5; ++i)
        WriteSineWav(root / ("TavloSounds/Pop" + std::to_string(i) + ".wav"), 0.05f, 800.0f + 50.0f * i);
    nlohmann::json library = {{"sprites", nlohmann::json::array()}, {"voices", nlohmann::json::array()}};
    std::filesystem::path baked;
#ifdef TAVLO_TEST_RESOURCES
    baked = TAVLO_TEST_RESOURCES;
#endif
    std::ifstream bakedSprites;
    if (pictures && !baked.empty())
        bakedSprites.open(baked / "Sprites" / "sprites.json");
    if (bakedSprites)
    {
        const nlohmann::json manifest = nlohmann::json::parse(bakedSprites, nullptr, false);
        if (manifest.is_object() && manifest.contains("sprites") && manifest["sprites"].is_object())
        {
            std::filesystem::create_directory_symlink(baked / "Sprites", root / "Sprites");
            for (auto it = manifest["sprites"].begin(); it != manifest["sprites"].end(); ++it)
                library["sprites"].push_back({{"key", it.key()}, {"sprite", it.key()}});
        }
    }
    std::ofstream(root / "KidAssetLibrary.json") << library.dump();
    return root;
}

// Depth-first search for an active node by name under node (itself included).
inline Engine::Node* FindNamed(Engine::Node* node, const std::string& name)
{
    if (!node || !node->IsAlive() || !node->ActiveInHierarchy())
        return nullptr;
    if (node->Name() == name)
        return node;
    for (auto& child : node->Children())
        if (Engine::Node* hit = FindNamed(child.get(), name))
            return hit;
    return nullptr;
}
} // namespace GameTest

class GameTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataDir = GameTest::MakeTempDir("data");
        resourceDir = GameTest::MakeResources(false);
        Engine::Resources::SetRoot(resourceDir.string());
        speech = std::make_shared<Engine::FakeSpeechEngine>();
        Engine::SpeechEngine::SetCurrent(speech);
        Core::KidGameApp::SetLaunchSwitches({});
        Games::RegisterGameCatalog();
        Core::RegisterScenes();
        BootShell();
    }

    void TearDown() override
    {
        runtime.reset();
        Engine::SpeechEngine::SetCurrent(nullptr);
        Engine::AudioSystem::SetCurrent(nullptr);
        Engine::PlayerPrefs::Reload();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        std::filesystem::remove_all(resourceDir, ec);
    }

    // Restarts the program on a resource folder with the baked pictures (when built).
    void UsePictures()
    {
        std::error_code ec;
        std::filesystem::remove_all(resourceDir, ec);
        resourceDir = GameTest::MakeResources(true);
        Engine::Resources::SetRoot(resourceDir.string());
        BootShell();
    }

    // (Re)starts the whole program on the data folder: a new world, the stores read from disk.
    void BootShell(int width = 1920, int height = 1080)
    {
        runtime.reset();
        Engine::AudioSystem::SetCurrent(nullptr);
        Engine::DataFolder::SetPath(dataDir.string());
        Engine::PlayerPrefs::Reload();
        Engine::Random::InitState(20261222);
        runtime = std::make_unique<Engine::Testing::Runtime>(width, height);
        ASSERT_TRUE(runtime->Boot(Core::MainSceneName));
        app = Core::KidGameApp::Instance();
        ASSERT_NE(app, nullptr);
    }

    // Launches a game directly (no wipe) and runs one frame.
    template <class Game> Game* Launch(const char* gameId, int level)
    {
        app->LaunchGame(gameId, level);
        runtime->Step();
        return dynamic_cast<Game*>(app->ActiveMiniGame());
    }

    Core::KidGameChrome* Chrome() const { return app ? app->ActiveChrome() : nullptr; }

    // The baked pictures are available (see the file comment).
    bool HasPictures() const { return app && app->Assets() && app->Assets()->GetSprite("bubble") != nullptr; }
    // The sprite the asset library gives key (nullptr when unknown).
    const Engine::Sprite* SpriteOf(const std::string& key) const
    {
        return app && app->Assets() ? app->Assets()->GetSprite(key).get() : nullptr;
    }

    Engine::Node* Named(const std::string& name) const
    {
        for (auto& root : runtime->GetWorld().Roots())
            if (Engine::Node* hit = GameTest::FindNamed(root.get(), name))
                return hit;
        return nullptr;
    }

    // True when a tap at the node's screen point would land on the node's own graphic.
    bool IsTopmostAt(Engine::Node* node, Engine::Vec2& screen) const
    {
        if (!node || !Engine::Testing::Runtime::ScreenPointOf(node, screen))
            return false;
        Engine::Graphic* hit = runtime->GetWorld().Events().RaycastFirst(screen);
        return hit && hit->GetNode() == node;
    }

    // Steps frames until pred holds (true) or the time runs out (false).
    bool StepUntil(const std::function<bool()>& pred, double maxSeconds)
    {
        const int frames = static_cast<int>(std::ceil(maxSeconds * 60));
        for (int i = 0; i < frames; ++i)
        {
            if (pred())
                return true;
            runtime->Step();
        }
        return pred();
    }

    static const std::vector<Engine::PlayRecord>& PlayLog() { return Engine::AudioSystem::Current().PlayLog(); }
    static int CountPlays(const std::string& fragment)
    {
        int n = 0;
        for (const auto& r : PlayLog())
            n += r.clip.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    std::filesystem::path dataDir;
    std::filesystem::path resourceDir;
    std::shared_ptr<Engine::FakeSpeechEngine> speech;
    std::unique_ptr<Engine::Testing::Runtime> runtime;
    Core::KidGameApp* app = nullptr;
};
} // namespace KidGameTavlo::Tests
