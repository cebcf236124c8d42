// The idle nudge in every game, through the real shell on the manual clock: when it comes
// (the first delay, then 15 s, then every 30 s, each one the hint button's sound and the
// game's hint), that a touch starts the count over, and when it must not come (a finger held
// down, the wipe, the won level and its celebration). Odd One Out's round change holds it;
// Shape Match keeps its own automatic hint and gets nothing added.
#include "Core/KidIdleNudge.h"
#include "Core/KidMiniGame.h"
#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"
#include "Games/10_OddOneOut/OddOneOutGame.h"
#include "Tests/Games/GameTestFixture.h"

#include <ostream>
#include <string>

namespace KidGameTavlo::Tests
{
namespace
{
struct NudgeCase
{
    const char* gameId;
    float firstDelay;
};
// Test names show the game, not the struct's bytes.
[[maybe_unused]] void PrintTo(const NudgeCase& c, std::ostream* out)
{
    *out << c.gameId;
}

// A spot no game reacts to: the bare backdrop below the level dots, left of them.
constexpr Engine::Vec2 kQuietSpot{6, 6};
} // namespace

class IdleNudgeTest : public GameTestBase, public ::testing::WithParamInterface<NudgeCase>
{
protected:
    void SetUp() override
    {
        GameTestBase::SetUp();
        UseBakedColoringPages(); // Easy Colouring wins only on its page maps
    }

    Core::KidMiniGameBase* LaunchCase()
    {
        app->LaunchGame(GetParam().gameId, 0);
        rt->Step();
        auto* game = dynamic_cast<Core::KidMiniGameBase*>(app->ActiveMiniGame());
        EXPECT_NE(game, nullptr);
        EXPECT_TRUE(!game || game->IdleNudge());
        return game;
    }

