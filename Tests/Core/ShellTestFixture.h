// Shared set-up of the shell and service tests: the shell's surroundings from
// Tests/Support/ShellFixture.h (fresh data folder, recording speech engine, fresh null-device
// audio system) on the small resource folder of MakeShellResources() (music loops, effects
// and a voice clip as WAV files, and an asset library manifest), and a headless runtime at
// 1920 x 1080 (manual clock, null renderer). Frames step at 60 per second.
#pragma once

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/World.h"
#include "Tests/Support/ShellFixture.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Tests
{
using Testing::MakeTempDir;
using Testing::WriteSineWav;

class ShellTest : public Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(Testing::MakeShellResources());
        Restart();
    }

    void TearDown() override
    {
        world = nullptr;
        TearDownShell();
    }

    // A fresh runtime (and world), as at a new launch.
    void Restart()
    {
        NewRuntime(1920, 1080);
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

    Engine::World* world = nullptr;
};
// A test on an empty data folder of its own (named after tag), the preferences read from it;
// the folder goes with the test.
class DataFolderTest : public ::testing::Test
{
protected:
    explicit DataFolderTest(std::string tag) : _tag(std::move(tag)) {}
    void SetUp() override
    {
        dir = MakeTempDir(_tag);
        Engine::DataFolder::SetPath(dir.string());
        Engine::PlayerPrefs::Reload();
    }
    void TearDown() override
    {
        Engine::PlayerPrefs::Reload();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;

private:
    std::string _tag;
};
} // namespace KidGameTavlo::Tests
