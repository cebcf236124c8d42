/*
 * Supplies the song titles, thumbnail keys and level count from one static table, and starts the
 * game by spawning KidPlaceholderGame.
 */
#include "Games/14_Xylophone/RainbowXylophoneGame.h"

#include "Core/KidGameApp.h"
#include "Core/KidPlaceholderGame.h"

namespace KidGameTavlo::Games::Xylophone
{
const std::vector<LevelSpec>& RainbowXylophoneGame::Levels()
{
    // Two rows can share a source line; the index follows reading order, so Happy Bells is 2.
    static const std::vector<LevelSpec> levels{
        {"Cầu vồng đi lên", "Rainbow Scale", "card_14"}, {"Ngôi sao lấp lánh", "Twinkle Star", "card_14"},
        {"Kìa con bướm vàng", "Happy Bells", "card_14"}, {"Hạt mưa tí tách", "Little Raindrops", "card_14"},
        {"Bài ca vui vẻ", "Joyful Melody", "card_14"},
    };
    return levels;
}

int RainbowXylophoneGame::StaticLevelCount()
{
    return static_cast<int>(Levels().size());
}

Core::KidBilingual RainbowXylophoneGame::GetStaticLevelTitle(int idx)
{
    const LevelSpec& row = Core::ClampedLevel(Levels(), idx);
    return {row.vi, row.en};
}

std::string RainbowXylophoneGame::GetStaticLevelThumb(int idx)
{
    return Core::ClampedLevel(Levels(), idx).thumbKey;
}

Core::IKidMiniGame* RainbowXylophoneGame::CreateGame()
{
    // The template argument alone decides which game type starts. The catalog holds this
    // function's address, so changing the type needs no edit there.
    return Core::KidGameApp::SpawnMiniGame<Core::KidPlaceholderGame>(NodeName);
}
} // namespace KidGameTavlo::Games::Xylophone
