// The levels of Fishing Basket: titles, thumbnails, the pond's colours and theme, the swim
// speed and the creatures of each pond.
#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"

namespace KidGameTavlo::Games::FishingBasket3D
{

// The table is built on the first call and every later call hands back the same vector, so callers
// share one read-only set of rows and nothing is copied here.
const std::vector<PondLevelSpec>& FishingBasket3DGame::Levels()
{
    using K = SeaCreatureKind;
    // Values are positional and must follow the field order of PondLevelSpec. The four colours
    // share a type, so swapping two would still compile and show only on screen; the water is the
    // last of them and the only one with alpha below 1. The bool picks corals over lily pads. Down
    // the rows the speed climbs from 0.54 to 0.88 and the creatures from 4 to 7. Creature order
    // matters too: the position in the list sets variant and path, so the first row's two clown
    // fish use colour entries 0 and 1.
    static const std::vector<PondLevelSpec> levels = {
        {"Ao Cá Vàng 3D",
         "Golden Koi Pond 3D",
         "cd_07_fish_full",
         {0.58f, 0.87f, 1, 1},
         {0.46f, 0.84f, 0.42f, 1},
         {0.1f, 0.5f, 0.68f, 1},
         {0.22f, 0.82f, 0.96f, 0.52f},
         false,
         0.54f,
         {K::ClownFish, K::ClownFish, K::AngelFish, K::PufferFish}},
        {"Đầm Tôm & Cá Xinh",
         "Shrimp & Fish Pond",
         "food_fishcookie",
         {0.54f, 0.86f, 1, 1},
         {0.42f, 0.82f, 0.48f, 1},
         {0.12f, 0.48f, 0.72f, 1},
         {0.24f, 0.84f, 0.98f, 0.52f},
         false,
         0.64f,
         {K::Shrimp, K::ClownFish, K::Shrimp, K::AngelFish, K::ClownFish}},
        {"Hồ Bạch Tuộc Vui Nhộn",
         "Cute Octopus Lagoon",
         "cd_07_fish_full",
         {0.64f, 0.9f, 1, 1},
         {0.38f, 0.8f, 0.44f, 1},
         {0.08f, 0.52f, 0.62f, 1},
         {0.2f, 0.84f, 0.9f, 0.52f},
         false,
         0.72f,
         {K::Octopus, K::ClownFish, K::Octopus, K::PufferFish, K::Shrimp}},
        {"Rạn San Hô Sôi Động",
         "Coral Reef Friends",
         "sh_submarine",
         {0.46f, 0.84f, 0.99f, 1},
         {0.96f, 0.86f, 0.6f, 1},
         {0.1f, 0.42f, 0.72f, 1},
         {0.18f, 0.78f, 0.98f, 0.5f},
         true,
         0.78f,
         {K::Octopus, K::Shrimp, K::AngelFish, K::PufferFish, K::ClownFish, K::Crab}},
        {"Bãi Biển Cua & Tôm 3D",
         "Crab & Shrimp Cove",
         "card_06",
         {0.48f, 0.84f, 0.98f, 1},
         {0.96f, 0.84f, 0.56f, 1},
         {0.08f, 0.4f, 0.7f, 1},
         {0.16f, 0.76f, 0.98f, 0.5f},
         true,
         0.82f,
         {K::Crab, K::Shrimp, K::Octopus, K::Crab, K::Shrimp, K::PufferFish}},
        {"Đại Dương Kỳ Diệu 3D",
         "Grand Ocean Catch 3D",
         "card_06",
         {0.44f, 0.8f, 0.98f, 1},
         {0.96f, 0.84f, 0.56f, 1},
         {0.08f, 0.36f, 0.68f, 1},
         {0.16f, 0.74f, 0.98f, 0.5f},
         true,
         0.88f,
         {K::Octopus, K::Shrimp, K::Crab, K::PufferFish, K::AngelFish, K::ClownFish, K::Octopus}},
    };
    // The vector has static storage, so the reference stays valid after the return.
    return levels;
}
} // namespace KidGameTavlo::Games::FishingBasket3D
