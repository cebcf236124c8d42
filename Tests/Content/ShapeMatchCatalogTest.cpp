// The Shape Match catalog as content: the baked one loads with every sprite found (a level's
// when the level is built), and the baker refuses a catalog with a fault, naming the level and
// piece.
#include "Games/02_ShapeMatch/ShapeMatchData.h"
#include "Tests/Content/ContentTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

namespace KidGameTavlo::Tests
{
namespace
{
namespace fs = std::filesystem;
using Games::ShapeMatch::ShapeMatchLevelCatalog;
using Json = nlohmann::json;

const fs::path kResources = TAVLO_TEST_RESOURCES;
// The baker is looked for beside the resource folder: parent_path() of "build/Resources" is
// "build". A trailing slash on the resource path would change that, since parent_path() then only
// strips the slash.
const fs::path kBaker = kResources.parent_path() / "tavlo_baker";
} // namespace

using ShapeMatchCatalogContent = ContentTest;

TEST_F(ShapeMatchCatalogContent, TheBakedCatalogLoadsWithEverySpriteFound)
{
    // Created before the load, so that whatever the loader logs is there to count.
    Testing::LogCapture log;
    const std::shared_ptr<ShapeMatchLevelCatalog> catalog = ShapeMatchLevelCatalog::LoadDefault();
    ASSERT_NE(catalog, nullptr);
    ASSERT_EQ(catalog->levels.size(), 6u);
    EXPECT_EQ(log.Count("ShapeMatchLevelCatalog: "), 0) << "the loader changes nothing of it: " << log.Dump();
    for (const auto& sprite :
         {catalog->uiRoundedRect, catalog->uiCircle, catalog->iconHome, catalog->iconHint,
          catalog->iconReplay, catalog->iconNext, catalog->iconLang, catalog->iconStar, catalog->iconHand,
          catalog->iconSoundOn, catalog->iconSoundOff})
        EXPECT_NE(sprite, nullptr);
    EXPECT_TRUE(catalog->uiRoundedRect->HasBorder()) << "panels are nine-sliced";
    EXPECT_EQ(catalog->coloredBalloons.size(), 6u);
    EXPECT_EQ(catalog->coloredStars3D.size(), 6u);
    for (size_t n = 0; n < catalog->levels.size(); ++n)
    {
        // A reference, not a copy: PrepareLevel fills the sprites in the catalog itself, and the
        // checks after it read them through this name.
        const auto& level = catalog->levels[n];
        SCOPED_TRACE(level.levelId);
        // A level's pictures are looked up when it is built, and only that level's.
        EXPECT_EQ(level.backgroundSprite, nullptr);
        catalog->PrepareLevel(n);
        EXPECT_NE(level.backgroundSprite, nullptr);
        // The first level has none before it, and n - 1 would wrap round, as n is unsigned.
        if (n > 0)
        {
            EXPECT_EQ(catalog->levels[n - 1].backgroundSprite, nullptr) << "the level before let go";
        }
        for (const auto& piece : level.pieces)
        {
            EXPECT_NE(piece.pieceSprite, nullptr) << piece.pieceId;
            EXPECT_NE(piece.silhouetteSprite, nullptr) << piece.pieceId;
            EXPECT_FALSE(piece.displayName.vi.empty() || piece.displayName.en.empty()) << piece.pieceId;
        }
    }
}

// The baker on a copy of the real content with one fault in the catalog: the bake stops and
// the message names the fault.
class ShapeMatchCatalogBake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This test comes before _dir is set. If the set-up ends here, TearDown finds an empty
        // path and removes nothing.
        if (!fs::exists(kBaker)) TAVLO_SKIP_UNLESS_CI("no baker at " << kBaker);
        // The process id keeps test programs that run at the same time out of each other's
        // folders. The tests of one process share the name, and a process id can come round again,
        // so the folder is emptied first.
        _dir = fs::temp_directory_path() / ("tavlo_smcat_" + std::to_string(getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir / "content/Sounds");
        std::ofstream(_dir / "content/voices.json") << R"({"voices": []})";
        fs::create_directories(_dir / "content/ColoringPages");
        std::ofstream(_dir / "content/ColoringPages/pages.json") << R"({"pages": []})";
        // Only the sprites the catalog names, drawn (no emoji needed).
        std::ofstream(_dir / "content/sprites.json") << R"({"sprites": [
            {"key": "ui_circle", "draw": "circle"}, {"key": "a_pic", "draw": "circle"},
            {"key": "b_pic", "draw": "circle"}]})";
    }
    void TearDown() override
    {
        if (!_dir.empty()) fs::remove_all(_dir);
    }

    // The smallest level the tests need: two pieces of edge 0.3 on the same height, their slots at
    // x 0.25 and 0.75. Each call builds a new value, so a test can change it freely.
    static Json Level()
    {
        auto piece = [](const char* id, double x)
        {
            return Json{{"pieceId", id},
                        {"displayName", {{"vi", "Một"}, {"en", "One"}}},
                        {"pieceSprite", "a_pic"},
                        {"targetNormalizedPosition", {x, 0.5}},
                        {"sizeNormalizedHeight", 0.3}};
        };
        // The JSON library reads a braced list of pairs that start with a string as an object, and
        // other lists as arrays. So "title" becomes an object, while "pieces" and a position
        // become arrays.
        return Json{{"levelId", "lv"},
                    {"title", {{"vi", "Màn"}, {"en", "Level"}}},
                    {"instruction", {{"vi", "Kéo"}, {"en", "Drag"}}},
                    {"pieces", {piece("a", 0.25), piece("b", 0.75)}}};
    }

    // Bakes with the catalog; returns the exit status and the output.
    std::pair<int, std::string> Bake(const Json& catalog)
    {
        // Opening the file truncates it, so each bake replaces the catalog of the one before. The
        // temporary stream closes at the end of the statement, which puts the whole text on disk
        // before the baker starts.
        std::ofstream(_dir / "content/ShapeMatchLevelCatalog.json") << catalog.dump();
        const fs::path fonts = kResources / "Fonts";
        const std::string log = (_dir / "bake.log").string();
        // Everything the baker reads or writes is named here, so nothing depends on the current
        // folder. Stderr is redirected after stdout and therefore joins it in the log, where the
        // error messages are looked for.
        const std::string cmd = kBaker.string() + " --content " + (_dir / "content").string() + " --emoji " +
                                (_dir / "emoji").string() + " --out " + (_dir / "out").string() +
                                " --report " + (_dir / "report").string() + " --work " +
                                (_dir / "work").string() + " --font-regular " +
                                (fonts / "NotoSans-Regular.ttf").string() + " --font-bold " +
                                (fonts / "NotoSans-Bold.ttf").string() + " --font-fallback " +
                                (fonts / "DejaVuSans.ttf").string() + " > " + log + " 2>&1";
        // Waits for the baker to finish, so the log is complete when it is read. The result is a
        // wait status, not the exit code: on Linux exit code 1 arrives as 256, and WEXITSTATUS
        // turns it back into 1.
        const int status = std::system(cmd.c_str());
        std::ifstream in(log);
        return {WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(in), {})};
    }

    // Empty until SetUp has found the baker; TearDown deletes the folder only when this is set.
    fs::path _dir;
};

