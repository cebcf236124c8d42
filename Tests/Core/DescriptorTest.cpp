// The game catalog: the fifteen registry entries and every game's static level queries.
#include "Core/IKidMiniGame.h"
#include "Core/KidGameDescriptor.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/RectTransform.h"
#include "Games/GameCatalog.h"

#include <gtest/gtest.h>

#include <set>

namespace KidGameTavlo::Tests
{
using Core::KidLanguage;

// The rows stand in registry order and are compared by position, so moving or inserting a game
// fails here even if its own data is unchanged. Saved keys and sprite names follow the same
// numbering, which the loop checks entry by entry.
TEST(Descriptor, CatalogHoldsTheFifteenGamesInRegistryOrder)
{
    const auto catalog = Games::BuildGameCatalog();
    // An assert rather than an expectation: the loop indexes rows by catalog position and the
    // lines after it read up to catalog[14], so another size has to stop the test here.
    ASSERT_EQ(catalog.size(), 15u);
    struct Row
    {
        const char* id;
        const char* titleEn;
        const char* voiceKey;
        int levels;
        bool original;
    } rows[] = {
        {"01_ConnectDots", "Connect the Dots", "game_01", 15, false},
        {"02_ShapeMatch", "Shape Match", "game_02", 6, false},
        {"03_Hedgehog", "Hedgehog Harvest", "game_03", 5, false},
        {"04_Game", "Color Baskets", "game_04", 5, false},
        {"05_Game", "3D Toy Slide", "game_05", 7, true},
        {"06_Game", "3D Fishing Basket", "game_06", 6, true},
        {"07_Game", "Easy Coloring", "coloring_pencil", 5, true},
        {"08_Game", "Count & Feed", "game_08", 5, false},
        {"09_Game", "Size Order", "game_09", 5, false},
        {"10_Game", "Odd One Out", "game_10", 5, false},
        {"11_Game", "Pattern Train", "game_11", 5, true},
        {"12_Game", "Shadow Pairs", "game_12", 5, false},
        {"13_Game", "Dress-Up Bear", "game_13", 5, true},
        {"14_Game", "Rainbow Music", "game_14", 5, true},
        {"15_Game", "Pop Bubbles", "game_15", 5, false},
    };
    int totalLevels = 0;
    for (size_t i = 0; i < catalog.size(); ++i)
    {
        const Core::KidGameDescriptor& d = catalog[i];
        SCOPED_TRACE(d.Id);
        EXPECT_EQ(d.Id, rows[i].id);
        // Order counts from one while the index counts from zero: the entry at index 0 has order
        // 1, the one at index 14 has order 15.
        EXPECT_EQ(d.Order, static_cast<int>(i) + 1);
        EXPECT_EQ(d.Title.en, rows[i].titleEn);
        EXPECT_EQ(d.VoiceKey, rows[i].voiceKey);
        // The card key follows from the position, padded to two digits: index 4 gives "card_05"
        // and index 14 gives "card_15". The number therefore has to move along with the entry when
        // games are reordered.
        char card[32];
        std::snprintf(card, sizeof card, "card_%02d", static_cast<int>(i) + 1);
        EXPECT_EQ(d.CardSpriteKey, card);
        EXPECT_EQ(d.LevelCount, rows[i].levels);
        EXPECT_EQ(d.IsOriginalDesign, rows[i].original);
        EXPECT_EQ(d.ThemeColor.a, 1.0f);
        EXPECT_FALSE(d.Title.vi.empty());
        EXPECT_FALSE(d.Prompt.vi.empty());
        EXPECT_FALSE(d.Prompt.en.empty());
        // The three callables are tested as set before the other tests call them without a check
        // of their own.
        EXPECT_TRUE(d.GetLevelTitle && d.GetLevelThumbKey && d.CreateGame);
        totalLevels += d.LevelCount;
    }
    // 15 + 6 + 5 + 5 + 7 + 6 for the first six games and nine games of 5 make 89. A changed level
    // count needs both its row and this sum adjusted.
    EXPECT_EQ(totalLevels, 89);
    // A few texts exactly as the child sees and hears them.
    EXPECT_EQ(catalog[8].Title.vi, "Xếp lớn – nhỏ");
    EXPECT_EQ(catalog[4].Prompt.vi, "Bé chạm bạn đồ chơi để trượt xuống cầu trượt 3D nhé!");
    EXPECT_EQ(catalog[14].Prompt.en, "Pop the matching bubbles!");
    EXPECT_FLOAT_EQ(catalog[5].ThemeColor.g, 0.72f);
}

// The level queries have to accept an index outside the range and answer for the nearest level, so
// a caller may pass one without checking it first.
TEST(Descriptor, LevelTitlesAndThumbnailsClampTheirIndex)
{
    for (const Core::KidGameDescriptor& d : Games::BuildGameCatalog())
    {
        SCOPED_TRACE(d.Id);
        // With six levels the last index is 5, so -3 has to answer like 0 and 99 like 5.
        const int last = d.LevelCount - 1;
        EXPECT_EQ(d.GetLevelTitle(-3), d.GetLevelTitle(0));
        EXPECT_EQ(d.GetLevelTitle(99), d.GetLevelTitle(last));
        EXPECT_EQ(d.GetLevelThumbKey(-3), d.GetLevelThumbKey(0));
        EXPECT_EQ(d.GetLevelThumbKey(99), d.GetLevelThumbKey(last));
        std::set<std::string> titles;
        for (int i = 0; i <= last; ++i)
        {
            const Core::KidBilingual title = d.GetLevelTitle(i);
            EXPECT_FALSE(title.vi.empty());
            EXPECT_FALSE(title.en.empty());
            EXPECT_FALSE(d.GetLevelThumbKey(i).empty());
            // Only the English titles are collected, so two levels with the same Vietnamese title
            // or the same thumbnail would pass.
            titles.insert(title.en);
        }
        // The set drops duplicates, so its size reaches the level count only if no title repeats:
        // five levels with two equal titles give 4.
        EXPECT_EQ(static_cast<int>(titles.size()), d.LevelCount) << "level titles repeat";
    }
    const auto catalog = Games::BuildGameCatalog();
    // This game has seven levels, so index 9 is clamped to 6 and the expected text is the title of
    // its last level.
    EXPECT_EQ(catalog[4].GetLevelTitle(9).en, "Mega Loop & Wave Finale");
    EXPECT_EQ(catalog[1].GetLevelThumbKey(99), "garden_butterfly");
    EXPECT_EQ(catalog[0].GetLevelThumbKey(14), "cd_15_star_thumb");
    // The third level of this game answers with the same key as the game's card, so a level
    // thumbnail need not be a picture of its own.
    EXPECT_EQ(catalog[13].GetLevelThumbKey(2), "card_14");
    EXPECT_EQ(catalog[10].GetLevelThumbKey(1), "pat_bell_gold");
}
TEST(Descriptor, EachFactoryMakesAnUnmountedGameOnItsOwnNode)
{
    // CreateGame takes no world, so this one is made before the first call and outlives the nodes,
    // which are destroyed inside the loop.
    Engine::World world(std::make_shared<Engine::ManualClock>());
    const char* nodeNames[] = {"Game_01_ConnectDots",  "Game_02_ShapeMatch",   "Game_03_Hedgehog",
                               "Game_04_ColorSort",    "Game_05_ToySlide3D",   "Game_06_FishingBasket3D",
                               "Game_07_EasyColoring", "Game_08_CountAndFeed", "Game_09_SizeOrder",
                               "Game_10_OddOneOut",    "Game_11_PatternTrain", "Game_12_ShadowPairs",
                               "Game_13_DressUpBear",  "Game_14_Xylophone",    "Game_15_BubblePop"};
    const auto catalog = Games::BuildGameCatalog();
    for (size_t i = 0; i < catalog.size(); ++i)
    {
        SCOPED_TRACE(catalog[i].Id);
        Core::IKidMiniGame* a = catalog[i].CreateGame();
        Core::IKidMiniGame* b = catalog[i].CreateGame();
        ASSERT_NE(a, nullptr);
        // Both instances are alive at this point, so different addresses really mean two objects
        // and not one address used again.
        ASSERT_NE(a, b) << "a new instance every time";
        // The game interface is not itself a component, so the node is reached by a cast across to
        // the component side of the same object. The cast gives null for a game that is no
        // component, which the next assert catches.
        auto* component = dynamic_cast<Engine::Component*>(a);
        ASSERT_NE(component, nullptr);
        Engine::Node* node = component->GetNode();
        EXPECT_EQ(node->Name(), nodeNames[i]);
        EXPECT_EQ(node->Parent(), nullptr) << "top level until mounted";
        EXPECT_NE(node->GetRect(), nullptr);
        // The game has no parent that would take it down, so each instance is destroyed through
        // its node before the next pair is made.
        Engine::World::Destroy(node);
        Engine::World::Destroy(dynamic_cast<Engine::Component*>(b)->GetNode());
    }
}
} // namespace KidGameTavlo::Tests
