// Broken files: a missing or corrupt PNG or font logs one line and falls back.
#include "Engine/Render/PngFile.h"
#include "Engine/Text/Font.h"
#include "Engine/Text/TextLayout.h"
#include "Engine/Text/TrueTypeFont.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

namespace
{
// Writes the bytes unchanged and returns the path. The unnamed stream closes at the end of its
// statement, so the file is complete before a loader opens it. Reusing a name overwrites the
// earlier file.
std::string TempFile(const std::string& name, const std::string& bytes)
{
    auto path = std::filesystem::temp_directory_path() / ("tavlo_render_" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}
} // namespace

TEST(BadInput, MissingOrCorruptPngLogsOneLineAndReturnsNothing)
{
    // Four RGBA pixels: red, green, blue, and white at alpha 128, so the round trip below also
    // covers partial alpha.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<uint8_t> good = EncodePng(px, 2, 2);
    ASSERT_FALSE(good.empty());
    // Half the file still holds the PNG signature but not the end, so it looks like a PNG at
    // first, unlike the text case.
    std::string truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    struct Case
    {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", "/nonexistent/tavlo/none.png"},
        {"empty", TempFile("empty.png", "")},
        {"text", TempFile("text.png", "this is not a picture")},
        {"truncated", TempFile("truncated.png", truncated)},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so the count of 1 belongs to this file alone.
        LogCapture logs;
        EXPECT_EQ(LoadTexturePng(c.path), nullptr) << c.name;
        EXPECT_EQ(logs.Count("[Render]"), 1) << c.name << "\n" << logs.Dump();
    }
    // The good bytes round-trip.
    auto tex = LoadTexturePng(TempFile("good.png", std::string(good.begin(), good.end())));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 16), tex->Pixels());
}

TEST(BadInput, CorruptOrMissingFontFallsBack)
{
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    {
        // A garbage regular face: the fallback face stands in, so text still draws.
        LogCapture logs;
        // The 2000 bytes of 'x' are no font. The single expected log line also shows that the
        // empty second path is not reported as missing. The fallback needs DejaVu installed at the
        // path above.
        auto font = LoadFontFromFiles(TempFile("bad.ttf", std::string(2000, 'x')), "", {dejavu});
        auto& f = *static_cast<TrueTypeFont*>(font.get());
        EXPECT_TRUE(f.HasFaces());
        EXPECT_TRUE(f.HasGlyph(U'A'));
        EXPECT_EQ(logs.Count("[Text]"), 1) << logs.Dump();
    }
    {
        // Nothing loads at all: one line per missing file, and layout is empty, not a crash.
        LogCapture logs;
        // With no fallback list, the two missing paths account for the two expected lines.
        auto font = LoadFontFromFiles("/nonexistent/a.ttf", "/nonexistent/b.ttf", {});
        auto& f = *static_cast<TrueTypeFont*>(font.get());
        EXPECT_FALSE(f.HasFaces());
        EXPECT_EQ(logs.Count("[Text]"), 2) << logs.Dump();
        TextLayoutSettings s;
        // A plain pointer into the font held above, which has to outlive the layout call.
        s.font = &f;
        s.rect = {0, 0, 100, 100};
        TextLayoutResult r;
        LayoutText("Xin chào", s, r);
        EXPECT_TRUE(r.glyphs.empty());
    }
}

TEST(BadInput, WritePngToAnUnwritablePathFails)
{
    LogCapture logs;
    const uint8_t px[4] = {1, 2, 3, 4};
    // Two separate failures, one log line each: a folder that doesn't exist, then null pixels of
    // size 0 x 0 for a path in an ordinary folder.
    EXPECT_FALSE(WritePng("/nonexistent/dir/x.png", px, 1, 1));
    EXPECT_FALSE(WritePng("/tmp/x.png", nullptr, 0, 0));
    EXPECT_EQ(logs.Count("[Render]"), 2) << logs.Dump();
}
