// The CPU side of a texture: a block of RGBA8 pixels, transparent black when created, and
// the short history of which rows changed at which version.
#include "Engine/Render/Texture.h"

#include <algorithm>

namespace KidGameTavlo::Engine
{
Texture::Texture(int width, int height, std::string name)
    : _width(std::max(0, width)), _height(std::max(0, height)), _name(std::move(name)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0), _historyStart(Version())
{
}

Texture::Texture(const Texture& other)
    : RenderResource(other), linearFilter(other.linearFilter), usage(other.usage), _width(other._width),
      _height(other._height), _name(other._name), _pixels(other._pixels), _historyStart(Version())
{
}

Texture& Texture::operator=(const Texture& other)
{
    if (this != &other)
    {
        linearFilter = other.linearFilter;
        usage = other.usage;
        _width = other._width;
        _height = other._height;
        _name = other._name;
        _pixels = other._pixels;
        MarkDirty(); // the GPU mirror (if any) is re-uploaded with the new pixels
    }
    return *this;
}

void Texture::MarkDirty()
{
    BumpVersion();
    _changes.clear();
    _historyStart = Version();
}

void Texture::MarkRowsDirty(int firstRow, int lastRow)
{
    firstRow = std::clamp(firstRow, 0, _height);
    lastRow = std::clamp(lastRow, firstRow, _height);
    if (firstRow == lastRow) return;
    BumpVersion();
    _changes.push_back({Version(), {firstRow, lastRow}});
    if (_changes.size() > kMaxChanges)
    {
        // Fold the two oldest bands into one: a consumer between them re-sends a few rows
        // more than it must, never fewer.
        Change& second = _changes[1];
        second.rows = {std::min(second.rows.begin, _changes[0].rows.begin),
                       std::max(second.rows.end, _changes[0].rows.end)};
        _changes.erase(_changes.begin());
    }
}

RowRange Texture::DirtyRowsSince(uint64_t since) const
{
    if (since >= Version()) return {};
    if (since < _historyStart) return {0, _height};
    RowRange rows;
    for (const Change& c : _changes)
        if (c.version > since)
            rows = rows.Empty()
                       ? c.rows
                       : RowRange{std::min(rows.begin, c.rows.begin), std::max(rows.end, c.rows.end)};
    return rows;
}
} // namespace KidGameTavlo::Engine
