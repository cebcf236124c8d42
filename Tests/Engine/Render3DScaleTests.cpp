// The 3D view's resolution scale: the controller fed frame costs from a cost model (a fixed
// part plus a part that follows the pixels), and the pass that feeds it only timed frames.
#include "Engine/Render/Render3DScale.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene3DPass.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Scene3D/Primitives.h"
#include "Engine/Testing/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace KidGameTavlo::Engine;

namespace
{
constexpr double kFrame = 1.0 / 60;

struct ScaleRun
{
    int changes = 0;     // over the whole run
    int lateChanges = 0; // after the first ten seconds
    float minScale = 1, maxScale = 0, finalScale = 0;
};

// Feeds `seconds` of frames whose cost the model gives for the scale in force.
ScaleRun Feed(ResolutionScaleController& c, double seconds, const std::function<double(float, int)>& cost)
{
    ScaleRun run;
    double now = 0;
    int frame = 0;
    int changesAtTen = -1;
    while (now < seconds)
    {
        double ms = cost(c.Scale(), frame++);
        float s = c.Feed(ms, now);
        now += std::max(ms, kFrame);
        run.minScale = std::min(run.minScale, s);
        run.maxScale = std::max(run.maxScale, s);
        if (changesAtTen < 0 && now >= 10) changesAtTen = c.Changes();
    }
    run.changes = c.Changes();
    run.lateChanges = changesAtTen < 0 ? 0 : run.changes - changesAtTen;
    run.finalScale = c.Scale();
    return run;
}

double Pixels(double fixed, double atFull, float s)
{
    return fixed + atFull * s * s;
}
} // namespace

// A cost that follows the pixels settles on a scale that fits a 60 fps frame, and stays
// there: the light scene at full scale, the heavy one as high as fits, the hopeless one at the
// floor.
TEST(ResolutionScale, SettlesWhereTheFrameFitsAndStaysThere)
{
    struct Case
    {
        const char* what;
        double fixed, atFull;
        float lowest, highest; // where it may settle
    };
    const Case cases[] = {
        {"light", 0.004, 0.006, 1.0f, 1.0f},
        {"heavy", 0.004, 0.020, 0.6f, 0.8f},
        {"two-thread ride", 0.003, 0.040, 0.6f, 0.6f},
        {"hopeless", 0.020, 0.040, 0.6f, 0.6f},
    };
    for (const Case& k : cases)
    {
        ResolutionScaleController c;
        ScaleRun run = Feed(c, 60, [&](float s, int) { return Pixels(k.fixed, k.atFull, s); });
        EXPECT_GE(run.finalScale, k.lowest - 1e-4f) << k.what;
        EXPECT_LE(run.finalScale, k.highest + 1e-4f) << k.what;
        EXPECT_EQ(run.lateChanges, 0) << k.what << ": the scale pumps";
        EXPECT_GE(run.minScale, ResolutionScaleController::kMin) << k.what;
        EXPECT_LE(run.maxScale, ResolutionScaleController::kMax) << k.what;
        if (k.highest > k.lowest)
        {
            EXPECT_LE(Pixels(k.fixed, k.atFull, run.finalScale), ResolutionScaleController::kLowerAbove)
                << k.what;
        }
    }
}

// Noise around the thresholds (a loaded machine: one frame in five twice as slow) moves the
// scale a few times at the start and then no more; a cost that falls (the busy moment ends)
// brings the full scale back.
TEST(ResolutionScale, NoisyFramesDoNotPumpAndAFallingCostRaisesAgain)
{
    ResolutionScaleController c;
    ScaleRun noisy = Feed(
        c, 120, [](float s, int frame) { return Pixels(0.004, 0.011, s) * (frame % 5 == 0 ? 2.0 : 1.0); });
    EXPECT_LE(noisy.changes, 4);
    EXPECT_EQ(noisy.lateChanges, 0);

    ResolutionScaleController d;
    Feed(d, 10, [](float s, int) { return Pixels(0.004, 0.030, s); });
    EXPECT_FLOAT_EQ(d.Scale(), 0.6f);
    ScaleRun calm = Feed(d, 30, [](float s, int) { return Pixels(0.002, 0.005, s); });
    EXPECT_FLOAT_EQ(calm.finalScale, 1.0f);
}

// A raise the cost model did not foresee (the cost jumps past a scale: a cache that no longer
// fits) is taken back, and the raises that follow wait longer and longer: over two minutes a
// handful of tries, not one every window.
TEST(ResolutionScale, ARaiseThatFailsIsTriedAgainLessAndLessOften)
{
    ResolutionScaleController c;
    ScaleRun run = Feed(c, 120, [](float s, int) { return s > 0.72f ? 0.024 : 0.009; });
    EXPECT_LE(run.finalScale, 0.7f + 1e-4f);
    EXPECT_LE(run.changes, 16) << "the scale pumps";
    EXPECT_GE(run.changes, 2) << "it never tried to raise";
}

TEST(ResolutionScale, CostsThatAreNoCostsAreIgnored)
{
    ResolutionScaleController c;
    for (int i = 0; i < 200; ++i)
    {
        c.Feed(std::numeric_limits<double>::quiet_NaN(), i * kFrame);
        c.Feed(-1, i * kFrame);
        c.Feed(0, i * kFrame);
        c.Feed(std::numeric_limits<double>::infinity(), i * kFrame);
    }
    EXPECT_FLOAT_EQ(c.Scale(), 1.0f);
    EXPECT_EQ(c.Changes(), 0);
}

// The pass feeds only frames the loop timed that drew the view: the tour and the tests,
// which time none, keep the full scale, and so do a 2D screen's slow frames under a camera
// with nothing in view; timed slow frames of the view lower it, and the frame says so.
TEST(ResolutionScale, TheViewFollowsTimedFramesOnly)
{
    KidGameTavlo::Engine::Testing::Runtime rt(320, 200);
    auto owned = std::make_unique<NullRenderer>();
    NullRenderer& r = *owned;
    rt.SetRenderer(std::move(owned));
    auto* scene = static_cast<Scene3DPass*>(r.FindPass(Scene3DPass::kName));
    ASSERT_NE(scene, nullptr);
    Node* camNode = Node::Create("Camera");
    camNode->AddComponent<Camera>()->SetMainTag(true);
    camNode->SetPosition({0, 2, -8});
    ScreenState& screen = rt.GetWorld().Screen();
    for (int i = 0; i < 120; ++i)
    {
        screen.lastFrameSeconds = 0.040;
        ++screen.framesTimed;
        rt.Step();
    }
    EXPECT_FLOAT_EQ(scene->Cpu().Frame().renderScale, 1.0f) << "a camera with nothing in view";
    Primitives::Create(PrimitiveType::Sphere, "Ball", nullptr);
    for (int i = 0; i < 120; ++i)
        rt.Step();
    EXPECT_FLOAT_EQ(scene->Cpu().Frame().renderScale, 1.0f) << "untimed frames";

    bool changedOnLowering = false;
    for (int i = 0; i < 120; ++i)
    {
        screen.lastFrameSeconds = 0.040;
        ++screen.framesTimed;
        const float before = scene->Cpu().Frame().renderScale;
        rt.Step();
        if (scene->Cpu().Frame().renderScale != before) changedOnLowering |= scene->Changed();
    }
    EXPECT_FLOAT_EQ(scene->Cpu().Frame().renderScale, ResolutionScaleController::kMin);
    EXPECT_TRUE(changedOnLowering) << "a new scale is a new picture";
}
