// Damaged font files, made from the bundled font: each is refused with one log line and the
// next font in the order stands in, or (a damaged glyph) the glyph comes from the next font;
// nothing reads outside the bytes (ASan). Random damage to the tables the checker accepts
// must lay out and draw safely too.
#include "Engine/Text/FontValidation.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/TextLayout.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

namespace
{
using Bytes = std::vector<uint8_t>;

// The bundled copy wins. The system path is returned without a look at the disk, so a font found
// in neither place shows up only later, as an empty read that the size check in SetUp reports.
std::string FontFile(const char* name, const char* system)
{
    const std::string bundled = FontLibrary::BundledFolder() + "/" + name;
    return std::filesystem::exists(bundled) ? bundled : system;
}
std::string NotoRegular()
{
    return FontFile("NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
}
// The whole DejaVu Sans (the bundled DejaVuSans.ttf is cut to the texts' symbols).
std::string DejaVu()
{
    return FontFile(FontLibrary::FullFallbackName, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

// Font files store numbers high byte first: the bytes 01 02 read as 258. There is no bounds check,
// so both o and o + 1 must lie inside b.
uint32_t U16(const Bytes& b, size_t o)
{
    return static_cast<uint32_t>(b[o] << 8 | b[o + 1]);
}
uint32_t U32(const Bytes& b, size_t o)
{
    return U16(b, o) << 16 | U16(b, o + 2);
}
// Keeps the low 16 bits of v and overwrites in place, so the file's size and the other tables'
// offsets stay as they were. The checksums in the directory are not updated; the glyph tests count
// on such a file still passing the table check.
void Put16(Bytes& b, size_t o, uint32_t v)
{
    b[o] = static_cast<uint8_t>(v >> 8);
    b[o + 1] = static_cast<uint8_t>(v);
}
void Put32(Bytes& b, size_t o, uint32_t v)
{
    Put16(b, o, v >> 16);
    Put16(b, o + 2, v & 0xFFFF);
}

struct TableRecord
{
    size_t record; // where the record is in the directory
    uint32_t offset, length;
};
// Maps each tag to its place in the file. The tests read it from the undamaged font and use the
// offsets on damaged copies, which works because the damage overwrites or cuts bytes and never
// moves them.
std::map<std::string, TableRecord> Tables(const Bytes& b)
{
    std::map<std::string, TableRecord> tables;
    for (uint32_t i = 0; i < U16(b, 4); ++i)
    {
        // The directory follows a 12-byte header, 16 bytes a record: tag, checksum, then offset at
        // +8 and length at +12. Record 2 starts at 12 + 32 = 44.
        const size_t r = 12 + 16 * size_t{i};
        tables[std::string(reinterpret_cast<const char*>(&b[r]), 4)] = {r, U32(b, r + 8), U32(b, r + 12)};
    }
    return tables;
}
// The cmap subtable the loader uses (the last Unicode one).
size_t UnicodeCmapRecord(const Bytes& b)
{
    // The result is the file position of the 8-byte encoding record, not of the subtable. The
    // subtable's own offset is at +4 of the record and counts from the start of cmap, so callers
    // add the two. With no Unicode record the result is 0.
    const TableRecord cmap = Tables(b).at("cmap");
    size_t chosen = 0;
    for (uint32_t i = 0; i < U16(b, cmap.offset + 2); ++i)
    {
        const size_t r = cmap.offset + 4 + 8 * size_t{i};
        const uint32_t platform = U16(b, r), encoding = U16(b, r + 2);
        // No break here: a later match replaces an earlier one, which gives the last Unicode
        // record.
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) chosen = r;
    }
    return chosen;
}

Bytes ReadAll(const std::string& path)
{
    return ReadFileBytes(path);
}

// Gives each test its own folder and an undamaged copy of the font in memory. Tests damage copies
// of good, never good itself, because offsets are read from it.
class FontValidation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = KidGameTavlo::Testing::MakeTempDir("fonts");
        good = ReadAll(NotoRegular());
        // A fatal failure here keeps the test body from running, where the unchecked reads at font
        // offsets would go past the end of an empty buffer.
        ASSERT_GT(good.size(), 10000u);
    }
    void TearDown() override { KidGameTavlo::Testing::RemoveTempDir(dir); }

    // A font of the damaged bytes as its regular face, with the real fallback behind it.
    std::shared_ptr<Font> LoadDamaged(const Bytes& bytes)
    {
        const std::string path = (dir / "damaged.ttf").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file. Each call replaces the previous damaged.ttf.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return LoadFontFromFiles(path, "", {DejaVu()});
    }

    // Takes the text through glyph lookup and layout. Some callers drop the result: for them the
    // run itself, with what it logs or reads, is the test.
    static TextLayoutResult LayOut(TrueTypeFont& font, const std::string& text, int size)
    {
        TextLayoutSettings s;
        s.font = &font;
        s.fontSize = size;
        s.rect = {0, 0, 600, 400};
        TextLayoutResult r;
        LayoutText(text, s, r);
        return r;
    }

    std::filesystem::path dir;
    Bytes good;
};
} // namespace

