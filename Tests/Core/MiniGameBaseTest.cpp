// The game base on a made-up game mounted on its own (no shell, no chrome): the order of its
// hooks, the index rules, the static queries and the factory.
#include "Core/KidMiniGame.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KidGameTavlo::Tests
{
namespace
{
// Mounts a tiny three-level game directly, without the shell, and checks what the shared game base
// does around it. TrialGame's hooks append short marks to one log string, so a single comparison
// proves both which hooks ran and in what order. The first test goes through mount, level changes,
// a language change and unmount; the second needs no world and asks the type itself for its level
// count, titles, thumbs and descriptor.
struct TrialLevel
{
    std::string vi, en, thumbKey;
};

// Writes each hook it gets into a log.
class TrialGame final : public Core::KidMiniGame<TrialGame, TrialLevel>
{
public:
    static constexpr const char* NodeName = "Game_99_Trial";
    static const std::vector<TrialLevel>& Levels()
    {
        static const std::vector<TrialLevel> levels{
            {"Một", "One", "pic_one"}, {"Hai", "Two", "pic_two"}, {"Ba", "Three", "pic_three"}};
        return levels;
    }
    // EnterLevel turns the raw index into a level row, so the log shows the level really entered,
    // not the number asked for.
    void LoadLevel(int levelIndex) override { log += "L" + EnterLevel(levelIndex).en + ";"; }
    void TriggerHint() override {}
    bool AutoCompleteCurrentLevelForTest() override { return true; }
    std::string log;

private:
    void Build(Engine::Node* root) override { log += root == GetNode() ? "B;" : "B(wrong root);"; }
    void ApplyTexts(Core::KidLanguage language) override
    {
        log += language == Core::KidLanguage::English ? "T:en;" : "T:vi;";
    }
    void OnUnmount() override { log += "U;"; }
};
} // namespace

TEST(MiniGameBase, HooksRunInOrderAndLevelsWrap)
{
    Engine::World world(std::make_shared<Engine::ManualClock>());
    auto* game = dynamic_cast<TrialGame*>(TrialGame::CreateGame());
    ASSERT_NE(game, nullptr);
    Engine::Node* node = game->GetNode();
    EXPECT_EQ(node->Name(), "Game_99_Trial");
    EXPECT_EQ(node->Parent(), nullptr);

    // Start index 4 with three levels wraps to 1, so level Two loads. No T mark is expected:
    // mounting does not call ApplyTexts.
    game->Mount(nullptr, nullptr, nullptr, 4);
    EXPECT_EQ(game->log, "B;LTwo;") << "build once, then the start level, wrapped";
    EXPECT_EQ(game->LevelIndex(), 1);
    EXPECT_EQ(node->GetRect()->AnchorMax(), (Engine::Vec2{1, 1})) << "stretched even without a chrome";

    // -1 wraps back to the last level, index 2, and the replay loads that same index, hence LThree
    // twice.
    game->LoadLevel(-1);
    game->ReplayLevel();
    game->SetLanguage(Core::KidLanguage::English);
    EXPECT_EQ(game->log, "B;LTwo;LThree;LThree;T:en;");

    game->Unmount();
    EXPECT_EQ(game->log, "B;LTwo;LThree;LThree;T:en;U;");
    EXPECT_FALSE(Engine::Ref<Engine::Node>(node)) << "the node is gone at once";
}

TEST(MiniGameBase, StaticQueriesClampAndDescribeGameBindsThem)
{
    EXPECT_EQ(TrialGame::StaticLevelCount(), 3);
    // These queries clamp where LoadLevel wraps: -5 gives row 0 and 9 gives row 2, while wrapping
    // would give rows 1 and 0.
    EXPECT_EQ(TrialGame::GetStaticLevelTitle(-5).en, "One");
    EXPECT_EQ(TrialGame::GetStaticLevelTitle(9).vi, "Ba");
    EXPECT_EQ(TrialGame::GetStaticLevelThumb(1), "pic_two")
        << "the row's thumbKey unless the game says otherwise";

    const Core::KidGameDescriptor d = Core::DescribeGame<TrialGame>({.Id = "99_Trial", .Order = 99});
    EXPECT_EQ(d.Id, "99_Trial");
    EXPECT_EQ(d.LevelCount, 3);
    EXPECT_EQ(d.GetLevelThumbKey(99), "pic_three");
    EXPECT_EQ(d.GetLevelTitle(0).en, "One");
    ASSERT_TRUE(d.CreateGame);
}
} // namespace KidGameTavlo::Tests
