/*
 * Keeps the level data of the shadow pairing game in one static table that the count, title and
 * thumbnail queries read, and has CreateGame spawn the shared KidPlaceholderGame.
 */
#include "Games/12_ShadowPairs/ShadowMatchPairsGame.h"

#include "Core/KidGameApp.h"
#include "Core/KidPlaceholderGame.h"

namespace KidGameTavlo::Games::ShadowPairs
{
const std::vector<LevelSpec>& ShadowMatchPairsGame::Levels()
{
    // A function-local static is built on the first call, so the returned reference stays valid
    // for callers that run later.
    static const std::vector<LevelSpec> levels{
        {"Phương tiện đặc biệt", "Cool Vehicles", "sh_helicopter"},
        {"Nông trại vui nhộn", "Farm Friends", "sh_cow"},
        {"Nhạc cụ & Đồ chơi", "Music & Toys", "ins_guitar"},
        {"Thú rừng dễ thương", "Safari Shadows", "mem_elephant"},
        {"Đồ chơi kỳ diệu", "Magic Toys", "sz_dino"},
    };
    return levels;
}

int ShadowMatchPairsGame::StaticLevelCount()
{
    // size() is unsigned, while level indexes are int throughout.
    return static_cast<int>(Levels().size());
}

Core::KidBilingual ShadowMatchPairsGame::GetStaticLevelTitle(int idx)
{
    const LevelSpec& row = Core::ClampedLevel(Levels(), idx);
    return {row.vi, row.en};
}

std::string ShadowMatchPairsGame::GetStaticLevelThumb(int idx)
{
    return Core::ClampedLevel(Levels(), idx).thumbKey;
}

Core::IKidMiniGame* ShadowMatchPairsGame::CreateGame()
{
    return Core::KidGameApp::SpawnMiniGame<Core::KidPlaceholderGame>(NodeName);
}
} // namespace KidGameTavlo::Games::ShadowPairs