// Font files are mapped, not copied, under the rules for files from outside: a regular file
// or a link to one, of a size a font can have, opened without blocking. Whatever is refused
// leaves the slot empty and the next font stands in, with one line naming the file.
TEST_F(FontValidation, FontFilesAreMappedAndOutsideFilesRefused)
{
    const std::string real = NotoRegular();
    FontBytes mapped = OpenFontFile(real);
    ASSERT_TRUE(mapped.Mapped());
    ASSERT_EQ(mapped.Size(), good.size());
    EXPECT_EQ(std::memcmp(mapped.Data(), good.data(), good.size()), 0);
    // The mapping has one owner: after the move the source must be empty, and the byte read
    // through the new owner shows that the mapping outlived the move.
    FontBytes moved = std::move(mapped);
    EXPECT_TRUE(mapped.Empty());
    EXPECT_TRUE(moved.Mapped());
    EXPECT_EQ(moved.Data()[0], good[0]);
    const auto link = dir / "link.ttf";
    std::filesystem::create_symlink(real, link);
    EXPECT_TRUE(OpenFontFile(link.string()).Mapped()) << "system fonts are often links";

    const auto path = (dir / "odd.ttf").string();
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"a missing file", [] {}},
        {"a FIFO nobody writes", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(path); }},
        {"an empty file", [&] { std::ofstream{path}; }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a file larger than any font",
         [&]
         {
             // The file must exist before resize_file can grow it. The braces matter: with
             // parentheses the statement would declare a new stream named path and create no file.
             std::ofstream{path};
             // One byte over 64 MiB, 67108865 bytes, made by growing the file rather than writing
             // that much data.
             std::filesystem::resize_file(path, (64u << 20) + 1);
         }},
    };
    for (const auto& [what, make] : refused)
    {
        SCOPED_TRACE(what);
        // Each maker needs the name free, and the missing-file case is nothing but this removal.
        // remove_all takes away a link itself, not what it points to, so /dev/zero is left alone.
        std::filesystem::remove_all(path);
        make();
        // An open that waits for a writer would hang on the FIFO here rather than fail.
        EXPECT_TRUE(OpenFontFile(path).Empty());
        EXPECT_TRUE(ReadFileBytes(path).empty());
        // Capture starts after the two direct reads, so the single line counted below belongs to
        // the loader alone.
        LogCapture logs;
        auto font = LoadFontFromFiles(path, "", {DejaVu()});
        EXPECT_TRUE(font->HasGlyph(U'A'));
        EXPECT_EQ(logs.Count(path), 1) << logs.Dump();
    }
    std::filesystem::remove_all(path);
}

