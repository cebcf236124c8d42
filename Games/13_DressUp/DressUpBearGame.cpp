#include "Games/13_DressUp/DressUpBearGame.h"

namespace KidGameTavlo::Games::DressUp
{
const std::vector<LevelSpec>& DressUpBearGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Đi dạo nắng ấm", "Sunny Walk", "hat_sun"},       {"Ngày mưa vui vẻ", "Rainy Day", "hat_rain"},
        {"Tiệc sinh nhật", "Birthday Party", "hat_party"}, {"Gấu phi hành gia", "Space Bear", "hat_helmet"},
        {"Đi biển mùa hè", "Beach Fun", "hat_sun"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::DressUp
