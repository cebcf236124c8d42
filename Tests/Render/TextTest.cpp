// Text layout and fonts: the nine alignments, wrapping, truncation, fallback glyphs,
// Vietnamese, malformed UTF-8 and the glyph atlas.
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/TextLayout.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Engine/Text/Utf8.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;

namespace
{
TrueTypeFont& Builtin()
{
    return *static_cast<TrueTypeFont*>(FontLibrary::BuiltinFont().get());
}

// The defaults are size 20, scale 1, wrapping at the rect's width and dropping lines that do not
// fit its height; a test passes only what it wants to vary.
TextLayoutResult Layout(std::string_view text, TextAnchor align, Rect rect, int size = 20, float scale = 1,
                        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap,
                        VerticalWrapMode vwrap = VerticalWrapMode::Truncate)
{
    TextLayoutSettings s;
    s.font = &Builtin();
    s.fontSize = size;
    s.scale = scale;
    s.rect = rect;
    s.alignment = align;
    s.horizontalOverflow = wrap;
    s.verticalOverflow = vwrap;
    TextLayoutResult r;
    LayoutText(text, s, r);
    return r;
}

// Measures the glyph quads, not the line boxes, so it is tighter than the laid-out block. Without
// glyphs it returns an inverted box.
Rect Bounds(const TextLayoutResult& r)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& g : r.glyphs)
    {
        x0 = std::min(x0, g.quad.x);
        y0 = std::min(y0, g.quad.y);
        x1 = std::max(x1, g.quad.x + g.quad.width);
        y1 = std::max(y1, g.quad.y + g.quad.height);
    }
    return Rect::MinMax({x0, y0}, {x1, y1});
}
} // namespace

TEST(Text, BuiltinFontHasVietnameseAndTheStarThroughTheFallback)
{
    TrueTypeFont& f = Builtin();
    ASSERT_TRUE(f.HasFaces());
    EXPECT_TRUE(f.HasBold());
    for (char32_t cp : {U'ệ', U'Ữ', U'ơ', U'đ', U'ả', U'★'})
        EXPECT_TRUE(f.HasGlyph(cp)) << std::hex << uint32_t(cp);
    // The star comes from the fallback face, not the regular one.
    const auto& star = f.GetGlyph(U'★', FontStyle::Normal, 32);
    const auto& a = f.GetGlyph(U'a', FontStyle::Normal, 32);
    // Both glyphs are read after both lookups, so a later GetGlyph must not disturb an earlier
    // result.
    EXPECT_NE(star.face, a.face);
    EXPECT_GT(star.width, 0);
}

// Each alignment puts the text block at the matching edge or centre of a 400 x 300 rect.
TEST(Text, NineAlignments)
{
    const Rect rect{100, 50, 400, 300};
    struct Case
    {
        TextAnchor a;
        int column, row; // 0 left/upper, 1 centre/middle, 2 right/lower
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2}};
    for (const Case& c : cases)
    {
        Rect b = Bounds(Layout("Xin chào", c.a, rect, 30));
        SCOPED_TRACE(int(c.a));
        float cx = b.x + b.width / 2, cy = b.y + b.height / 2;
        float wantX =
            c.column == 0 ? rect.x : (c.column == 1 ? rect.x + rect.width / 2 : rect.x + rect.width);
        float gotX = c.column == 0 ? b.x : (c.column == 1 ? cx : b.x + b.width);
        EXPECT_NEAR(gotX, wantX, 4);
        // Vertically the ink sits inside the line box, so allow for ascender and descender room.
        float wantY = c.row == 0 ? rect.y + rect.height : (c.row == 1 ? rect.y + rect.height / 2 : rect.y);
        float gotY = c.row == 0 ? b.y + b.height : (c.row == 1 ? cy : b.y);
        EXPECT_NEAR(gotY, wantY, c.row == 1 ? 8 : 12);
        EXPECT_TRUE(b.x >= rect.x - 1 && b.x + b.width <= rect.x + rect.width + 1);
    }
}

