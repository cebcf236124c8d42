// Entry points into stb's image writer that its header does not declare (they exist only
// in the implementation, compiled once in StbImpl.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KidGameTavlo::Baker::Stb
{
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int w, int h);
std::vector<uint8_t> Deflate(const uint8_t* data, size_t n, int quality);
} // namespace KidGameTavlo::Baker::Stb
