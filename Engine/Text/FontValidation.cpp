/*
 * Proves by bounds checks that a font's tables and outlines can be read inside the given bytes.
 * CheckFontFace goes from the header to the table records and then to each table, because the raw
 * readers do no checking and every step relies on ranges the earlier ones established. The first
 * failure ends it with a reason; only full success fills the layout. GlyphChecker then works from
 * that layout, checking an outline when it is first asked for and remembering the verdict per
 * glyph, composites through their components.
 */
#include "Engine/Text/FontValidation.h"

#include <algorithm>
#include <cstring>

namespace KidGameTavlo::Engine
{
namespace
{
// Limits both the recursion and the height stored for a composite, which also keeps heights well
// within int8_t.
constexpr int kMaxComponentDepth = 16;
// Bound on the work of checking GPOS, so a crafted table of aliased offsets cannot make
// loading slow: real fonts need a small fraction of it.
constexpr uint64_t kGposBudget = uint64_t{1} << 22;

// Big-endian reads inside [0, size), with 64-bit arithmetic so no sum wraps.
struct Bytes
{
    const uint8_t* data;
    uint64_t size;

    // Subtracting instead of adding keeps huge values from wrapping. With size 100, offset 98 and
    // count 4, the first test passes but 4 <= 2 fails.
    bool Has(uint64_t offset, uint64_t count) const { return offset <= size && count <= size - offset; }
    // Does no bounds check: the caller must have passed Has for these two bytes. The same goes for
    // U32.
    uint32_t U16(uint64_t o) const { return static_cast<uint32_t>(data[o] << 8 | data[o + 1]); }
    uint32_t U32(uint64_t o) const
    {
        return static_cast<uint32_t>(data[o]) << 24 | static_cast<uint32_t>(data[o + 1]) << 16 |
               static_cast<uint32_t>(data[o + 2]) << 8 | data[o + 3];
    }
    bool Tag(uint64_t o, const char* tag) const { return Has(o, 4) && std::memcmp(data + o, tag, 4) == 0; }
};

// A table of the face: [offset, offset + length) of the file, already checked to lie in it.
struct Table
{
    uint64_t offset = 0, length = 0;
    // An absent table has length 0, so Has fails for any non-zero count at offset 0.
    bool present = false;
    bool Has(uint64_t at, uint64_t count) const { return at <= length && count <= length - at; }
};

// The first record with this tag, as stb_truetype's lookup finds it.
Table Find(const Bytes& b, uint64_t fontStart, const char* tag)
{
    // Needs the whole directory to have been checked already, as the records are compared without
    // a bounds test. Records are 16 bytes after a 12-byte header, so the third starts at fontStart
    // + 44. With duplicate tags the earliest wins.
    const uint32_t numTables = b.U16(fontStart + 4);
    for (uint32_t i = 0; i < numTables; ++i)
    {
        const uint64_t record = fontStart + 12 + 16 * uint64_t{i};
        if (std::memcmp(b.data + record, tag, 4) == 0) return {b.U32(record + 8), b.U32(record + 12), true};
    }
    return {};
}

std::string CheckCmapSubtable(const Bytes& b, const Table& cmap, uint64_t at)
{
    // at: the subtable's offset inside cmap.
    if (!cmap.Has(at, 4)) return "the cmap subtable lies outside cmap";
    const uint64_t base = cmap.offset + at;
    // Cannot go negative, since Has above guarantees at + 4 <= length. The formats below compare
    // their sizes with this room.
    const uint64_t room = cmap.length - at;
    const uint32_t format = b.U16(base);
    switch (format)
    {
    case 0:
    {
        const uint32_t bytes = b.U16(base + 2);
        // The first 6 bytes are the header, so a declared length of 6 or less holds no glyph ids
        // to read.
        if (bytes > 6 && bytes > room) return "cmap format 0 is cut short";
        return {};
    }
    case 6:
    {
        // A 10-byte header, then two bytes per glyph id: 5 entries need 20 bytes.
        if (room < 10 || room - 10 < 2 * uint64_t{b.U16(base + 8)}) return "cmap format 6 is cut short";
        return {};
    }
    case 4:
    {
        if (room < 14) return "cmap format 4 is cut short";
        // The file stores twice the segment count. The four arrays take 8 bytes per segment, and
        // the header with its padding 16, so 3 segments need 40 bytes.
        const uint64_t segments = b.U16(base + 6) >> 1;
        if (segments == 0 || room < 16 + 8 * segments) return "cmap format 4 is cut short";
        // The binary search steps by the font's own search fields: the furthest segment it
        // can reach must be one of the table's.
        const uint64_t searchRange = b.U16(base + 8) >> 1;
        const uint64_t entrySelector = b.U16(base + 10);
        const uint64_t rangeShift = b.U16(base + 12) >> 1;
        // Bounds the loop below and keeps its shift count below the 64 bits of the value.
        if (entrySelector > 32) return "cmap format 4 has a bad search header";
        // Adds up the steps of a search that always moves right. For 39 segments, searchRange is
        // 32, entrySelector 5 and rangeShift 7: 7 + 16 + 8 + 4 + 2 + 1 = 38, the last valid index.
        uint64_t furthest = rangeShift;
        for (uint64_t k = 1; k <= entrySelector; ++k)
            furthest += searchRange >> k;
        if (rangeShift >= segments || furthest >= segments) return "cmap format 4 has a bad search header";
        // Two padding bytes separate the ends from the starts, and the deltas lie between the
        // starts and the range offsets. With 3 segments the ends begin at 14, the starts at 22 and
        // the range offsets at 34.
        const uint64_t ends = base + 14, starts = base + 16 + 2 * segments,
                       rangeOffsets = base + 16 + 6 * segments;
        for (uint64_t i = 0; i < segments; ++i)
        {
            const uint64_t start = b.U16(starts + 2 * i), end = b.U16(ends + 2 * i);
            const uint64_t rangeOffset = b.U16(rangeOffsets + 2 * i);
            // A zero range offset means the glyph id comes from the delta alone, with no array
            // read. A reversed segment covers no character, and skipping it keeps end - start from
            // wrapping.
            if (rangeOffset == 0 || start > end) continue;
            // glyph ids of this segment: rangeOffsets[i] + rangeOffset + 2 * (c - start)
            const uint64_t last = rangeOffsets + 2 * i + rangeOffset + 2 * (end - start);
            // The offset counts from the range-offset entry itself. For segment 0 with rangeOffset
            // 4 and codes 0x41 to 0x43, the last id sits 8 bytes after that entry, and its two
            // bytes must still be inside cmap.
            if (last + 2 > cmap.offset + cmap.length) return "a cmap format 4 segment points outside cmap";
        }
        return {};
    }
    case 12:
    case 13:
    {
        if (room < 16) return "cmap format 12 is cut short";
        const uint64_t groups = b.U32(base + 12);
        // Groups are 12 bytes each after a 16-byte header, so a room of 40 allows 2.
        if (groups > (room - 16) / 12) return "cmap format 12 is cut short";
        return {};
    }
    default:
        return "cmap subtable format " + std::to_string(format) + " is not read";
    }
}

std::string CheckCmap(const Bytes& b, const Table& cmap)
{
    if (!cmap.Has(0, 4)) return "cmap is cut short";
    const uint64_t records = b.U16(cmap.offset + 2);
    if (!cmap.Has(4, 8 * records)) return "cmap's encoding records are cut short";
    // The subtable the loader picks: the last Unicode one (Windows BMP or full, or the
    // Unicode platform).
    bool found = false;
    uint64_t chosen = 0;
    // There is no early exit, so a later matching record replaces an earlier one. The choice has
    // to agree with the loader's, or a different subtable would be checked than the one used.
    for (uint64_t i = 0; i < records; ++i)
    {
        const uint64_t record = cmap.offset + 4 + 8 * i;
        const uint32_t platform = b.U16(record), encoding = b.U16(record + 2);
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
        {
            chosen = b.U32(record + 4);
            found = true;
        }
    }
    if (!found) return "cmap has no Unicode subtable";
    // The chosen offset is still raw file data here; CheckCmapSubtable tests it before reading
    // through it.
    return CheckCmapSubtable(b, cmap, chosen);
}

std::string CheckName(const Bytes& b, const Table& name)
{
    // The table is optional, and a face without one passes.
    if (!name.present) return {};
    if (!name.Has(0, 6)) return "name is cut short";
    const uint64_t count = b.U16(name.offset + 2), strings = b.U16(name.offset + 4);
    if (!name.Has(6, 12 * count)) return "name's records are cut short";
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t record = name.offset + 6 + 12 * i;
        // String offsets count from the string storage, not from the table start. With storage at
        // 30, a record with offset 10 and length 8 needs bytes 40 to 47 of name.
        if (!name.Has(strings + b.U16(record + 10), b.U16(record + 8)))
            return "a name string lies outside name";
    }
    return {};
}

std::string CheckKern(const Bytes& b, const Table& kern)
{
    if (!kern.Has(0, 4)) return "kern is cut short";
    if (b.U16(kern.offset + 2) < 1) return {};
    if (!kern.Has(0, 12)) return "kern is cut short";
    // Only a horizontal format 0 subtable has its pairs read, so any other kind passes without a
    // look at its contents.
    if (b.U16(kern.offset + 8) != 1) return {};
    // Pairs start at byte 18 and take 6 bytes each, so 100 of them end at byte 618.
    if (!kern.Has(18, 6 * uint64_t{b.U16(kern.offset + 10)})) return "kern's pairs are cut short";
    return {};
}

// The GPOS pair adjustments the layout reads (lookup type 2, formats 1 and 2 with x advances).
class GposCheck
{
public:
    // Keeps references only, so both arguments must outlive the checker.
    GposCheck(const Bytes& b, const Table& gpos) : _b(b), _gpos(gpos) {}

