// Bubble Pop: the level table and the static queries.
#include "Games/15_BubblePop/BubblePopGame.h"

#include <algorithm>

namespace KidGameTavlo::Games::BubblePop
{
const std::vector<LevelSpec>& BubblePopGame::Levels()
{
    static const std::vector<LevelSpec> levels = {
        {"Bong bóng Kẹo ngọt", "Candy Bubbles", "pop_candy", {"pop_crown", "pop_rainbow"}, 5, 88},
        {"Bong bóng Vương miện", "Crown Bubbles", "pop_crown", {"pop_candy", "cs_duck"}, 5, 96},
        {"Bong bóng Cầu vồng", "Rainbow Bubbles", "pop_rainbow", {"sz_cupcake", "mem_chick"}, 6, 104},
        {"Bong bóng Vịt vàng", "Ducky Bubbles", "cs_duck", {"pop_candy", "pop_crown"}, 6, 110},
        {"Bong bóng Lễ hội", "Party Bubbles", "",
         {"pop_candy", "pop_crown", "pop_rainbow", "cs_duck", "sz_cupcake"}, 8, 118},
    };
    return levels;
}

int BubblePopGame::StaticLevelCount() { return static_cast<int>(Levels().size()); }

static const LevelSpec& ClampedRow(int idx)
{
    const auto& levels = BubblePopGame::Levels();
    return levels[static_cast<size_t>(std::clamp(idx, 0, static_cast<int>(levels.size()) - 1))];
}

Core::KidBilingual BubblePopGame::GetStaticLevelTitle(int idx)
{
    const LevelSpec& row = ClampedRow(idx);
    return Core::KidBilingual(row.vi, row.en);
}

std::string BubblePopGame::GetStaticLevelThumb(int idx)
{
    const LevelSpec& row = ClampedRow(idx);
    return row.targetKey.empty() ? std::string("bubble") : row.targetKey;
}
} // namespace KidGameTavlo::Games::BubblePop
