/*
 * Lists the five colouring pictures as levels and answers count, title and thumbnail queries from
 * that list, while CreateGame independently spawns the game node.
 */
#include "Games/07_EasyColoring/EasyColoringGame.h"

#include "Core/KidGameApp.h"
#include "Core/KidPlaceholderGame.h"

namespace KidGameTavlo::Games::EasyColoring
{
const std::vector<LevelSpec>& EasyColoringGame::Levels()
{
    // Rows are laid out two to a line and numbered left to right, then down: House 0, Butterfly 1,
    // Rocket 2, Fish 3, Sailboat 4.
    static const std::vector<LevelSpec> levels{
        {"Ngôi nhà", "House", "house_roof"},    {"Chú bướm", "Butterfly", "garden_butterfly"},
        {"Tên lửa", "Rocket", "space_rocket"},  {"Chú cá", "Fish", "ocean_fish"},
        {"Thuyền buồm", "Sailboat", "card_07"},
    };
    return levels;
}

int EasyColoringGame::StaticLevelCount()
{
    return static_cast<int>(Levels().size());
}

Core::KidBilingual EasyColoringGame::GetStaticLevelTitle(int idx)
{
    const LevelSpec& row = Core::ClampedLevel(Levels(), idx);
    return {row.vi, row.en};
}

std::string EasyColoringGame::GetStaticLevelThumb(int idx)
{
    return Core::ClampedLevel(Levels(), idx).thumbKey;
}

Core::IKidMiniGame* EasyColoringGame::CreateGame()
{
    return Core::KidGameApp::SpawnMiniGame<Core::KidPlaceholderGame>(NodeName);
}
} // namespace KidGameTavlo::Games::EasyColoring
