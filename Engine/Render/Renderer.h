// The renderer draws a world's canvases (and, later, its 3D view) after each frame. The GL
// back end lives in Engine/Platform; the null renderer is for logic tests.
#pragma once

#include <cstdint>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;

class IRenderer
{
public:
    virtual ~IRenderer() = default;
    // Draws the world at its screen size.
    virtual void RenderFrame(World& world) = 0;
    // The last rendered frame as RGBA8, rows from the top; false when not supported.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height)
    {
        (void)rgba;
        (void)width;
        (void)height;
        return false;
    }
    // Draw calls of the last frame (for benchmarks and tests).
    virtual int LastDrawCalls() const { return 0; }
};

class NullRenderer final : public IRenderer
{
public:
    void RenderFrame(World&) override { ++frames; }
    int frames = 0;
};
} // namespace KidGameTavlo::Engine
