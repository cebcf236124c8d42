// The rainbow wipe: disc scales, the midpoint called exactly once per completed grow phase and
// never for an interrupted one, and what draws above it.
#include "ChromeTestFixture.h"
#include "Core/KidRainbowTransition.h"

namespace KidGameTavlo::Tests
{
using Core::KidRainbowTransition;

// Checks the wipe first through its static scale functions and then in a booted app, where the
// tests advance time with rt->StepSeconds. PlayWipe shows the discs and grows them, runs the
// callback once they cover the screen, then shrinks them and hides the node. Boot has to come
// first, because the wipe is taken from the app.
TEST(RainbowScales, HalfwayThroughTheGrowPhase)
{
    EXPECT_NEAR(KidRainbowTransition::GrowScale(0, 0.5f), 1 - std::pow(0.5f, 2.5f), 1e-5f); // 0.823
    // The inner disc runs behind the outer one: halfway through, ring 5 is at 0.665 while ring 0
    // has reached 0.823.
    EXPECT_NEAR(KidRainbowTransition::GrowScale(5, 0.5f), 0.665f, 0.002f);
    EXPECT_FLOAT_EQ(KidRainbowTransition::GrowScale(5, 0.2f), 0); // not started yet
    for (int i = 0; i < KidRainbowTransition::RingCount; ++i)
    {
        // Growing ends at full size and shrinking starts there, so no disc jumps when the phases
        // change.
        EXPECT_FLOAT_EQ(KidRainbowTransition::GrowScale(i, 1), 1);
        EXPECT_FLOAT_EQ(KidRainbowTransition::ShrinkScale(i, 0), 1);
        EXPECT_FLOAT_EQ(KidRainbowTransition::ShrinkScale(i, 1), 0);
    }
    // The innermost disc leaves first.
    EXPECT_LT(KidRainbowTransition::ShrinkScale(5, 0.3f), KidRainbowTransition::ShrinkScale(0, 0.3f));
}

class RainbowTest : public ScreensTest
{
};

TEST_F(RainbowTest, BuildsSixRingsAndStartsHidden)
{
    Boot();
    KidRainbowTransition* wipe = app->RainbowTransition();
    ASSERT_NE(wipe, nullptr);
    EXPECT_FALSE(wipe->GetNode()->ActiveSelf());
    for (int i = 0; i < KidRainbowTransition::RingCount; ++i)
    {
        Engine::Node* ring = wipe->GetNode()->FindQuiet("RainbowRing_" + std::to_string(i));
        ASSERT_NE(ring, nullptr);
        // Each ring is 320 smaller than the one before, from 2750 for ring 0 down to 1150 for ring
        // 5.
        EXPECT_EQ(ring->GetRect()->SizeDelta().x, 2750.0f - 320.0f * i);
        EXPECT_EQ(ring->GetComponent<Engine::Image>()->GetColor(), KidRainbowTransition::RingColors[i]);
    }
}

TEST_F(RainbowTest, MidpointRunsOnceWhenCoveredAndTheWipeEndsHidden)
{
    Boot();
    KidRainbowTransition* wipe = app->RainbowTransition();
    int calls = 0;
    double calledAt = -1;
    const double t0 = rt->Now();
    Engine::Node* added = nullptr;
    wipe->PlayWipe(
        [&]
        {
            ++calls;
            calledAt = rt->Now() - t0;
            for (int i = 0; i < KidRainbowTransition::RingCount; ++i)
                EXPECT_FLOAT_EQ(wipe->Ring(i)->GetNode()->LocalScale().x, 1);
            added = Core::KidUiFactory::CreateRect("Chrome_New", Canvas())->GetNode();
        });
    EXPECT_TRUE(wipe->IsPlaying());
    EXPECT_EQ(wipe->GetNode()->SiblingIndex(), Canvas()->ChildCount() - 1);
    // The midpoint is due at about 0.34 s, so 0.3 s is still too early and the next 0.1 s passes
    // it.
    rt->StepSeconds(0.3);
    EXPECT_EQ(calls, 0);
    rt->StepSeconds(0.1);
    EXPECT_EQ(calls, 1);
    // Allows one and a half frames at 60 frames per second, 0.025 s, because the callback can only
    // run on a frame.
    EXPECT_NEAR(calledAt, 0.34, 1.5 / 60);
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->SiblingIndex(), wipe->GetNode()->SiblingIndex()); // draws above the shrinking discs
    rt->StepSeconds(0.4);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(wipe->IsPlaying());
    EXPECT_FALSE(wipe->GetNode()->ActiveSelf());
}

TEST_F(RainbowTest, RestartDuringTheGrowPhaseDropsTheFirstMidpoint)
{
    Boot();
    KidRainbowTransition* wipe = app->RainbowTransition();
    int first = 0, second = 0;
    wipe->PlayWipe([&] { ++first; });
    rt->StepSeconds(0.2);
    wipe->PlayWipe([&] { ++second; });
    // Ring 0 passes 0.8 by the middle of the grow phase, so after 0.2 s a scale below 0.5 can only
    // come from the restart.
    EXPECT_LT(wipe->Ring(0)->GetNode()->LocalScale().x, 0.5f); // restarted from almost nothing
    rt->StepSeconds(1.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(wipe->IsPlaying());
}
} // namespace KidGameTavlo::Tests
