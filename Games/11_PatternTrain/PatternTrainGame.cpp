#include "Games/11_PatternTrain/PatternTrainGame.h"

namespace KidGameTavlo::Games::PatternTrain
{
const std::vector<LevelSpec>& PatternTrainGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Khối Vuông – Tròn AB", "Cube & Ball AB", "pat_ball_blue"},
        {"Khối Kim cương – Chuông AB", "Gem & Bell AB", "pat_bell_gold"},
        {"Khối Đồ chơi màu sắc AB", "Color Blocks AB", "pat_cone_yellow"},
        {"Khối Bánh kẹo AB", "Sweet Blocks AB", "pat_ring_green"},
        {"Tàu quy luật AAB", "AAB Train Pattern", "pat_ball_blue"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::PatternTrain