TEST(Text, WrapsAtSpacesAndBreaksLongWords)
{
    auto r = Layout("một hai ba bốn năm sáu bảy tám", TextAnchor::UpperLeft, {0, 0, 120, 1000});
    EXPECT_GT(r.lineCount, 2);
    // One unit above the 120 limit allows for rounding.
    EXPECT_LE(Bounds(r).width, 121);
    auto overflow = Layout("một hai ba bốn năm sáu bảy tám", TextAnchor::UpperLeft, {0, 0, 120, 1000}, 20, 1,
                           HorizontalWrapMode::Overflow);
    EXPECT_EQ(overflow.lineCount, 1);
    // Same text and rect, but without wrapping the single line runs well past the 120 units.
    EXPECT_GT(Bounds(overflow).width, 200);
    // A single word wider than the line breaks between letters rather than overflowing.
    auto word = Layout("Supercalifragilistic", TextAnchor::UpperLeft, {0, 0, 60, 1000});
    EXPECT_GT(word.lineCount, 2);
    EXPECT_LE(Bounds(word).width, 61);
    // Explicit line breaks, an empty line included.
    EXPECT_EQ(Layout("a\n\nb", TextAnchor::UpperLeft, {0, 0, 100, 1000}).lineCount, 3);
}

TEST(Text, TruncateDropsLinesThatDoNotFitButKeepsTheFirst)
{
    const char* text = "one\ntwo\nthree\nfour";
    auto all = Layout(text, TextAnchor::UpperLeft, {0, 0, 200, 1000});
    auto cut = Layout(text, TextAnchor::UpperLeft, {0, 0, 200, 60});
    auto tiny = Layout(text, TextAnchor::UpperLeft, {0, 0, 200, 5});
    auto over = Layout(text, TextAnchor::UpperLeft, {0, 0, 200, 5}, 20, 1, HorizontalWrapMode::Wrap,
                       VerticalWrapMode::Overflow);
    // 3 + 3 + 5 + 4 letters; the line breaks produce no glyphs.
    EXPECT_EQ(all.glyphs.size(), 15u);
    EXPECT_EQ(cut.glyphs.size(), 6u); // "one", "two"
    // Five units cannot hold even one line, yet "one" stays, so a box that is too short still
    // shows something.
    EXPECT_EQ(tiny.glyphs.size(), 3u);
    // The same 5 unit rect keeps all four lines once vertical overflow is allowed.
    EXPECT_EQ(over.glyphs.size(), 15u);
}

// Glyphs are rasterised at font size times canvas scale; laid out in canvas units the text
// keeps its size at every scale.
TEST(Text, PixelSizeFollowsTheCanvasScale)
{
    EXPECT_EQ(TextPixelSize(20, 1.0f), 20);
    EXPECT_EQ(TextPixelSize(20, 0.5f), 10);
    EXPECT_EQ(TextPixelSize(20, 2.0f), 40);
    // 1 * 0.1 would round to zero; the result never goes below one pixel.
    EXPECT_EQ(TextPixelSize(1, 0.1f), 1);
    float w1 = Layout("Bé giỏi", TextAnchor::UpperLeft, {0, 0, 1000, 100}, 40, 1).width;
    float w2 = Layout("Bé giỏi", TextAnchor::UpperLeft, {0, 0, 1000, 100}, 40, 2).width;
    // The glyphs are rasterised at 40 and 80 pixels, so their rounded advances differ slightly; 5
    // % covers that.
    EXPECT_NEAR(w1, w2, w1 * 0.05f);
}

TEST(Text, MalformedUtf8DecodesAsReplacementCharacters)
{
    struct Case
    {
        std::string bytes;
        std::u32string want;
    };
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xE1\xBB\x87", U"ệ"},
        {"\xE2\x98\x85", U"★"},
        {"\x80x", U"\uFFFDx"},                   // stray continuation byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xE1\xBB", U"\uFFFD\uFFFD"},           // truncated at the end
        {"\xF0\x9F\x8E\x88", U"\U0001F388"},
    };
    for (const Case& c : cases)
    {
        auto got = DecodeUtf8(c.bytes);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), c.want) << c.bytes;
    }
    // Laying out garbage never crashes.
    EXPECT_NO_THROW(Layout("\xFF\xFE\xC3", TextAnchor::MiddleCenter, {0, 0, 100, 100}));
}

