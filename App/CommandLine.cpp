#include "App/CommandLine.h"

#include <charconv>

namespace KidGameTavlo::App
{
namespace
{
template <class T> bool ParseNumber(const std::string& s, T& out)
{
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}
} // namespace

const char* UsageLine()
{
    return "usage: tavlo [--fullscreen] [--no-lock] [--size WxH] [--data-dir DIR] [--resources DIR] "
           "[--lang vi|en] [--mute] [--seed N] [--scene NAME] [--tour DIR] [--frames N] [--help] "
           "[--version]";
}

const char* HelpText()
{
    return "Tavlo: a hub of fifteen small games for children of two to five.\n"
           "\n"
           "  --fullscreen      fill the screen; the child lock holds there\n"
           "  --no-lock         no child lock in full screen (Ctrl+Q and closing quit)\n"
           "  --size WxH        window size (default 1280x720)\n"
           "  --data-dir DIR    where progress and settings are saved\n"
           "  --resources DIR   the baked resource folder\n"
           "  --lang vi|en      play this run in Vietnamese or English (the saved language stays)\n"
           "  --mute            play this run without sound (the saved sound switch stays)\n"
           "  --seed N          seed the random generator\n"
           "  --scene NAME      start this scene instead of the hub (ShapeMatch: Shape Match alone)\n"
           "  --tour DIR        render every screen to DIR/<name>.png offscreen and exit\n"
           "                    (TAVLO_TOUR_FILTER=a,b: only shots whose names contain a or b)\n"
           "  --frames N        quit after N frames\n"
           "  --help            this text\n"
           "  --version         the version\n"
           "\n"
           "In a window, quit with the close button or Ctrl+Q. In full screen the child lock\n"
           "holds: no key quits, and closing or leaving full screen waits for a parent. Hold\n"
           "two fingers (or the mouse button) on the faint padlock in the main menu's\n"
           "bottom-left corner for three seconds, until the ring is full: a panel with Quit\n"
           "and Leave full screen opens.\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    auto fail = [&](std::string message)
    {
        if (cl.error.empty()) cl.error = std::move(message);
    };
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i)
    {
        const std::string& a = args[i];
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
            if (!value(v)) break;
            size_t x = v.find_first_of("xX");
            int w = 0, h = 0;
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
            uint64_t seed = 0;
            if (value(v) && !ParseNumber(v, seed)) fail("--seed wants a whole number");
            cl.seed = seed;
        }
        else if (a == "--frames")
        {
            int n = 0;
            if (value(v) && (!ParseNumber(v, n) || n < 1))
                fail("--frames wants a whole number of at least 1");
            cl.frames = n;
        }
        else
            fail("unknown argument " + a);
    }
    return cl;
}
} // namespace KidGameTavlo::App
