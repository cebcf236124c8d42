// The desktop's answer to "is this font family installed?", through fontconfig.
//
// fontconfig never says no: asked for a family it lacks, it returns its best substitute
// (asked for "Arial" on Debian it hands back Noto Sans or DejaVu Sans). So a family counts
// as installed only when one of the family names of the matched face is the one asked for
// (case-insensitive). The bold face is looked up the same way and used only when it is of
// the same family and really bold. Faces inside collections other than the first are
// skipped (the text engine loads the first face of a file).
#pragma once

#include "Engine/Text/FontLibrary.h"

#include <optional>
#include <string>

namespace KidGameTavlo::Engine
{
// Answers are cached; fontconfig starts for the first lookup that is not.
std::optional<SystemFontFiles> FindFontWithFontconfig(const std::string& family);
// Shuts fontconfig down (its configuration and mapped cache files) until the next lookup
// that is not cached; the cached answers stay.
void ReleaseFontconfig();
// Installs FindFontWithFontconfig as FontLibrary's system finder, releasing fontconfig after
// each lookup.
void InstallFontconfigFinder();
} // namespace KidGameTavlo::Engine