TEST(Text, AtlasGrowsWithANewGenerationAndKeepsGlyphsValid)
{
    // Needs the Noto Sans file at this path. The font variable owns the object and f only borrows
    // it, so font must live to the end of the test.
    auto font = LoadFontFromFiles("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "", {});
    auto& f = *static_cast<TrueTypeFont*>(font.get());
    // Generation and height are recorded before any glyph is requested, so the loop below has a
    // baseline to compare with.
    uint64_t gen = f.AtlasGeneration();
    int height = f.Atlas()->Height();
    // Big glyphs at many sizes fill the first atlas.
    for (int px = 100; px < 200 && f.Atlas()->Height() == height; px += 5)
        for (char32_t c = U'A'; c <= U'Z'; ++c)
            f.GetGlyph(c, FontStyle::Normal, px);
    // The loop stops at the first size after which the height has changed, or after 20 sizes of 26
    // letters; reaching the end without growth fails here.
    EXPECT_GT(f.Atlas()->Height(), height);
    EXPECT_NE(f.AtlasGeneration(), gen);
    // This glyph was the first one requested, before the growth. Looking it up again must give a
    // place inside the current atlas.
    const auto& g = f.GetGlyph(U'A', FontStyle::Normal, 100);
    EXPECT_LE(g.atlasY + g.height, f.Atlas()->Height());
}

TEST(Text, FontLibraryWithoutAFinderHasNoSystemFamilies)
{
    FontLibrary::SetSystemFinder(nullptr);
    EXPECT_EQ(FontLibrary::FindInstalledFamily({"Noto Sans", "DejaVu Sans"}), "");
    EXPECT_EQ(FontLibrary::LoadFamily("Noto Sans"), nullptr);
    // A finder that knows one family; it is told once each lookup is over.
    int released = 0;
    FontLibrary::SetSystemFinder(
        [](const std::string& family) -> std::optional<SystemFontFiles>
        {
            if (family == "Noto Sans")
                return SystemFontFiles{"Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                       ""};
            return std::nullopt;
        },
        [&released] { ++released; });
    EXPECT_EQ(FontLibrary::FindInstalledFamily({"Comic Neue", "Noto Sans"}), "Noto Sans");
    EXPECT_EQ(FontLibrary::FindInstalledFamily({"Comic Neue"}), "");
    EXPECT_EQ(released, 2);
    auto font = FontLibrary::LoadFamily("Noto Sans");
    EXPECT_EQ(released, 3);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FamilyName(), "Noto Sans");
    EXPECT_TRUE(font->HasGlyph(U'★')); // the bundled fallback rides along
    FontLibrary::SetSystemFinder(nullptr);
}

TEST(Text, HugeSizesAreClampedAndNeverThrashTheAtlas)
{
    auto font = LoadFontFromFiles("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "", {});
    auto& f = *static_cast<TrueTypeFont*>(font.get());
    const auto& g = f.GetGlyph(U'W', FontStyle::Normal, 100000);
    EXPECT_GT(g.width, 0);
    // A glyph wider than the atlas could never be placed, so the absurd size has to be reduced
    // before rasterising.
    EXPECT_LE(g.width, f.Atlas()->Width());
    uint64_t gen = f.AtlasGeneration();
    for (int i = 0; i < 3; ++i)
        f.GetGlyph(U'—', FontStyle::Normal, 5000);
    // The first request may grow the atlas once; the two repeats must find the glyph already
    // there. Growing on each call would add 3.
    EXPECT_LE(f.AtlasGeneration(), gen + 1);
    // A negative font size also ends up at the one pixel minimum.
    EXPECT_EQ(TextPixelSize(-5, 1), 1);
}

// A layout whose glyphs do not all fit one atlas makes the atlas start over in the middle of
// the layout (measuring and emitting alike); the layout must not keep a glyph of the
// cleared table (ASan reads any such glyph as a use after free) and still lays out.
TEST(Text, AtlasRestartInTheMiddleOfALayout)
{
    auto font = LoadFontFromFiles("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "", {});
    auto& f = *static_cast<TrueTypeFont*>(font.get());
    const uint64_t generation = f.AtlasGeneration();
    const std::string text =
        "AVAWAVATAYToWAVEwavyKerning ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789";
    TextLayoutSettings s;
    s.font = &f;
    s.fontSize = 512; // the largest size glyphs are drawn at: a few dozen fill the atlas
    s.rect = {0, 0, 2000, 4000};
    TextLayoutResult wrapped;
    LayoutText(text, s, wrapped);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayoutResult oneLine;
    LayoutText(text, s, oneLine);
    EXPECT_GT(f.AtlasGeneration(), generation + 2) << "the atlas started over";
    EXPECT_GT(wrapped.lineCount, 1);
    EXPECT_EQ(oneLine.lineCount, 1);
    EXPECT_FALSE(oneLine.glyphs.empty());
    for (const auto& g : oneLine.glyphs)
    {
        EXPECT_GE(g.uv.x, 0);
        EXPECT_LE(g.uv.x + g.uv.width, 1.0001f);
    }
}
