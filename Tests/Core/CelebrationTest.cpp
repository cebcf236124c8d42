// The level-complete celebration: its three endings with their timings, balloons through real
// taps, the balloon spots, the sounds of a first and a repeated win, and a restart.
#include "ChromeTestFixture.h"
#include "Core/KidRainbowTransition.h"

namespace KidGameTavlo::Tests
{
using Core::KidGameChrome;

// Runs the level-complete celebration on a test clock and checks what it shows, plays and calls at
// each stage. Tests that need a running celebration get it from Start, which leaves the start time
// in t0, and then advance rt and read the chrome's state. The next-level call arrives through the
// counters of the base fixture, except in the last test, which launches a real game and follows
// the level change in the shell.
class CelebrationTest : public ScreensTest
{
protected:
    // The header goes first because it tells the chrome which level is being won. With the
    // defaults, level 0 of five is won, so the set stays incomplete.
    KidGameChrome* Start(int levels = 5, int level = 0)
    {
        Boot();
        KidGameChrome* chrome = BuildChrome(levels);
        chrome->SetLevelHeader(level, {"Chạm", "Tap"}, "game_99", false);
        chrome->ShowLevelCompleted();
        t0 = rt->Now();
        return chrome;
    }
    // Steps until the card shows; the seconds since the celebration started, or -1.
    double StepUntilCard(KidGameChrome* chrome, double limit)
    {
        // The card is looked for before each step, so one already showing gives the current time
        // without advancing the clock. The -1 on timeout lies far outside the expected times and
        // fails the caller's check.
        while (rt->Now() - t0 < limit)
        {
            if (chrome->IsCardPhaseVisible()) return rt->Now() - t0;
            rt->Step();
        }
        return -1;
    }
    double t0 = 0;
};

TEST_F(CelebrationTest, RecordsTheWinAndShowsTwoBalloonsThenTen)
{
    KidGameChrome* chrome = Start();
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("99_Test", 0));
    EXPECT_TRUE(chrome->IsCelebrationVisible());
    EXPECT_TRUE(chrome->IsBalloonPhaseActive());
    EXPECT_EQ(chrome->GetNode()->Find("CelebrationOverlay")->SiblingIndex(),
              chrome->GetNode()->ChildCount() - 1);
    EXPECT_EQ(chrome->ActiveBalloonCount(), 2);
    EXPECT_EQ(chrome->ConfettiCountNow(), KidGameChrome::ConfettiCount);
    ASSERT_FALSE(speech->calls.empty());
    EXPECT_EQ(speech->calls.back().text, "Tuyệt vời quá bé ơi!");
    rt->StepSeconds(1.3);
    // The other balloons join during the first 1.3 s, so a count taken right at the start sees
    // two.
    EXPECT_EQ(chrome->ActiveBalloonCount(), KidGameChrome::BalloonCount);
    // The dot of the won level turned green and shows its star.
    EXPECT_TRUE(chrome->GetNode()->Find("LevelDotsBar/LvlDot_1/Star")->ActiveSelf());
}

