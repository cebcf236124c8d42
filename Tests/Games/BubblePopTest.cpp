// Bubble Pop through the real shell: the decoy pattern, decoy taps, the counter and the one
// completion per level, wrapping and clamping, the narrow sky, replay, hints, and a
// play-through of all five levels by real taps that ends with a restart on the same data.
#include "Games/15_BubblePop/BubblePopGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Tests
{
using Games::BubblePop::BubblePopGame;
using Games::BubblePop::FloatingBubble;

class BubblePopTest : public OneGameTest<BubblePopGame>
{
protected:
    BubblePopTest() : OneGameTest("15_Game") {}

    // Taps the first bubble matching want that a finger would really hit at its centre.
    bool TapBubble(BubblePopGame* game, bool wantTarget)
    {
        // Bubbles are tried in list order, so the oldest reachable match wins. The loop returns
        // right after the tap because a tap can remove bubbles from the list being walked. True
        // means a tap was sent, false that no match could be hit at this moment.
        for (const auto& bubble : game->Bubbles())
        {
            Engine::Vec2 screen;
            if (bubble->isTarget == wantTarget && bubble->rt && IsTopmostAt(bubble->rt->GetNode(), screen))
            {
                rt->Tap(screen);
                return true;
            }
        }
        return false;
    }

    // Pops target bubbles by real taps until the level is won (false when it takes too long).
    bool WinByTaps(BubblePopGame* game)
    {
        for (int frame = 0; frame < 60 * 60 && !game->IsCompleted(); ++frame)
            if (!TapBubble(game, true)) rt->Step();
        return game->IsCompleted();
    }
};

TEST_F(BubblePopTest, EveryThirdBubbleIsADecoyAndThePartyLevelHasNone)
{
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < BubblePopGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        const auto& levelRow = BubblePopGame::Levels()[static_cast<size_t>(level)];
        ASSERT_EQ(game->Bubbles().size(), 3u);
        EXPECT_EQ(game->Bubbles()[2]->rt->AnchoredPosition().y, 110.0f);
        EXPECT_EQ(game->Bubbles()[2]->isTarget, levelRow.targetKey.empty());
        // The fourth comes 0.05 s later, then one every 1.05 s; none has left the sky yet.
        rt->StepSeconds(2.2);
        ASSERT_EQ(game->Bubbles().size(), 6u);
        for (size_t s = 0; s < game->Bubbles().size(); ++s)
        {
            const FloatingBubble& b = *game->Bubbles()[s];
            const bool decoy = !levelRow.targetKey.empty() && s % 3 == 2;
            EXPECT_EQ(b.isTarget, !decoy) << "bubble " << s;
            if (decoy || levelRow.targetKey.empty())
                EXPECT_NE(std::find(levelRow.decoyKeys.begin(), levelRow.decoyKeys.end(), b.itemKey),
                          levelRow.decoyKeys.end());
            else
                EXPECT_EQ(b.itemKey, levelRow.targetKey);
            EXPECT_EQ(b.rt->GetNode()->Name(), "Bubble_" + b.itemKey);
            ASSERT_NE(b.rt->GetNode()->Find("InnerArt"), nullptr);
        }
    }
    EXPECT_EQ(BubblePopGame::GetStaticLevelThumb(4), "bubble");
}

TEST_F(BubblePopTest, TheBadgeAndEveryBubbleShowTheirPictures)
{
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < BubblePopGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        rt->StepSeconds(1.2);
        const std::string& target = BubblePopGame::Levels()[static_cast<size_t>(level)].targetKey;
        // The party level's badge shows the plain bubble.
        const Engine::Sprite* badge = SpriteOf(target.empty() ? "bubble" : target);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(game->TargetIcon()->GetSprite(), badge);
        for (const auto& b : game->Bubbles())
        {
            const auto* shell = b->rt->GetNode()->GetComponent<Engine::Image>();
            const auto* art = b->rt->GetNode()->Find("InnerArt")->GetComponent<Engine::Image>();
            EXPECT_EQ(shell->GetSprite(), SpriteOf("bubble"));
            ASSERT_NE(SpriteOf(b->itemKey), nullptr) << b->itemKey;
            EXPECT_EQ(art->GetSprite(), SpriteOf(b->itemKey));
            EXPECT_NEAR(art->GetRect()->Size().x, 0.56f * b->rt->Size().x, 1e-3f);
        }
    }
}

TEST_F(BubblePopTest, AtMostSixBubblesAndTheNextComesWhenOneIsGone)
{
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // The seventh is due at about 3.2 s but six are alive: the timer waits below zero.
    rt->StepSeconds(3.6);
    EXPECT_EQ(game->Bubbles().size(), 6u);
    EXPECT_EQ(game->SpawnSequence(), 6);
    Engine::World::Destroy(game->Bubbles().back()->rt->GetNode());
    // The overdue timer needs no further wait: the first step removes the dead record and the
    // second fills the free place.
    rt->Step();
    EXPECT_EQ(game->Bubbles().size(), 5u); // dropped this frame, before the spawn check
    rt->Step();
    EXPECT_EQ(game->Bubbles().size(), 6u);
    EXPECT_EQ(game->SpawnSequence(), 7);
}

