// What the command line asked for, readable by anyone (the shell applies the language and
// mute switch at start-up, over the saved settings). Filled once by the app before the first
// scene boots; tests leave it at its defaults ("not given").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace KidGameTavlo::Engine
{
struct LaunchOptions
{
    std::string language;         // "vi", "en" or "" (not given: keep the saved language)
    bool mute = false;            // --mute given
    std::optional<uint64_t> seed; // --seed N
    std::string dataDir;          // --data-dir DIR ("" : the default folder)
    std::string resourcesDir;     // --resources DIR ("" : the default folder)

    static LaunchOptions& Current()
    {
        static LaunchOptions options;
        return options;
    }
};
} // namespace KidGameTavlo::Engine
