// The shell booted with a recording window host for the parental gate's tests: the main
// menu's parents' button and two fingertip points on it.
#pragma once

#include "Core/KidGameApp.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidParentalGate.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/World.h"
#include "ShellTestFixture.h"

#include <vector>

namespace KidGameTavlo::Tests
{
// The window the panel acts on, recorded.
struct FakeWindow
{
    int quits = 0;
    int notices = 0; // openNotices calls, where the host has them
    bool fullscreen = true;
    std::vector<bool> fullscreenCalls;
};

class ParentalGateTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Core::KidParentalGate::SetWindowHost({.quit = [this] { ++window.quits; },
                                              .isFullscreen = [this] { return window.fullscreen; },
                                              .setFullscreen =
                                                  [this](bool on)
                                              {
                                                  window.fullscreenCalls.push_back(on);
                                                  window.fullscreen = on;
                                              }});
        if (withNotices)
        {
            auto host = Core::KidParentalGate::WindowHost();
            host.openNotices = [this] { ++window.notices; };
            Core::KidParentalGate::SetWindowHost(std::move(host));
        }
        app = Boot();
        ASSERT_NE(app, nullptr);
        gate = app->ParentalGate();
        ASSERT_NE(gate, nullptr);
        StepSeconds(0.5);
        button = Named("ParentsBtn");
        ASSERT_NE(button, nullptr);
        corner = Engine::Testing::Runtime::ScreenPointOf(button);
    }
    void TearDown() override
    {
        Core::KidParentalGate::SetWindowHost({});
        ShellTest::TearDown();
    }
    // Two fingertips on the button: one low, one high in its zone.
    Engine::Vec2 Low() const { return corner + Engine::Vec2{0, -40}; }
    Engine::Vec2 High() const { return corner + Engine::Vec2{0, 40}; }
    // Two still fingers on the padlock for its three seconds, then lifted: the panel opens.
    void HoldPanelOpen()
    {
        rt->Press(Low(), 0);
        rt->Press(High(), 1);
        StepSeconds(3.1);
        rt->Release(High(), 1);
        rt->Release(Low(), 0);
        ASSERT_TRUE(gate->PanelOpen());
    }
    void LiftAll(const std::vector<int>& ids, Engine::Vec2 at)
    {
        for (int id : ids)
            if (world->Events().IsPointerDown(id)) rt->Release(at, id);
        Step(2);
    }

    bool withNotices = false; // a host that shows the third-party notices (the browser's)
    FakeWindow window;
    Core::KidGameApp* app = nullptr;
    Core::KidParentalGate* gate = nullptr;
    Engine::Node* button = nullptr;
    Engine::Vec2 corner;
};
} // namespace KidGameTavlo::Tests