    // Follows the offsets from the lookup list to lookups to subtables, each relative to the
    // structure that holds it. A lookup at 100 with a subtable offset of 20 leads to 120. Lookups
    // of other types are passed over.
    std::string Run()
    {
        if (!_gpos.Has(0, 4)) return "GPOS is cut short";
        if (U16(0) != 1 || U16(2) != 0) return {}; // a version the reader skips
        if (!_gpos.Has(0, 10)) return "GPOS is cut short";
        const uint64_t list = U16(8);
        if (!Room(list, 2)) return Damaged();
        const uint64_t lookups = U16(list);
        if (!Room(list + 2, 2 * lookups)) return Damaged();
        for (uint64_t i = 0; i < lookups; ++i)
        {
            const uint64_t lookup = list + U16(list + 2 + 2 * i);
            if (!Room(lookup, 6)) return Damaged();
            if (U16(lookup) != 2) continue;
            const uint64_t subtables = U16(lookup + 4);
            if (!Room(lookup + 6, 2 * subtables)) return Damaged();
            for (uint64_t s = 0; s < subtables; ++s)
                if (!PairSubtable(lookup + U16(lookup + 6 + 2 * s))) return Damaged();
        }
        return {};
    }

private:
    // Unchecked, like the reader beneath it: a successful Room has to come first.
    uint64_t U16(uint64_t at) const { return _b.U16(_gpos.offset + at); }
    bool Room(uint64_t at, uint64_t count)
    {
        // Each request costs 1 plus 1 per 64 bytes, so 6400 bytes cost 101. Bytes reached again
        // through another offset are charged again, and once the budget is spent each further
        // request fails, which reports the table as damaged.
        _work += 1 + count / 64;
        return _work < kGposBudget && _gpos.Has(at, count);
    }
    static std::string Damaged() { return "GPOS pair adjustments are damaged"; }

