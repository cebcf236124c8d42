// The ETC2 RGBA8 / EAC encoder and decoder (see Etc2.h for the format in short).
#include "Engine/Render/Etc2.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace KidGameTavlo::Engine
{
namespace
{
// The intensity tables of the colour halves: index 0 adds the small value, 1 the large one,
// 2 takes the small one away, 3 the large one.
constexpr int kIntensity[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                  {18, 60}, {24, 80}, {33, 106}, {47, 183}};

constexpr int Modifier(int table, int index)
{
    // Bit 0 of the index picks the size and bit 1 the sign: table 2 with index 3 gives -29.
    const int v = kIntensity[table][index & 1];
    return index & 2 ? -v : v;
}

// The EAC modifier tables; index 4 of table 13 is 0, which keeps a block of one alpha value
// exact.
constexpr int kAlphaTables[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};
constexpr int kExactAlphaTable = 13, kExactAlphaIndex = 4;

// Weights of the colour error, green counting most (as the eye does).
constexpr int kWeight[3] = {3, 6, 1};

constexpr int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// One block's pixels, in the format's order (x * 4 + y).
struct Block
{
    uint8_t rgba[16][4];
};

void PutBigEndian(uint8_t* out, uint64_t v)
{
    // Fills from the last byte back, so bits 63 to 56 of the word land in out[0]. The bit
    // positions used by the encoder and decoder below count on this order.
    for (int i = 7; i >= 0; --i)
    {
        out[i] = static_cast<uint8_t>(v & 0xff);
        v >>= 8;
    }
}

uint64_t GetBigEndian(const uint8_t* in)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | in[i];
    return v;
}

// The pixels of the block at (bx, by), those past the image's edge repeating the edge.
Block ReadBlock(const uint8_t* pixels, int width, int height, int bx, int by)
{
    Block b;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // In an image 5 pixels wide, the second block has px = 4 for all four values of x, so
            // its one real column is repeated three times.
            const int px = std::min(bx * 4 + x, width - 1), py = std::min(by * 4 + y, height - 1);
            std::memcpy(b.rgba[x * 4 + y], pixels + (static_cast<size_t>(py) * width + px) * 4, 4);
        }
    return b;
}

// --- Alpha (EAC) ---

int AlphaError(const Block& b, int base, int mult, int table, int bestSoFar, uint8_t* indices)
{
    int sum = 0;
    for (int i = 0; i < 16; ++i)
    {
        const int a = b.rgba[i][3];
        int best = INT_MAX, bestIndex = 0;
        for (int k = 0; k < 8; ++k)
        {
            // Clamped as DecodeAlpha clamps it, so the error is measured against the value that
            // will really be shown.
            const int d = Clamp255(base + kAlphaTables[table][k] * mult) - a;
            if (d * d < best)
            {
                best = d * d;
                bestIndex = k;
            }
        }
        sum += best;
        // The sum can only grow, so a trial that has reached bestSoFar cannot win. The indices are
        // then only partly written; EncodeAlpha copies them only when the returned error is below
        // its best.
        if (sum >= bestSoFar) return sum;
        if (indices) indices[i] = static_cast<uint8_t>(bestIndex);
    }
    return sum;
}

