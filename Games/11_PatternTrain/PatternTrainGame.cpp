/*
 * Answers level count, title and thumbnail queries from one fixed five-row table without creating
 * a game, while CreateGame spawns the shared KidPlaceholderGame under this game's node name.
 */
#include "Games/11_PatternTrain/PatternTrainGame.h"

#include "Core/KidGameApp.h"
#include "Core/KidPlaceholderGame.h"

namespace KidGameTavlo::Games::PatternTrain
{
const std::vector<LevelSpec>& PatternTrainGame::Levels()
{
    // Row order is level order: index 0 is Cube & Ball AB and index 4 is AAB Train Pattern.
    static const std::vector<LevelSpec> levels{
        {"Khối Vuông – Tròn AB", "Cube & Ball AB", "pat_ball_blue"},
        {"Khối Kim cương – Chuông AB", "Gem & Bell AB", "pat_bell_gold"},
        {"Khối Đồ chơi màu sắc AB", "Color Blocks AB", "pat_cone_yellow"},
        {"Khối Bánh kẹo AB", "Sweet Blocks AB", "pat_ring_green"},
        {"Tàu quy luật AAB", "AAB Train Pattern", "pat_ball_blue"},
    };
    return levels;
}

int PatternTrainGame::StaticLevelCount()
{
    return static_cast<int>(Levels().size());
}

Core::KidBilingual PatternTrainGame::GetStaticLevelTitle(int idx)
{
    // The thumbnail query picks its row through the same call, so one index gives a matching pair.
    const LevelSpec& row = Core::ClampedLevel(Levels(), idx);
    return {row.vi, row.en};
}

std::string PatternTrainGame::GetStaticLevelThumb(int idx)
{
    return Core::ClampedLevel(Levels(), idx).thumbKey;
}

Core::IKidMiniGame* PatternTrainGame::CreateGame()
{
    return Core::KidGameApp::SpawnMiniGame<Core::KidPlaceholderGame>(NodeName);
}
} // namespace KidGameTavlo::Games::PatternTrain
