#include "Games/03_Hedgehog/HedgehogHarvestGame.h"

namespace KidGameTavlo::Games::Hedgehog
{
const std::vector<LevelSpec>& HedgehogHarvestGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Quả ngon mùa thu", "Autumn Treats", "hh_acorn"},
        {"Vườn quả rực rỡ", "Sunny Fruits", "hh_pear"},
        {"Thu hoạch khu rừng", "Forest Harvest", "carrot"},
        {"Quả mọng ngọt ngào", "Sweet Berries", "hh_cherry"},
        {"Tiệc lớn của Nhím", "Hedgehog Big Feast", "hh_acorn"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::Hedgehog
