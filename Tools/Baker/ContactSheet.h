// The contact sheet: every sprite in a grid on a checkerboard, its key printed under it and
// its nine-slice borders marked, so a reviewer can check the whole picture set at a glance.
#pragma once

#include <string>
#include <vector>

#include "SpriteBaker.h"

namespace KidGameTavlo::Baker
{
void WriteContactSheet(const std::vector<BakedSprite>& sprites, const Font& font, const std::string& path);
} // namespace KidGameTavlo::Baker
