// The scenes of the game. "Main", the start-up scene, holds one root node "KidGameApp" with the
// shell (KidGameApp), which builds everything else. Call Games::RegisterGameCatalog() too
// before booting it, so that the shell finds the fifteen games.
#pragma once

namespace KidGameTavlo::Core
{
inline constexpr const char* MainSceneName = "Main";
inline constexpr const char* ShellNodeName = "KidGameApp";

void RegisterScenes();
} // namespace KidGameTavlo::Core
