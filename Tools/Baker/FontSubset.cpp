#include "FontSubset.h"

#include "Image.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace KidGameTavlo::Baker
{
namespace fs = std::filesystem;

namespace
{
// The code points of UTF-8 text (a malformed byte is skipped).
void AddCodePoints(const std::string& text, std::set<char32_t>& out)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80           ? 0
                          : (b >> 5) == 0x6  ? 1
                          : (b >> 4) == 0xE  ? 2
                          : (b >> 3) == 0x1E ? 3
                                             : -1;
        if (extra <= 0 || i + static_cast<size_t>(extra) >= text.size())
        {
            ++i; // ASCII, a stray continuation byte, or a sequence cut off at the end
            continue;
        }
        char32_t cp = b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k)
        {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok && cp >= 0x80) out.insert(cp);
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
}

void CutFont(const std::string& python, const std::string& from, const std::string& to,
             const std::set<char32_t>& codePoints)
{
    // What the game's text layout reads stays: outlines, metrics, kerning (the kern feature of
    // GPOS). Substitutions (GSUB: it draws texts stored NFC, glyph by glyph) and hinting (it
    // rasterises unhinted) go; the names, copyright and licence stay.
    const std::string command = "\"" + python + "\" -m fontTools.subset \"" + from + "\" --output-file=\"" +
                                to + "\" --unicodes=" + UnicodeList(codePoints) +
                                " --layout-features=kern --drop-tables+=GSUB --no-hinting --desubroutinize"
                                " --name-IDs='*' --notdef-outline 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw BakeError("cannot run the font subsetter " + python);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = ::pclose(pipe);
    if (status != 0 || !fs::exists(to))
        throw BakeError("the font subsetter failed on " + from + ": " + output);
}

void Copy(const std::string& from, const std::string& to)
{
    if (from.empty() || !fs::exists(from))
        throw BakeError("missing " + (from.empty() ? std::string("font") : from) +
                        " (install fonts-noto-core and fonts-dejavu-core)");
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}
} // namespace

std::set<char32_t> TextCodePoints(const std::vector<std::string>& dirs)
{
    std::set<char32_t> out;
    for (const std::string& dir : dirs)
    {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) throw BakeError("no text source folder " + dir);
        for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
        {
            if (ec) break;
            const fs::path& p = it->path();
            if (p.string().find("node_modules") != std::string::npos) continue;
            const std::string ext = p.extension().string();
            if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".json")) continue;
            std::ifstream in(p, std::ios::binary);
            AddCodePoints(std::string(std::istreambuf_iterator<char>(in), {}), out);
        }
    }
    return out;
}

std::set<char32_t> VietnameseEnglishSet(const std::set<char32_t>& extra)
{
    std::set<char32_t> set = extra;
    auto range = [&](char32_t a, char32_t b)
    {
        for (char32_t c = a; c <= b; ++c)
            set.insert(c);
    };
    range(0x20, 0x7E); // Basic Latin
    range(0xA0, 0xFF); // Latin-1: à á â ã è é ê ì í ò ó ô õ ù ú ý, quotes, signs
    for (char32_t c : {0x102, 0x103, 0x110, 0x111, 0x128, 0x129, 0x168, 0x169, 0x1A0, 0x1A1, 0x1AF, 0x1B0})
        set.insert(c);     // Ă ă Đ đ Ĩ ĩ Ũ ũ Ơ ơ Ư ư
    range(0x300, 0x309);   // the tone and vowel marks, for decomposed text
    set.insert(0x323);     // dot below
    range(0x1EA0, 0x1EF9); // the Vietnamese letters with tones
    range(0x2010, 0x2027); // dashes, quotes, bullet, ellipsis
    set.insert(0x20AB);    // đồng sign
    return set;
}

std::string UnicodeList(const std::set<char32_t>& codePoints)
{
    std::ostringstream out;
    bool first = true;
    for (auto it = codePoints.begin(); it != codePoints.end();)
    {
        const char32_t start = *it;
        char32_t end = start;
        while (++it != codePoints.end() && *it == end + 1)
            end = *it;
        char buf[32];
        if (start == end)
            std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(start));
        else
            std::snprintf(buf, sizeof buf, "U+%04X-%04X", static_cast<unsigned>(start),
                          static_cast<unsigned>(end));
        out << (first ? "" : ",") << buf;
        first = false;
    }
    return out.str();
}

void WriteBundledFonts(const FontFiles& fonts, const std::string& outFonts, const std::string& python,
                       const std::vector<std::string>& textDirs)
{
    for (const std::string* f : {&fonts.regular, &fonts.bold, &fonts.fallback})
        if (f->empty() || !fs::exists(*f))
            throw BakeError("missing " + (f->empty() ? std::string("font") : *f) +
                            " (install fonts-noto-core and fonts-dejavu-core)");
    fs::create_directories(outFonts);
    // The whole fallback always ships: text outside the set still draws.
    Copy(fonts.fallback, outFonts + "/Full/DejaVuSans.ttf");
    if (python.empty())
    {
        std::fprintf(stderr, "tavlo_baker: fonts copied whole (no fontTools: install python3-fonttools)\n");
        Copy(fonts.regular, outFonts + "/NotoSans-Regular.ttf");
        Copy(fonts.bold, outFonts + "/NotoSans-Bold.ttf");
        Copy(fonts.fallback, outFonts + "/DejaVuSans.ttf");
        return;
    }
    const std::set<char32_t> texts = TextCodePoints(textDirs);
    const std::set<char32_t> set = VietnameseEnglishSet(texts);
    CutFont(python, fonts.regular, outFonts + "/NotoSans-Regular.ttf", set);
    CutFont(python, fonts.bold, outFonts + "/NotoSans-Bold.ttf", set);
    // The fallback draws what Noto Sans lacks: the symbols of the texts (U+2000 and up).
    std::set<char32_t> symbols;
    for (char32_t c : texts)
        if (c >= 0x2000) symbols.insert(c);
    symbols.insert('?');
    CutFont(python, fonts.fallback, outFonts + "/DejaVuSans.ttf", symbols);
}
} // namespace KidGameTavlo::Baker