    // Largest coverage index the table can give, -1 for none; false when damaged.
    bool Coverage(uint64_t at, int64_t& maxIndex)
    {
        maxIndex = -1;
        if (!Room(at, 2)) return false;
        const uint64_t format = U16(at);
        if (format != 1 && format != 2) return true; // the reader finds nothing in it
        if (!Room(at, 4)) return false;
        const uint64_t count = U16(at + 2);
        if (format == 1)
        {
            if (!Room(at + 4, 2 * count)) return false;
            // An empty list gives -1, the same answer as no coverage.
            maxIndex = static_cast<int64_t>(count) - 1;
            return true;
        }
        if (!Room(at + 4, 6 * count)) return false;
        for (uint64_t r = 0; r < count; ++r)
        {
            const uint64_t record = at + 4 + 6 * r;
            const uint64_t start = U16(record), end = U16(record + 2), first = U16(record + 4);
            // A range from glyph 10 to 14 with first index 3 reaches index 3 + 14 - 10 = 7.
            // Reversed ranges match no glyph and are skipped.
            if (end >= start) maxIndex = std::max(maxIndex, static_cast<int64_t>(first + end - start));
        }
        return true;
    }

    bool ClassDef(uint64_t at)
    {
        if (!Room(at, 2)) return false;
        const uint64_t format = U16(at);
        // The && order matters: the count is read only after its own bytes passed. Format 1 has
        // two bytes per glyph after 6, format 2 six bytes per range after 4.
        if (format == 1) return Room(at, 6) && Room(at + 6, 2 * U16(at + 4));
        if (format == 2) return Room(at, 4) && Room(at + 4, 6 * U16(at + 2));
        return true;
    }

