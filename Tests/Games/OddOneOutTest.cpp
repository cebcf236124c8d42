// Odd One Out through the real shell: card places and sizes, the pictures of every round, the
// double tap that falls into the pause, the success steps, shakes that come back to their
// place (also when tapped again mid-shake), hints, reloads and auto-complete during the pause,
// leaving mid-pause, and a play-through of all five levels by real taps (with a wrong card in
// each) that ends with a restart on the same data.
#include "Games/10_OddOneOut/OddOneOutGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace KidGameTavlo::Tests
{
using Games::OddOneOut::OddOneOutGame;

class OddOneOutTest : public OneGameTest<OddOneOutGame>
{
protected:
    OddOneOutTest() : OneGameTest("10_Game") {}

    Engine::Node* Card(OddOneOutGame* game, int i) const
    {
        return game->Cards()[static_cast<size_t>(i)]->GetNode();
    }
    static int Odd(OddOneOutGame* game) { return game->CurrentRound().oddIndex; }
    static int SomeWrongCard(OddOneOutGame* game) { return Odd(game) == 0 ? 1 : 0; }

    // A real tap on card i at its screen point; false when the finger would land elsewhere.
    bool TapCard(OddOneOutGame* game, int i)
    {
        Engine::Vec2 screen;
        if (!IsTopmostAt(Card(game, i), screen)) return false;
        rt->Tap(screen);
        return true;
    }

    static Engine::Color FillOf(Engine::Node* card)
    {
        return card->GetComponent<Engine::Image>()->GetColor();
    }

    // Wins the level the game stands at by real taps: in each round a wrong card first (refused,
    // nothing taken away), then the odd one; waits through the pause between rounds.
    bool WinByTaps(OddOneOutGame* game)
    {
        const int rounds =
            static_cast<int>(OddOneOutGame::Levels()[static_cast<size_t>(game->LevelIndex())].rounds.size());
        for (int r = 0; r < rounds; ++r)
        {
            if (game->RoundIndex() != r || game->IsBusy()) return false;
            const int wrongBefore = CountPlaysContaining("KG_Wrong");
            if (!TapCard(game, SomeWrongCard(game))) return false;
            EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
            EXPECT_EQ(game->RoundIndex(), r);
            EXPECT_FALSE(game->IsBusy());
            rt->StepSeconds(0.4); // the shake ends
            if (!TapCard(game, Odd(game))) return false;
            if (r + 1 < rounds &&
                !StepUntil([&] { return game->RoundIndex() == r + 1 && !game->IsBusy(); }, 2))
                return false;
        }
        return game->IsBusy() && Chrome()->IsCelebrationVisible();
    }
};

TEST_F(OddOneOutTest, CardsSitInARowSizedByTheirCount)
{
    struct Case
    {
        int level, round;
        std::vector<float> x;
        float side;
    };
    const std::vector<Case> cases = {
        {0, 0, {-424, 0, 424}, 360},
        {1, 1, {-561, -187, 187, 561}, 330},
        {3, 0, {-561, -187, 187, 561}, 330},
    };
    OddOneOutGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level) + " round " + std::to_string(c.round));
        game->LoadLevel(c.level);
        if (c.round == 1)
        {
            ASSERT_TRUE(TapCard(game, Odd(game)));
            rt->StepSeconds(0.7);
        }
        ASSERT_EQ(game->RoundIndex(), c.round);
        ASSERT_EQ(game->Cards().size(), c.x.size());
        ASSERT_EQ(game->CardsRow()->GetNode()->ChildCount(), static_cast<int>(c.x.size()));
        for (size_t i = 0; i < c.x.size(); ++i)
        {
            Engine::Node* card = Card(game, static_cast<int>(i));
            EXPECT_EQ(card->Name(), "Opt_" + std::to_string(i));
            EXPECT_FLOAT_EQ(card->GetRect()->AnchoredPosition().x, c.x[i]);
            EXPECT_FLOAT_EQ(card->GetRect()->AnchoredPosition().y, 0);
            EXPECT_FLOAT_EQ(card->GetRect()->Size().x, c.side);
            EXPECT_EQ(FillOf(card), Engine::Color::White());
            const auto* art = card->Find("Art")->GetComponent<Engine::Image>();
            EXPECT_NEAR(art->GetRect()->Size().x, 0.76f * c.side, 1e-3f);
            EXPECT_FALSE(art->RaycastTarget());
        }
    }
}

