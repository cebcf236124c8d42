/*
 * Holds five dress-up levels in a static table read by the count, title and thumbnail queries, and
 * leaves the playable object to KidPlaceholderGame, which CreateGame spawns under NodeName.
 */
#include "Games/13_DressUp/DressUpBearGame.h"

#include "Core/KidGameApp.h"
#include "Core/KidPlaceholderGame.h"

namespace KidGameTavlo::Games::DressUp
{
const std::vector<LevelSpec>& DressUpBearGame::Levels()
{
    // Rows 0 and 4 share the key hat_sun, so a thumbnail key does not identify a level; only the
    // index does.
    static const std::vector<LevelSpec> levels{
        {"Đi dạo nắng ấm", "Sunny Walk", "hat_sun"},       {"Ngày mưa vui vẻ", "Rainy Day", "hat_rain"},
        {"Tiệc sinh nhật", "Birthday Party", "hat_party"}, {"Gấu phi hành gia", "Space Bear", "hat_helmet"},
        {"Đi biển mùa hè", "Beach Fun", "hat_sun"},
    };
    return levels;
}

int DressUpBearGame::StaticLevelCount()
{
    return static_cast<int>(Levels().size());
}

Core::KidBilingual DressUpBearGame::GetStaticLevelTitle(int idx)
{
    const LevelSpec& row = Core::ClampedLevel(Levels(), idx);
    return {row.vi, row.en};
}

std::string DressUpBearGame::GetStaticLevelThumb(int idx)
{
    return Core::ClampedLevel(Levels(), idx).thumbKey;
}

Core::IKidMiniGame* DressUpBearGame::CreateGame()
{
    return Core::KidGameApp::SpawnMiniGame<Core::KidPlaceholderGame>(NodeName);
}
} // namespace KidGameTavlo::Games::DressUp
