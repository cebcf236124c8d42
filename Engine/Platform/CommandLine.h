// The `tavlo` command line.
//
//   tavlo [--fullscreen] [--size WxH] [--data-dir DIR] [--resources DIR] [--lang vi|en]
//         [--mute] [--seed N] [--tour DIR] [--frames N] [--help] [--version]
//
// --frames N quits after N frames (smoke tests and start-up timing). A bad flag or value
// gives the usage line on stderr and exit status 2.
#pragma once

#include "Engine/Base/LaunchOptions.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
struct CommandLine
{
    LaunchOptions launch;
    bool fullscreen = false;
    int width = 1280, height = 720;
    std::string tourDir;
    int frames = 0; // 0: run until quit
    bool help = false;
    bool version = false;
    std::string error; // non-empty: the command line was bad
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageLine();
const char* HelpText();
} // namespace KidGameTavlo::Engine
