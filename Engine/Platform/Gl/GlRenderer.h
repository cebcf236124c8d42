// The GL back end of the 2D renderer, on the OpenGL ES 3.0 feature set. It runs in any
// current context of that class: a GLES 3 context (window or EGL surfaceless) or desktop
// GL 3.3 core. The shaders are written once; only the #version line differs.
//
// A frame: UiBatcher builds vertices and batches; every texture the frame samples is
// uploaded when its Version() changed (so a CPU-written texture goes up at most once per
// frame), premultiplied on the way; one streamed vertex/index buffer; one draw call per
// batch with its scissor and its two textures (unit 0 sprites, unit 1 glyphs). Blending is premultiplied
// alpha (ONE, ONE_MINUS_SRC_ALPHA), so filtered edges of sprites and glyphs stay clean on coloured panels.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/UiBatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Gl3DPass;

enum class GlDialect
{
    Gles3, // "#version 300 es"
    Core33 // "#version 330 core"
};

class GlRenderer final : public IRenderer
{
public:
    GlRenderer();
    ~GlRenderer() override;
    // Compiles the shaders and makes the buffers in the current context; false (with one
    // log line) when the context cannot run them.
    bool Init(GlDialect dialect);

    void RenderFrame(World& world) override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    int LastDrawCalls() const override { return _drawCalls; }

    // The framebuffer to draw into (0: the window's).
    void SetFramebuffer(uint32_t fbo) { _fbo = fbo; }
    Color clearColor{0, 0, 0, 1};
    UiBatcher& Batcher() { return _batcher; }
    // Texture uploads of the last frame, and their size in bytes (a texture with only some
    // rows dirty, like a glyph atlas that gained a glyph, sends just those rows).
    int LastUploads() const { return _uploads; }
    size_t LastUploadedBytes() const { return _uploadedBytes; }

private:
    void Upload(const Texture& texture);
    UiBatcher _batcher;
    uint32_t _program = 0, _vao = 0, _vbo = 0, _ibo = 0, _white = 0;
    int _uProjection = -1, _uTexture = -1, _uGlyphs = -1;
    uint32_t _fbo = 0;
    int _drawCalls = 0, _uploads = 0;
    size_t _uploadedBytes = 0;
    int _width = 0, _height = 0;
    bool _ready = false;
    std::vector<uint8_t> _scratch;

public:
    // 3D pass hook: the 3D view under the canvases while a camera is active (null until Init).
    Gl3DPass* Pass3D() const { return _pass3D.get(); }

private:
    std::unique_ptr<Gl3DPass> _pass3D;
};

// The GL renderer string of the current context ("llvmpipe (LLVM 15.0.6, 256 bits)").
std::string CurrentGlRendererName();
} // namespace KidGameTavlo::Engine
