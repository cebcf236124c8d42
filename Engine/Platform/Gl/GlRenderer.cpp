#include "Engine/Platform/Gl/GlRenderer.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlCanvasDrawer.h"
#include "Engine/Platform/Gl/GlErrorCheck.h"
#include "Engine/Render/Scene3DPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace KidGameTavlo::Engine
{
std::string CurrentGlRendererName()
{
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

GlRenderer::GlRenderer() = default;

// The members free their GL objects: drawers, then texture copies (declared first).
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(GlDialect dialect)
{
    _dialect = dialect;
    auto canvas = std::make_unique<GlCanvasDrawer>();
    if (!canvas->Init(dialect)) return false;
    if (!_textures.Init())
    {
        LogError("Render", "GL set-up failed");
        return false;
    }
    SetDrawer<CanvasPass>(std::move(canvas));
    // The 3D view; without it (one log line says why) the 2D screens still draw.
    auto scene = std::make_unique<Gl3DDrawer>();
    if (scene->Init(dialect))
    {
        _pass3D = &scene->Pass();
        SetDrawer<Scene3DPass>(std::move(scene));
    }
    _ready = true;
    return true;
}

void GlRenderer::BeginFrame(const FrameInfo& frame)
{
    _textures.ResetCounters();
    _released = 0;
    if (!_ready) return;
    CheckGlErrors("the work between frames (uploads, read-backs)");
    _released = _textures.ReleaseDead();
    _width = frame.width;
    _height = frame.height;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(clearColor.r * clearColor.a, clearColor.g * clearColor.a, clearColor.b * clearColor.a,
                 clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

int GlRenderer::DrawPass(RenderPass& pass, const FrameInfo& frame)
{
    if (!_ready) return 0;
    std::type_index type(typeid(pass));
    auto it = _drawers.find(type);
    if (it == _drawers.end() || !it->second)
    {
        if (std::find(_warnedMissing.begin(), _warnedMissing.end(), type) == _warnedMissing.end())
        {
            _warnedMissing.push_back(type);
            LogError("Render", "no GL drawer for the pass " + pass.Name() + "; it is skipped");
        }
        return 0;
    }
    GlFrame gl{frame, _textures, _fbo};
    const int calls = it->second->Draw(pass, gl);
    CheckGlErrors("the pass " + pass.Name());
    return calls;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (!_ready || _width <= 0 || _height <= 0) return false;
    width = _width;
    height = _height;
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
    return true;
}
} // namespace KidGameTavlo::Engine
