// The clock jumping minutes ahead between two frames (a suspend, a frozen or hidden page):
// the world takes it as one ordinary frame, so routines, timers kept in Update and the
// celebration go on where they were, and a later ordinary second is a second again.
#include "ChromeTestFixture.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Scene/Routine.h"
#include "Tests/Support/LogCapture.h"

namespace KidGameTavlo::Tests
{
namespace
{
// A routine that waits two seconds and a timer summed from the frames' delta times.
class Waiter final : public Engine::Behaviour
{
public:
    void Start() override { StartRoutine(WaitTwo()); }
    void Update() override { summed += Engine::Time::UnscaledDeltaTime(); }
    Engine::Routine WaitTwo()
    {
        co_await Engine::WaitSeconds{2};
        done = true;
    }
    bool done = false;
    double summed = 0;
};
} // namespace

class ClockJumpTest : public ScreensTest
{
protected:
    // The jump between two frames: ten minutes on the manual clock.
    void Jump()
    {
        rt->Clock().Advance(600);
        rt->Step();
    }
};

TEST_F(ClockJumpTest, RoutinesAndTimersMoveOnByOneFrame)
{
    Engine::World& world = rt->GetWorld();
    world.clockJumpSeconds = Engine::World::kGameClockJumpSeconds;
    Waiter* waiter = world.CreateNode("Waiter")->AddComponent<Waiter>();
    // A prompt of two seconds on the null device, which the world's time advances.
    auto* voice = world.CreateNode("Voice")->AddComponent<Engine::AudioSource>();
    voice->PlayOneShot(Engine::AudioClip::Create("Prompt", std::vector<float>(88200, 0.2f), 1, 44100));
    rt->StepSeconds(1);
    const double before = rt->Now();
    Testing::LogCapture log;
    Jump();
    EXPECT_EQ(log.Count("the clock jumped 600.0 s ahead"), 1) << log.Dump();
    EXPECT_EQ(world.ClockJumps(), 1);
    EXPECT_NEAR(rt->Now() - before, Engine::World::kJumpFrameSeconds, 1e-9);
    EXPECT_FLOAT_EQ(world.UnscaledDeltaTime(), static_cast<float>(Engine::World::kJumpFrameSeconds));
    EXPECT_FALSE(waiter->done) << "the wait does not run out in the jump";
    EXPECT_LT(waiter->summed, 1.1);
    EXPECT_TRUE(voice->IsPlaying()) << "the prompt is not mixed through the jump";
    // The wait's second second takes a second, on frames as usual; a long frame is no jump.
    rt->StepSeconds(0.9);
    EXPECT_FALSE(waiter->done);
    rt->Clock().Advance(0.5);
    rt->Step();
    EXPECT_TRUE(waiter->done);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(world.ClockJumps(), 1);
}

TEST_F(ClockJumpTest, TheCelebrationGoesOnWhereItWas)
{
    Boot();
    rt->GetWorld().clockJumpSeconds = Engine::World::kGameClockJumpSeconds;
    Core::KidGameChrome* chrome = BuildChrome(5);
    chrome->SetLevelHeader(0, {"Chạm", "Tap"}, "game_99", false);
    chrome->ShowLevelCompleted();
    rt->StepSeconds(0.5);
    const size_t spoken = speech->calls.size();
    Jump();
    EXPECT_TRUE(chrome->IsCelebrationVisible());
    EXPECT_TRUE(chrome->IsBalloonPhaseActive()) << "the balloons are not skipped";
    EXPECT_FALSE(chrome->IsCardPhaseVisible());
    EXPECT_EQ(speech->calls.size(), spoken) << "nothing spoken twice or stacked";
    // The balloons still wait for the child's taps as long as without the jump.
    rt->StepSeconds(Core::KidGameChrome::BalloonIdleSeconds - 2);
    EXPECT_TRUE(chrome->IsBalloonPhaseActive());
}
} // namespace KidGameTavlo::Tests