TEST_F(OddOneOutTest, EveryRoundShowsItsPicturesLeftToRight)
{
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    OddOneOutGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < OddOneOutGame::StaticLevelCount(); ++level)
    {
        game->LoadLevel(level);
        const auto& rounds = OddOneOutGame::Levels()[static_cast<size_t>(level)].rounds;
        ASSERT_EQ(rounds.size(), 2u);
        for (size_t r = 0; r < rounds.size(); ++r)
        {
            SCOPED_TRACE("level " + std::to_string(level) + " round " + std::to_string(r));
            ASSERT_EQ(game->RoundIndex(), static_cast<int>(r));
            ASSERT_EQ(game->Cards().size(), rounds[r].keys.size());
            for (size_t i = 0; i < rounds[r].keys.size(); ++i)
            {
                ASSERT_NE(SpriteOf(rounds[r].keys[i]), nullptr) << rounds[r].keys[i];
                EXPECT_EQ(
                    Card(game, static_cast<int>(i))->Find("Art")->GetComponent<Engine::Image>()->GetSprite(),
                    SpriteOf(rounds[r].keys[i]));
            }
            ASSERT_TRUE(TapCard(game, Odd(game)));
            rt->StepSeconds(0.7);
        }
    }
}

TEST_F(OddOneOutTest, ADoubleTapOnTheOddCardCompletesTheRoundOnce)
{
    OddOneOutGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    const int odd = Odd(game);
    ASSERT_EQ(odd, 1);
    ASSERT_TRUE(TapCard(game, odd));
    const double pickedAt = rt->Now(); // the pick came with the release, in the last frame
    EXPECT_EQ(FillOf(Card(game, odd)), OddOneOutGame::RightFill);
    EXPECT_TRUE(game->IsBusy());
    ASSERT_TRUE(TapCard(game, odd)); // falls into the pause
    ASSERT_TRUE(TapCard(game, 0));   // so does a wrong card
    EXPECT_EQ(CountPlaysContaining("KG_Ok_1"), 1);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 0);
    EXPECT_EQ(game->RoundIndex(), 0);

    // The round changes 0.55 s after the pick.
    ASSERT_TRUE(StepUntil([&] { return game->RoundIndex() == 1; }, 2));
    EXPECT_NEAR(rt->Now() - pickedAt, OddOneOutGame::RoundPauseSeconds, 1.5 / 60);
    EXPECT_FALSE(game->IsBusy());
    ASSERT_EQ(game->Cards().size(), 4u);
    EXPECT_EQ(FillOf(Card(game, 1)), Engine::Color::White());

    // The second round's right card plays step 2 and wins the level once.
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    ASSERT_TRUE(TapCard(game, Odd(game)));
    ASSERT_TRUE(TapCard(game, Odd(game)));
    EXPECT_EQ(CountPlaysContaining("KG_Ok_2"), 1);
    EXPECT_EQ(CountPlaysContaining("KG_Ok_1"), 1);
    EXPECT_TRUE(game->IsBusy());
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("10_Game", 1));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
    rt->StepSeconds(1);
    EXPECT_EQ(game->RoundIndex(), 1); // no round after the last
    // After completion there is nothing to hint.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
}

TEST_F(OddOneOutTest, AWrongCardShakesAndComesBackExactlyToItsPlace)
{
    OddOneOutGame* game = LaunchLevel(0); // odd card 2
    ASSERT_NE(game, nullptr);
    Engine::RectTransform* left = game->Cards()[0].Get();
    Engine::RectTransform* middle = game->Cards()[1].Get();
    ASSERT_TRUE(TapCard(game, 0));
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 1);
    float widest = 0;
    rt->Step(3);
    widest = std::max(widest, std::abs(left->AnchoredPosition().x - -424));
    // Another card starts shaking while the first still does; the first is tapped again mid-shake.
    ASSERT_TRUE(TapCard(game, 1));
    rt->Step(4);
    widest = std::max(widest, std::abs(left->AnchoredPosition().x - -424));
    EXPECT_NE(middle->AnchoredPosition().x, 0.0f);
    ASSERT_TRUE(TapCard(game, 0));
    for (int f = 0; f < 8; ++f)
    {
        rt->Step();
        widest = std::max(widest, std::abs(left->AnchoredPosition().x - -424));
        EXPECT_FLOAT_EQ(left->AnchoredPosition().y, 0);
    }
    EXPECT_GT(widest, 5.0f);
    EXPECT_LE(widest, 14.0f);
    rt->StepSeconds(0.3);
    EXPECT_FLOAT_EQ(left->AnchoredPosition().x, -424);
    EXPECT_FLOAT_EQ(middle->AnchoredPosition().x, 0);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 3);
    EXPECT_EQ(game->RoundIndex(), 0);
    EXPECT_FALSE(game->IsBusy());
    EXPECT_EQ(FillOf(left->GetNode()), Engine::Color::White());
}

