// Shape Match catalogs from outside the bake, each with a fault: the loader bounds what it
// takes (one log line for each thing it changes or leaves out), and every level it keeps lies
// wholly on the picture and can be won by dragging each piece onto its slot on screen.
#include "Core/KidGameApp.h"
#include "Core/KidProgressStore.h"
#include "Engine/Base/Random.h"
#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Games/ShapeMatchTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <string>

namespace KidGameTavlo::Tests
{
using namespace ShapeMatchTest;
using Engine::Vec2;
using Json = nlohmann::json;

namespace
{
// A piece at (x, y) on the picture with the given edge.
Json Piece(const std::string& id, Json x, Json y, Json edge = 0.3)
{
    // The position and the edge are Json values, not numbers, so that a row can also pass a
    // string, null or an infinity.
    return Json{{"pieceId", id},
                {"displayName", {{"vi", "Hình"}, {"en", "Shape"}}},
                {"pieceSprite", "a_pic"},
                {"targetNormalizedPosition", {x, y}},
                {"sizeNormalizedHeight", edge}};
}

// Takes any Json as the pieces, so a row can give a plain number where a list belongs.
Json Level(Json pieces)
{
    return Json{{"levelId", "lv"},
                {"title", {{"vi", "Màn"}, {"en", "Level"}}},
                {"instruction", {{"vi", "Kéo"}, {"en", "Drag"}}},
                {"pieces", std::move(pieces)}};
}

// Two pieces side by side that always fit.
Json GoodLevel()
{
    return Level({Piece("a", 0.25, 0.5), Piece("b", 0.75, 0.5)});
}

Json Catalog(Json levels)
{
    return Json{{"uiCircle", "ui_circle"}, {"levels", std::move(levels)}};
}

std::vector<Json> Repeat(const Json& one, int n)
{
    // The round brackets matter: with braces the vector would be a list holding the count and the
    // level as two items.
    return std::vector<Json>(static_cast<size_t>(n), one);
}

// One row of the table: a catalog as text, and what the loader must make of it.
struct Hostile
{
    const char* name;
    // Kept as text, because the loader under test starts from text and its parsing is part of the
    // test.
    std::string text;
    // Levels kept and the pieces of each.
    std::vector<size_t> pieces;
    // Log lines the loader writes about the catalog.
    int lines;
};

std::vector<Hostile> HostileCatalogs()
{
    // dump() writes a number that is not finite as null, so the infinities below reach the loader
    // as null.
    const double inf = std::numeric_limits<double>::infinity();
    // 100,000 pieces on one spot, written out as text (quicker than building them as JSON).
    std::string many = R"({"levels": [{"pieces": [)";
    // The ids all differ and no piece has a position, so they share one default spot and only one
    // can stay. Six log lines for 100,000 pieces show that the log does not grow with the catalog.
    for (int i = 0; i < 100000; ++i)
        many += (i ? ",{" : "{") + std::string(R"("pieceId": "p)") + std::to_string(i) + R"("})";
    many += "]}]}";
    Json sixFit = Json::array();
    // Six centres in one row, from x = 0.12 to 0.87 in steps of 0.15, so that none gets in
    // another's way.
    for (int i = 0; i < 6; ++i)
        sixFit.push_back(Piece("p" + std::to_string(i), 0.12 + 0.15 * i, 0.5, 0.2));
    // The other 9,994 pieces come after the six and share one spot below the row. They must be
    // left out with a single log line between them.
    for (int i = 6; i < 10000; ++i)
        sixFit.push_back(Piece("p" + std::to_string(i), 0.5, 0.9, 0.2));
    const std::string longTitle(100000, 'a');
    Json titled = GoodLevel();
    // The English title is 159 single-byte letters and then two of several bytes each, so the
    // length limit falls inside the first of those.
    titled["title"] = {{"vi", longTitle}, {"en", std::string(159, 'o') + "ộộ"}};
    return {
        {"eight levels", Catalog(Repeat(GoodLevel(), 8)).dump(), {2, 2, 2, 2, 2, 2}, 1},
        {"a hundred levels", Catalog(Repeat(GoodLevel(), 100)).dump(), {2, 2, 2, 2, 2, 2}, 1},
        {"100,000 pieces on one spot", many, {1}, 6},
        {"10,000 pieces, six that fit", Catalog({Level(sixFit)}).dump(), {6}, 1},
        {"a level with no pieces", Catalog({Level(Json::array()), GoodLevel()}).dump(), {2}, 1},
        {"a level of pieces that are not objects",
         Catalog({Level({1, "a", nullptr}), GoodLevel()}).dump(),
         {2},
         4},
        {"no ids and one id twice",
         Catalog({Level({Piece("", 0.2, 0.5), Piece("a", 0.5, 0.5), Piece("a", 0.8, 0.5)})}).dump(),
         {1},
         2},
        {"sizes infinite, negative and huge",
         Catalog({Level({Piece("a", 0.2, 0.5, inf), Piece("b", 0.5, 0.5, -3), Piece("c", 0.8, 0.5, 1e40)})})
             .dump(),
         {3},
         3},
        {"positions infinite, negative and far off",
         Catalog({Level({Piece("a", -inf, 0.5), Piece("b", 0.5, -7), Piece("c", 1e9, 1e9)})}).dump(),
         {3},
         3},
        {"positions not numbers", Catalog({Level({Piece("a", "x", nullptr)})}).dump(), {1}, 1},
        {"snap radius and colours out of range",
         [&]
         {
             Json level = Level({Piece("a", 0.5, 0.5)});
             level["pieces"][0]["snapRadiusMultiplier"] = 1e6;
             // Three of the four channels are out of range, yet the row expects one line for the
             // colour as a whole and one for the snap radius.
             level["boardFrameColor"] = {2, -1, inf, 0.5};
             return Catalog({level}).dump();
         }(),
         {1},
         2},
        {"titles too long", Catalog({titled}).dump(), {2}, 2},
        {"levels that are not objects", Catalog({7, GoodLevel(), "x"}).dump(), {2}, 2},
        {"every level unplayable", Catalog({Level({Piece("", 0.5, 0.5)}), Level(7)}).dump(), {}, 3},
    };
}
} // namespace

// Sets up the shell but no runtime: the test makes a new one for each catalog that has levels to
// play.
class ShapeMatchHostileCatalog : public Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(GameTest::MakeResources(false));
        // A fixed seed makes the engine's random choices the same on every run.
        Engine::Random::InitState(7);
    }
    void TearDown() override { TearDownShell(); }
};