    int Nudges(Core::KidMiniGameBase* game) const { return game->IdleNudge()->TotalNudges(); }
    static int HintSounds() { return CountPlaysContaining("Hint"); }
    float First() const { return GetParam().firstDelay; }
};

TEST_P(IdleNudgeTest, ComesAfterQuietThenAt15And30AndStartsOverOnATouch)
{
    Core::KidMiniGameBase* game = LaunchCase();
    ASSERT_NE(game, nullptr);
    const int sounds = HintSounds();

    struct Step
    {
        double seconds;
        int nudges;
    };
    // After the first delay, 15 s later, then every 30 s.
    for (const Step& s :
         {Step{First() - 0.3, 0}, Step{0.5, 1}, Step{14.6, 1}, Step{0.5, 2}, Step{29.6, 2}, Step{0.5, 3}})
    {
        rt->StepSeconds(s.seconds);
        ASSERT_EQ(Nudges(game), s.nudges) << "at " << rt->Now();
    }
    // Each nudge is the hint button: its sound and the game's own hint.
    EXPECT_EQ(HintSounds(), sounds + 3);
    EXPECT_TRUE(Chrome()->IsHintVisible());

    // A touch anywhere starts the count over from the first delay.
    rt->StepSeconds(20);
    rt->Tap(kQuietSpot);
    rt->StepSeconds(First() - 0.3);
    EXPECT_EQ(Nudges(game), 3);
    rt->StepSeconds(0.5);
    EXPECT_EQ(Nudges(game), 4);
    rt->StepSeconds(14.6);
    EXPECT_EQ(Nudges(game), 4);
    rt->StepSeconds(0.5);
    EXPECT_EQ(Nudges(game), 5);
}

TEST_P(IdleNudgeTest, NeverWhileAFingerIsDownDuringTheWipeOrAfterTheWin)
{
    Core::KidMiniGameBase* game = LaunchCase();
    ASSERT_NE(game, nullptr);

    // A finger held still: nothing, however long; lifted, the count starts then.
    rt->Press(kQuietSpot);
    rt->StepSeconds(First() + 10);
    EXPECT_EQ(Nudges(game), 0);
    rt->Release(kQuietSpot);
    rt->StepSeconds(First() - 0.3);
    EXPECT_EQ(Nudges(game), 0);
    rt->StepSeconds(0.5);
    EXPECT_EQ(Nudges(game), 1);

    // The wipe holds it, and the count starts when the wipe is over.
    rt->StepSeconds(14);
    app->RainbowTransition()->PlayWipe({});
    ASSERT_TRUE(StepUntil([&] { return !app->RainbowTransition()->IsPlaying(); }, 5));
    EXPECT_EQ(Nudges(game), 1);
    rt->StepSeconds(First() - 0.3);
    EXPECT_EQ(Nudges(game), 1);
    rt->StepSeconds(0.5);
    EXPECT_EQ(Nudges(game), 2);

    // Won: nothing through the celebration and the wipe; the next level counts afresh.
    rt->StepSeconds(First() - 1);
    ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
    ASSERT_TRUE(
        StepUntil([&] { return game->LevelIndex() == 1 && !app->RainbowTransition()->IsPlaying(); }, 25));
    EXPECT_EQ(Nudges(game), 2);
    rt->StepSeconds(First() - 0.3);
    EXPECT_EQ(Nudges(game), 2);
    rt->StepSeconds(0.5);
    EXPECT_EQ(Nudges(game), 3);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, IdleNudgeTest,
                         ::testing::Values(NudgeCase{"01_ConnectDots", 7}, NudgeCase{"03_Hedgehog", 7},
                                           NudgeCase{"04_Game", 7}, NudgeCase{"05_Game", 7},
                                           NudgeCase{"06_Game", 7}, NudgeCase{"07_Game", 7},
                                           NudgeCase{"08_Game", 7}, NudgeCase{"09_Game", 7},
                                           NudgeCase{"10_Game", 7}, NudgeCase{"11_Game", 7},
                                           NudgeCase{"12_Game", 7}, NudgeCase{"13_Game", 7},
                                           NudgeCase{"14_Game", 7}, NudgeCase{"15_Game", 7}),
                         [](const ::testing::TestParamInfo<NudgeCase>& info)
                         { return "Game" + std::string(info.param.gameId).substr(0, 2); });

using IdleNudgeRulesTest = GameTestBase;

TEST_F(IdleNudgeRulesTest, TheDelaysAre7Then15ThenEvery30)
{
    using Core::KidIdleNudge;
    EXPECT_EQ(KidIdleNudge::DelayBefore(0, 7), 7);
    EXPECT_EQ(KidIdleNudge::DelayBefore(0, 12), 12);
    EXPECT_EQ(KidIdleNudge::DelayBefore(1, 12), 15);
    EXPECT_EQ(KidIdleNudge::DelayBefore(2, 12), 30);
    EXPECT_EQ(KidIdleNudge::DelayBefore(9, 12), 30);
}

TEST_F(IdleNudgeRulesTest, OddOneOutRoundChangeHoldsIt)
{
    auto* game = Launch<Games::OddOneOut::OddOneOutGame>("10_Game", 0);
    ASSERT_NE(game, nullptr);
    // The right card: the round pause (0.55 s) holds the nudge, whose count starts after it.
    Engine::Vec2 at;
    ASSERT_TRUE(
        IsTopmostAt(game->Cards()[static_cast<size_t>(game->CurrentRound().oddIndex)]->GetNode(), at));
    rt->Tap(at);
    rt->Step();
    ASSERT_TRUE(game->IsBusy());
    const double tapped = rt->Now();
    ASSERT_TRUE(StepUntil([&] { return !game->IsBusy(); }, 2));
    const double roundStarted = rt->Now();
    EXPECT_GE(roundStarted - tapped, 0.5);
    rt->StepSeconds(7 - (rt->Now() - tapped) + 0.1); // 7 s after the tap, before 7 s after the round
    EXPECT_EQ(game->IdleNudge()->TotalNudges(), 0);
    rt->StepSeconds(roundStarted + 7.2 - rt->Now());
    EXPECT_EQ(game->IdleNudge()->TotalNudges(), 1);
}

TEST_F(IdleNudgeRulesTest, ShapeMatchKeepsItsOwnHintAndGetsNoNudge)
{
    app->LaunchGame("02_ShapeMatch", 0);
    rt->Step();
    Engine::Node* node = Named(Games::ShapeMatch::ShapeMatchMiniGameAdapter::NodeName);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->GetComponentsInChildren<Core::KidIdleNudge>(true).empty());
    const int sounds = CountPlaysContaining("Hint");
    rt->StepSeconds(40);
    // Nothing through the chrome's hint button path.
    EXPECT_EQ(CountPlaysContaining("Hint"), sounds);
    EXPECT_FALSE(Chrome()->IsHintVisible());
}
} // namespace KidGameTavlo::Tests