TEST_F(BubblePopTest, ADecoyTappedTwiceStaysAtNinetyPercentAndCountsNothing)
{
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    rt->StepSeconds(1.5); // the start decoy has risen into the sky
    std::shared_ptr<FloatingBubble> decoy;
    Engine::Vec2 screen;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            for (const auto& b : game->Bubbles())
                if (!b->isTarget && IsTopmostAt(b->rt->GetNode(), screen)) decoy = b;
            return decoy != nullptr;
        },
        5));
    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(StepUntil([&] { return IsTopmostAt(decoy->rt->GetNode(), screen); }, 3));
        rt->Tap(screen);
        EXPECT_FLOAT_EQ(decoy->rt->GetNode()->LocalScale().x, BubblePopGame::DecoyScale);
    }
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 2);
    EXPECT_EQ(game->PoppedCount(), 0);
    EXPECT_EQ(game->CounterText()->GetText(), "0 / 5");
    // It keeps floating.
    const float y = decoy->rt->AnchoredPosition().y;
    rt->Step(10);
    EXPECT_GT(decoy->rt->AnchoredPosition().y, y);
}

TEST_F(BubblePopTest, TheCounterStopsAtTheTargetAndCompletionIsReportedOnce)
{
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    const int popsBefore = CountPlaysContaining("Pop");
    for (int popped = 1; popped <= 5; ++popped)
    {
        // TapBubble runs inside the predicate and StepUntil ends at its first true, so each round
        // sends one tap and the count can be checked pop by pop.
        ASSERT_TRUE(StepUntil([&] { return TapBubble(game, true); }, 10));
        EXPECT_EQ(game->PoppedCount(), popped);
        EXPECT_EQ(game->CounterText()->GetText(), std::to_string(popped) + " / 5");
    }
    EXPECT_EQ(CountPlaysContaining("Pop"), popsBefore + 5);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->Bubbles().empty());
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("15_Game", 0));

    // Nothing spawns or counts after the win; a stale record is ignored.
    rt->StepSeconds(2);
    EXPECT_TRUE(game->Bubbles().empty());
    // A hand-made target that was never in the list plays the part of a late tap. Neither it nor a
    // null pointer may raise the count or play a pop.
    auto stale = std::make_shared<FloatingBubble>();
    stale->isTarget = true;
    game->OnBubbleTapped(stale);
    game->OnBubbleTapped(nullptr);
    EXPECT_EQ(game->PoppedCount(), 5);
    EXPECT_EQ(CountPlaysContaining("Pop"), popsBefore + 5);
}

TEST_F(BubblePopTest, LevelIndicesWrapWhenPlayedAndClampWhenShown)
{
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    struct Case
    {
        int asked, loaded;
    };
    // With five levels, 5 becomes 0 and 11 becomes 1. In C++ -6 % 5 is -1, so a negative remainder
    // needs another 5 to give 4.
    for (Case c : {Case{5, 0}, Case{-1, 4}, Case{11, 1}, Case{-6, 4}})
    {
        game->LoadLevel(c.asked);
        EXPECT_EQ(game->LevelIndex(), c.loaded) << c.asked;
        EXPECT_EQ(Chrome()->CurrentLevel(), c.loaded) << c.asked;
    }
    // The static lookups clamp instead of wrapping: 99 gives the last level and -3 the first.
    EXPECT_EQ(BubblePopGame::GetStaticLevelTitle(99).en, "Party Bubbles");
    EXPECT_EQ(BubblePopGame::GetStaticLevelTitle(-3).vi, "Bong bóng Kẹo ngọt");
    EXPECT_EQ(BubblePopGame::GetStaticLevelThumb(-3), "pop_candy");
    EXPECT_EQ(BubblePopGame::GetStaticLevelThumb(99), "bubble");
    EXPECT_EQ(BubblePopGame::StaticLevelCount(), 5);
}

TEST_F(BubblePopTest, ANarrowSkyKeepsTheSwayRangeAtLeast320)
{
    // A tall, narrow screen: the canvas is about 980 units wide, the sky under 940.
    BootShell(500, 1080);
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // 940 is where the two ranges meet: 940 * 0.5 - 150 = 320. A sky 900 wide would give 300, so
    // the floor of 320 takes over below that width.
    ASSERT_LT(game->SkyRect()->Size().x, 940.0f);
    float widest = 0;
    for (int i = 0; i < 200; ++i)
    {
        game->SpawnBubble(0);
        widest = std::max(widest, std::abs(game->Bubbles().back()->baseX));
    }
    EXPECT_LE(widest, 320.0f);
    // At least one of the 200 samples has to land between the sky-based range and 320, or the
    // floor would not be proved.
    EXPECT_GT(widest, game->SkyRect()->Size().x * 0.5f - 150); // beyond the sky-based range
}

