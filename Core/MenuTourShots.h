// Screenshots of the menus, the game chrome, the celebration and the wipe for the tour
// (--tour DIR). The app calls this once before running the tour, after the game catalog is
// registered. The shots keep their progress in a scratch data folder of their own, so a tour
// never touches the player's saved progress.
#pragma once

namespace KidGameTavlo::Core
{
void RegisterMenuTourShots();
} // namespace KidGameTavlo::Core
