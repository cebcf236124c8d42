// A GL context with no display at all: EGL on Mesa's surfaceless platform (llvmpipe when
// there is no GPU), drawing into a framebuffer object of the size asked for. The tour and
// the screenshot tests render through it.
//
//   OffscreenGl gl;
//   if (!gl.Create(1920, 1080)) { /* one log line said why */ }
//   GlRenderer r; r.Init(gl.Dialect()); r.SetFramebuffer(gl.Framebuffer());
#pragma once

#include "Engine/Platform/Gl/GlProgram.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Engine
{
class OffscreenGl
{
public:
    OffscreenGl();
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Creates the context and a width x height colour target, and makes them current.
    // False with one "[Platform]" log line when EGL or GLES 3 is not available.
    bool Create(int width, int height);
    // Resizes the colour target (keeps the context).
    bool Resize(int width, int height);
    // Makes this context current again (after another context was used on this thread).
    bool MakeCurrent();
    uint32_t Framebuffer() const { return _fbo; }
    GlDialect Dialect() const { return GlDialect::Gles3; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Error() const { return _error; }

private:
    bool Fail(std::string message);
    void Destroy();
    struct Egl;
    std::unique_ptr<Egl> _egl;
    uint32_t _fbo = 0, _color = 0;
    int _width = 0, _height = 0;
    std::string _error;
};
} // namespace KidGameTavlo::Engine
