// Screenshot-tour shots of the games: every level of Bubble Pop and Colour Baskets as the
// child first sees it, and a frame of each with its hint showing. The app calls
// RegisterGameTourShots() before running `tavlo --tour DIR`.
#pragma once

namespace KidGameTavlo::Games
{
void RegisterGameTourShots();
} // namespace KidGameTavlo::Games
