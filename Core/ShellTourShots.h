// Screenshots of the shell for the tour (--tour DIR): the main menu in both languages and a
// running placeholder game. The app calls this once before running the tour.
#pragma once

namespace KidGameTavlo::Core
{
void RegisterShellTourShots();
} // namespace KidGameTavlo::Core
