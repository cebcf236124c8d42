// The scenes of the game. "Main", the start-up scene, holds one root node "KidGameApp" with the
// shell (KidGameApp), which builds everything else. Call Games::RegisterGameCatalog() too
// before booting it, so that the shell finds the fifteen games.
//
// The launch settings given here reach every shell the "Main" scene makes (the app passes the
// command line's --lang and --mute; tests pass their own, or none).
#pragma once

#include "Core/KidLaunchSettings.h"

namespace KidGameTavlo::Core
{
inline constexpr const char* MainSceneName = "Main";
inline constexpr const char* ShellNodeName = "KidGameApp";

void RegisterScenes(KidLaunchSettings settings = {});
} // namespace KidGameTavlo::Core
