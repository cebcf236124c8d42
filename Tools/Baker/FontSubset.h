// The bundled fonts cut to the glyphs the game's texts use, so that a page downloads tens of
// kilobytes of font rather than megabytes before its first screen.
//
//   Fonts/NotoSans-Regular.ttf, -Bold.ttf   Vietnamese and English: Basic Latin, Latin-1, the
//                                           Vietnamese letters and tones, the punctuation,
//                                           and every other character the texts hold
//   Fonts/DejaVuSans.ttf                    the fallback for what Noto Sans lacks (the star):
//                                           the texts' symbols only
//   Fonts/Full/DejaVuSans.ttf               the whole fallback font, for text outside the set
//                                           (a page fetches it after its first screen)
//
// The texts are read from the sources that hold them (string literals and content files):
// every code point at or above U+0080 in them joins the set. The cutting is done by
// fonttools' subsetter (Debian's python3-fonttools) run as "<python> -m fontTools.subset";
// without it the fonts are copied whole (one line says so).
#pragma once

#include <set>
#include <string>
#include <vector>

namespace KidGameTavlo::Baker
{
// Every code point at or above U+0080 in the UTF-8 text files (.cpp, .h, .json) under dirs.
std::set<char32_t> TextCodePoints(const std::vector<std::string>& dirs);

// The Vietnamese and English set: the alphabets and punctuation, plus extra.
std::set<char32_t> VietnameseEnglishSet(const std::set<char32_t>& extra);

// "U+0020-007E,U+00A0,..." for the subsetter's --unicodes.
std::string UnicodeList(const std::set<char32_t>& codePoints);

struct FontFiles
{
    std::string regular, bold, fallback;
};

// Writes the bundled fonts into outFonts (its Fonts folder), cut to the set when python (a
// Python with fontTools) is given, whole otherwise. Throws BakeError on a missing font or a
// failed cut.
void WriteBundledFonts(const FontFiles& fonts, const std::string& outFonts, const std::string& python,
                       const std::vector<std::string>& textDirs);
} // namespace KidGameTavlo::Baker
