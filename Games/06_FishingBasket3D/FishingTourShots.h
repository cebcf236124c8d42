// Tour shots of Fishing Basket: every level in both languages ("fishing_level<n>" and
// "fishing_level<n>_en"), the drag hint ("fishing_hint", "fishing_hint_en"), a creature held
// by a finger over the basket with the halo and arrow showing ("fishing_held_over_basket") and
// the busiest level with three creatures already in the basket ("fishing_level6_caught").
#pragma once

namespace KidGameTavlo::Games::FishingBasket3D
{
void RegisterFishingTourShots();
} // namespace KidGameTavlo::Games::FishingBasket3D
