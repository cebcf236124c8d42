// Shared set-up of the menu, level grid, chrome, celebration, wipe and draggable tests: the
// real shell booted in the headless runtime (1920 x 1080 unless a fixture picks another
// screen; manual clock at 60 fps, null renderer and audio device) on the surroundings of
// Tests/Support/ShellFixture.h (fresh data folder, recording speech engine), a seeded
// random generator and the small resource folder of the shell tests. There are no sprites:
// every picture is a plain rectangle, which hits the same.
#pragma once

#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidProgressStore.h"
#include "Core/KidScenes.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Random.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/GameCatalog.h"
#include "ShellTestFixture.h"
#include "Tests/Support/ShellFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace KidGameTavlo::Tests
{
class ScreensTest : public Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(Testing::MakeShellResources());
        Engine::Random::InitState(1234);
        NewRuntime(ScreenWidth(), ScreenHeight());
    }

    void TearDown() override { TearDownShell(); }

    virtual int ScreenWidth() const { return 1920; }
    virtual int ScreenHeight() const { return 1080; }

    Core::KidGameApp* Boot()
    {
        rt->Boot(Core::MainSceneName);
        app = Core::KidGameApp::Instance();
        return app;
    }

    Engine::Node* Canvas() const { return app ? app->RootCanvasNode() : nullptr; }
    // A node by path below the root canvas; nullptr (and a log line) when missing.
    Engine::Node* UnderCanvas(const std::string& path) const
    {
        return Canvas() ? Canvas()->Find(path) : nullptr;
    }

    // A chrome built by hand for a made-up game of levelCount levels, with counting callbacks.
    Core::KidGameChrome* BuildChrome(int levelCount)
    {
        descriptor = std::make_unique<Core::KidGameDescriptor>();
        descriptor->Id = "99_Test";
        descriptor->Order = 99;
        descriptor->Title = {"Trò thử", "Test Game"};
        descriptor->LevelCount = levelCount;
        descriptor->ThemeColor = {0.4f, 0.6f, 0.9f, 1};
        descriptor->GetLevelTitle = [](int i) {
            return Core::KidBilingual{"Màn thử " + std::to_string(i + 1), "Try " + std::to_string(i + 1)};
        };
        Engine::RectTransform* node = Core::KidUiFactory::CreateRect("Chrome_99_Test", Canvas());
        auto* chrome = node->GetNode()->AddComponent<Core::KidGameChrome>();
        chrome->Build(app, descriptor.get(), app->RootCanvas(),
                      {.onHome = [this] { ++homeCalls; },
                       .onOpenLevels = [this] { ++levelsCalls; },
                       .onHint = [this] { ++hintCalls; },
                       .onReplay = [this] { ++replayCalls; },
                       .onNextLevel = [this] { ++nextLevelCalls; },
                       .onSelectLevel = [this](int i) { selectedLevel = i; }});
        rt->Step();
        return chrome;
    }

    Core::KidGameApp* app = nullptr;
    std::unique_ptr<Core::KidGameDescriptor> descriptor;
    int homeCalls = 0, levelsCalls = 0, hintCalls = 0, replayCalls = 0, nextLevelCalls = 0;
    int selectedLevel = -1;
};

// A screens fixture on another screen size:
//   class TabletMenuTest : public AtScreenSize<ScreensTest, 1440, 1080> {};
template <class Fixture, int Width, int Height> class AtScreenSize : public Fixture
{
protected:
    int ScreenWidth() const override { return Width; }
    int ScreenHeight() const override { return Height; }
};
} // namespace KidGameTavlo::Tests
