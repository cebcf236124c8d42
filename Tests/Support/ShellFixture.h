// The shell's surroundings for a test, shared by the shell, screen and game fixtures: a fresh
// data folder, a resource folder the test made, a fresh null-device audio system, a recording
// speech engine, and the game catalog and scenes registered (the "Main" scene with no launch
// settings; a test passes its own to Core::RegisterScenes). The runtime (headless, manual
// clock at 60 frames a second, null renderer) is made by the fixture built on this one, at
// the screen size it wants.
//
//   class MyTest : public KidGameTavlo::Testing::ShellTestBase
//   {
//       void SetUp() override { SetUpShell(MakeShellResources()); NewRuntime(1920, 1080); }
//       void TearDown() override { TearDownShell(); }
//   };
//
// Helpers find active nodes by name anywhere in the scene, step until a condition holds and
// read the log of played clips.
#pragma once

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Testing
{
// Depth-first search for an active node by name under node (itself included).
Engine::Node* FindNamed(Engine::Node* node, const std::string& name);
// The same search under every root of the world.
Engine::Node* FindNamed(const Engine::World& world, const std::string& name);

// Steps frames until pred holds (true) or maxSeconds of frames have run (false).
bool StepUntil(Engine::Testing::Runtime& rt, const std::function<bool()>& pred, double maxSeconds);

class ShellTestBase : public ::testing::Test
{
protected:
    // Sets up everything but the runtime; takes over the resource folder (removed at the end).
    void SetUpShell(std::filesystem::path resources);
    // Ends the runtime, puts the global services back and removes both folders.
    void TearDownShell();
    // Swaps in another resource folder (the old one is removed).
    void ReplaceResources(std::filesystem::path resources);
    // A fresh runtime (and world), as at a new launch; the old one ends first.
    void NewRuntime(int width = 1920, int height = 1080);

    // The first active node of that name anywhere in the scene (nullptr when there is none).
    Engine::Node* Named(const std::string& name) const;
    bool StepUntil(const std::function<bool()>& pred, double maxSeconds)
    {
        return Testing::StepUntil(*rt, pred, maxSeconds);
    }

    static const std::vector<Engine::PlayRecord>& PlayLog();
    // Plays of exactly that clip.
    static int CountPlays(const std::string& clip);
    // Plays of every clip whose name contains the fragment.
    static int CountPlaysContaining(const std::string& fragment);

    std::filesystem::path dataDir;
    std::filesystem::path resourceDir;
    std::shared_ptr<Engine::FakeSpeechEngine> speech;
    std::unique_ptr<Engine::Testing::Runtime> rt;
};
} // namespace KidGameTavlo::Testing
