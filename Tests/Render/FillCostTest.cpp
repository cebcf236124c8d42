// How many pixels a frame shades, counted on the CPU from the canvas batches (UiBatcher's
// FragmentCount): the main menu on both pages, the level grid, games and the celebration at
// 1920 x 1080 with the baked pictures stay within 2.5 screens. A software rasteriser's frame
// time follows this count, and it is the same on every machine, so it can be a test where a
// frame time cannot.
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidMainMenuView.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/UiBatcher.h"
#include "Engine/Scene/Node.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Games/GameTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace KidGameTavlo::Tests
{
namespace
{
using Engine::PassRenderer;
using Engine::UiBatcher;

constexpr double kScreen = 1920.0 * 1080.0;
constexpr double kBudget = 2.5; // screens of fragments per frame

class FillCostTest : public KidGameTavlo::Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(Tests::GameTest::MakeResources(true));
        NewRuntime(1920, 1080);
        rt->Boot(Core::MainSceneName);
        app = Core::KidGameApp::Instance();
        ASSERT_NE(app, nullptr);
        rt->StepSeconds(1.0); // the welcome settles
    }
    void TearDown() override { TearDownShell(); }

    const UiBatcher& Batcher() { return dynamic_cast<PassRenderer&>(rt->Renderer()).Canvases().Batcher(); }
    // The fragments of the last frame, in screens.
    double Screens() { return Batcher().FragmentCount() / kScreen; }

    Core::KidGameApp* app = nullptr;
};

TEST_F(FillCostTest, EveryScreenStaysWithinTheBudget)
{
    struct Case
    {
        const char* name;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"menu page 1", [] {}},
        {"menu page 2",
         [&]
         {
             app->MenuView()->ShowPage(1, false, 0);
             rt->StepSeconds(0.5);
         }},
        {"level grid",
         [&]
         {
             app->ShowLevelSelect(app->FindGame("01_ConnectDots"));
             rt->StepSeconds(0.5);
         }},
        {"colour sort",
         [&]
         {
             app->LaunchGame("04_Game", 0);
             rt->StepSeconds(1.0);
         }},
        {"bubble pop",
         [&]
         {
             app->LaunchGame("15_Game", 0);
             rt->StepSeconds(1.0);
         }},
        {"odd one out",
         [&]
         {
             app->LaunchGame("10_Game", 0);
             rt->StepSeconds(1.0);
         }},
        {"celebration",
         [&]
         {
             app->LaunchGame("15_Game", 0);
             rt->StepSeconds(0.5);
             ASSERT_NE(app->ActiveChrome(), nullptr);
             app->ActiveChrome()->ShowLevelCompleted();
             rt->StepSeconds(1.4);
         }},
    };
    for (const Case& c : cases)
    {
        c.show();
        double screens = Screens();
        std::printf("[ fill     ] %-12s %.2f screens in %zu batches\n", c.name, screens,
                    Batcher().Batches().size());
        EXPECT_LE(screens, kBudget) << c.name;
        EXPECT_GE(screens, 1.0) << c.name << ": every screen has a full-screen backdrop";
    }
}
} // namespace
} // namespace KidGameTavlo::Tests
