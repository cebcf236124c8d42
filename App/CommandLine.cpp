/*
 * Turns an argument list into a CommandLine and builds the texts that describe the flags. One
 * table feeds the usage line, the help text and the manual page, while the parser matches flag
 * names in its own chain of comparisons, so a new flag needs an entry in both. Parsing stops at
 * the first bad argument and reports it through the error field; nothing here prints or exits.
 */
#include "App/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace KidGameTavlo::App
{
namespace
{
template <class T> bool ParseNumber(const std::string& s, T& out)
{
    if (s.empty()) return false;
    // from_chars accepts no leading blank or plus sign and reports overflow through ec. The test
    // on end refuses trailing text: "60fps" fails although 60 was read, and out has changed by
    // then.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// The flags, in the order the usage line, --help and the manual page list them.
struct FlagHelp
{
    const char* flag;
    const char* value; // "" when the flag takes none
    const char* text;
    const char* more = nullptr; // a second line of help
    const char* man = nullptr;  // the manual page's words where --help's would read wrongly there
};

constexpr FlagHelp Flags[] = {
    {"--fullscreen", "", "fill the screen; the child lock holds there"},
    {"--no-lock", "", "no child lock in full screen (Ctrl+Q and closing quit)"},
    {"--size", "WxH", "window size (default 1280x720)"},
    {"--data-dir", "DIR", "where progress and settings are saved"},
    {"--resources", "DIR", "the baked resource folder"},
    {"--lang", "vi|en", "play this run in Vietnamese or English (the saved language stays)"},
    {"--mute", "", "play this run without sound (the saved sound switch stays)"},
    {"--seed", "N", "seed the random generator"},
    {"--scene", "NAME", "start this scene instead of the hub (ShapeMatch: Shape Match alone)"},
    {"--tour", "DIR", "render every screen to DIR/<name>.png offscreen and exit",
     "(TAVLO_TOUR_FILTER=a,b: only shots whose names contain a or b)"},
    {"--frames", "N", "quit after N frames"},
    {"--help", "", "this text", nullptr, "print the flags and the child lock's gesture, and exit"},
    {"--version", "", "the version", nullptr, "print the version, and exit"},
};

constexpr const char* Summary = "Tavlo: a hub of fifteen small games for children of two to five.";

// The child lock, one line of --help each.
constexpr const char* ChildLockLines[] = {
    "In a window, quit with the close button or Ctrl+Q. In full screen the child lock",
    "holds: no key quits, and closing or leaving full screen waits for a parent. Hold",
    "two fingers (or the mouse button) on the faint padlock in the main menu's",
    "bottom-left corner for three seconds, until the ring is full: a panel with Quit",
    "and Leave full screen opens.",
};

std::string WithValue(const FlagHelp& f)
{
    // The test reads the first character, so a flag without a value must hold "" and not a null
    // pointer.
    return *f.value ? std::string(f.flag) + " " + f.value : std::string(f.flag);
}

// troff: a backslash and a minus sign are escaped; a line must not start with a dot or a quote.
std::string Roff(std::string_view text)
{
    // Works character by character: "--no-lock" becomes "\-\-no\-lock".
    std::string out;
    for (char c : text)
    {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // "\&" prints nothing but takes the first column, so troff reads the line as text and not as a
    // request. It goes in after the loop, which would otherwise escape its backslash. Only the
    // start of the string is checked, so callers pass one output line at a time.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}
} // namespace

const char* UsageLine()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // and callers must not free it.
    static const std::string line = []
    {
        std::string s = "usage: tavlo";
        for (const FlagHelp& f : Flags)
            s += " [" + WithValue(f) + "]";
        return s;
    }();
    return line.c_str();
}

const char* HelpText()
{
    static const std::string text = []
    {
        std::string s = std::string(Summary) + "\n\n";
        for (const FlagHelp& f : Flags)
        {
            std::string left = "  " + WithValue(f);
            // Pads the label to column 20, where the descriptions start: "  --size WxH" has 12
            // characters and gets 8 spaces. A label of 20 or more would still get one space before
            // its text.
            left.resize(std::max<size_t>(left.size() + 1, 20), ' ');
            s += left + f.text + "\n";
            if (f.more) s += std::string(20, ' ') + f.more + "\n";
        }
        s += "\n";
        for (const char* line : ChildLockLines)
            s += std::string(line) + "\n";
        return s;
    }();
    return text.c_str();
}

std::string ManPage(std::string_view version, std::string_view date)
{
    std::string m;
    // Version and date go between the quotes unescaped, so neither may contain a double quote.
    m += ".TH TAVLO 6 \"" + std::string(date) + "\" \"tavlo " + std::string(version) + "\" \"Games\"\n";
    m += ".nh\n.ad l\n"; // no hyphenated flags, a ragged right edge
    m += ".SH NAME\ntavlo \\- fifteen gentle picture games for toddlers\n";
    m += ".SH SYNOPSIS\n.B tavlo\n";
    for (const FlagHelp& f : Flags)
    {
        // \fB, \fI and \fR switch to bold, italic and roman. Only the table's words pass through
        // Roff; the markup around them must keep its single backslashes.
        m += "[\\fB" + Roff(f.flag) + "\\fR";
        if (*f.value) m += " \\fI" + Roff(f.value) + "\\fR";
        m += "]\n";
    }
    m += ".SH DESCRIPTION\n" + Roff(Summary) + "\n";
    m += "Every text is in Vietnamese and English, every instruction is spoken, and progress is kept "
         "on the device.\n";
    m += ".SH OPTIONS\n";
    for (const FlagHelp& f : Flags)
    {
        // .TP takes the next line as the tag and sets what follows as its indented body, so the
        // newline between the flag and its description matters.
        m += ".TP\n\\fB" + Roff(f.flag) + "\\fR";
        if (*f.value) m += " \\fI" + Roff(f.value) + "\\fR";
        m += "\n" + Roff(f.man ? f.man : f.text) + "\n";
        if (f.more) m += Roff(f.more) + "\n";
    }
    m += ".SH CHILD LOCK\n";
    for (const char* line : ChildLockLines)
        m += Roff(line) + "\n";
    m += ".SH EXIT STATUS\n0 when the game quits normally; 2 for a bad flag or value (with the usage line "
         "on standard error).\n";
    m += ".SH FILES\n.TP\n\\fI$XDG_DATA_HOME/tavlo\\fR (else \\fI~/.local/share/tavlo\\fR)\n"
         "progress and settings (\\fB\\-\\-data\\-dir\\fR chooses another folder)\n";
    m += ".TP\n\\fI/usr/share/tavlo/Resources\\fR\nthe baked pictures, sounds and game data "
         "(\\fB\\-\\-resources\\fR chooses another folder)\n";
    m += ".TP\n\\fI/usr/share/doc/tavlo/copyright\\fR\nthe licences of the program and of what it is made "
         "from\n";
    return m;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    // Keeps the first message only, so a later failure can't hide the one that caused it.
    auto fail = [&](std::string message)
    {
        if (cl.error.empty()) cl.error = std::move(message);
    };
    // The error test ends the loop after the first bad argument. When a flag is repeated, the
    // later value wins.
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i)
    {
        const std::string& a = args[i];
        // Takes the next argument as the flag's value and moves i past it, so the loop doesn't
        // read it as a flag. The value is taken even if it starts with dashes; a missing or empty
        // one sets the error and leaves out alone.
        auto value = [&](std::string& out)
        {
            if (i + 1 >= args.size() || args[i + 1].empty())
            {
                fail(a + " needs a value");
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--fullscreen")
            cl.fullscreen = true;
        else if (a == "--no-lock")
            cl.childLock = false;
        else if (a == "--mute")
            cl.shell.muted = true;
        else if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--version")
            cl.version = true;
        else if (a == "--size")
        {
            // value() has already set the error, so break leaves the whole loop with that message
            // in place.
            if (!value(v)) break;
            size_t x = v.find_first_of("xX");
            int w = 0, h = 0;
            // The npos test must come first, because the substr calls rely on x being a real
            // position. "1920x1080" splits at 4 into 1920 and 1080; "1x2x3" fails, since "2x3"
            // isn't a whole number.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 160 || h < 90 || w > 16384 || h > 16384)
                fail("--size wants WxH, for example 1920x1080 (at least 160x90)");
            cl.width = w;
            cl.height = h;
        }
        else if (a == "--data-dir")
            value(cl.dataDir);
        else if (a == "--resources")
            value(cl.resourcesDir);
        else if (a == "--tour")
            value(cl.tourDir);
        else if (a == "--scene")
            value(cl.scene);
        else if (a == "--lang")
        {
            if (!value(v)) break;
            if (v == "vi")
                cl.shell.language = Core::KidLanguage::Vietnamese;
            else if (v == "en")
                cl.shell.language = Core::KidLanguage::English;
            else
                fail("--lang wants vi or en");
        }
        else if (a == "--seed")
        {
            // An unsigned target makes from_chars refuse a minus sign, so "-7" is an error and
            // doesn't wrap to a huge seed.
            uint64_t seed = 0;
            if (value(v) && !ParseNumber(v, seed)) fail("--seed wants a whole number");
            cl.seed = seed;
        }
        else if (a == "--frames")
        {
            int n = 0;
            // Zero is refused because frames == 0 already means running until quit. Without a
            // value, the && skips this second check.
            if (value(v) && (!ParseNumber(v, n) || n < 1))
                fail("--frames wants a whole number of at least 1");
            cl.frames = n;
        }
        else
            fail("unknown argument " + a);
    }
    // Callers must test error before using the other fields: flags ahead of the bad argument have
    // already been applied.
    return cl;
}
} // namespace KidGameTavlo::App