TEST(ShapeMatchCatalogBounds, TheGameHoldsAsManyLevelsAsTheHubsTable)
{
    // The hub's table and the loader's limit are set in two places; changing one without the other
    // fails here.
    EXPECT_EQ(Games::ShapeMatch::ShapeMatchMiniGameAdapter::Levels().size(),
              static_cast<size_t>(ShapeMatchLevelCatalog::MaxLevels));
}

TEST_F(ShapeMatchHostileCatalog, IsBoundedAndEveryLevelKeptCanBeWon)
{
    for (const Hostile& row : HostileCatalogs())
    {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so lines from the catalog before are not counted again.
        Testing::LogCapture log;
        // Every sprite name resolves to the same sprite, so no piece is left out for want of a
        // picture and the line counts depend on the catalog alone.
        const auto catalog =
            ShapeMatchLevelCatalog::FromJson(row.text, [](std::string_view) { return ShapeMatchSprite(); });
        ASSERT_NE(catalog, nullptr);
        EXPECT_EQ(log.Count("[ShapeMatch] ShapeMatchLevelCatalog: "), row.lines) << log.Dump();
        // Must stop on a mismatch, because the loop below reads row.pieces by the catalog's index.
        ASSERT_EQ(catalog->levels.size(), row.pieces.size());
        for (size_t n = 0; n < catalog->levels.size(); ++n)
        {
            const ShapeMatchLevelAsset& level = catalog->levels[n];
            EXPECT_EQ(level.pieces.size(), row.pieces[n]) << "level " << n + 1;
            EXPECT_LE(level.title.vi.size(), ShapeMatchLevelCatalog::MaxTextBytes);
            EXPECT_LE(level.title.en.size(), ShapeMatchLevelCatalog::MaxTextBytes);
            // A cut never splits a letter: "ộ" straddles the limit and goes whole.
            if (level.title.en.size() > 100)
            {
                EXPECT_EQ(level.title.en, std::string(159, 'o'));
            }
            // Written as a range check that must be true, so a channel that is not a number fails
            // as well.
            for (const float c : {level.boardFrameColor.r, level.boardFrameColor.g, level.boardFrameColor.b,
                                  level.boardFrameColor.a})
                EXPECT_TRUE(c >= 0 && c <= 1) << c;
            std::set<std::string> ids;
            for (const ShapeMatchPieceData& p : level.pieces)
            {
                // insert reports false for an id already in the set. Ids must be unique within a
                // level, since pieces and slots are looked up by them below.
                EXPECT_TRUE(ids.insert(p.pieceId).second) << p.pieceId;
                const float edge = p.sizeNormalizedHeight;
                EXPECT_TRUE(edge >= ShapeMatchPieceData::MinSize && edge <= ShapeMatchPieceData::MaxSize)
                    << edge;
                EXPECT_TRUE(p.snapRadiusMultiplier >= ShapeMatchPieceData::MinSnapMultiplier &&
                            p.snapRadiusMultiplier <= ShapeMatchPieceData::MaxSnapMultiplier);
                // The edge is a share of the picture's height, so its half is divided by the
                // aspect to give a share of the width. With an aspect of 1.6, for example, an edge
                // of 0.3 gives halfH 0.15 and halfW about 0.094, and x may run from 0.094 to
                // 0.906.
                const float halfW = edge / 2 / ShapeMatchLevelCatalog::PictureAspect, halfH = edge / 2;
                const Vec2 at = p.targetNormalizedPosition;
                EXPECT_TRUE(at.x >= halfW && at.x <= 1 - halfW && at.y >= halfH && at.y <= 1 - halfH)
                    << p.pieceId << " at " << at.x << ", " << at.y;
            }
        }
        // A catalog with every level left out is a valid result but has nothing to play.
        if (catalog->levels.empty()) continue;

        // Played on screen: each level shows its pieces, every one dropped onto its slot
        // completes it, and the level bar counts the kept levels.
        NewRuntime(1920, 1080);
        std::vector<int> completed;
        auto options = std::make_shared<ShapeMatchLaunchOptions>();
        // Records each completed level in order; the vector is declared outside the callback and
        // outlives the play below.
        options->OnLevelCompleted = [&](int level, int) { completed.push_back(level); };
        Engine::Node* root = Engine::Node::Create(ShapeMatchEntry::RootNodeName);
        ShapeMatchController* controller = root->AddComponent<ShapeMatchController>();
        ShapeMatchEntry::RegisterInstance(controller);
        // Comes before Initialize, so that the controller starts on this catalog.
        controller->SetCatalogOverride(catalog);
        controller->Initialize(options);
        rt->Step();
        EXPECT_EQ(controller->LevelDots().size(), catalog->levels.size());
        for (int n = 0; n < static_cast<int>(catalog->levels.size()); ++n)
        {
            controller->LoadLevel(n);
            rt->Step();
            // Each kept piece needs a slot of its own before the drags begin, as every drag looks
            // its slot up by id.
            ASSERT_EQ(controller->ActiveSlots().size(),
                      catalog->levels[static_cast<size_t>(n)].pieces.size());
            for (const ShapeMatchPieceData& p : catalog->levels[static_cast<size_t>(n)].pieces)
                DragPieceTo(*rt, PieceById(controller, p.pieceId),
                            ScreenNearSlot(controller, controller->FindSlotById(p.pieceId)));
            EXPECT_EQ(controller->RemainingPieceCount(), 0) << "level " << n + 1;
            // One entry more per level shows that a level completes exactly once, on its last
            // piece.
            ASSERT_EQ(completed.size(), static_cast<size_t>(n + 1));
            EXPECT_EQ(completed.back(), n);
        }
        // The controller belongs to the root node, so the pointer is cleared before the root is
        // destroyed.
        controller = nullptr;
        Engine::World::Destroy(root);
        // Runs a frame after the root is destroyed, before the next row makes its own runtime.
        rt->Step();
    }
}