// Returns the 64-bit alpha word: base in the top 8 bits, then 4 bits of multiplier, 4 bits of
// table and sixteen 3-bit indices. The search tries combinations of the first three and lets
// AlphaError choose the indices.
uint64_t EncodeAlpha(const Block& b, Etc2Effort effort)
{
    int lo = 255, hi = 0;
    for (const auto& p : b.rgba)
    {
        lo = std::min<int>(lo, p[3]);
        hi = std::max<int>(hi, p[3]);
    }
    uint8_t indices[16];
    // These starting values are already the answer for a block of one alpha: the modifier is 0, so
    // each pixel decodes to base = lo and the search is skipped.
    int base = lo, mult = 1, table = kExactAlphaTable;
    std::fill(std::begin(indices), std::end(indices), static_cast<uint8_t>(kExactAlphaIndex));
    if (lo != hi)
    {
        // Every table, with the multipliers that stretch it about as wide as the block's
        // range and the bases that centre it there.
        const int spread = effort == Etc2Effort::Thorough ? 2 : 1;
        int best = INT_MAX;
        uint8_t trial[16];
        // Stops early once a table reproduces the block exactly.
        for (int t = 0; t < 16 && best > 0; ++t)
        {
            // Columns 3 and 7 hold the lowest and the highest modifier of each table.
            const int tlo = kAlphaTables[t][3], thi = kAlphaTables[t][7];
            // Rounded division of the block's range by the table's. For alphas 0 to 255 and table
            // 0 (-15 to 14, width 29) it is (255 + 14) / 29 = 9. A narrow range can give 0, hence
            // the lower limit of 1 below; the upper limit of 15 is what 4 bits hold.
            const int ideal = (hi - lo + (thi - tlo) / 2) / (thi - tlo);
            for (int m = std::max(1, ideal - spread); m <= std::min(15, ideal + spread); ++m)
            {
                // Puts the middle of the stretched table on the middle of the block's range. In
                // the example above with m = 9 it is (255 + 9 + 1) / 2 = 132, which reaches from
                // -3 to 258 and so covers 0 to 255 after clamping.
                const int centre = (lo + hi - (tlo + thi) * m + 1) / 2;
                for (int c = centre - spread; c <= centre + spread; ++c)
                {
                    // The centre can fall outside 0 to 255, but the base has to fit its 8 bits.
                    const int cb = Clamp255(c);
                    const int e = AlphaError(b, cb, m, t, best, trial);
                    if (e < best)
                    {
                        best = e;
                        base = cb;
                        mult = m;
                        table = t;
                        std::memcpy(indices, trial, sizeof indices);
                    }
                }
            }
        }
    }
    uint64_t word = (static_cast<uint64_t>(base) << 56) | (static_cast<uint64_t>(mult) << 52) |
                    (static_cast<uint64_t>(table) << 48);
    // Pixel 0 takes bits 47 to 45 and pixel 15 bits 2 to 0; DecodeAlpha reads them with the same
    // shifts.
    for (int i = 0; i < 16; ++i)
        word |= static_cast<uint64_t>(indices[i]) << (45 - 3 * i);
    return word;
}

// --- Colour (ETC1 individual and differential modes) ---

// How one half of a block fits one base colour: the best table, its error, each pixel's index.
struct HalfFit
{
    // INT_MAX means no table has been accepted yet, so the first complete one wins.
    int error = INT_MAX;
    int table = 0;
    uint8_t indices[8] = {};
};

// The pixels of half h (0 or 1) of the block, by flip: the block's pixel numbers.
std::array<int, 8> HalfPixels(bool flip, int half)
{
    std::array<int, 8> out{};
    int n = 0;
    // Without flip the halves are left and right: half 0 is pixels 0 to 7. With flip they are top
    // and bottom: half 0 is 0, 1, 4, 5, 8, 9, 12 and 13. Either way exactly eight pixels match,
    // which fills out.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            if ((flip ? y / 2 : x / 2) == half) out[static_cast<size_t>(n++)] = x * 4 + y;
    return out;
}

