// The monkey's toddler hands on the parental gate (a test binary of its own: the tests reach
// the monkey's pointer stream from here, beside the tools).
#include "Core/KidGameApp.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidParentalGate.h"
#include "Tests/Core/ParentalGateFixture.h"
#include "Tools/Monkey/PointerStream.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace KidGameTavlo::Tests
{
using Core::KidGateHold;
using Core::KidParentalGate;
using Engine::Vec2;

// A toddler's hands from the monkey's pointer stream: taps, long presses, drags, swipes,
// flicks, stuck fingers and bursts of up to ten fingers, first over the whole screen with
// most gestures aimed at the parents' button, then with the whole hand on the corner. The
// panel never opens, nothing quits. The menu is put back whenever a tap opened a level grid.
TEST_F(ParentalGateTest, AToddlersTapsSwipesMashingAndPalmsNeverPass)
{
    struct Run
    {
        const char* name;
        double rate;
        bool cornerOnly;
        double seconds;
    };
    const Run runs[] = {{"aimed, 20/s", 20, false, 40},
                        {"aimed, 200/s", 200, false, 40},
                        {"corner, 20/s", 20, true, 60},
                        {"corner, 200/s", 200, true, 60},
                        {"corner, 2000/s", 2000, true, 30}};
    const Engine::Rect zone{0, 0, 150, 180}; // the corner in screen pixels at 1920 x 1080
    int holdingFrames = 0;
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.name);
        Monkey::TargetSource targets;
        targets.clickTarget = [&](Engine::RandomGenerator& rng) -> std::optional<Vec2> {
            return Vec2{rng.Range(zone.x, zone.width), rng.Range(zone.y, zone.height)};
        };
        targets.button = targets.clickTarget;
        targets.dragTarget = [&](Engine::RandomGenerator& rng) -> std::optional<std::vector<Vec2>>
        {
            const auto [from, to] =
                std::make_pair(Vec2{rng.Range(0.0f, zone.width), rng.Range(0.0f, zone.height)},
                               Vec2{rng.Range(0.0f, zone.width), rng.Range(0.0f, zone.height)});
            return std::vector<Vec2>{from, to};
        };
        Monkey::StreamOptions options;
        options.eventsPerSecond = run.rate;
        options.bias = 0.8;
        options.buttonChance = 0.2;
        options.burstChance = 0.25;
        options.stuckChance = 0.05;
        Monkey::PointerStream hands(20260101 + static_cast<uint64_t>(run.rate), options, targets,
                                    run.cornerOnly ? zone.Size() : Vec2{1920, 1080});
        const int frames = static_cast<int>(run.seconds * 60);
        for (int f = 0; f < frames; ++f)
        {
            hands.Frame(*world);
            Step();
            ASSERT_FALSE(gate->PanelOpen()) << "at frame " << f;
            if (const auto* b = Named("ParentsBtn"))
                holdingFrames += b->GetComponent<Core::KidParentsButton>()->Hold().GetState() ==
                                 KidGateHold::State::Holding;
            if (!app->MenuView()->GetNode()->ActiveInHierarchy())
            {
                hands.LiftEverything(*world);
                Step();
                app->ShowMainMenu(false);
                Step();
            }
        }
        hands.LiftEverything(*world);
        StepSeconds(0.5);
    }
    EXPECT_EQ(window.quits, 0);
    EXPECT_TRUE(window.fullscreenCalls.empty());
    // The stream did reach the gesture's middle state: two fingers landing together.
    EXPECT_GT(holdingFrames, 0);
}
} // namespace KidGameTavlo::Tests
