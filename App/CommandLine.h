// The `tavlo` command line.
//
//   tavlo [--fullscreen] [--no-lock] [--size WxH] [--data-dir DIR] [--resources DIR]
//         [--lang vi|en] [--mute] [--seed N] [--scene NAME] [--tour DIR] [--frames N]
//         [--help] [--version]
//
// --lang and --mute hold for this run only (Core/KidLaunchSettings.h); the folders and the
// seed go to the engine services that use them (main.cpp). In full screen the child lock
// holds (no key quits, closing and leaving full screen ask the parents' gesture) unless
// --no-lock switches it off. --frames N quits after N frames
// (smoke tests and start-up timing). A bad flag or value gives the usage line on stderr and
// exit status 2. --scene NAME starts that registered scene instead of "Main" ("ShapeMatch":
// the Shape Match module alone; main.cpp refuses an unknown name the same way).
#pragma once

#include "Core/KidLaunchSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::App
{
struct CommandLine
{
    Core::KidLaunchSettings shell; // --lang, --mute
    std::optional<uint64_t> seed;  // --seed N
    std::string dataDir;           // --data-dir DIR ("": the default folder)
    std::string resourcesDir;      // --resources DIR ("": the folder next to the binary)
    bool fullscreen = false;
    bool childLock = true; // --no-lock: false
    int width = 1280, height = 720;
    std::string tourDir;
    std::string scene; // --scene NAME ("": the start-up scene "Main")
    int frames = 0;    // 0: run until quit
    bool help = false;
    bool version = false;
    std::string error; // non-empty: the command line was bad
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageLine();
const char* HelpText();
// The manual page tavlo(6) in troff, from the same flag table as UsageLine and HelpText.
std::string ManPage(std::string_view version, std::string_view date);
} // namespace KidGameTavlo::App
