// The bundled fonts as baked: cut to Vietnamese and English and the game's own texts, small
// enough for a page's first screen, with the whole fallback font beside them for anything
// else, which the fonts take in when it arrives late (as it does in a page).
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Tests/Support/SkipUnlessCi.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace KidGameTavlo::Tests
{
namespace
{
namespace fs = std::filesystem;
const fs::path kFonts = fs::path(TAVLO_TEST_RESOURCES) / "Fonts";

// The code points of the UTF-8 text at or above U+0080 (well-formed sequences only).
void CodePointsOf(const std::string& text, std::set<char32_t>& out)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 0;
        if (!extra || i + static_cast<size_t>(extra) >= text.size()) continue;
        char32_t cp = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        out.insert(cp);
        i += static_cast<size_t>(extra);
    }
}

// Every character the texts in the sources and the content use.
std::set<char32_t> TextsCodePoints()
{
    std::set<char32_t> out;
    for (const char* dir : {"Core", "Games", "ConnectDots", "Content"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(TAVLO_SOURCE_DIR) / dir))
        {
            const std::string ext = e.path().extension().string();
            if (e.path().string().find("node_modules") != std::string::npos || !e.is_regular_file() ||
                (ext != ".cpp" && ext != ".h" && ext != ".json"))
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            CodePointsOf(std::string(std::istreambuf_iterator<char>(in), {}), out);
        }
    return out;
}

bool FontsWereCut()
{
    std::error_code ec;
    return fs::file_size(kFonts / "NotoSans-Regular.ttf", ec) < 200 * 1024 && !ec;
}
} // namespace

TEST(BundledFonts, TheCutFontsDrawEveryVietnameseAndEnglishLetterAndEveryText)
{
    if (!FontsWereCut()) TAVLO_SKIP_UNLESS_CI("the fonts were baked whole (no python3-fonttools)");
    std::set<char32_t> wanted = TextsCodePoints();
    ASSERT_TRUE(wanted.count(U'ệ') && wanted.count(U'★')) << "the sources hold the texts";
    // The whole alphabet, tones included, upper and lower case, digits and punctuation.
    CodePointsOf("ÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬĐÈÉẺẼẸÊỀẾỂỄỆÌÍỈĨỊÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢÙÚỦŨỤƯỪỨỬỮỰỲÝỶỸỴ"
                 "àáảãạăằắẳẵặâầấẩẫậđèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵ–—“”‘’…•",
                 wanted);
    for (char32_t c = 0x20; c < 0x7F; ++c)
        wanted.insert(c);
    auto font = Engine::LoadFontFromFiles((kFonts / "NotoSans-Regular.ttf").string(),
                                          (kFonts / "NotoSans-Bold.ttf").string(),
                                          {(kFonts / "DejaVuSans.ttf").string()});
    auto* ttf = static_cast<Engine::TrueTypeFont*>(font.get());
    ASSERT_TRUE(ttf->HasFaces() && ttf->HasBold());
    std::string missing;
    for (char32_t c : wanted)
        if (c >= 0x20 && c != 0xFEFF && (c < 0x300 || c > 0x36F) && !ttf->HasGlyph(c))
            missing += " U+" + std::to_string(static_cast<unsigned>(c));
    EXPECT_EQ(missing, "") << "code points the cut fonts lack";

    // Small enough for a page's first screen; the whole fallback beside them.
    for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"})
        EXPECT_LT(fs::file_size(kFonts / name), 120u * 1024) << name;
    EXPECT_LT(fs::file_size(kFonts / "DejaVuSans.ttf"), 40u * 1024);
    EXPECT_GT(fs::file_size(kFonts / Engine::FontLibrary::FullFallbackName), 500u * 1024);
}

TEST(BundledFonts, TextOutsideTheSetDrawsOnceTheWholeFallbackArrives)
{
    if (!FontsWereCut()) TAVLO_SKIP_UNLESS_CI("the fonts were baked whole (no python3-fonttools)");
    // A page's font folder before the whole fallback landed.
    const fs::path dir = Testing::MakeTempDir("fonts_late");
    for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "DejaVuSans.ttf"})
        fs::copy_file(kFonts / name, dir / name);
    Engine::FontLibrary::SetBundledFolder(dir.string());
    Engine::FontLibrary::ClearCache();
    auto font = Engine::FontLibrary::BuiltinFont();
    EXPECT_TRUE(font->HasGlyph(U'ư'));
    EXPECT_FALSE(font->HasGlyph(U'Ж')) << "Cyrillic is outside the cut set";
    EXPECT_FALSE(Engine::FontLibrary::AddFullFallback()) << "not here yet";

    fs::create_directories(dir / "Full");
    fs::copy_file(kFonts / Engine::FontLibrary::FullFallbackName,
                  dir / Engine::FontLibrary::FullFallbackName);
    auto* ttf = static_cast<Engine::TrueTypeFont*>(font.get());
    const auto generation = ttf->AtlasGeneration();
    EXPECT_TRUE(Engine::FontLibrary::AddFullFallback());
    EXPECT_TRUE(font->HasGlyph(U'Ж'));
    EXPECT_GT(ttf->GetGlyph(U'Ж', Engine::FontStyle::Normal, 40).width, 0) << "and draws";
    EXPECT_NE(ttf->AtlasGeneration(), generation) << "texts lay out again";

    Engine::FontLibrary::SetBundledFolder(kFonts.string());
    Engine::FontLibrary::ClearCache();
    fs::remove_all(dir);
}
} // namespace KidGameTavlo::Tests
