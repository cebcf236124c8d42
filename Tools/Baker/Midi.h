// Standard MIDI file (type 1) of a score's General MIDI tracks, for FluidSynth to render.
#pragma once

#include <cstdint>
#include <vector>

#include "Score.h"

namespace KidGameTavlo::Baker
{
// `endSeconds` places a silent controller event at that time so that the renderer keeps
// going through the notes' release and the reverb tail.
std::vector<uint8_t> WriteMidi(const Score& score, double endSeconds);
} // namespace KidGameTavlo::Baker
