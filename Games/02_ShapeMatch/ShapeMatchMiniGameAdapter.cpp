/*
 * Holds the fixed table of six Shape Match levels and answers questions about it without creating
 * a game. The count, title and thumbnail queries read Levels(), so a new row reaches them all.
 * CreateGame does not use the table: it spawns a KidPlaceholderGame under NodeName.
 */
#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"

#include "Core/KidGameApp.h"
#include "Core/KidPlaceholderGame.h"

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

int ShapeMatchMiniGameAdapter::StaticLevelCount()
{
    return static_cast<int>(Levels().size());
}

Core::KidBilingual ShapeMatchMiniGameAdapter::GetStaticLevelTitle(int idx)
{
    // ClampedLevel stands between idx and the table, so idx never subscripts the vector directly
    // here.
    const LevelSpec& row = Core::ClampedLevel(Levels(), idx);
    return {row.vi, row.en};
}

std::string ShapeMatchMiniGameAdapter::GetStaticLevelThumb(int idx)
{
    return Core::ClampedLevel(Levels(), idx).thumbKey;
}

Core::IKidMiniGame* ShapeMatchMiniGameAdapter::CreateGame()
{
    return Core::KidGameApp::SpawnMiniGame<Core::KidPlaceholderGame>(NodeName);
}
} // namespace KidGameTavlo::Games::ShapeMatch
