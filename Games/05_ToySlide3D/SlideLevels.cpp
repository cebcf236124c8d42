#include "Games/05_ToySlide3D/SlideLevels.h"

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
    case ToyKind::BeachBall:
        break;
    }
    return "BeachBall";
}
} // namespace KidGameTavlo::Games::ToySlide3D