// Tries all eight tables against a base already expanded to 8 bits, choosing the nearest of the
// four modifiers for each pixel on its own. If no table gets below bestSoFar, the returned error
// stays INT_MAX.
HalfFit FitHalf(const Block& b, const std::array<int, 8>& px, const int base[3], int bestSoFar)
{
    HalfFit fit;
    for (int t = 0; t < 8; ++t)
    {
        int sum = 0;
        uint8_t indices[8];
        // Leaves a table as soon as its sum can no longer win. The test after the loop repeats
        // both conditions, so half-filled indices are never copied.
        for (size_t i = 0; i < 8 && sum < fit.error && sum < bestSoFar; ++i)
        {
            const uint8_t* p = b.rgba[px[i]];
            int best = INT_MAX, bestIndex = 0;
            for (int k = 0; k < 4; ++k)
            {
                const int m = Modifier(t, k);
                int e = 0;
                // One modifier is added to all three channels, so a half can vary in brightness
                // around its base but hardly in hue.
                for (int c = 0; c < 3; ++c)
                {
                    const int d = Clamp255(base[c] + m) - p[c];
                    e += kWeight[c] * d * d;
                }
                if (e < best)
                {
                    best = e;
                    bestIndex = k;
                }
            }
            sum += best;
            indices[i] = static_cast<uint8_t>(bestIndex);
        }
        if (sum < fit.error && sum < bestSoFar)
        {
            fit.error = sum;
            fit.table = t;
            std::memcpy(fit.indices, indices, sizeof indices);
        }
    }
    return fit;
}

int Expand4(int q)
{
    // Repeats the four bits in both halves of the byte, so 0 stays 0 and 15 becomes 255.
    return q * 17;
}
int Expand5(int q)
{
    // Fills the low three bits with the top three of q, so 31 becomes 255 and 16 becomes 132.
    return (q << 3) | (q >> 2);
}

// A base colour in quantised steps (4 or 5 bits a channel) and how the half fits it.
struct Candidate
{
    // The steps are kept beside the fit because the word stores them, and the delta is taken
    // between them, not between the expanded colours.
    int q[3];
    HalfFit fit;
};

// The base colours worth trying for a half: its average quantised, and with Thorough each
// neighbour of it; each with its fit.
std::vector<Candidate> Candidates(const Block& b, const std::array<int, 8>& px, int bits, Etc2Effort effort)
{
    const int levels = (1 << bits) - 1;
    int avg[3] = {0, 0, 0};
    for (int i : px)
        for (int c = 0; c < 3; ++c)
            avg[c] += b.rgba[i][c];
    int q[3];
    // avg still holds the sum of eight pixels, so the division by 8 is done here together with the
    // rounding. Eight pixels of 100 at 5 bits give (800 * 31 + 1020) / 2040 = 12, which expands to
    // 99.
    for (int c = 0; c < 3; ++c)
        q[c] = (avg[c] * levels + 8 * 255 / 2) / (8 * 255);
    // With Thorough each channel also moves one step down and up, up to 27 bases in all; otherwise
    // only the average is tried.
    const int r = effort == Etc2Effort::Thorough ? 1 : 0;
    std::vector<Candidate> out;
    for (int dr = -r; dr <= r; ++dr)
        for (int dg = -r; dg <= r; ++dg)
            for (int db = -r; db <= r; ++db)
            {
                Candidate cand{{q[0] + dr, q[1] + dg, q[2] + db}, {}};
                // Drops neighbours outside the range of the bits. The average itself always lies
                // within it, so the list is never empty, which the min_element calls in Individual
                // and Differential need.
                if (std::any_of(std::begin(cand.q), std::end(cand.q),
                                [&](int v) { return v < 0 || v > levels; }))
                    continue;
                int base[3];
                for (int c = 0; c < 3; ++c)
                    base[c] = bits == 4 ? Expand4(cand.q[c]) : Expand5(cand.q[c]);
                cand.fit = FitHalf(b, px, base, INT_MAX);
                out.push_back(cand);
            }
    return out;
}

struct ColourChoice
{
    // The word is complete and ready to store; the error lets EncodeColour compare modes on the
    // same scale.
    int error = INT_MAX;
    uint64_t word = 0;
};

uint64_t IndexBits(const std::array<int, 8>& px, const HalfFit& fit)
{
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i)
    {
        const int idx = fit.indices[i];
        const int pixel = px[i];
        // The two bits of an index are stored 16 apart: pixel 5 with index 2 sets bit 21 and
        // leaves bit 5 clear. The halves share no pixel, so the callers can simply OR their
        // results.
        bits |= static_cast<uint64_t>(idx >> 1) << (16 + pixel);
        bits |= static_cast<uint64_t>(idx & 1) << pixel;
    }
    return bits;
}

