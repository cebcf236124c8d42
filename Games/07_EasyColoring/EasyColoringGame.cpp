#include "Games/07_EasyColoring/EasyColoringGame.h"

namespace KidGameTavlo::Games::EasyColoring
{
const std::vector<LevelSpec>& EasyColoringGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Ngôi nhà", "House", "house_roof"},    {"Chú bướm", "Butterfly", "garden_butterfly"},
        {"Tên lửa", "Rocket", "space_rocket"},  {"Chú cá", "Fish", "ocean_fish"},
        {"Thuyền buồm", "Sailboat", "card_07"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::EasyColoring