TEST_F(FontValidation, TheBundledFontsPass)
{
    for (const std::string& path :
         {NotoRegular(), FontFile("NotoSans-Bold.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"),
          DejaVu()})
    {
        SCOPED_TRACE(path);
        const Bytes bytes = ReadAll(path);
        // CheckFontFace fills the layout that GlyphChecker works from, so the check has to come
        // first.
        FontFaceLayout layout;
        EXPECT_EQ(CheckFontFace(bytes.data(), bytes.size(), layout), "");
        // Every glyph of the real fonts reads cleanly.
        GlyphChecker glyphs(bytes.data(), layout);
        int damaged = 0;
        for (uint32_t g = 0; g < layout.numGlyphs; ++g)
            damaged += glyphs.Usable(static_cast<int>(g)) ? 0 : 1;
        EXPECT_EQ(damaged, 0);
    }
    // The baseline for the damage tests: an undamaged font loads and lays out without a line, so a
    // line counted there comes from the damage.
    LogCapture log;
    auto font = LoadFontFromFiles(NotoRegular(), "", {DejaVu()});
    auto& f = *static_cast<TrueTypeFont*>(font.get());
    EXPECT_FALSE(LayOut(f, "Xin chào ★ AVAWAY", 40).glyphs.empty());
    EXPECT_EQ(log.Lines().size(), 0u) << log.Dump();
}

TEST_F(FontValidation, DamagedFilesAreRefusedAndTheNextFontStandsIn)
{
    const auto tables = Tables(good);
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"only the header", [](Bytes& b) { b.resize(12); }},
        {"cut in the table directory", [](Bytes& b) { b.resize(12 + 16 * 3 + 5); }},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"one byte short of the last table",
         [&](Bytes& b)
         {
             // Tables need not be stored in directory order, so the end of the last one is the
             // largest offset + length. Cutting one byte off the file itself might remove only
             // padding. The sum is made in size_t so that it cannot wrap at 32 bits.
             size_t end = 0;
             for (const auto& [tag, t] : tables)
                 end = std::max<size_t>(end, size_t{t.offset} + t.length);
             b.resize(end - 1);
         }},
        {"a table offset outside the file",
         [&](Bytes& b) { Put32(b, tables.at("glyf").record + 8, 0xFFFFFF00u); }},
        {"a table length past the end",
         [&](Bytes& b) { Put32(b, tables.at("hmtx").record + 12, 0x7FFFFFFFu); }},
        {"head shorter than its fields", [&](Bytes& b) { Put32(b, tables.at("head").record + 12, 20); }},
        {"no metrics in hhea", [&](Bytes& b) { Put16(b, tables.at("hhea").offset + 34, 0); }},
        {"an em size of zero", [&](Bytes& b) { Put16(b, tables.at("head").offset + 18, 0); }},
        {"more glyphs than hmtx and loca hold",
         [&](Bytes& b) { Put16(b, tables.at("maxp").offset + 4, 0xFFFF); }},
        {"a cmap subtable offset outside cmap",
         [&](Bytes& b) { Put32(b, UnicodeCmapRecord(b) + 4, 0x00FFFFF0u); }},
        {"an unreadable cmap subtable format",
         [&](Bytes& b) { Put16(b, tables.at("cmap").offset + U32(b, UnicodeCmapRecord(b) + 4), 2); }},
        {"cmap format 4 search fields that reach past the segments",
         [&](Bytes& b)
         {
             // Both formats keep the damaged field at +12, but with different widths, so the
             // format is read first. The format 12 count asks for 268435455 groups of 12 bytes,
             // about 3.2 GB, which still fits in 32 bits and so does not wrap to a small size.
             const size_t sub = tables.at("cmap").offset + U32(b, UnicodeCmapRecord(b) + 4);
             if (U16(b, sub) == 4)
                 Put16(b, sub + 12, 0xFFFE); // rangeShift
             else
                 Put32(b, sub + 12, 0x0FFFFFFF); // format 12: the group count
         }},
        {"loca pointing past glyf",
         [&](Bytes& b)
         {
             // The field at +50 of head gives the width of loca entries: 0 means 16-bit entries
             // that hold half the offset, otherwise they are 32-bit offsets.
             const bool shortLoca = U16(b, tables.at("head").offset + 50) == 0;
             // loca has one entry more than there are glyphs, and the extra one marks the end of
             // the last glyph. With 3000 glyphs and short entries it sits 6000 bytes into the
             // table.
             const size_t last =
                 tables.at("loca").offset + (shortLoca ? 2 : 4) * U16(b, tables.at("maxp").offset + 4);
             if (shortLoca)
                 Put16(b, last, 0xFFFF);
             else
                 Put32(b, last, 0x7FFFFFFF);
         }},
        {"loca out of order",
         [&](Bytes& b)
         {
             const bool shortLoca = U16(b, tables.at("head").offset + 50) == 0;
             // Entry 5 is raised above the entry after it. The long form uses the length of glyf,
             // a value still within range, so that only the order is wrong.
             const size_t second = tables.at("loca").offset + (shortLoca ? 2 : 4) * 5;
             if (shortLoca)
                 Put16(b, second, 0xFFF0);
             else
                 Put32(b, second, tables.at("glyf").length);
         }},
        {"a GPOS lookup outside GPOS",
         [&](Bytes& b)
         {
             // The 16-bit offset of the lookup list is at +8. In a GPOS table of 5000 bytes it
             // becomes 4999, where the list's two-byte count would run one byte past the table.
             // The cap keeps the value within the field.
             const size_t gpos = tables.at("GPOS").offset;
             Put16(b, gpos + 8,
                   static_cast<uint32_t>(std::min<size_t>(0xFFFF, tables.at("GPOS").length - 1)));
         }},
        {"CFF outlines", [](Bytes& b) { std::memcpy(b.data(), "OTTO", 4); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        FontFaceLayout layout;
        EXPECT_NE(CheckFontFace(bytes.data(), bytes.size(), layout), "");

        LogCapture log;
        auto font = LoadDamaged(bytes);
        // Fatal on purpose, since the next line indexes the first entry.
        ASSERT_EQ(log.Lines().size(), 1u) << log.Dump();
        EXPECT_NE(log.Lines()[0].Text().find("damaged.ttf"), std::string::npos) << log.Dump();
        auto& f = *static_cast<TrueTypeFont*>(font.get());
        ASSERT_TRUE(f.HasFaces()) << "the fallback face stands in";
        EXPECT_TRUE(f.HasGlyph(U'ệ'));
        // The text has eight visible characters and two spaces, so more than 7 means at least
        // eight glyphs were laid out.
        EXPECT_GT(LayOut(f, "Xin chào ★", 30).glyphs.size(), 7u);
    }
}

