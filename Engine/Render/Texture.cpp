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
    dirtyRowEnd = _height;
}

Texture::~Texture()
{
    if (gpuHandle != 0 && g_releaseHook) g_releaseHook(gpuHandle);
}

Texture::Texture(const Texture& other)
    : linearFilter(other.linearFilter), _width(other._width), _height(other._height), _name(other._name),
      _pixels(other._pixels)
{
    dirtyRowEnd = _height;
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
        MarkDirty(); // the GPU mirror (if any) is re-uploaded with the new pixels
    }
    return *this;
}

void Texture::SetGpuReleaseHook(GpuReleaseHook hook)
{
    g_releaseHook = hook;
}

void Texture::MarkRowsDirty(int firstRow, int lastRow)
{
    firstRow = std::clamp(firstRow, 0, _height);
    lastRow = std::clamp(lastRow, firstRow, _height);
    if (firstRow == lastRow) return;
    ++_version;
    if (dirtyRowBegin == dirtyRowEnd)
    {
        dirtyRowBegin = firstRow;
        dirtyRowEnd = lastRow;
    }
    else
    {
        dirtyRowBegin = std::min(dirtyRowBegin, firstRow);
        dirtyRowEnd = std::max(dirtyRowEnd, lastRow);
    }
}
} // namespace KidGameTavlo::Engine
