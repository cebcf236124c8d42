// Where the game looks for its resources when nothing names them: beside the binary first,
// then under its install prefix.
#include "App/ResourceLocation.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(ResourceLocation, BesideTheBinaryThenUnderItsPrefix)
{
    const fs::path root = KidGameTavlo::Testing::MakeTempDir("reslocation");
    auto table = [](const fs::path& dir)
    {
        fs::create_directories(dir);
        std::ofstream(dir / "KidAssetLibrary.json") << "{}";
    };
    const fs::path bin = root / "usr" / "bin";
    fs::create_directories(bin);
    // Neither: the folder beside the binary (its misses are logged where they happen).
    EXPECT_EQ(KidGameTavlo::App::FindResourceFolder(bin.string()), (bin / "Resources").string());
    table(root / "usr" / "share" / "tavlo" / "Resources");
    EXPECT_EQ(KidGameTavlo::App::FindResourceFolder(bin.string()),
              (root / "usr" / "share" / "tavlo" / "Resources").string());
    table(bin / "Resources"); // a copy kept with the binary wins
    EXPECT_EQ(KidGameTavlo::App::FindResourceFolder(bin.string()), (bin / "Resources").string());
    KidGameTavlo::Testing::RemoveTempDir(root);
}
