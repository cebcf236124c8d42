// The Toy Slide's level record and its two enumerations: the seven slide shapes and the
// seven toys. The table itself, ToySlide3DGame::Levels(), is in SlideLevels.cpp.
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

// One level: titles (Vietnamese first), the level grid's picture, colours, the landing area,
// the slide shape and the toys in launch order.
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
    bool waterPool = false; // else a ball pit
    SlideShape shape = SlideShape::ClassicCurve;
    std::vector<ToyKind> toys;
};

// The shape's enumeration name ("ClassicCurve"); "MegaLoopWave" for values outside it.
const char* SlideShapeName(SlideShape shape);
// The toy's enumeration name ("Duck"); "BeachBall" for values outside it (it is built as one).
const char* ToyKindName(ToyKind kind);
} // namespace KidGameTavlo::Games::ToySlide3D
