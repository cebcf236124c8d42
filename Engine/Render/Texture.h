// A CPU-side RGBA8 image that the renderer mirrors on the GPU. Writers change Pixels() and
// call MarkDirty(); the renderer re-uploads a dirty texture at most once per frame (it
// compares Version()). No mipmaps; clamped at the edges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Texture
{
public:
    Texture(int width, int height, std::string name = {});
    // Frees the GPU mirror through the renderer's release hook.
    ~Texture();
    // A copy has its own pixels and no GPU mirror yet.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    // width * height * 4 bytes, rows from the top.
    std::vector<uint8_t>& Pixels() { return _pixels; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    void MarkDirty()
    {
        ++_version;
        dirtyRowBegin = 0;
        dirtyRowEnd = _height;
    }
    // Marks only rows [firstRow, lastRow) changed (rows from the top); the renderer then
    // re-uploads just those rows.
    void MarkRowsDirty(int firstRow, int lastRow);
    uint64_t Version() const { return _version; }
    bool linearFilter = true;

    // Renderer-owned GPU mirror (opaque to everything else).
    uint32_t gpuHandle = 0;
    uint64_t gpuVersion = 0;
    int gpuWidth = 0, gpuHeight = 0;
    // Rows changed since the last upload (the renderer empties the range after uploading).
    int dirtyRowBegin = 0, dirtyRowEnd = 0;
    // Installed by the renderer while its GL context lives: frees a texture's GPU mirror.
    using GpuReleaseHook = void (*)(uint32_t handle);
    static void SetGpuReleaseHook(GpuReleaseHook hook);

private:
    int _width, _height;
    std::string _name;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 1;
};

// A rectangle of a texture (usually an atlas) with a pivot and nine-slice borders.
struct Sprite
{
    std::shared_ptr<Texture> texture;
    std::string name;
    // Pixel rectangle in the texture, origin top-left of the image.
    int x = 0, y = 0, width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
    // Nine-slice borders in pixels: left, bottom, right, top (all 0: not sliced).
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};
} // namespace KidGameTavlo::Engine