TEST_F(CelebrationTest, PoppingEveryBalloonLingersThenCardThenNextLevel)
{
    KidGameChrome* chrome = Start();
    rt->StepSeconds(2.0); // all risen into place
    // The first balloon is popped by a real tap, the rest directly.
    Engine::Node* balloon = chrome->GetNode()->Find("CelebrationOverlay/BalloonsLayer/CelebBalloon_0");
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(rt->Tap(balloon));
    EXPECT_EQ(chrome->BalloonsPoppedCount(), 1);
    EXPECT_NE(chrome->GetNode()->FindQuiet("CelebrationOverlay/Confetti/PopRing"), nullptr);
    // PopNextBalloonForTest returns false once nothing is left to pop, which ends the loop. The
    // clock is not stepped here, so lastPop below is the time of the final pop.
    while (chrome->PopNextBalloonForTest())
    {
    }
    EXPECT_EQ(chrome->BalloonsPoppedCount(), KidGameChrome::BalloonCount);
    const double lastPop = rt->Now();
    // Moving t0 makes StepUntilCard measure from the last pop instead of from the start of the
    // celebration.
    t0 = lastPop;
    const double card = StepUntilCard(chrome, 3);
    EXPECT_NEAR(card, 1.6, 2.5 / 60);
    EXPECT_EQ(chrome->GetNode()->FindQuiet("CelebrationOverlay/Confetti/PopRing"),
              nullptr); // bursts are over
    EXPECT_FALSE(chrome->IsBalloonPhaseActive());
    // The dimmed scrim now catches every touch.
    EXPECT_TRUE(
        chrome->GetNode()->Find("CelebrationOverlay")->GetComponent<Engine::Image>()->RaycastTarget());
    // The tap reports a hit although Home is not called: the scrim over the button takes it.
    EXPECT_TRUE(rt->Tap(chrome->GetNode()->Find("TopBar/HomeBtn")));
    EXPECT_EQ(homeCalls, 0);
    while (nextLevelCalls == 0 && rt->Now() - lastPop < 5)
        rt->Step();
    EXPECT_EQ(nextLevelCalls, 1);
    // The card comes 1.6 s after the last pop and the next level 0.28 + 1.2 = 1.48 s after the
    // card, 3.08 s in all. The tolerance is four frames of 1/60 s.
    EXPECT_NEAR(rt->Now() - lastPop, 1.6 + 0.28 + 1.2, 4.0 / 60);
    EXPECT_FALSE(chrome->IsCelebrationVisible());
    EXPECT_EQ(chrome->ConfettiCountNow(), 0);
    // One more second shows that the call is not repeated.
    rt->StepSeconds(1);
    EXPECT_EQ(nextLevelCalls, 1);
}

TEST_F(CelebrationTest, SkipShowsTheCardAtOnceWithNoBalloonLeft)
{
    KidGameChrome* chrome = Start();
    rt->Step();
    Engine::Node* skip = chrome->GetNode()->Find("CelebrationOverlay/SkipBalloonsBtn");
    const int taps = CountPlays("KG_Tap");
    ASSERT_TRUE(rt->Tap(skip));
    rt->Step();
    EXPECT_TRUE(chrome->IsCardPhaseVisible());
    EXPECT_EQ(chrome->ActiveBalloonCount(), 0);
    EXPECT_EQ(chrome->GetNode()->Find("CelebrationOverlay/BalloonsLayer")->ChildCount(), 0);
    EXPECT_FALSE(skip->ActiveSelf());
    EXPECT_EQ(CountPlays("KG_Tap") - taps, 1);
    // Called directly, since the button is inactive by now and cannot be tapped.
    chrome->SkipBalloonPhase(); // a second press does nothing
    EXPECT_EQ(CountPlays("KG_Tap") - taps, 1);
    // Enough for the 1.48 s between the card and the next level.
    rt->StepSeconds(1.6);
    EXPECT_EQ(nextLevelCalls, 1);
}

TEST_F(CelebrationTest, LeftAloneTheCardShowsAfterElevenSeconds)
{
    KidGameChrome* chrome = Start();
    const double card = StepUntilCard(chrome, 13);
    EXPECT_NEAR(card, 11.0, 2.0 / 60);
    rt->StepSeconds(1.6);
    EXPECT_EQ(nextLevelCalls, 1);
}

