// Pictures that the baker draws itself instead of taking them from the emoji set: UI shapes
// (the nine-slice rounded rectangle, the circle, glossy dots and pearls, the soap bubble),
// the white button icons, toy shapes rendered in 3D, a few props no emoji shows (party hat,
// space helmet, bow tie, submarine, bamboo) and the painted backdrops of the backgrounds and
// menu cards.
//
// Each picture has a name used by the sprite manifest ("draw": "<name>") and optional
// parameters from the same JSON object (for example "color"). Unknown names throw BakeError.
#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "Image.h"

namespace KidGameTavlo::Baker
{
struct Art
{
    Image image;
    std::array<int, 4> border{0, 0, 0, 0}; // nine-slice: left, bottom, right, top
};

// w and h of 0 pick the picture's natural size.
Art DrawProcedural(const std::string& name, const nlohmann::json& params, int w = 0, int h = 0);
} // namespace KidGameTavlo::Baker
