#include "Games/09_SizeOrder/SizeOrderGame.h"

namespace KidGameTavlo::Games::SizeOrder
{
const std::vector<LevelSpec>& SizeOrderGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Búp bê Nga Nhỏ → Lớn", "Dolls Small → Big", "sz_matryoshka"},
        {"Khủng long Nhỏ → Lớn", "Dinos Small → Big", "sz_dino"},
        {"Bánh Cupcake Nhỏ → Lớn", "Cupcakes Small → Big", "sz_cupcake"},
        {"Người tuyết Lớn → Nhỏ", "Snowmen Big → Small", "sz_snowman"},
        {"4 Robot Nhỏ → Lớn", "4 Robots Small → Big", "sz_robot"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::SizeOrder
