// Frame routines: waits resume on the right frame; routines end when stopped, with their
// node, or when the node is deactivated.
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/World.h"
#include "Engine/Testing/Runtime.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

namespace
{
// Runs a test's own code from inside a frame by forwarding Update to onUpdate. Routines are
// started on it through the Behaviour base, so their lifetime follows this component and its node.
class Host : public Behaviour
{
public:
    std::vector<std::string> trace;
    std::function<void(Host&)> onUpdate;
    void Update() override
    {
        // An empty std::function throws when called, and a Host without a hook still gets Update
        // each frame.
        if (onUpdate) onUpdate(*this);
    }
};

// Writes the frame number once the wait is over. Callers seed the int with -1, which then means
// "not resumed yet". The routine holds a raw pointer, so the int must outlive it.
Routine WaitThenMark(Host* host, float seconds, int* resumedFrame)
{
    co_await WaitSeconds{seconds};
    *resumedFrame = Time::FrameCount();
    (void)host;
}

// Counts before it waits, so the counter reads 1 as soon as the routine starts and then grows by
// one per resumed frame. It has no end of its own: a counter that stands still shows that the
// routine was ended from outside.
Routine CountFrames(int* counter)
{
    for (;;)
    {
        ++*counter;
        co_await NextFrame{};
    }
}

Routine Child(std::vector<std::string>* trace)
{
    trace->push_back("child start");
    co_await NextFrame{};
    trace->push_back("child end");
}

Routine Parent(std::vector<std::string>* trace)
{
    trace->push_back("parent start");
    // Awaiting another Routine runs it up to its own first wait and holds this one until the child
    // finishes.
    co_await Child(trace);
    trace->push_back("parent after child");
    co_await WaitSeconds{0.1f};
    trace->push_back("parent end");
}

// Takes a Ref, which reads null once the node is destroyed, so host must not be dereferenced after
// the Destroy call.
Routine DestroyOwnNode(Ref<Host> host, bool* reachedAfter)
{
    co_await NextFrame{};
    World::Destroy(host->GetNode());
    *reachedAfter = true; // still running: the frame stays valid until the end of the frame
    co_await NextFrame{};
    ADD_FAILURE() << "resumed after its node was destroyed";
}

// logs is declared before rt, so it is built first and destroyed last, and covers what the runtime
// logs while starting up and shutting down.
class RoutineTest : public ::testing::Test
{
protected:
    LogCapture logs;
    KidGameTavlo::Engine::Testing::Runtime rt;
    Host* MakeHost(const char* name = "Host") { return Node::Create(name)->AddComponent<Host>(); }
};
} // namespace

TEST_F(RoutineTest, WaitSecondsResumesOnTheRightFrameAt60Fps)
{
    struct Case
    {
        float seconds;
        int framesLater;
    };
    // At 60 frames per second 0.5 s is 30 frames. 0.51 s is 30.6 frames and rounds up to 31, while
    // a wait of 0 still costs one frame. Most of the other cases land exactly on a frame boundary,
    // where a small rounding error would show as one frame too many or too few.
    const Case cases[] = {{0.5f, 30}, {1.0f, 60},  {0.25f, 15}, {1.0f / 60.0f, 1},
                          {0.0f, 1},  {0.51f, 31}, {2.0f, 120}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        Host* host = MakeHost();
        rt.Step();
        int startFrame = Time::FrameCount();
        int resumed = -1;
        host->StartRoutine(WaitThenMark(host, c.seconds, &resumed));
        // Stops one frame short to prove that the wait does not end early. For the one-frame cases
        // this is Step(0), which must run no frame.
        rt.Step(c.framesLater - 1);
        EXPECT_EQ(resumed, -1);
        rt.Step();
        EXPECT_EQ(resumed, startFrame + c.framesLater);
        World::Destroy(host->GetNode());
    }
}

TEST_F(RoutineTest, StartedInUpdateNextFrameIsTheFollowingFrame)
{
    Host* host = MakeHost();
    int counter = 0;
    host->onUpdate = [&](Host& h)
    {
        // CountFrames never finishes, so the count stays at 1 after the first Update and the
        // routine is started once.
        if (h.RunningRoutineCount() == 0) h.StartRoutine(CountFrames(&counter));
    };
    rt.Step();
    EXPECT_EQ(counter, 1); // ran to its first wait at once
    rt.Step();
    EXPECT_EQ(counter, 2);
    rt.Step(3);
    EXPECT_EQ(counter, 5);
}

