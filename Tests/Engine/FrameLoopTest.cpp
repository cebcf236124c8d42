// The frame loop's decisions on the manual clock, with the real shell: the still menu
// sleeps (no frame drawn, no wake at all until input), a routine's wait wakes it at the
// deadline, an animating celebration keeps it stepping at the display rate, and a tap wakes
// it at once. The host stands in for the window: its waits move the manual clock, and
// scheduled input arrives at its time.
#include "Engine/Scene/FrameLoop.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/Behaviour.h"
#include "Tests/Core/ChromeTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace KidGameTavlo::Tests
{
using Engine::FrameLoop;
using Engine::PointerInput;
using Engine::PointerPhase;

namespace
{
// A window on the manual clock.
class ClockHost final : public Engine::IFrameHost
{
public:
    explicit ClockHost(Engine::ManualClock& clock) : _clock(clock) {}

    bool WaitForEvent(double seconds) override
    {
        const double end = _clock.Now() + seconds;
        if (std::exchange(woken, false)) return true;
        if (!std::isfinite(end) && _inputs.empty())
        {
            // Asleep for good: an hour passes, and the test sees it.
            ++foreverWaits;
            _clock.Advance(3600);
            return false;
        }
        for (const Scheduled& s : _inputs)
            if (s.at <= end && s.at > _clock.Now() - 1e-12)
            {
                _clock.Set(std::max(_clock.Now(), s.at));
                return true;
            }
        _clock.Set(end);
        return false;
    }
    void Sleep(double seconds) override
    {
        sleeps.push_back(seconds);
        _clock.Advance(seconds);
    }
    bool PumpEvents(Engine::World& world) override
    {
        while (!_inputs.empty() && _inputs.front().at <= _clock.Now() + 1e-12)
        {
            world.Events().Inject(_inputs.front().input);
            _inputs.erase(_inputs.begin());
        }
        return true;
    }
    bool TakeRedraw() override { return std::exchange(redraw, false); }
    void Present() override { ++presents; }
    void Wake() override { woken = true; }

    // Input that arrives at `at` (world clock seconds, as ClockNow reads it).
    void Schedule(double at, PointerInput input)
    {
        _inputs.push_back({at, input});
        std::stable_sort(_inputs.begin(), _inputs.end(),
                         [](const Scheduled& a, const Scheduled& b) { return a.at < b.at; });
    }

    std::vector<double> sleeps;
    int foreverWaits = 0; // waits with nothing due (no deadline) and no input to come
    int presents = 0;
    bool redraw = false;
    bool woken = false;

private:
    struct Scheduled
    {
        double at;
        PointerInput input;
    };
    Engine::ManualClock& _clock;
    std::vector<Scheduled> _inputs;
};

// Starts waiting half a second; notes when it resumed and the delta time of that frame.
class HalfSecondWait final : public Engine::Behaviour
{
public:
    void Start() override
    {
        startedAt = Engine::Time::RealtimeSinceStartup();
        StartRoutine(Wait(this));
    }
    static Engine::Routine Wait(HalfSecondWait* self)
    {
        co_await Engine::WaitSeconds{0.5f};
        self->resumedAt = Engine::Time::RealtimeSinceStartup();
        self->resumedDelta = Engine::Time::DeltaTime();
    }
    double startedAt = -1;
    double resumedAt = -1;
    float resumedDelta = -1;
};
} // namespace

class FrameLoopTest : public ScreensTest
{
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Boot();
        host = std::make_unique<ClockHost>(rt->Clock());
        loop = std::make_unique<FrameLoop>(rt->GetWorld(), rt->Renderer(), *host);
    }
    void TearDown() override
    {
        loop.reset();
        ScreensTest::TearDown();
    }
    double Now() const { return rt->GetWorld().ClockNow(); }
    // Runs loop frames until the clock reaches `seconds` from now; the frames run.
    int RunFor(double seconds)
    {
        const double end = Now() + seconds;
        int frames = 0;
        while (Now() < end && frames < 100000)
        {
            loop->RunFrame();
            ++frames;
        }
        return frames;
    }
    std::unique_ptr<ClockHost> host;
    std::unique_ptr<FrameLoop> loop;
};