TEST_F(CelebrationTest, AFirstFullSetPlaysTheParadeARepeatedWinDoesNot)
{
    Boot();
    KidGameChrome* chrome = BuildChrome(3);
    // Levels 0 and 1 are already won, so winning level 2 completes the set of three.
    app->Progress()->MarkLevelCompleted("99_Test", 0);
    app->Progress()->MarkLevelCompleted("99_Test", 1);
    auto plays = [](const std::string& part)
    {
        int n = 0;
        for (const auto& r : PlayLog())
            n += r.clip.find(part) != std::string::npos ? 1 : 0;
        return n;
    };
    chrome->SetLevelHeader(2, {"", ""}, "", false);
    chrome->ShowLevelCompleted();
    EXPECT_EQ(plays("Parade"), 1);
    EXPECT_EQ(plays("Finish"), 0);
    chrome->SetLevelHeader(2, {"", ""}, "", false); // every level load hides the celebration
    EXPECT_FALSE(chrome->IsCelebrationVisible());
    // Level 2 is already recorded this time, so the win completes nothing new: Finish plays and
    // the Parade count stays at 1.
    chrome->ShowLevelCompleted();
    EXPECT_EQ(plays("Parade"), 1);
    EXPECT_EQ(plays("Finish"), 1);
}

TEST_F(CelebrationTest, StartingAgainBeginsAfreshWithACleanOverlay)
{
    KidGameChrome* chrome = Start();
    rt->StepSeconds(1.5);
    chrome->PopNextBalloonForTest();
    chrome->PopNextBalloonForTest();
    chrome->ShowLevelCompleted();
    EXPECT_EQ(chrome->BalloonsPoppedCount(), 0);
    EXPECT_EQ(chrome->ActiveBalloonCount(), 2);
    EXPECT_EQ(chrome->ConfettiCountNow(), KidGameChrome::ConfettiCount);
    rt->Step();
    // Each of the two pops adds a burst of 34 images, 68 in all. Confetti left over from the first
    // start would push the count above this.
    EXPECT_EQ(chrome->GetNode()
                  ->Find("CelebrationOverlay/Confetti")
                  ->GetComponentsInChildren<Engine::Image>()
                  .size(),
              static_cast<size_t>(KidGameChrome::ConfettiCount + 2 * 34)); // + two bursts still running
}

TEST_F(CelebrationTest, NoBalloonSpotInTheSkipButtonsCorner)
{
    for (uint64_t seed = 1; seed <= 300; ++seed)
    {
        // A fixed seed per round makes a failing layout repeatable from the seed in the message.
        Engine::Random::InitState(seed);
        const auto spots = KidGameChrome::GenerateRandomBalloonSpots(10);
        ASSERT_EQ(spots.size(), 10u);
        for (size_t i = 0; i < spots.size(); ++i)
        {
            // Both conditions must hold for a spot to be in the corner: (600, 0) and (0, -150) are
            // allowed, (600, -150) is not.
            EXPECT_FALSE(spots[i].x > 540 && spots[i].y < -120) << "seed " << seed;
            EXPECT_GE(spots[i].x, -760);
            EXPECT_LE(spots[i].x, 760);
            EXPECT_GE(spots[i].y, -155);
            EXPECT_LE(spots[i].y, 190);
        }
    }
}

TEST_F(CelebrationTest, AWonLevelInTheShellMovesOnBehindTheWipe)
{
    Boot();
    const Core::KidGameDescriptor* game = app->Games().back().get();
    app->LaunchGame(game, 0);
    rt->Step();
    KidGameChrome* chrome = app->ActiveChrome();
    ASSERT_NE(chrome, nullptr);
    chrome->ShowLevelCompleted();
    rt->Step();
    // After one step two balloons are up, and popping them ends the phase without waiting for the
    // rest. The 1.6 s linger is not part of the wait below: the wipe is already running after 1.58
    // s.
    EXPECT_EQ(chrome->PopAllBalloonsForTest(), 2);
    rt->StepSeconds(0.28 + 1.2 + 0.1);
    EXPECT_TRUE(app->RainbowTransition()->IsPlaying());
    rt->StepSeconds(0.8);
    EXPECT_EQ(app->ActiveLevelIndex(), 1);
    // The chrome is fetched from the app again, because the earlier pointer may not outlive the
    // level change.
    EXPECT_EQ(app->ActiveChrome()->CurrentLevel(), 1);
    EXPECT_FALSE(app->ActiveChrome()->IsCelebrationVisible());
}
} // namespace KidGameTavlo::Tests
