// The CPU side of a texture: a block of RGBA8 pixels, transparent black when created.
#include "Engine/Render/Texture.h"

#include <algorithm>

namespace KidGameTavlo::Engine
{
namespace
{
Texture::GpuReleaseHook g_releaseHook = nullptr;
}

Texture::Texture(int width, int height, std::string name)
    : _width(std::max(0, width)), _height(std::max(0, height)), _name(std::move(name)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0)
{
}

Texture::~Texture()
{
    if (gpuHandle != 0 && g_releaseHook)
        g_releaseHook(gpuHandle);
}

Texture::Texture(const Texture& other)
    : linearFilter(other.linearFilter), _width(other._width), _height(other._height), _name(other._name),
      _pixels(other._pixels)
{
}

Texture& Texture::operator=(const Texture& other)
{
    if (this != &other)
    {
        linearFilter = other.linearFilter;
        _width = other._width;
        _height = other._height;
        _name = other._name;
        _pixels = other._pixels;
        ++_version; // the GPU mirror (if any) is re-uploaded with the new pixels
    }
    return *this;
}

void Texture::SetGpuReleaseHook(GpuReleaseHook hook) { g_releaseHook = hook; }
} // namespace KidGameTavlo::Engine
