/*
 * Supplies the level table and the printable names of the two enumerations. The table is a single
 * static vector shared by its callers, and its row order is the level order, so a position in it
 * is a zero-based level number. The name functions let their last enumerator leave the switch,
 * which makes it share the final return with values outside the enumeration.
 */
#include "Games/05_ToySlide3D/SlideLevels.h"

#include "Games/05_ToySlide3D/ToySlide3DGame.h"

namespace KidGameTavlo::Games::ToySlide3D
{
const char* SlideShapeName(SlideShape shape)
{
    switch (shape)
    {
    case SlideShape::ClassicCurve:
        return "ClassicCurve";
    case SlideShape::DoubleWave:
        return "DoubleWave";
    case SlideShape::SpiralCorkscrew:
        return "SpiralCorkscrew";
    case SlideShape::VerticalLoop:
        return "VerticalLoop";
    case SlideShape::WideSnakeS:
        return "WideSnakeS";
    case SlideShape::TwinHelixSwirl:
        return "TwinHelixSwirl";
    // Leaves for the shared return, so value 6 and an out-of-range value such as 9 both give
    // "MegaLoopWave" and no path ends without a string. With no default label, a compiler that
    // checks enum switches can report a new enumerator that has no case.
    case SlideShape::MegaLoopWave:
        break;
    }
    return "MegaLoopWave";
}

const char* ToyKindName(ToyKind kind)
{
    switch (kind)
    {
    case ToyKind::Duck:
        return "Duck";
    case ToyKind::Bear:
        return "Bear";
    case ToyKind::Bunny:
        return "Bunny";
    case ToyKind::Kitty:
        return "Kitty";
    case ToyKind::Penguin:
        return "Penguin";
    case ToyKind::Frog:
        return "Frog";
    // Same pattern as in SlideShapeName: BeachBall and unknown values meet at the return after the
    // switch.
    case ToyKind::BeachBall:
        break;
    }
    return "BeachBall";
}

// The vector is built on the first call and lives until the program ends, so a caller may keep a
// reference to a row while it builds a level from it.
const std::vector<SlideLevelSpec>& ToySlide3DGame::Levels()
{
    using S = SlideShape;
    using T = ToyKind;
    // Rows are filled by position: two titles, picture key, then sky, ground, chute, rail and
    // tower colours, then waterPool, shape and toys. The five colours share one type, so two
    // swapped entries still compile. Rows do not follow the enumeration: row 1 is SpiralCorkscrew
    // (value 2) and row 3 is DoubleWave (value 1), so a level index must not be cast to a shape.
    static const std::vector<SlideLevelSpec> levels{
        {"Cầu trượt Cầu Vồng",
         "Rainbow 3D Slide",
         "cs_duck",
         {0.56f, 0.85f, 1},
         {0.46f, 0.84f, 0.42f},
         {1, 0.42f, 0.56f},
         {1, 0.82f, 0.22f},
         {0.32f, 0.68f, 0.98f},
         false,
         S::ClassicCurve,
         {T::Duck, T::Bear, T::Bunny, T::Kitty}},
        {"Cầu trượt Xoắn Ốc 3D",
         "Spiral Swirl Slide",
         "swt_lollipop",
         {0.66f, 0.86f, 1},
         {0.44f, 0.84f, 0.48f},
         {0.98f, 0.46f, 0.78f},
         {0.32f, 0.9f, 0.78f},
         {0.68f, 0.44f, 0.98f},
         false,
         S::SpiralCorkscrew,
         {T::Bunny, T::Duck, T::Kitty, T::Bear, T::Frog}},
        {"Cầu trượt Vòng Tròn 360°",
         "Circle Loop 3D Slide",
         "pop_rainbow",
         {0.54f, 0.86f, 1},
         {0.42f, 0.82f, 0.44f},
         {1, 0.58f, 0.14f},
         {0.24f, 0.78f, 0.98f},
         {0.96f, 0.34f, 0.42f},
         false,
         S::VerticalLoop,
         {T::Bear, T::BeachBall, T::Duck, T::Kitty, T::Penguin}},
        {"Cầu trượt Sóng Biển",
         "Ocean Wave Water Slide",
         "cs_duck",
         {0.48f, 0.86f, 0.99f},
         {0.96f, 0.87f, 0.62f},
         {0.16f, 0.78f, 0.96f},
         {1, 0.5f, 0.34f},
         {0.98f, 0.72f, 0.24f},
         true,
         S::DoubleWave,
         {T::Penguin, T::Duck, T::BeachBall, T::Frog, T::Bunny}},
        {"Cầu trượt Chữ S Uốn Lượn",
         "Wiggly S-Curve Slide",
         "bear",
         {0.62f, 0.89f, 1},
         {0.42f, 0.82f, 0.44f},
         {0.32f, 0.84f, 0.48f},
         {1, 0.8f, 0.18f},
         {0.98f, 0.52f, 0.24f},
         false,
         S::WideSnakeS,
         {T::Frog, T::Kitty, T::Bunny, T::Bear, T::Duck}},
        {"Cầu trượt Xoáy Lốc Đôi",
         "Twin Vortex Water Slide",
         "card_05",
         {0.5f, 0.84f, 1},
         {0.94f, 0.86f, 0.62f},
         {0.58f, 0.4f, 0.98f},
         {1, 0.78f, 0.16f},
         {0.18f, 0.76f, 0.96f},
         true,
         S::TwinHelixSwirl,
         {T::Penguin, T::BeachBall, T::Duck, T::Frog, T::Bunny, T::Kitty}},
        {"Đại Hội Vòng Tròn & Sóng",
         "Mega Loop & Wave Finale",
         "pop_crown",
         {0.54f, 0.84f, 1},
         {0.44f, 0.84f, 0.48f},
         {0.98f, 0.34f, 0.54f},
         {1, 0.84f, 0.18f},
         {0.3f, 0.66f, 0.98f},
         true,
         S::MegaLoopWave,
         {T::Duck, T::Bear, T::Bunny, T::Kitty, T::Penguin, T::Frog}},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::ToySlide3D
