// The CPU side of a texture: a block of RGBA8 pixels, transparent black when created.
#include "Engine/Render/Texture.h"

#include <algorithm>

namespace KidGameTavlo::Engine
{
Texture::Texture(int width, int height, std::string name)
    : _width(std::max(0, width)), _height(std::max(0, height)), _name(std::move(name)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0)
{
}
} // namespace KidGameTavlo::Engine