    bool PairSubtable(uint64_t table)
    {
        if (!Room(table, 4)) return false;
        int64_t maxCoverage = -1;
        // Coverage comes first because its largest index decides how many pair-set offsets can be
        // read further down.
        if (!Coverage(table + U16(table + 2), maxCoverage)) return false;
        if (maxCoverage < 0) return true; // no glyph is covered: nothing more is read
        const uint64_t format = U16(table);
        if (format == 1)
        {
            if (!Room(table, 10)) return false;
            // Only a lone x advance for the first glyph is handled. That makes a pair record 4
            // bytes, second glyph plus value, which the size test below relies on.
            if (U16(table + 4) != 4 || U16(table + 6) != 0) return true;
            const uint64_t pairSets = U16(table + 8);
            // Every covered index reads its pair-set offset and the count there, even one
            // beyond the pair sets; the ones inside also read their pairs.
            const uint64_t covered = static_cast<uint64_t>(maxCoverage) + 1;
            if (!Room(table + 10, 2 * covered)) return false;
            for (uint64_t c = 0; c < covered; ++c)
            {
                const uint64_t set = table + U16(table + 10 + 2 * c);
                if (!Room(set, 2)) return false;
                // A set of 3 pairs needs 2 + 12 bytes.
                if (c < pairSets && !Room(set + 2, 4 * U16(set))) return false;
            }
            return true;
        }
        if (format == 2)
        {
            if (!Room(table, 16)) return false;
            if (U16(table + 4) != 4 || U16(table + 6) != 0) return true;
            if (!ClassDef(table + U16(table + 8)) || !ClassDef(table + U16(table + 10))) return false;
            // The matrix holds one 16-bit advance per pair of classes: 10 by 12 classes take 240
            // bytes from offset 16. The 64-bit product of the two counts cannot overflow.
            return Room(table + 16, 2 * U16(table + 12) * U16(table + 14));
        }
        return true;
    }

    const Bytes& _b;
    const Table& _gpos;
    uint64_t _work = 0;
};
} // namespace

