#include "Games/12_ShadowPairs/ShadowMatchPairsGame.h"

namespace KidGameTavlo::Games::ShadowPairs
{
const std::vector<LevelSpec>& ShadowMatchPairsGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Phương tiện đặc biệt", "Cool Vehicles", "sh_helicopter"},
        {"Nông trại vui nhộn", "Farm Friends", "sh_cow"},
        {"Nhạc cụ & Đồ chơi", "Music & Toys", "ins_guitar"},
        {"Thú rừng dễ thương", "Safari Shadows", "mem_elephant"},
        {"Đồ chơi kỳ diệu", "Magic Toys", "sz_dino"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::ShadowPairs
