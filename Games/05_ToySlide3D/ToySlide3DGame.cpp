#include "Games/05_ToySlide3D/ToySlide3DGame.h"

namespace KidGameTavlo::Games::ToySlide3D
{
const std::vector<LevelSpec>& ToySlide3DGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Cầu trượt Cầu Vồng", "Rainbow 3D Slide", "cs_duck"},
        {"Cầu trượt Xoắn Ốc 3D", "Spiral Swirl Slide", "swt_lollipop"},
        {"Cầu trượt Vòng Tròn 360°", "Circle Loop 3D Slide", "pop_rainbow"},
        {"Cầu trượt Sóng Biển", "Ocean Wave Water Slide", "cs_duck"},
        {"Cầu trượt Chữ S Uốn Lượn", "Wiggly S-Curve Slide", "bear"},
        {"Cầu trượt Xoáy Lốc Đôi", "Twin Vortex Water Slide", "card_05"},
        {"Đại Hội Vòng Tròn & Sóng", "Mega Loop & Wave Finale", "pop_crown"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::ToySlide3D
