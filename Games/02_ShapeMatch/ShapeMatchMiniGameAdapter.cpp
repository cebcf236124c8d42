#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"

namespace KidGameTavlo::Games::ShapeMatch
{
const std::vector<LevelSpec>& ShapeMatchMiniGameAdapter::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Ngôi nhà nắng ấm", "Sunny House", "house_roof"},
        {"Khu vườn trái cây", "Fruit Garden", "fruit_apple"},
        {"Tàu hỏa vui nhộn", "Happy Train", "train_engine"},
        {"Đại dương xanh", "Ocean Friends", "ocean_whale"},
        {"Vũ trụ diệu kỳ", "Space Adventure", "space_rocket"},
        {"Khu vườn mùa xuân", "Spring Garden", "garden_butterfly"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::ShapeMatch
