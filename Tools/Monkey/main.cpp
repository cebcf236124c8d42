// tavlo_monkey: seeded random play over every game of the registry (Monkey.h).
//
//   tavlo_monkey                                  every game, both languages, 20/200/2000 ev/s
//   tavlo_monkey --seed 7 --game 15_Game --lang en --rate 2000 --duration 600
//   tavlo_monkey --list                           the registry's games and level counts
//
// Exit status 0 when every run passed, 1 when one failed, 2 on a bad command line. With
// --min-celebrations N a run that saw fewer than N celebrations counts as failed (the aimed
// gestures no longer finish that game's levels).
#include "Tools/Monkey/Monkey.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace KidGameTavlo::Monkey;

namespace
{
const char* kUsage =
    "usage: tavlo_monkey [--seed N] [--game ID[,ID...]|all] [--lang vi|en|both] [--rate N[,N...]|all]\n"
    "                    [--duration SECONDS] [--visit-seconds SECONDS] [--bias 0..1] [--buttons 0..1]\n"
    "                    [--max-frame-ms MS] [--resources DIR] [--twice] [--min-celebrations N]\n"
    "                    [--list] [--verbose]\n"
    "       tavlo_monkey --point NODE [--size WxH]   where a main-menu node sits (window pixels, y down)\n"
    "  --duration       simulated seconds of input per run (default 60)\n"
    "  --visit-seconds  input per level visit before the rest check (default 20)\n"
    "  --bias           chance that a gesture aims at something that takes input (default 0.5)\n"
    "  --buttons        chance that a gesture presses a button of the chrome or menu (default 0.04)\n"
    "  --twice          play every run twice and fail unless both traces are equal (replay check)\n"
    "  --min-celebrations  fail a run that saw fewer celebrations (default 0)\n";

// Empty items are dropped, so "20,,200" gives two values.
std::vector<std::string> Split(const std::string& s)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// strtod stops at the first character it cannot use, so the text counts as a number when the end
// was reached: "20x" fails. An empty string also leaves end on the terminator, hence the separate
// check. out is overwritten even on failure, but main then exits without using it.
bool ParseDouble(const std::string& s, double& out)
{
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == 0 && !s.empty();
}
} // namespace

// Reads the command line first, then does one job: --point goes before --list, and --list before
// the runs. A repeated flag replaces its earlier value. --help exits as soon as it is reached, so
// arguments after it are not looked at.
int main(int argc, char** argv)
{
    MonkeyOptions options;
    bool list = false;
    std::string pointOf;
    int pointW = 1280, pointH = 720;
    // Judged here after the runs, so it is not part of MonkeyOptions. 0 switches the check off, as
    // no count is below it.
    double minCelebrations = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string flag = argv[i];
        // Moves i on to the flag's value. When the flag comes last there is none: the && in its
        // branch fails, no later branch matches, and the final else reports a bad argument.
        auto value = [&](std::string& out)
        {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        double d = 0;
        bool ok = true;
        if (flag == "--list")
            list = true;
        else if (flag == "--verbose")
            options.verbose = true;
        else if (flag == "--twice")
            options.twice = true;
        else if (flag == "--help")
        {
            std::printf("%s", kUsage);
            return 0;
        }
        else if (flag == "--seed" && value(v))
        {
            char* end = nullptr;
            options.seed = std::strtoull(v.c_str(), &end, 10);
            ok = end && *end == 0;
        }
        else if (flag == "--game" && value(v))
            options.games = v == "all" ? std::vector<std::string>{} : Split(v);
        else if (flag == "--lang" && value(v))
        {
            if (v == "vi")
                options.languages = {0};
            else if (v == "en")
                options.languages = {1};
            else if (v == "both")
                options.languages = {0, 1};
            else
                ok = false;
        }
        else if (flag == "--rate" && value(v))
        {
            if (v == "all")
                options.rates = {20, 200, 2000};
            else
            {
                // The given list replaces the default rates. One bad or non-positive item fails
                // the whole argument: "20,x" is rejected, not played at 20 alone.
                options.rates.clear();
                for (const auto& r : Split(v))
                    if (ParseDouble(r, d) && d > 0)
                        options.rates.push_back(d);
                    else
                        ok = false;
            }
        }
        else if (flag == "--duration" && value(v))
            ok = ParseDouble(v, options.durationSeconds) && options.durationSeconds > 0;
        else if (flag == "--visit-seconds" && value(v))
            ok = ParseDouble(v, options.visitSeconds) && options.visitSeconds > 0;
        else if (flag == "--bias" && value(v))
            ok = ParseDouble(v, options.bias);
        else if (flag == "--buttons" && value(v))
            ok = ParseDouble(v, options.buttonChance);
        else if (flag == "--max-frame-ms" && value(v))
            ok = ParseDouble(v, options.maxFrameMs);
        else if (flag == "--min-celebrations" && value(v))
            ok = ParseDouble(v, minCelebrations) && minCelebrations >= 0;
        else if (flag == "--resources" && value(v))
            options.resources = v;
        else if (flag == "--point" && value(v))
            pointOf = v;
        else if (flag == "--size" && value(v))
            ok = std::sscanf(v.c_str(), "%dx%d", &pointW, &pointH) == 2;
        else
            ok = false;
        // Checked after each flag, so the first bad one ends the program before a run starts. The
        // message names the flag, not its value.
        if (!ok)
        {
            std::fprintf(stderr, "tavlo_monkey: bad argument %s\n%s", flag.c_str(), kUsage);
            return 2;
        }
    }

    // Comes before the menu lookup, the listing and the runs, so the reporter is in place for all
    // three.
    InstallCrashReporter();
    if (!pointOf.empty())
    {
        int x = 0, y = 0;
        if (!MenuPointOf(options, pointOf, pointW, pointH, x, y))
        {
            std::fprintf(stderr, "tavlo_monkey: no node %s on the main menu\n", pointOf.c_str());
            return 1;
        }
        // The position goes to standard output and the error above to standard error, so a script
        // can tell them apart.
        std::printf("%d %d\n", x, y);
        return 0;
    }
    if (list)
    {
        for (const auto& [id, levels] : ListGames(options))
            std::printf("%s %d\n", id.c_str(), levels);
        return 0;
    }
    int failed = 0, runs = 0;
    unsigned long long events = 0;
    double sim = 0;
    // RunAll returns after the last run, so the lines it prints come out before the celebration
    // failures printed here.
    for (const RunResult& r : RunAll(options))
    {
        ++runs;
        // A run that had already failed got its failure line from RunAll, so the message below is
        // kept for runs that otherwise passed. With a minimum of 2.5, 2 celebrations fail and 3
        // pass.
        const bool fewCelebrations = r.celebrations < minCelebrations;
        if (r.ok && fewCelebrations)
            std::printf("monkey: FAIL %s, %s, %g events/s: %d celebrations, fewer than %g\n",
                        r.gameId.c_str(), r.language == 1 ? "en" : "vi", r.rate, r.celebrations,
                        minCelebrations);
        // Reads as (r.ok && !fewCelebrations) ? 0 : 1, so a run that fails on both grounds counts
        // once.
        failed += r.ok && !fewCelebrations ? 0 : 1;
        events += r.events;
        sim += r.simSeconds;
    }
    std::printf("monkey: %d run(s), %d failed, %llu events, %.1f simulated minutes\n", runs, failed, events,
                sim / 60);
    // The count itself would not do as the status: POSIX systems pass on its low 8 bits, so 256
    // failures would read as success.
    return failed == 0 ? 0 : 1;
}