// Bakes the unchanged catalog first and then one copy for each fault. The first bake has to
// succeed, or a later failure could come from the set-up and not from the fault.
TEST_F(ShapeMatchCatalogBake, AFaultInTheCatalogStopsTheBakeNamingIt)
{
    // The inner braces make "levels" an array with one level, which the faults reach as levels[0].
    const Json good = {{"uiCircle", "ui_circle"}, {"levels", {Level()}}};
    auto [status, output] = Bake(good);
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(fs::exists(_dir / "out/ShapeMatchLevelCatalog.json"));

    struct Fault
    {
        const char* what;
        std::function<void(Json&)> change;
        // A part of the expected message, searched for anywhere in the output; the text around it
        // may vary.
        const char* message;
    } faults[] = {
        {"same id", [](Json& c) { c["levels"][0]["pieces"][1]["pieceId"] = "a"; },
         "two pieces have the id \"a\""},
        {"size", [](Json& c) { c["levels"][0]["pieces"][0]["sizeNormalizedHeight"] = 0.6; },
         "\"sizeNormalizedHeight\" 0.6 is outside 0.18..0.56"},
        {"snap", [](Json& c) { c["levels"][0]["pieces"][0]["snapRadiusMultiplier"] = 0.5; },
         "\"snapRadiusMultiplier\" 0.5 is outside"},
        {"off the area",
         [](Json& c) {
             // Only x changes, from 0.25 to 0.02. The height of 0.5 is the one the good catalog
             // passes with.
             c["levels"][0]["pieces"][0]["targetNormalizedPosition"] = {0.02, 0.5};
         },
         "piece \"a\": the slot at (0.02, 0.5) of edge 0.3 reaches outside the picture area"},
        {"overlap",
         [](Json& c) {
             // Moves "b" from x 0.75 to within 0.05 of "a" in both directions, while each slot has
             // an edge of 0.3.
             c["levels"][0]["pieces"][1]["targetNormalizedPosition"] = {0.3, 0.55};
         },
         "piece \"b\": its slot overlaps the slot of \"a\""},
        {"sprite", [](Json& c) { c["levels"][0]["pieces"][1]["silhouetteSprite"] = "b_sil"; },
         "\"silhouetteSprite\" names the sprite \"b_sil\", which the sprite manifest does not define"},
        {"ui sprite", [](Json& c) { c["iconHand"] = "hand"; }, "\"iconHand\" names the sprite \"hand\""},
        {"no pieces", [](Json& c) { c["levels"][0]["pieces"] = Json::array(); },
         "level 1 \"lv\": has no pieces"},
        {"seven pieces",
         [](Json& c)
         {
             // Two pieces and five copies make seven. The copies also repeat the id "a", but the
             // message asked for is the one about the count.
             Json& pieces = c["levels"][0]["pieces"];
             for (int i = 0; i < 5; ++i)
                 pieces.push_back(pieces[0]);
         },
         "has 7 pieces; the tray holds 6"},
        {"no English title", [](Json& c) { c["levels"][0]["title"]["en"] = ""; },
         "\"title\" has no \"en\" text"},
    };
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.what);
        // A fresh copy each time, so that faults do not add up from one bake to the next.
        Json bad = good;
        f.change(bad);
        auto [code, text] = Bake(bad);
        EXPECT_EQ(code, 1);
        EXPECT_NE(text.find("tavlo_baker: error: ShapeMatchLevelCatalog.json: "), std::string::npos) << text;
        EXPECT_NE(text.find(f.message), std::string::npos) << text;
    }
}
} // namespace KidGameTavlo::Tests