TEST_F(FrameLoopTest, TheStillMenuDrawsNothingAndSleepsUntilInput)
{
    RunFor(5); // the welcome and the menu's entry settle
    const int presentsBefore = host->presents;
    const int waitsBefore = host->foreverWaits;
    const int frames = RunFor(5);
    EXPECT_EQ(host->presents, presentsBefore) << "a still screen is not drawn again";
    EXPECT_LE(frames, 1) << "and nothing wakes it";
    EXPECT_GT(host->foreverWaits, waitsBefore);
    EXPECT_TRUE(loop->Idle());
    EXPECT_TRUE(std::isinf(loop->NextFrameAt()));

    // The platform lost the picture: the same picture is drawn once more, and the loop sleeps on.
    host->redraw = true;
    loop->RunFrame();
    EXPECT_EQ(host->presents, presentsBefore + 1);
    EXPECT_TRUE(loop->Idle());

    // A worker thread that posted work wakes it.
    std::thread([] { FrameLoop::RequestWake(); }).join();
    const double before = Now();
    loop->RunFrame();
    EXPECT_TRUE(loop->LastWokenByInput());
    EXPECT_NEAR(Now() - before, loop->FrameInterval(), 1e-9) << "one frame interval after the last";
}

TEST_F(FrameLoopTest, ARoutineWaitWakesTheLoopAtItsDeadlineWithAnOrdinaryFrame)
{
    RunFor(5);
    auto* waiter = Canvas()->AddComponent<HalfSecondWait>();
    host->Wake();     // as a worker that added it would
    loop->RunFrame(); // its Start
    ASSERT_GT(waiter->startedAt, 0);
    int frames = 0;
    while (waiter->resumedAt < 0 && frames < 1000)
    {
        loop->RunFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 2) << "asleep until one frame before the deadline, then the deadline's frame";
    EXPECT_NEAR(waiter->resumedAt, waiter->startedAt + 0.5, 1e-6);
    EXPECT_NEAR(waiter->resumedDelta, loop->FrameInterval(), 1e-6);
}

// What keeps time outside routines says when it is due, and the sleeping loop runs a frame
// then: a frame asked for in Update, the end of a sound (whatever waits on IsPlaying sees it).
TEST_F(FrameLoopTest, FramesAskedForAndTheEndOfASoundWakeTheLoop)
{
    RunFor(5);
    auto* source = Canvas()->AddComponent<Engine::AudioSource>();
    struct Case
    {
        const char* name;
        std::function<void()> start;
        double dueIn;
    };
    const Case cases[] = {
        {"a frame asked for",
         [&] { rt->GetWorld().RequestFrameAt(rt->GetWorld().RealtimeSinceStartup() + 0.7); }, 0.7},
        {"a sound of 0.4 s",
         [&] {
             source->PlayOneShot(
                 Engine::AudioClip::Create("beep", std::vector<float>(17640, 0.1f), 1, 44100));
         },
         0.4},
    };
    for (const Case& c : cases)
    {
        loop->RunFrame();
        ASSERT_TRUE(loop->Idle()) << c.name;
        const double at = Now();
        c.start();
        host->Wake();     // as the tap that started it would
        loop->RunFrame(); // the frame that sees the request (the sound's first Update)
        EXPECT_TRUE(loop->Idle()) << c.name << ": asleep until then";
        EXPECT_NEAR(loop->NextFrameAt(), at + c.dueIn - loop->FrameInterval(), 0.06) << c.name;
        int frames = 0;
        while (Now() < at + c.dueIn && frames < 100)
        {
            loop->RunFrame();
            ++frames;
        }
        EXPECT_LE(frames, 4) << c.name << ": the due frames, no more";
        RunFor(c.dueIn + 0.3);
        EXPECT_FALSE(source->IsPlaying()) << c.name;
        EXPECT_TRUE(std::isinf(loop->NextFrameAt())) << c.name << ": and then asleep for good";
    }
}

TEST_F(FrameLoopTest, AnAnimatingCelebrationKeepsTheDisplayRate)
{
    Core::KidGameChrome* chrome = BuildChrome(5);
    chrome->SetLevelHeader(0, {"Chạm", "Tap"}, "game_99", false);
    RunFor(2);
    chrome->ShowLevelCompleted();
    loop->RunFrame(); // called between frames, it shows at the next (in the game, a move's frame)
    const int presentsBefore = host->presents;
    host->sleeps.clear();
    const int frames = RunFor(1);
    ASSERT_TRUE(chrome->IsCelebrationVisible());
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_NEAR(host->presents - presentsBefore, frames, 1) << "every frame of the animation is drawn";
    EXPECT_FALSE(loop->Idle());
    for (double s : host->sleeps)
        EXPECT_LE(s, loop->FrameInterval() + 1e-9) << "never slower than the display rate";
}

