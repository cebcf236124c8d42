// The monkey: the real shell and catalog on the headless runtime (manual clock, null renderer,
// null audio device, the baked resources), played by a seeded PointerStream and watched after
// every frame.
//
// One run is one game in one language at one event rate, from a fresh data folder. It visits
// the game's levels in turn (level v % n at visit v, launched as the level grid would), gives
// each visit `visitSeconds` of input, then lifts every finger and waits for the screen to come
// to rest. If a button took the shell away from the game (home, levels, a card) it relaunches
// the game after two seconds elsewhere.
//
// Checked after every frame:
//   - no frame (world step, input included) over maxFrameMs of CPU time
//   - live nodes and running routines under hard caps
//   - the saved progress (the file and the preference copy) parses whenever it changes, and
//     its completed levels only grow
// Checked when the input stops:
//   - the screen comes to rest: no wipe, no finger down, no item lifted or dragged, input
//     on, and on a game screen its home button is the topmost thing under its own centre;
//     within restSeconds, or celebrationRestSeconds when a celebration was showing
//   - at rest, the live nodes and running routines of that screen and level stay within
//     leakSlack of the first visits' figures (no growth as levels replay)
// At the end of a run the program is started again on the same data folder and the loaded
// progress holds everything the run saved.
//
// A failure names the run (game, language, rate), the seed and the number of the event after
// which it showed; the same arguments replay it exactly (the run's seed is derived from the
// base seed, game, language and rate, never from the order of runs). The crash handler prints
// the same line when the process dies (signal or sanitizer report).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KidGameTavlo::Monkey
{
struct MonkeyOptions
{
    uint64_t seed = 1;
    std::vector<std::string> games;   // descriptor ids; empty: every game of the registry
    std::vector<int> languages{0, 1}; // KidLanguage numbers
    std::vector<double> rates{20, 200, 2000};
    double durationSeconds = 60; // simulated seconds of input per run
    double visitSeconds = 20;    // input per level visit
    double bias = 0.5;
    double buttonChance = 0.04;
    double maxFrameMs = 250;
    double restSeconds = 4;
    double celebrationRestSeconds = 20;
    int maxNodes = 60000;
    int maxRoutines = 4000;
    double leakSlack = 0.25; // allowed growth over the first visits, plus a fixed 80 nodes / 20 routines
    std::string resources;   // empty: the baked folder next to the binary
    bool twice = false;      // every run twice: the traces must be equal
    bool verbose = false;
};

struct RunResult
{
    std::string gameId;
    int language = 0;
    double rate = 0;
    uint64_t runSeed = 0;
    bool ok = true;
    std::string failure; // the failure line, when !ok
    uint64_t failEvent = 0;
    uint64_t events = 0;
    double simSeconds = 0;
    int frames = 0;
    int visits = 0;
    int celebrations = 0; // celebrations that started
    int levelsSaved = 0;  // completed levels of this game in the saved progress at the end
    int relaunches = 0;   // times the shell had left the game and the monkey came back
    double worstFrameMs = 0;
    int peakNodes = 0;
    int peakRoutines = 0;
    double worstRestSeconds = 0;
    uint64_t traceHash = 0; // events and per-frame state; equal for equal arguments
};

// The seed of one run.
uint64_t RunSeed(uint64_t seed, const std::string& gameId, int language, double rate);

// The registry's game ids and level counts, in registry order (boots the shell once).
std::vector<std::pair<std::string, int>> ListGames(const MonkeyOptions& options);

// Where the first active node of that name sits on the main menu of a window of that size:
// window pixels, origin top-left (as xdotool takes them); false when there is no such node.
bool MenuPointOf(const MonkeyOptions& options, const std::string& nodeName, int width, int height, int& x,
                 int& y);

RunResult RunOne(const MonkeyOptions& options, const std::string& gameId, int language, double rate);

// Every run of the options; prints one line per run (and the failure lines).
std::vector<RunResult> RunAll(const MonkeyOptions& options);

// Prints the run's identity if the process dies (signals; sanitizer reports).
void InstallCrashReporter();
} // namespace KidGameTavlo::Monkey