std::string CheckFontFace(const uint8_t* data, size_t size, FontFaceLayout& layout)
{
    // Cleared first and filled only at the end, so a refused face leaves zeros instead of a
    // partial layout.
    layout = {};
    const Bytes b{data, size};
    // Keeps file offsets within a signed 32-bit int, and makes the narrowing casts at the end
    // lossless.
    if (size > 0x7FFFFFFFu) return "the file is too large for a font";
    if (!b.Has(0, 12)) return "the file is too short for a font";

    uint64_t start = 0;
    if (b.Tag(0, "ttcf"))
    {
        if (!b.Has(0, 16)) return "the collection header is cut short";
        const uint32_t version = b.U32(4);
        if ((version != 0x00010000 && version != 0x00020000) || b.U32(8) < 1)
            return "the collection header is damaged";
        // In a collection the first face's directory offset sits here. It is raw file data until
        // the next check.
        start = b.U32(12);
    }
    if (!b.Has(start, 12)) return "the table directory lies outside the file";
    if (b.Tag(start, "OTTO")) return "CFF outlines are not read";
    const uint32_t version = b.Has(start, 4) ? b.U32(start) : 0;
    if (version != 0x00010000 && !b.Tag(start, "true")) return "not a TrueType font";
    const uint64_t numTables = b.U16(start + 4);
    if (!b.Has(start + 12, 16 * numTables)) return "the table directory is cut short";
    for (uint64_t i = 0; i < numTables; ++i)
    {
        // Every record is tested, including tables nothing here uses. Afterwards, passing a
        // table's own Has is enough to know that a read stays within the file.
        const uint64_t record = start + 12 + 16 * i;
        if (!b.Has(b.U32(record + 8), b.U32(record + 12)))
        {
            // The tag is raw bytes bound for a log line, so unprintable ones become '?'. Bytes
            // from 0x80 up are caught whether char is signed (below 0x20) or unsigned (above
            // 0x7E).
            std::string tag(reinterpret_cast<const char*>(data + record), 4);
            for (char& c : tag)
                if (c < 0x20 || c > 0x7E) c = '?';
            return "table '" + tag + "' lies outside the file";
        }
    }

    const Table head = Find(b, start, "head"), hhea = Find(b, start, "hhea"), maxp = Find(b, start, "maxp"),
                hmtx = Find(b, start, "hmtx"), cmap = Find(b, start, "cmap"), loca = Find(b, start, "loca"),
                glyf = Find(b, start, "glyf"), name = Find(b, start, "name"), kern = Find(b, start, "kern"),
                gpos = Find(b, start, "GPOS");
    if (!head.present || !hhea.present || !maxp.present || !hmtx.present || !cmap.present)
        return "a required table is missing";
    if (!glyf.present || !loca.present) return "no TrueType outlines (glyf, loca)";

    // The 54 bytes cover the em size at 18 and the loca format at 50, both read next.
    if (!head.Has(0, 54)) return "head is cut short";
    const uint32_t unitsPerEm = b.U16(head.offset + 18);
    const uint32_t locaFormat = b.U16(head.offset + 50);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return "head has a bad em size";
    if (locaFormat > 1) return "head has an unknown loca format";
    if (!hhea.Has(0, 36)) return "hhea is cut short";
    if (!maxp.Has(0, 6)) return "maxp is cut short";
    const uint64_t glyphs = b.U16(maxp.offset + 4);
    if (glyphs == 0) return "maxp counts no glyphs";

    const uint64_t longMetrics = b.U16(hhea.offset + 34);
    if (longMetrics == 0) return "hhea counts no metrics";
    // Glyphs with a long metric take 4 bytes, the rest 2. With 100 glyphs and 60 long metrics that
    // is 240 + 80 = 320 bytes. Metrics beyond the glyph count are not required.
    const uint64_t metricsBytes =
        4 * std::min(longMetrics, glyphs) + (glyphs > longMetrics ? 2 * (glyphs - longMetrics) : 0);
    if (!hmtx.Has(0, metricsBytes)) return "hmtx is cut short";

    const uint64_t entry = locaFormat == 0 ? 2 : 4;
    // One entry more than there are glyphs, because a glyph ends where the next begins and the
    // last one needs an end as well.
    if (!loca.Has(0, entry * (glyphs + 1))) return "loca is cut short";
    uint64_t previous = 0;
    for (uint64_t g = 0; g <= glyphs; ++g)
    {
        const uint64_t at = loca.offset + entry * g;
        // Short entries store half the offset, so 256 means byte 512.
        const uint64_t offset = locaFormat == 0 ? 2 * uint64_t{b.U16(at)} : b.U32(at);
        // Ascending offsets guarantee that end - begin in GlyphChecker::Check never wraps. Equal
        // neighbours are allowed and mean a glyph without an outline.
        if (offset < previous) return "loca is not in order";
        if (offset > glyf.length) return "loca points past glyf";
        previous = offset;
    }

    if (std::string why = CheckCmap(b, cmap); !why.empty()) return why;
    if (std::string why = CheckName(b, name); !why.empty()) return why;
    // Kerning comes from one source. With GPOS present, kern is left unchecked, and a damaged GPOS
    // refuses the face even if kern would pass.
    if (gpos.present)
    {
        if (std::string why = GposCheck(b, gpos).Run(); !why.empty()) return why;
    }
    else if (kern.present)
    {
        if (std::string why = CheckKern(b, kern); !why.empty()) return why;
    }

    layout.fontStart = static_cast<uint32_t>(start);
    layout.numGlyphs = static_cast<uint32_t>(glyphs);
    layout.glyf = static_cast<uint32_t>(glyf.offset);
    layout.glyfLength = static_cast<uint32_t>(glyf.length);
    layout.loca = static_cast<uint32_t>(loca.offset);
    layout.locaFormat = static_cast<int>(locaFormat);
    return {};
}