// Gives each half its own base of 4 bits a channel. The halves do not limit each other, so the
// best candidate of each makes the best pair.
ColourChoice Individual(const Block& b, bool flip, Etc2Effort effort)
{
    const auto px0 = HalfPixels(flip, 0), px1 = HalfPixels(flip, 1);
    auto pick = [](const std::vector<Candidate>& cs)
    {
        return *std::min_element(cs.begin(), cs.end(),
                                 [](const Candidate& a, const Candidate& c)
                                 { return a.fit.error < c.fit.error; });
    };
    const Candidate c0 = pick(Candidates(b, px0, 4, effort)), c1 = pick(Candidates(b, px1, 4, effort));
    ColourChoice out;
    out.error = c0.fit.error + c1.fit.error;
    uint64_t w = 0;
    // Each channel takes one byte, first half in the upper four bits: red at 60 and 56, green at
    // 52 and 48, blue at 44 and 40. Bit 33 stays 0, which tells the decoder that this is the
    // individual mode.
    for (int c = 0; c < 3; ++c)
        w |= (static_cast<uint64_t>(c0.q[c]) << (60 - 8 * c)) |
             (static_cast<uint64_t>(c1.q[c]) << (56 - 8 * c));
    w |= static_cast<uint64_t>(c0.fit.table) << 37 | static_cast<uint64_t>(c1.fit.table) << 34;
    w |= static_cast<uint64_t>(flip) << 32;
    out.word = w | IndexBits(px0, c0.fit) | IndexBits(px1, c1.fit);
    return out;
}

bool DeltaFits(const int a[3], const int b[3])
{
    // The delta is a signed number of 3 bits, so it runs from -4 to 3.
    for (int c = 0; c < 3; ++c)
        if (b[c] - a[c] < -4 || b[c] - a[c] > 3) return false;
    return true;
}

// Gives the first half a base of 5 bits a channel and stores the second as a small delta from it:
// finer colours than Individual, but only for halves that lie close together. The best candidates
// of the two halves may not fit one delta, so all pairs are compared.
ColourChoice Differential(const Block& b, bool flip, Etc2Effort effort)
{
    const auto px0 = HalfPixels(flip, 0), px1 = HalfPixels(flip, 1);
    const std::vector<Candidate> cs0 = Candidates(b, px0, 5, effort), cs1 = Candidates(b, px1, 5, effort);
    const Candidate* best0 = nullptr;
    Candidate second;
    int best = INT_MAX;
    for (const Candidate& a : cs0)
        for (const Candidate& c : cs1)
            if (DeltaFits(a.q, c.q) && a.fit.error + c.fit.error < best)
            {
                best = a.fit.error + c.fit.error;
                // Points into cs0, which stays unchanged until the function returns. The second is
                // a copy because the fallback below builds one that is not in cs1.
                best0 = &a;
                second = c;
            }
    if (!best0)
    {
        // The halves are too far apart for one delta: the second base moves as near the
        // second half's own as the delta reaches from the first's.
        best0 = &*std::min_element(cs0.begin(), cs0.end(),
                                   [](const Candidate& a, const Candidate& c)
                                   { return a.fit.error < c.fit.error; });
        const Candidate& own = *std::min_element(cs1.begin(), cs1.end(),
                                                 [](const Candidate& a, const Candidate& c)
                                                 { return a.fit.error < c.fit.error; });
        int base[3];
        for (int c = 0; c < 3; ++c)
        {
            // With the first at step 10 and the second's own at 20, the second moves to 13.
            second.q[c] = std::clamp(own.q[c], best0->q[c] - 4, best0->q[c] + 3);
            second.q[c] = std::clamp(second.q[c], 0, 31);
            base[c] = Expand5(second.q[c]);
        }
        // The base may have moved, so the table and indices chosen for the old one no longer
        // apply.
        second.fit = FitHalf(b, px1, base, INT_MAX);
        best = best0->fit.error + second.fit.error;
    }
    ColourChoice out;
    out.error = best;
    uint64_t w = 0;
    for (int c = 0; c < 3; ++c)
    {
        // The mask keeps the low 3 bits, so -1 is stored as 7 and -4 as 4; DecodeColour turns them
        // back. The second base must stay within 0 to 31, or the decoder would read the block as
        // another mode.
        const int delta = second.q[c] - best0->q[c];
        w |= (static_cast<uint64_t>(best0->q[c]) << (59 - 8 * c)) |
             (static_cast<uint64_t>(delta & 7) << (56 - 8 * c));
    }
    w |= static_cast<uint64_t>(best0->fit.table) << 37 | static_cast<uint64_t>(second.fit.table) << 34;
    // Bit 33 marks the differential mode, bit 32 the flip.
    w |= uint64_t(1) << 33 | static_cast<uint64_t>(flip) << 32;
    out.word = w | IndexBits(px0, best0->fit) | IndexBits(px1, second.fit);
    return out;
}

