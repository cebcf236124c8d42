/*
 * Answers level count, title and thumbnail queries for the odd-one-out game from a five-row static
 * table, and spawns its node on request.
 */
#include "Games/10_OddOneOut/OddOneOutGame.h"

#include "Core/KidGameApp.h"
#include "Core/KidPlaceholderGame.h"

namespace KidGameTavlo::Games::OddOneOut
{
const std::vector<LevelSpec>& OddOneOutGame::Levels()
{
    // As a function-local static the table is built when first asked for, so even a caller running
    // during static initialisation gets a complete one.
    static const std::vector<LevelSpec> levels{
        {"Xe cộ & Bánh kẹo", "Vehicles & Sweets", "veh_car"},
        {"Nhạc cụ vui nhộn", "Musical Instruments", "ins_drum"},
        {"Đồ ngọt ngon lành", "Yummy Sweets", "swt_lollipop"},
        {"Bóng thể thao", "Sports Balls", "spt_soccer"},
        {"Nông trại & Phương tiện", "Farm & Vehicles", "sh_cow"},
    };
    return levels;
}

int OddOneOutGame::StaticLevelCount()
{
    return static_cast<int>(Levels().size());
}

Core::KidBilingual OddOneOutGame::GetStaticLevelTitle(int idx)
{
    // Binding a reference avoids copying the whole row; only the two titles go into the result.
    const LevelSpec& row = Core::ClampedLevel(Levels(), idx);
    return {row.vi, row.en};
}

std::string OddOneOutGame::GetStaticLevelThumb(int idx)
{
    return Core::ClampedLevel(Levels(), idx).thumbKey;
}

Core::IKidMiniGame* OddOneOutGame::CreateGame()
{
    return Core::KidGameApp::SpawnMiniGame<Core::KidPlaceholderGame>(NodeName);
}
} // namespace KidGameTavlo::Games::OddOneOut