// A catalog of two levels in the hub's table of six: hub level 4 plays the catalog's level 2,
// and winning it wins every hub level that plays it (2, 4 and 6), so each of the six can be won.
class ShapeMatchShortCatalog : public GameTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(GameTest::MakeResources(false));
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the shell boots. Booting first would leave the game without this catalog.
        std::ofstream(resourceDir / "ShapeMatchLevelCatalog.json")
            << Catalog({GoodLevel(), GoodLevel()}).dump();
        BootShell();
    }
};

TEST_F(ShapeMatchShortCatalog, WinningALevelWinsEveryHubLevelThatPlaysIt)
{
    // Levels count from 0 here, so 3 is the hub's fourth level.
    app->LaunchGame("02_ShapeMatch", 3);
    rt->StepSeconds(1);
    auto* adapter = dynamic_cast<Games::ShapeMatch::ShapeMatchMiniGameAdapter*>(app->ActiveMiniGame());
    ASSERT_NE(adapter, nullptr);
    ASSERT_NE(adapter->Controller(), nullptr);
    EXPECT_EQ(adapter->Controller()->TotalLevelCount(), 2);
    // Hub levels wrap round the catalog: 3 modulo 2 is 1, the second of its two levels.
    EXPECT_EQ(adapter->Controller()->CurrentLevelIndex(), 1);
    ASSERT_TRUE(adapter->AutoCompleteCurrentLevelForTest());
    // Indexes 1, 3 and 5 all lead to catalog level 1 and are won together; 0, 2 and 4 lead to
    // level 0 and must stay open.
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(app->Progress()->IsLevelCompleted("02_ShapeMatch", level), level % 2 == 1) << level;
}
} // namespace KidGameTavlo::Tests