// Encodes the block in both modes and both ways of halving it, and keeps the word with the
// smallest error. On a tie the earlier one stays, so Individual without flip is preferred.
uint64_t EncodeColour(const Block& b, Etc2Effort effort)
{
    ColourChoice best;
    for (bool flip : {false, true})
        for (const ColourChoice& c : {Individual(b, flip, effort), Differential(b, flip, effort)})
            if (c.error < best.error) best = c;
    return best.word;
}

bool SameBlock(const Block& a, const Block& b)
{
    return std::memcmp(a.rgba, b.rgba, sizeof a.rgba) == 0;
}

bool OneColour(const Block& b)
{
    // Alpha counts too: pixels of equal colour but different alpha do not make a block of one
    // colour.
    for (const auto& p : b.rgba)
        if (std::memcmp(p, b.rgba[0], 4) != 0) return false;
    return true;
}

// --- Decoding ---

void DecodeColour(uint64_t w, uint8_t out[16][4])
{
    // Writes only the three colour bytes of each pixel; DecodeAlpha fills the fourth, so the two
    // can run in either order.
    int base[2][3];
    const bool diff = (w >> 33) & 1, flip = (w >> 32) & 1;
    if (!diff)
        for (int c = 0; c < 3; ++c)
        {
            base[0][c] = Expand4(static_cast<int>((w >> (60 - 8 * c)) & 15));
            base[1][c] = Expand4(static_cast<int>((w >> (56 - 8 * c)) & 15));
        }
    else
        for (int c = 0; c < 3; ++c)
        {
            const int q = static_cast<int>((w >> (59 - 8 * c)) & 31);
            int d = static_cast<int>((w >> (56 - 8 * c)) & 7);
            // Restores the sign of the 3-bit delta: 7 becomes -1 and 4 becomes -4.
            if (d >= 4) d -= 8;
            if (q + d < 0 || q + d > 31)
            {
                // T, H or planar mode: not written by this encoder.
                for (int i = 0; i < 16; ++i)
                    out[i][0] = out[i][1] = out[i][2] = 128;
                return;
            }
            base[0][c] = Expand5(q);
            base[1][c] = Expand5(q + d);
        }
    const int tables[2] = {static_cast<int>((w >> 37) & 7), static_cast<int>((w >> 34) & 7)};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // The split has to match HalfPixels, or pixels would be decoded with the other half's
            // base and table.
            const int i = x * 4 + y, half = flip ? y / 2 : x / 2;
            const int idx = static_cast<int>((((w >> (16 + i)) & 1) << 1) | ((w >> i) & 1));
            const int m = Modifier(tables[half], idx);
            for (int c = 0; c < 3; ++c)
                out[i][c] = static_cast<uint8_t>(Clamp255(base[half][c] + m));
        }
}

