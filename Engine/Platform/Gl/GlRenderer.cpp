#include "Engine/Platform/Gl/GlRenderer.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlCanvasDrawer.h"
#include "Engine/Platform/Gl/GlErrorCheck.h"
#include "Engine/Render/Scene3DPass.h"
#include "Engine/Resources/Resources.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace KidGameTavlo::Engine
{
std::string CurrentGlRendererName()
{
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

GlRenderer::GlRenderer() = default;

// The members free their GL objects: drawers, then texture copies (declared first).
GlRenderer::~GlRenderer()
{
    FreeKeptTarget();
}

void GlRenderer::SetKeepFrame(bool on)
{
    _keep = on;
    Canvases().Batcher().SetStableCuts(on);
    if (!on) FreeKeptTarget();
}

void GlRenderer::SetFramebufferPreserved(bool on)
{
    _preserved = on;
    _framebufferValid = false;
    if (on) FreeKeptTarget();
}

void GlRenderer::FreeKeptTarget()
{
    if (_keptFbo) glDeleteFramebuffers(1, &_keptFbo);
    if (_keptColor) glDeleteRenderbuffers(1, &_keptColor);
    _keptFbo = _keptColor = 0;
    _keptWidth = _keptHeight = 0;
    _keptValid = false;
}

bool GlRenderer::EnsureKeptTarget(int width, int height)
{
    if (_keptFbo && _keptWidth == width && _keptHeight == height) return true;
    FreeKeptTarget();
    glGenRenderbuffers(1, &_keptColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _keptColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &_keptFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _keptColor);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    if (!complete)
    {
        LogError("Render", "no kept frame target at " + std::to_string(width) + " x " +
                               std::to_string(height) + "; every frame is drawn whole");
        FreeKeptTarget();
        _keep = false;
        return false;
    }
    _keptWidth = width;
    _keptHeight = height;
    return true;
}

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
    // Atlases decoded from now on come as ETC2 blocks where this context takes them.
    Resources::SetAtlasCompression(_textures.TakesEtc2());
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
    // A new size starts from an undefined framebuffer.
    if (frame.width != _width || frame.height != _height) _framebufferValid = false;
    _width = frame.width;
    _height = frame.height;
    _target = _fbo;
    _partial = false;
    // A whole frame after a whole frame (a page slide, a celebration) goes straight into the
    // framebuffer, without the copy: the kept target is drawn whole again when a frame that
    // changed only in part comes.
    const bool runOfWholeFrames = !frame.damage && _lastWhole;
    if (_preserved)
        // The framebuffer is the kept frame: the changed rectangles go straight into it.
        _partial = _keep && frame.damage && _framebufferValid;
    else if (_keep && frame.canvasOnly && !runOfWholeFrames && _width > 0 && _height > 0 &&
             EnsureKeptTarget(_width, _height))
    {
        _target = _keptFbo;
        _partial = frame.damage && _keptValid;
    }
    else
        _keptValid = false;
    _lastWhole = !_partial;
    glBindFramebuffer(GL_FRAMEBUFFER, _target);
    glViewport(0, 0, _width, _height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(clearColor.r * clearColor.a, clearColor.g * clearColor.a, clearColor.b * clearColor.a,
                 clearColor.a);
    if (_partial)
    {
        // The rectangles are disjoint: each is cleared once and drawn once.
        _redrawnPixels = 0;
        glEnable(GL_SCISSOR_TEST);
        for (const ScissorRect& d : *frame.damage)
        {
            glScissor(d.x, d.y, d.width, d.height);
            glClear(GL_COLOR_BUFFER_BIT);
            _redrawnPixels += d.Area();
        }
        glDisable(GL_SCISSOR_TEST);
    }
    else
    {
        _redrawnPixels = static_cast<long long>(_width) * _height;
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void GlRenderer::EndFrame(const FrameInfo&)
{
    if (_ready && _preserved) _framebufferValid = true;
    if (!_ready || _target != _keptFbo || !_keptFbo) return;
    // The kept frame into the framebuffer, whole.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _keptFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    CheckGlErrors("the copy of the kept frame");
    _keptValid = true;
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
    if (_partial)
        if (auto* view = dynamic_cast<Scene3DPass*>(&pass))
        {
            // A 3D view with nothing in view (FrameInfo::canvasOnly): its clear colour in the
            // changed rectangles, as its drawer clears the whole screen.
            const Frame3D& f = view->Cpu().Frame();
            Color c = f.clearFlags == CameraClearFlags::SolidColor ? f.clearColor : Color{0, 0, 0, 1};
            glClearColor(c.r, c.g, c.b, 1);
            glEnable(GL_SCISSOR_TEST);
            for (const ScissorRect& d : *frame.damage)
            {
                glScissor(d.x, d.y, d.width, d.height);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
            return 0;
        }
    GlFrame gl{frame, _textures, _target, _partial ? frame.damage : nullptr};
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
    // The kept frame when there is one (a window's back buffer is undefined after a swap).
    glBindFramebuffer(GL_FRAMEBUFFER, _keptValid ? _keptFbo : _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
    return true;
}
} // namespace KidGameTavlo::Engine
