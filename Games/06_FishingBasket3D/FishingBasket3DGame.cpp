#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"

namespace KidGameTavlo::Games::FishingBasket3D
{
const std::vector<LevelSpec>& FishingBasket3DGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Ao Cá Vàng 3D", "Golden Koi Pond 3D", "cd_07_fish_full"},
        {"Đầm Tôm & Cá Xinh", "Shrimp & Fish Pond", "food_fishcookie"},
        {"Hồ Bạch Tuộc Vui Nhộn", "Cute Octopus Lagoon", "cd_07_fish_full"},
        {"Rạn San Hô Sôi Động", "Coral Reef Friends", "sh_submarine"},
        {"Bãi Biển Cua & Tôm 3D", "Crab & Shrimp Cove", "card_06"},
        {"Đại Dương Kỳ Diệu 3D", "Grand Ocean Catch 3D", "card_06"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::FishingBasket3D