TEST_F(RoutineTest, StopMidWait)
{
    Host* host = MakeHost();
    rt.Step();
    int resumed = -1;
    RoutineHandle h = host->StartRoutine(WaitThenMark(host, 0.5f, &resumed));
    EXPECT_TRUE(host->IsRoutineRunning(h));
    rt.Step(10);
    host->StopRoutine(h);
    EXPECT_FALSE(host->IsRoutineRunning(h));
    // 10 + 40 frames goes well past frame 30, where the 0.5 s wait would have ended.
    rt.Step(40);
    EXPECT_EQ(resumed, -1);
    host->StopRoutine(h);               // again: no-op
    host->StopRoutine(RoutineHandle{}); // none: no-op
}

TEST_F(RoutineTest, RoutinesEndWithTheirNodeOrOnDeactivation)
{
    struct Case
    {
        const char* name;
        std::function<void(Host*)> end;
        // True where the host outlives the action and can be switched on again. In the other cases
        // the host pointer is dead after the next Step and must not be used.
        bool reactivate;
    };
    const Case cases[] = {
        {"node destroyed", [](Host* h) { World::Destroy(h->GetNode()); }, false},
        {"behaviour destroyed", [](Host* h) { World::Destroy(h); }, false},
        {"parent destroyed", [](Host* h) { World::Destroy(h->GetNode()->Parent()); }, false},
        {"node deactivated", [](Host* h) { h->GetNode()->SetActive(false); }, true},
        {"parent deactivated", [](Host* h) { h->GetNode()->Parent()->SetActive(false); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node* parent = Node::Create("Parent");
        Host* host = Node::Create("Host", parent)->AddComponent<Host>();
        // The "parent destroyed" case frees the parent during the loop. The Ref then gives null
        // for the cleanup at the end, where the raw pointer would dangle.
        Ref<Node> parentRef = parent;
        int counter = 0;
        host->StartRoutine(CountFrames(&counter));
        rt.Step(3);
        // One count at the start plus three resumed frames.
        EXPECT_EQ(counter, 4);
        c.end(host);
        rt.Step(3);
        EXPECT_EQ(counter, 4);
        if (c.reactivate)
        {
            EXPECT_EQ(host->RunningRoutineCount(), 0);
            // Either node may be the one that was switched off, so both are switched on.
            host->GetNode()->SetActive(true);
            parent->SetActive(true);
            rt.Step(3);
            EXPECT_EQ(counter, 4); // not resumed on reactivation
        }
        World::Destroy(parentRef.Get());
        rt.Step();
    }
}

TEST_F(RoutineTest, NestedRoutineResumesItsParentWhenItEnds)
{
    Host* host = MakeHost();
    rt.Step();
    std::vector<std::string> trace;
    host->StartRoutine(Parent(&trace));
    // StartRoutine ran the parent into the child and the child to its first wait, before any
    // frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start"}));
    rt.Step();
    EXPECT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[2], "child end");
    EXPECT_EQ(trace[3], "parent after child");
    // 0.1 s is 6 frames: nothing may happen in the first five, and the sixth ends the routine.
    rt.Step(5);
    EXPECT_EQ(trace.size(), 4u);
    rt.Step(1);
    EXPECT_EQ(trace.back(), "parent end");
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnNodeIsSafe)
{
    Host* host = MakeHost();
    bool reached = false;
    host->StartRoutine(DestroyOwnNode(host, &reached));
    // The first resume destroys the node, and the later frames give a wrongly surviving routine
    // the chance to reach ADD_FAILURE.
    rt.Step(3);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(rt.GetWorld().Roots().empty());
}

TEST_F(RoutineTest, StartOnInactiveBehaviourReturnsNullAndLogs)
{
    Host* host = MakeHost();
    host->GetNode()->SetActive(false);
    int counter = 0;
    RoutineHandle h = host->StartRoutine(CountFrames(&counter));
    EXPECT_FALSE(h);
    // Zero shows that the body was not entered at all, since CountFrames counts before its first
    // wait.
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(logs.Count("[Routine]"), 1);
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame)
{
    Host* host = MakeHost();
    bool flag = false;
    int done = 0;
    // The lambda captures nothing and gets its state as parameters. Parameters are copied into the
    // coroutine frame, while captures stay in the lambda object and are lost if that object dies
    // before a resume.
    auto routine = [](bool* f, int* d) -> Routine
    {
        co_await WaitUntil{[f] { return *f; }};
        ++*d;
    };
    host->StartRoutine(routine(&flag, &done));
    rt.Step(5);
    EXPECT_EQ(done, 0);
    flag = true;
    rt.Step();
    EXPECT_EQ(done, 1);
}
