/*
 * Serves the level count, titles and thumbnail keys of the hedgehog game from one static table of
 * five rows, and spawns the game's node separately through KidGameApp. Title and thumbnail use the
 * same clamping, so one index gives a matching pair.
 */
#include "Games/03_Hedgehog/HedgehogHarvestGame.h"

#include "Core/KidGameApp.h"
#include "Core/KidPlaceholderGame.h"

namespace KidGameTavlo::Games::Hedgehog
{
const std::vector<LevelSpec>& HedgehogHarvestGame::Levels()
{
    // Thumbnail keys need not be unique: the first and last rows share "hh_acorn", so never look a
    // level up by key.
    static const std::vector<LevelSpec> levels{
        {"Quả ngon mùa thu", "Autumn Treats", "hh_acorn"},
        {"Vườn quả rực rỡ", "Sunny Fruits", "hh_pear"},
        {"Thu hoạch khu rừng", "Forest Harvest", "carrot"},
        {"Quả mọng ngọt ngào", "Sweet Berries", "hh_cherry"},
        {"Tiệc lớn của Nhím", "Hedgehog Big Feast", "hh_acorn"},
    };
    return levels;
}

int HedgehogHarvestGame::StaticLevelCount()
{
    return static_cast<int>(Levels().size());
}

Core::KidBilingual HedgehogHarvestGame::GetStaticLevelTitle(int idx)
{
    const LevelSpec& row = Core::ClampedLevel(Levels(), idx);
    return {row.vi, row.en};
}

std::string HedgehogHarvestGame::GetStaticLevelThumb(int idx)
{
    return Core::ClampedLevel(Levels(), idx).thumbKey;
}

Core::IKidMiniGame* HedgehogHarvestGame::CreateGame()
{
    return Core::KidGameApp::SpawnMiniGame<Core::KidPlaceholderGame>(NodeName);
}
} // namespace KidGameTavlo::Games::Hedgehog
