#include "ConnectDots/ConnectDotsGame.h"

namespace KidGameTavlo::ConnectDots
{
const std::vector<LevelSpec>& ConnectDotsGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Ngôi nhà xinh", "Cozy House", "cd_01_house_full"},
        {"Thuyền buồm xinh", "Sailboat", "cd_02_boat_full"},
        {"Cánh diều bay", "Happy Kite", "cd_03_kite_full"},
        {"Bức thư xinh", "Love Letter", "cd_04_envelope_full"},
        {"Viên kim cương", "Magic Gem", "cd_05_gem_full"},
        {"Vương miện vàng", "Golden Crown", "cd_06_crown_full"},
        {"Chú cá cam", "Happy Fish", "cd_07_fish_full"},
        {"Cây thông xanh", "Pine Tree", "cd_08_tree_full"},
        {"Củ cà rốt", "Crunchy Carrot", "cd_09_carrot_full"},
        {"Tên lửa bay", "Space Rocket", "cd_10_rocket_full"},
        {"Bướm xinh", "Cute Butterfly", "cd_11_butterfly_full"},
        {"Mèo con xinh", "Cute Kitty", "cd_12_cat_full"},
        {"Trái tim hồng", "Sweet Heart", "cd_13_heart_full"},
        {"Lâu đài cổ tích", "Fairy Castle", "cd_14_castle_full"},
        {"Ngôi sao nhỏ", "Little Star", "cd_15_star_full"},
    };
    return levels;
}
} // namespace KidGameTavlo::ConnectDots
