#include "Games/10_OddOneOut/OddOneOutGame.h"

namespace KidGameTavlo::Games::OddOneOut
{
const std::vector<LevelSpec>& OddOneOutGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Xe cộ & Bánh kẹo", "Vehicles & Sweets", "veh_car"},
        {"Nhạc cụ vui nhộn", "Musical Instruments", "ins_drum"},
        {"Đồ ngọt ngon lành", "Yummy Sweets", "swt_lollipop"},
        {"Bóng thể thao", "Sports Balls", "spt_soccer"},
        {"Nông trại & Phương tiện", "Farm & Vehicles", "sh_cow"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::OddOneOut
