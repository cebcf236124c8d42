// One frame of a 2,000-node UI tree: update (behaviours that move nodes), layout and a hit
// test. Target: under 1 ms per frame on one core.
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace KidGameTavlo::Engine;

namespace
{
// Bobs its node up and down, as the menus' idle animations do.
class Bob : public Behaviour
{
public:
    // Angle in radians. The tree seeds it with the child's index, so the bobbing nodes of one
    // panel are out of step with each other.
    float phase = 0;
    void Update() override
    {
        // A fixed step per Update, not elapsed time, so the node gets a new position each frame; a
        // full cycle takes about 63 frames.
        phase += 0.1f;
        GetRect()->SetAnchoredPosition({0, std::sin(phase) * 10});
    }
};

struct UiTree
{
    // Must stay declared above world, which is constructed from it: members initialise in
    // declaration order.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    World world{clock};
    int nodes = 0;

    // 1 canvas + 40 panels x (the panel + 49 children) = 2,001 nodes.
    UiTree(bool animated)
    {
        world.SetScreenSize(1920, 1080);
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        ++nodes;
        for (int p = 0; p < 40; ++p)
        {
            Node* panel = Node::Create("Panel", canvas);
            auto* r = panel->AddComponent<RectTransform>();
            // Anchor cells in an 8 x 5 grid: p = 13 is column 5, row 1, spanning (0.625, 0.2) to
            // (0.75, 0.4).
            r->SetAnchors({(p % 8) / 8.0f, (p / 8) / 5.0f}, {(p % 8 + 1) / 8.0f, (p / 8 + 1) / 5.0f});
            r->SetSizeDelta({-8, -8});
            panel->AddComponent<Image>();
            if (p % 2 == 0) panel->AddComponent<RectMask>();
            ++nodes;
            for (int c = 0; c < 49; ++c)
            {
                Node* child = Node::Create("Item", panel);
                auto* cr = child->AddComponent<RectTransform>();
                cr->SetAnchors({(c % 8) / 8.0f, (c / 8) / 6.0f}, {(c % 8) / 8.0f, (c / 8) / 6.0f});
                cr->SetPivot({0, 0});
                cr->SetSizeDelta({20, 20});
                if (c % 3 == 0)
                    child->AddComponent<Text>()->SetText("A");
                else
                    child->AddComponent<Image>();
                if (c == 0) child->AddComponent<Button>();
                // Children 0, 10, 20, 30 and 40 of each panel bob, 200 nodes in the whole tree.
                if (animated && c % 10 == 0) child->AddComponent<Bob>()->phase = static_cast<float>(c);
                ++nodes;
            }
        }
        // One frame runs during construction, so the tree's first-frame work stays out of the
        // timed loops.
        Frame();
    }

    void Frame()
    {
        clock->Advance(1.0 / 60.0);
        world.Step();
    }
};

void RunFrames(benchmark::State& state, bool animated)
{
    UiTree tree(animated);
    int hits = 0;
    float x = 0;
    for (auto _ : state)
    {
        tree.Frame();
        // The test point climbs by 37 to 1924 and restarts at 0, so the ray cast visits 53 places
        // along the row instead of repeating one.
        x = x > 1900 ? 0 : x + 37;
        Graphic* g = tree.world.Events().RaycastFirst({x, 540});
        hits += g ? 1 : 0;
        benchmark::DoNotOptimize(g);
    }
    state.counters["nodes"] = tree.nodes;
    // kAvgIterations divides the total by the iteration count, so this reports the share of frames
    // that hit something, from 0 to 1.
    state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

void BM_UiTree2000_StaticFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
void BM_UiTree2000_AnimatedFrame(benchmark::State& state)
{
    RunFrames(state, true);
}

// The worst case: the canvas itself changes (a resize), so every rectangle is laid out again.
void BM_UiTree2000_FullRelayout(benchmark::State& state)
{
    UiTree tree(true);
    bool big = false;
    for (auto _ : state)
    {
        // Alternates between two sizes, so from the second iteration on each frame's size differs
        // from the last. The point (960, 540) lies inside both.
        big = !big;
        tree.world.SetScreenSize(big ? 1920 : 1280, big ? 1080 : 720);
        tree.Frame();
        benchmark::DoNotOptimize(tree.world.Events().RaycastFirst({960, 540}));
    }
}
} // namespace

BENCHMARK(BM_UiTree2000_StaticFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiTree2000_AnimatedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiTree2000_FullRelayout)->Unit(benchmark::kMicrosecond);