TEST_F(BubblePopTest, ReplayingAWonLevelStartsAfreshAndSpeaksAgain)
{
    BubblePopGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(game->CounterText()->GetText(), "5 / 5");
    const size_t spoken = speech->calls.size();
    game->ReplayLevel();
    EXPECT_FALSE(game->IsCompleted());
    EXPECT_EQ(game->PoppedCount(), 0);
    EXPECT_EQ(game->Bubbles().size(), 3u);
    // The sequence restarts with the level, which puts the decoy back in third place.
    EXPECT_EQ(game->SpawnSequence(), 3);
    EXPECT_EQ(game->CounterText()->GetText(), "0 / 5");
    EXPECT_FALSE(Chrome()->IsCelebrationVisible());
    EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_15");
    ASSERT_GT(speech->calls.size(), spoken);
    EXPECT_EQ(speech->calls.back().text, "Bé chạm để bóp những bong bóng có hình giống góc trái nhé!");
    // The party level has its own prompt.
    game->LoadLevel(4);
    EXPECT_EQ(Chrome()->CurrentPrompt().en, "Pop all the magic rainbow bubbles!");
}

TEST_F(BubblePopTest, TheHintPointsAtTheOldestTargetAndATapHidesIt)
{
    BubblePopGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    rt->StepSeconds(1);
    ASSERT_TRUE(TapBubble(game, false)); // even a wrong tap hides it
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // Without a target on screen there is nothing to show.
    ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
    // The hint is hidden by hand first, so a visible one afterwards could come only from
    // TriggerHint.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
}

TEST_F(BubblePopTest, BubblesLeavingTheTopOrDestroyedElsewhereAreDropped)
{
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    auto first = game->Bubbles().front();
    Engine::World::Destroy(first->rt->GetNode());
    rt->Step();
    EXPECT_EQ(std::find(game->Bubbles().begin(), game->Bubbles().end(), first), game->Bubbles().end());
    // The top limit is max(420, sky height / 2 + 120); a bubble from 110 passes it in < 6 s.
    auto top = game->Bubbles()[1];
    const float limit = std::max(420.0f, game->SkyRect()->Size().y * 0.5f + 120);
    float lastY = 0;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            if (top->rt) lastY = top->rt->AnchoredPosition().y;
            return !top->rt;
        },
        12));
    EXPECT_LE(lastY, limit);
    EXPECT_GT(lastY + top->speed / 60.0f * 1.01f, limit);
    EXPECT_EQ(std::find(game->Bubbles().begin(), game->Bubbles().end(), top), game->Bubbles().end());
}

TEST_F(BubblePopTest, TwoFingersOnTheLastTwoTargetsWinOnce)
{
    BubblePopGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int popped = 0; popped < 4; ++popped)
        ASSERT_TRUE(StepUntil([&] { return TapBubble(game, true); }, 10));
    // Two visible targets, pressed and released in the same frames by two fingers.
    std::vector<Engine::Vec2> points;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            points.clear();
            for (const auto& b : game->Bubbles())
            {
                Engine::Vec2 p;
                if (b->isTarget && IsTopmostAt(b->rt->GetNode(), p)) points.push_back(p);
            }
            return points.size() >= 2;
        },
        10));
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    auto& events = rt->GetWorld().Events();
    events.InjectDown(0, points[0]);
    events.InjectDown(1, points[1]);
    rt->Step();
    events.InjectUp(0, points[0]);
    events.InjectUp(1, points[1]);
    rt->Step();
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_EQ(game->PoppedCount(), 5);
    EXPECT_EQ(game->CounterText()->GetText(), "5 / 5");
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
}

TEST_F(BubblePopTest, LeavingMidLevelTakesEveryBubbleAlong)
{
    BubblePopGame* game = LaunchLevel(3);
    ASSERT_NE(game, nullptr);
    rt->StepSeconds(1.5);
    // The tap closes the game, so the game pointer is not used again; the checks go through app
    // and the node names.
    ASSERT_TRUE(rt->Tap(Named("HomeBtn")));
    rt->Step(2);
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    EXPECT_EQ(Named("Game_15_BubblePop"), nullptr);
    EXPECT_EQ(Named("Bubble_cs_duck"), nullptr);
    rt->StepSeconds(2); // nothing of the game runs any more
    EXPECT_EQ(Named("Bubble_cs_duck"), nullptr);
}

TEST_F(BubblePopTest, PlayThroughAllLevelsByTapsThenRestartKeepsProgress)
{
    // From the menu: the card of game 15 (second page), then level 1 in the grid.
    BubblePopGame* game = nullptr;
    // A failed ASSERT inside a helper returns only from that helper. The macro ends the test as
    // well, before game could be used as null.
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("15_Game", game));
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "15_Game", 5, [&] { return WinByTaps(game); },
        [&]
        {
            EXPECT_FALSE(game->IsCompleted());
            EXPECT_EQ(game->PoppedCount(), 0);
        }));
    ExpectEveryLevelKeptAfterRestart("15_Game", 5);
}
} // namespace KidGameTavlo::Tests