// Borrows the bytes without copying them and starts each glyph as unchecked.
GlyphChecker::GlyphChecker(const uint8_t* data, const FontFaceLayout& layout)
    : _data(data), _layout(layout), _state(layout.numGlyphs, 0)
{
}

bool GlyphChecker::Usable(int glyph)
{
    // A default-constructed checker has no data and accepts no glyph. The negative test comes
    // before the cast, which would turn -1 into a huge index.
    if (!_data || glyph < 0 || static_cast<uint32_t>(glyph) >= _layout.numGlyphs) return false;
    return Check(static_cast<uint32_t>(glyph), 0) > 0;
}

int GlyphChecker::Check(uint32_t glyph, int depth)
{
    // The reference stays valid through the recursion, since _state is never resized after
    // construction.
    int8_t& state = _state[glyph];
    if (state == -2) return -1; // a composite that contains itself
    if (state != 0) return state;
    // Stops a long chain of components before it can use up the stack.
    if (depth > kMaxComponentDepth) return -1;

    const Bytes b{_data, uint64_t{_layout.glyf} + _layout.glyfLength};
    const uint64_t entry = _layout.locaFormat == 0 ? 2 : 4;
    const uint64_t at = _layout.loca + entry * glyph;
    const uint64_t begin = _layout.locaFormat == 0 ? 2 * uint64_t{b.U16(at)} : b.U32(at);
    // The next loca entry is this glyph's end; the extra final entry makes this work for the last
    // glyph too.
    const uint64_t end = _layout.locaFormat == 0 ? 2 * uint64_t{b.U16(at + entry)} : b.U32(at + entry);
    // loca was checked to ascend inside glyf.
    const uint64_t g = _layout.glyf + begin, length = end - begin;
    // Measures against this glyph's own range, so an outline that runs into its neighbour's bytes
    // is refused.
    auto has = [&](uint64_t offset, uint64_t count) { return offset <= length && count <= length - offset; };

    // Also the result for a glyph with a header and zero contours, as neither branch below applies
    // to it.
    int height = 1;
    if (length == 0)
        height = 1; // no outline: nothing is read
    else if (!has(0, 10))
        height = -1;
    else if (const auto contours = static_cast<int16_t>(b.U16(g)); contours > 0)
    {
        const uint64_t n = static_cast<uint64_t>(contours);
        // After the 10-byte header come n end points and the instruction length. Two contours need
        // 10 + 6 = 16 bytes.
        if (!has(10, 2 * n + 2)) return state = -1;
        uint64_t last = 0;
        for (uint64_t c = 0; c < n; ++c)
        {
            const uint64_t endPoint = b.U16(g + 10 + 2 * c);
            // End points must rise strictly, which gives each contour at least one point and makes
            // the last end point the highest index.
            if (c > 0 && endPoint <= last) return state = -1;
            last = endPoint;
        }
        const uint64_t points = last + 1;
        const uint64_t lastContourStart = n > 1 ? b.U16(g + 10 + 2 * (n - 2)) + 1 : 0;
        // Skips header, end points, length field and instructions: with 2 contours and 20
        // instruction bytes, p is 36. It may already lie past the end, which the first flag check
        // catches.
        uint64_t p = 12 + 2 * n + b.U16(g + 10 + 2 * n);
        // Flags, with their repeat counts, then one x and one y per point.
        std::vector<uint8_t> flags(points);
        for (uint64_t i = 0; i < points;)
        {
            if (!has(p, 1)) return state = -1;
            const uint8_t flag = _data[g + p++];
            uint64_t repeat = 1;
            if (flag & 8)
            {
                if (!has(p, 1)) return state = -1;
                // A repeat byte of 3 makes the flag cover 4 points. Repeats beyond the last point
                // are dropped by the loop below.
                repeat += _data[g + p++];
            }
            for (; repeat > 0 && i < points; --repeat)
                flags[i++] = flag;
        }
        uint64_t coordinates = 0;
        for (uint8_t flag : flags)
        {
            // A short coordinate takes one byte, an unchanged or same-as-before one none, any
            // other two. A point with only flag 2 set has a one-byte x and a two-byte y, 3 in all.
            coordinates += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
            coordinates += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
        }
        if (!has(p, coordinates)) return state = -1;
        // A last contour of one off-curve point makes the reader look one point past the end.
        if (lastContourStart == points - 1 && !(flags[points - 1] & 1)) return state = -1;
    }
    else if (contours < 0)
    {
        // Set before descending, so meeting this glyph again among its own components is
        // recognised as a cycle.
        state = -2;
        uint64_t p = 10;
        bool more = true;
        int deepest = 0;
        while (more)
        {
            if (!has(p, 4)) return state = -1;
            const uint32_t flags = b.U16(g + p), component = b.U16(g + p + 2);
            p += 4;
            if (!(flags & 2)) return state = -1; // point-matched placement is not read
            // Offsets are two words or two bytes, followed by one scale, two scales or a 2x2
            // matrix. Flags 1, 2 and 8 together make a 10-byte record, counting the 4 bytes
            // already passed.
            p += (flags & 1) ? 4 : 2;
            p += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            // A count of 0 still tests that p is within the glyph, which covers the arguments just
            // skipped. The component index must be valid before it is used to index _state.
            if (!has(p, 0) || component >= _layout.numGlyphs) return state = -1;
            const int child = Check(component, depth + 1);
            // One damaged component condemns the whole composite, and the verdict is stored in
            // place of the -2 mark.
            if (child < 0) return _state[glyph] = -1;
            deepest = std::max(deepest, child);
            // The loop ends even if this flag is always set, because p grows with each component
            // until the range check fails.
            more = (flags & 32) != 0;
        }
        height = deepest + 1;
        // The depth test alone is not enough, since a remembered component returns its height
        // without descending. A child already known at height 16 makes this one 17, which is
        // refused.
        if (height > kMaxComponentDepth) height = -1;
    }
    // Replaces the unchecked or in-progress mark, so later calls answer from _state.
    return _state[glyph] = static_cast<int8_t>(height);
}
} // namespace KidGameTavlo::Engine
