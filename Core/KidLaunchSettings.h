// The switches one launch gives the shell: the command line's --lang and --mute, or a test's
// own. They hold for that run only and are never written into the saved settings; only the
// language and sound buttons change what is stored, so a muted run does not mute the next.
//
// The app hands them over once, before the "Main" scene boots:
//   Core::RegisterScenes({.language = Core::KidLanguage::English, .muted = true});
#pragma once

#include "Core/KidLanguage.h"

#include <optional>

namespace KidGameTavlo::Core
{
struct KidLaunchSettings
{
    std::optional<KidLanguage> language; // this run's language; unset: the saved one
    std::optional<bool> muted;           // this run's mute switch; unset: the saved one
    // The browser speaks only from a user gesture: the welcome waits for the end of the
    // first touch (and is left out when that touch has already left the main menu).
    bool welcomeAfterFirstTouch = false;
};
} // namespace KidGameTavlo::Core