TEST_F(FrameLoopTest, ATapWakesTheSleepingLoopAtOnceAndNoInputRunsItFasterThanTheDisplay)
{
    RunFor(5);
    ASSERT_TRUE(loop->Idle());
    Engine::Node* card = Named("GameCard_01_ConnectDots");
    ASSERT_NE(card, nullptr);
    const Engine::Vec2 at = Engine::Testing::Runtime::ScreenPointOf(card);
    const double tapAt = Now() + 0.037; // in the middle of an idle sleep
    host->Schedule(tapAt, {-1, PointerPhase::Down, at});
    host->Schedule(tapAt, {-1, PointerPhase::Up, at});
    loop->RunFrame();
    EXPECT_NEAR(rt->GetWorld().RealtimeSinceStartup(), tapAt, 1e-9);
    EXPECT_TRUE(loop->LastWokenByInput());
    EXPECT_NEAR(Engine::Time::DeltaTime(), loop->FrameInterval(), 1e-6);
    EXPECT_TRUE(loop->LastPresented());
    EXPECT_FALSE(loop->Idle());
    RunFor(1);
    EXPECT_NE(Named("LevelSelectView"), nullptr) << "the tap opened the level grid";

    // A storm of moves (a mouse hovering over the window) wakes frames at the display rate at most.
    RunFor(5);
    ASSERT_TRUE(loop->Idle());
    const double from = Now();
    for (int i = 0; i < 100; ++i)
        host->Schedule(from + 0.001 * (i + 1), {-1, PointerPhase::Move, at});
    const int frames = RunFor(0.1);
    EXPECT_LE(frames, static_cast<int>(std::ceil(0.1 / loop->FrameInterval())) + 1);
}

// Counts the times the loop tells its renderer that the screen went still.
class IdleCounter final : public Engine::IRenderer
{
public:
    explicit IdleCounter(Engine::IRenderer& inner) : _inner(inner) {}
    void RenderFrame(Engine::World& world) override { _inner.RenderFrame(world); }
    bool RenderFrameIfChanged(Engine::World& world, bool redraw) override
    {
        return _inner.RenderFrameIfChanged(world, redraw);
    }
    bool LastFrameChanged() const override { return _inner.LastFrameChanged(); }
    void ReleaseIdleStorage() override { ++stills; }
    int stills = 0;

private:
    Engine::IRenderer& _inner;
};

TEST_F(FrameLoopTest, TheRendererHearsWhenTheScreenGoesStillAndNotWhileItSleeps)
{
    IdleCounter counter(rt->Renderer());
    loop = std::make_unique<FrameLoop>(rt->GetWorld(), counter, *host);
    RunFor(5);
    ASSERT_TRUE(loop->Idle());
    const int settled = counter.stills;
    EXPECT_GE(settled, 1);
    RunFor(5);
    EXPECT_EQ(counter.stills, settled) << "not again while it sleeps";
    Engine::Node* card = Named("GameCard_01_ConnectDots");
    ASSERT_NE(card, nullptr);
    const Engine::Vec2 at = Engine::Testing::Runtime::ScreenPointOf(card);
    // A finger resting on the card: the screen stands still under it for a moment, and what
    // a moving screen needs is kept until it has stood still for a while.
    host->Schedule(Now() + 0.01, {-1, PointerPhase::Down, at});
    loop->RunFrame(); // woken by the press
    for (int i = 0; i < 600 && !loop->Idle(); ++i)
        loop->RunFrame();
    ASSERT_TRUE(loop->Idle());
    EXPECT_EQ(counter.stills, settled) << "let go at the first pause";
    EXPECT_FALSE(std::isinf(loop->NextFrameAt())) << "one wake-up to let go of it later";
    RunFor(3);
    EXPECT_EQ(counter.stills, settled + 1) << "let go once the press has stood still";
    EXPECT_TRUE(std::isinf(loop->NextFrameAt())) << "and then asleep until input";
    host->Schedule(Now() + 0.01, {-1, PointerPhase::Up, at});
    RunFor(5);
    ASSERT_TRUE(loop->Idle());
    EXPECT_GT(counter.stills, settled + 1) << "the level grid opened and settled";
}

TEST_F(FrameLoopTest, ATapMadeDuringStartUpReachesTheFirstShownFrame)
{
    loop.reset();
    NewRuntime(1920, 1080);
    host = std::make_unique<ClockHost>(rt->Clock());
    ASSERT_TRUE(rt->GetWorld().LoadScene(Core::MainSceneName)); // built at once, as main() does
    Engine::Node* card = Named("GameCard_01_ConnectDots");
    ASSERT_NE(card, nullptr);
    const Engine::Vec2 at = Engine::Testing::Runtime::ScreenPointOf(card);
    host->Schedule(0, {-1, PointerPhase::Down, at}); // queued before the first frame
    host->Schedule(0, {-1, PointerPhase::Up, at});
    loop = std::make_unique<FrameLoop>(rt->GetWorld(), rt->Renderer(), *host);
    loop->RunFrame();
    EXPECT_TRUE(loop->LastPresented()) << "the menu shows first";
    EXPECT_EQ(Named("LevelSelectView"), nullptr);
    RunFor(1);
    EXPECT_NE(Named("LevelSelectView"), nullptr) << "then the tap opens the level grid";
}
} // namespace KidGameTavlo::Tests
