// A missing sprite atlas is said once, for the file, not once more for every sprite on it.
#include "Engine/Resources/Resources.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

TEST(ResourcesAtlasLog, AMissingAtlasLogsOneLineForAllItsSprites)
{
    const auto root = KidGameTavlo::Testing::MakeTempDir("atlaslog");
    std::filesystem::create_directory(root / "Sprites");
    std::string sprites;
    for (int i = 0; i < 13; ++i)
        sprites +=
            (i ? "," : "") + std::string("\"s") + std::to_string(i) + "\":{\"atlas\":0,\"rect\":[0,0,4,4]}";
    std::ofstream(root / "Sprites/sprites.json") << R"({"version":1,"atlases":["atlas_0.png"],"sprites":{)"
                                                 << sprites << R"(,"stray":{"atlas":3,"rect":[0,0,4,4]}}})";
    Resources::SetRoot(root.string());
    {
        LogCapture log;
        for (int i = 0; i < 13; ++i)
            EXPECT_FALSE(Resources::LoadSprite("s" + std::to_string(i)));
        ASSERT_EQ(log.Lines().size(), 1u) << log.Dump();
        EXPECT_NE(log.Lines()[0].Text().find("atlas_0.png"), std::string::npos);

        // An index the table does not list is the sprite's own fault: said for it.
        log.Clear();
        EXPECT_FALSE(Resources::LoadSprite("stray"));
        ASSERT_EQ(log.Lines().size(), 1u) << log.Dump();
        EXPECT_NE(log.Lines()[0].Text().find("stray"), std::string::npos);
    }
    Resources::SetRoot("");
    KidGameTavlo::Testing::RemoveTempDir(root);
}