TEST_F(OddOneOutTest, AShakeEndsInTheFrameThatStartsAfter028Seconds)
{
    OddOneOutGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    Engine::RectTransform* card = game->Cards()[1].Get();
    game->OnPick(1, card->GetNode()->GetComponent<Engine::Image>());
    // 60 fps: the 0.28 s are used up in frame 17 of the shake, the card is home in frame 18.
    bool movedLate = false;
    for (int f = 0; f < 16; ++f)
    {
        rt->Step();
        movedLate = card->AnchoredPosition().x != 0;
    }
    EXPECT_TRUE(movedLate);
    rt->Step(2);
    EXPECT_FLOAT_EQ(card->AnchoredPosition().x, 0);
}

TEST_F(OddOneOutTest, TheHintPointsAtTheOddCardExceptDuringThePause)
{
    OddOneOutGame* game = LaunchLevel(3); // odd card 3
    ASSERT_NE(game, nullptr);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    ASSERT_TRUE(TapCard(game, 0)); // a wrong tap hides it too
    EXPECT_FALSE(Chrome()->IsHintVisible());
    ASSERT_TRUE(TapCard(game, 3));
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    rt->StepSeconds(0.7);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
}

TEST_F(OddOneOutTest, ReloadingDuringThePauseOrAShakeStartsTheLevelClean)
{
    OddOneOutGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(TapCard(game, Odd(game)));
    ASSERT_TRUE(game->IsBusy());
    game->ReplayLevel();
    EXPECT_FALSE(game->IsBusy());
    rt->StepSeconds(1);
    EXPECT_EQ(game->RoundIndex(), 0); // the pending round change was dropped
    EXPECT_EQ(FillOf(Card(game, Odd(game))), Engine::Color::White());

    ASSERT_TRUE(TapCard(game, 0));
    rt->Step(3);
    game->LoadLevel(7); // wraps to 2
    EXPECT_EQ(game->LevelIndex(), 2);
    rt->StepSeconds(0.5);
    EXPECT_FLOAT_EQ(game->Cards()[0]->AnchoredPosition().x, -561);
    EXPECT_EQ(Chrome()->CurrentPrompt().en, "Tap the picture that is DIFFERENT from the others!");
    EXPECT_EQ(Chrome()->CurrentPrompt().vi, "Bé chạm vào hình KHÁC với các hình còn lại nhé!");
    EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_10");

    // Auto-complete in the pause does not step past the last round.
    ASSERT_TRUE(TapCard(game, Odd(game)));
    ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
    rt->StepSeconds(1);
    EXPECT_EQ(game->RoundIndex(), 1);
    EXPECT_TRUE(game->IsBusy());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("10_Game", 2));
}

TEST_F(OddOneOutTest, StaticQueriesClampAndThumbIsTheFirstPicture)
{
    EXPECT_EQ(OddOneOutGame::StaticLevelCount(), 5);
    EXPECT_EQ(OddOneOutGame::GetStaticLevelThumb(0), "veh_car");
    EXPECT_EQ(OddOneOutGame::GetStaticLevelThumb(99), "sh_cow");
    EXPECT_EQ(OddOneOutGame::GetStaticLevelThumb(-1), "veh_car");
    EXPECT_EQ(OddOneOutGame::GetStaticLevelTitle(3).en, "Sports Balls");
    EXPECT_EQ(OddOneOutGame::GetStaticLevelTitle(9).vi, "Nông trại & Phương tiện");
}

TEST_F(OddOneOutTest, LeavingDuringThePauseIsSafe)
{
    OddOneOutGame* game = LaunchLevel(4);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(TapCard(game, 0)); // wrong: shaking
    ASSERT_TRUE(TapCard(game, Odd(game)));
    ASSERT_TRUE(rt->Tap(Named("HomeBtn")));
    rt->StepSeconds(1);
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    EXPECT_EQ(Named("Game_10_OddOneOut"), nullptr);
    EXPECT_EQ(Named("Opt_0"), nullptr);
}

TEST_F(OddOneOutTest, PlayThroughAllLevelsByTapsThenRestartKeepsProgress)
{
    OddOneOutGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("10_Game", game));
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "10_Game", 5, [&] { return WinByTaps(game); },
        [&]
        {
            EXPECT_EQ(game->RoundIndex(), 0);
            EXPECT_FALSE(game->IsBusy());
        }));
    ExpectEveryLevelKeptAfterRestart("10_Game", 5);
}
} // namespace KidGameTavlo::Tests
