// Tour shots of Shadow Pairs: every level in both languages ("shadowpairs_level<n>_vi",
// "_en"), the drag hint of the first level, and a four-pair level with three pairs joined
// by their lines and the last picture selected ("shadowpairs_joined").
#pragma once

namespace KidGameTavlo::Games::ShadowPairs
{
void RegisterShadowPairsTourShots();
} // namespace KidGameTavlo::Games::ShadowPairs
