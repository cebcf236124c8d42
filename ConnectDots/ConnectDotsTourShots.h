// Screenshot-tour shots of Connect the Dots: every level as the child first meets it, half
// traced by real drags (finger still down, ribbon and tip star mid-segment) and finished (the
// colour picture popped in, the celebration held back so the picture shows), a hint frame,
// and English frames of the first level. Games/GameTourShots.cpp calls
// RegisterConnectDotsTourShots().
#pragma once

namespace KidGameTavlo::ConnectDots
{
void RegisterConnectDotsTourShots();
} // namespace KidGameTavlo::ConnectDots
