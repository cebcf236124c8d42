// Tour shots of Pattern Train: every level in both languages ("patterntrain_level<n>_vi",
// "_en"), the drag hint of the first train, and the "?" wagon showing the right toy just
// before the second train comes ("patterntrain_reveal").
#pragma once

namespace KidGameTavlo::Games::PatternTrain
{
void RegisterPatternTrainTourShots();
} // namespace KidGameTavlo::Games::PatternTrain
