#include "Games/14_Xylophone/RainbowXylophoneGame.h"

namespace KidGameTavlo::Games::Xylophone
{
const std::vector<LevelSpec>& RainbowXylophoneGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Cầu vồng đi lên", "Rainbow Scale", "card_14"}, {"Ngôi sao lấp lánh", "Twinkle Star", "card_14"},
        {"Kìa con bướm vàng", "Happy Bells", "card_14"}, {"Hạt mưa tí tách", "Little Raindrops", "card_14"},
        {"Bài ca vui vẻ", "Joyful Melody", "card_14"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::Xylophone
