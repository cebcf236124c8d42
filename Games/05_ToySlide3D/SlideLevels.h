// The Toy Slide's seven level rows: titles, thumbnail key, colours, landing area, slide
// shape and the toys in launch order. Built once at first use and never changed.
#pragma once

#include "Engine/Math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KidGameTavlo::Games::ToySlide3D
{
enum class SlideShape : int32_t
{
    ClassicCurve = 0,
    DoubleWave = 1,
    SpiralCorkscrew = 2,
    VerticalLoop = 3,
    WideSnakeS = 4,
    TwinHelixSwirl = 5,
    MegaLoopWave = 6
};

enum class ToyKind : int32_t
{
    Duck = 0,
    Bear = 1,
    Bunny = 2,
    Kitty = 3,
    Penguin = 4,
    Frog = 5,
    BeachBall = 6
};

struct SlideLevelSpec
{
    std::string vi;
    std::string en;
    std::string thumbKey;
    Engine::Color skyColor;
    Engine::Color groundColor;
    Engine::Color chuteColor;
    Engine::Color railColor;
    Engine::Color towerColor;
    bool waterPool = false;
    SlideShape shape = SlideShape::ClassicCurve;
    std::vector<ToyKind> toys;
};

const std::vector<SlideLevelSpec>& SlideLevelRows();
// The shape's enumeration name ("ClassicCurve"); "MegaLoopWave" for values outside it.
const char* SlideShapeName(SlideShape shape);
} // namespace KidGameTavlo::Games::ToySlide3D
