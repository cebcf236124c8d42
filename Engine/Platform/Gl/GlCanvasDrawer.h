// The GL half of the canvas pass. Every texture the batches sample is brought up to date
// first (GlTextureCache); then one streamed vertex/index buffer and one draw call per
// batch with its scissor and its two textures (unit 0 sprites, unit 1 glyphs: a coverage
// texture, read from its red channel), by a shader that samples only the textures the batch
// has. Blending is
// premultiplied alpha (ONE, ONE_MINUS_SRC_ALPHA), so filtered edges of sprites and glyphs
// stay clean on coloured panels. No depth test: canvases draw over whatever came before.
#pragma once

#include "Engine/Platform/Gl/GlPassDrawer.h"
#include "Engine/Platform/Gl/GlProgram.h"

#include <array>
#include <cstdint>

namespace KidGameTavlo::Engine
{
class GlCanvasDrawer final : public GlPassDrawer
{
public:
    GlCanvasDrawer() = default;
    ~GlCanvasDrawer() override;
    GlCanvasDrawer(const GlCanvasDrawer&) = delete;
    GlCanvasDrawer& operator=(const GlCanvasDrawer&) = delete;
    // Compiles the shader and makes the buffers in the current context; false (with one
    // log line) when the context cannot run them.
    bool Init(GlDialect dialect);
    int Draw(RenderPass& pass, GlFrame& frame) override;
    void DeviceLost() override;
    bool DeviceRestored() override { return Init(_dialect); }

private:
    GlDialect _dialect = GlDialect::Gles3;
    struct Shader
    {
        uint32_t program = 0;
        int uProjection = -1, uTexture = -1, uGlyphs = -1;
    };
    // By the textures a batch has: both, sprites only, text only, none.
    std::array<Shader, 4> _shaders{};
    uint32_t _vao = 0, _vbo = 0, _ibo = 0;
};
} // namespace KidGameTavlo::Engine