// Glyph outlines are checked on first use: a damaged glyph comes from the next face, and the
// face says so once.
TEST_F(FontValidation, DamagedGlyphsComeFromTheNextFont)
{
    const auto tables = Tables(good);
    const bool shortLoca = U16(good, tables.at("head").offset + 50) == 0;
    // Gives the file position of a glyph's outline. It reads loca from the copy being damaged,
    // which is sound because these cases change bytes in glyf only. Short entries are doubled: a
    // stored 300 means 600 bytes into glyf.
    auto glyphOffset = [&](const Bytes& b, uint32_t glyph)
    {
        const size_t at = tables.at("loca").offset + (shortLoca ? 2 : 4) * size_t{glyph};
        return tables.at("glyf").offset + (shortLoca ? 2 * U16(b, at) : U32(b, at));
    };
    // Glyph ids of 'A' and 'B' through the font's own cmap (the checker's view of it is
    // tested above); found by asking the undamaged font which face draws them.
    auto clean = LoadDamaged(good);
    auto& cleanFont = *static_cast<TrueTypeFont*>(clean.get());
    const auto a = cleanFont.GetGlyph(U'A', FontStyle::Normal, 20);
    const auto b = cleanFont.GetGlyph(U'B', FontStyle::Normal, 20);
    // Glyph ids belong to one face. If another face drew 'A', its id would point the damage below
    // at an unrelated glyph of this font.
    ASSERT_EQ(a.face, 0);

    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"more contours than the glyph holds",
         [&](Bytes& f) { Put16(f, glyphOffset(f, a.glyphIndex), 0x7FFF); }},
        {"an instruction length past the glyph",
         [&](Bytes& f)
         {
             const size_t g = glyphOffset(f, a.glyphIndex);
             // The outline starts with a 10-byte header, then two bytes for each contour's end
             // point, then the instruction length. For a glyph of two contours that length is at g
             // + 14.
             Put16(f, g + 10 + 2 * U16(f, g), 0xFFFF);
         }},
        {"a composite of itself",
         [&](Bytes& f)
         {
             // A contour count of -1 marks a composite, whose first component has its flags at +10
             // and its glyph id at +12. Naming itself makes a loop, which a reader that follows
             // components without a limit would never leave.
             const size_t g = glyphOffset(f, a.glyphIndex);
             Put16(f, g, 0xFFFF);                                   // composite
             Put16(f, g + 10, 2);                                   // xy offsets, 1-byte args, last component
             Put16(f, g + 12, static_cast<uint32_t>(a.glyphIndex)); // itself
         }},
        {"a composite of a glyph the face does not have",
         [&](Bytes& f)
         {
             const size_t g = glyphOffset(f, a.glyphIndex);
             Put16(f, g, 0xFFFF);
             Put16(f, g + 10, 2);
             Put16(f, g + 12, 0xFFF0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        LogCapture log;
        auto font = LoadDamaged(bytes);
        auto& f = *static_cast<TrueTypeFont*>(font.get());
        EXPECT_TRUE(log.Lines().empty()) << "the tables are fine: " << log.Dump();
        // The first use of 'A' is what runs the outline check, so the one log line expected below
        // comes from here and not from loading.
        const auto& damaged = f.GetGlyph(U'A', FontStyle::Normal, 40);
        EXPECT_NE(damaged.face, 0) << "the fallback face draws it";
        EXPECT_GT(damaged.width, 0);
        // The damage costs the face one glyph only: 'B' must still come from face 0 with its old
        // id.
        EXPECT_EQ(f.GetGlyph(U'B', FontStyle::Normal, 40).face, 0);
        EXPECT_EQ(f.GetGlyph(U'B', FontStyle::Normal, 40).glyphIndex, b.glyphIndex);
        // Asks for the damaged 'A' four more times; the count must stay at one line.
        LayOut(f, "ABBA AVA", 40);
        EXPECT_EQ(log.Lines().size(), 1u) << log.Dump();
    }
}

// Random damage inside the tables: whatever the checker lets through must load, measure and
// draw without a read outside the bytes (ASan would stop the test).
TEST_F(FontValidation, RandomDamageNeverReadsOutsideTheBytes)
{
    const auto tables = Tables(good);
    std::vector<TableRecord> list;
    for (const auto& [tag, t] : tables)
        list.push_back(t);
    // The fixed seed, the raw draws and the table list sorted by tag give the same damage on each
    // run with the same font file.
    std::mt19937 rng(20240611);
    int accepted = 0;
    // Accepted files may still hold damaged glyphs that log a line, so the lines are captured but
    // not counted.
    LogCapture log;
    for (int round = 0; round < 150; ++round)
    {
        Bytes bytes = good;
        for (int k = 0; k < 4; ++k)
        {
            const TableRecord& t = list[rng() % list.size()];
            const bool directory = rng() % 8 == 0;
            // Headers and offsets sit at the start of a table; glyph outlines anywhere in glyf.
            const uint32_t span = rng() % 2 ? t.length : std::min<uint32_t>(t.length, 2048);
            // The directory takes 12 + 16 bytes per table, 284 for 17 tables. The max keeps an
            // empty table from causing a division by zero.
            const size_t at =
                directory ? rng() % (12 + 16 * list.size()) : t.offset + rng() % std::max<uint32_t>(1, span);
            // An empty table can start right at the end of the file, where there is no byte to
            // overwrite.
            if (at < bytes.size()) bytes[at] = static_cast<uint8_t>(rng());
        }
        FontFaceLayout layout;
        // A refusal is a fine outcome here, and the check has itself just run on the damaged
        // bytes.
        if (!CheckFontFace(bytes.data(), bytes.size(), layout).empty()) continue;
        ++accepted;
        auto font = LoadDamaged(bytes);
        auto& f = *static_cast<TrueTypeFont*>(font.get());
        LayOut(f, "Xin chào! AVAWAY ABCDEFGHIJ abcdefghij 0123456789 ệỮơđả", 24);
    }
    // Without a lower bound, a checker that refused all 150 files would pass with nothing laid
    // out.
    EXPECT_GT(accepted, 20) << "most single-byte damage keeps a font usable";
}
