// Screenshots of the parents' corner for the tour (--tour DIR): the quiet button on the main
// menu (16:9 and 4:3, both languages), its ring half full under two fingers, the panel in
// both languages, and the button a window close shows during a game. Progress goes to a
// scratch data folder, as in every tour shot.
#pragma once

namespace KidGameTavlo::Core
{
void RegisterParentalGateTourShots();
} // namespace KidGameTavlo::Core