void DecodeAlpha(uint64_t w, uint8_t out[16][4])
{
    const int base = static_cast<int>(w >> 56), mult = static_cast<int>((w >> 52) & 15),
              table = static_cast<int>((w >> 48) & 15);
    for (int i = 0; i < 16; ++i)
        out[i][3] =
            static_cast<uint8_t>(Clamp255(base + kAlphaTables[table][(w >> (45 - 3 * i)) & 7] * mult));
}
} // namespace

// Rounds each side up to whole blocks, so 5 by 5 pixels need 2 by 2 blocks. An empty or negative
// size gives 0.
size_t Etc2Bytes(int width, int height)
{
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4) * kEtc2BlockBytes;
}

// Encodes the block rows from firstBlockRow up to, but not including, lastBlockRow, both limited
// to the image. out is the start of the whole image's blocks, not of this range, so separate calls
// can fill different rows of one buffer; they share no state.
void EncodeEtc2RgbaRows(const uint8_t* pixels, int width, int height, int firstBlockRow, int lastBlockRow,
                        uint8_t* out, Etc2Effort effort)
{
    const int blocksWide = (width + 3) / 4;
    lastBlockRow = std::min(lastBlockRow, (height + 3) / 4);
    // Atlases are mostly clear space and flat fills: a block like the last one of a single
    // colour copies its bytes.
    Block lastOne{};
    uint8_t lastBytes[kEtc2BlockBytes];
    bool haveLast = false;
    for (int by = std::max(0, firstBlockRow); by < lastBlockRow; ++by)
        for (int bx = 0; bx < blocksWide; ++bx)
        {
            const Block b = ReadBlock(pixels, width, height, bx, by);
            uint8_t* dst = out + (static_cast<size_t>(by) * blocksWide + bx) * kEtc2BlockBytes;
            // The encoding depends only on the block's pixels and the effort, so the copied bytes
            // are the same as a new search would give.
            if (haveLast && SameBlock(b, lastOne))
            {
                std::memcpy(dst, lastBytes, kEtc2BlockBytes);
                continue;
            }
            PutBigEndian(dst, EncodeAlpha(b, effort));
            PutBigEndian(dst + 8, EncodeColour(b, effort));
            // A block of mixed colours leaves the remembered one in place, so the copy still works
            // for clear space on both sides of a drawing.
            if (OneColour(b))
            {
                lastOne = b;
                std::memcpy(lastBytes, dst, kEtc2BlockBytes);
                haveLast = true;
            }
        }
}

// Encodes the whole image in one call; null pixels or an empty size give an empty vector.
std::vector<uint8_t> EncodeEtc2Rgba(const uint8_t* pixels, int width, int height, Etc2Effort effort)
{
    if (!pixels || width <= 0 || height <= 0) return {};
    std::vector<uint8_t> out(Etc2Bytes(width, height));
    EncodeEtc2RgbaRows(pixels, width, height, 0, (height + 3) / 4, out.data(), effort);
    return out;
}

std::vector<uint8_t> DecodeEtc2Rgba(const uint8_t* blocks, size_t size, int width, int height)
{
    // More data than needed is accepted and the rest ignored; too little gives an empty vector, so
    // the loops below never read past the end of blocks.
    if (!blocks || width <= 0 || height <= 0 || size < Etc2Bytes(width, height)) return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const int blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    for (int by = 0; by < blocksHigh; ++by)
        for (int bx = 0; bx < blocksWide; ++bx)
        {
            const uint8_t* src = blocks + (static_cast<size_t>(by) * blocksWide + bx) * kEtc2BlockBytes;
            uint8_t px[16][4];
            DecodeAlpha(GetBigEndian(src), px);
            DecodeColour(GetBigEndian(src + 8), px);
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y)
                {
                    const int ix = bx * 4 + x, iy = by * 4 + y;
                    // Drops the pixels ReadBlock had added past the edge: for a width of 5, the
                    // second block gives only its first column.
                    if (ix < width && iy < height)
                        std::memcpy(pixels.data() + (static_cast<size_t>(iy) * width + ix) * 4, px[x * 4 + y],
                                    4);
                }
        }
    return pixels;
}
} // namespace KidGameTavlo::Engine
