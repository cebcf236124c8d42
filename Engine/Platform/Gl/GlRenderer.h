// The GL back end of the renderer, on the OpenGL ES 3.0 feature set. It runs in any
// current context of that class: a GLES 3 context (window or EGL surfaceless) or desktop
// GL 3.3 core (see GlProgram for the one shader dialect).
//
// A frame (PassRenderer::RenderFrame):
//   BeginFrame   GL copies of resources that died since the last frame are freed (see
//                RenderResource), the target framebuffer is bound and cleared (only the
//                changed rectangles, when the frame redraws just those)
//   Prepare      every pass's CPU half, as on the null renderer
//   DrawPass     each pass with something to draw goes to the drawer of its type
//                (Gl3DDrawer for the 3D view, GlCanvasDrawer for the canvases)
//
//   EndFrame     a frame drawn into the kept target is copied into the framebuffer
//
// Kept frame (SetKeepFrame): frames of canvases alone are drawn into a colour target of the
// renderer's own, which still holds the last frame when the next one starts; a frame that
// changed only in a few rectangles (FrameInfo::damage) clears and redraws just those, and
// the target is then copied whole into the framebuffer (a window's back buffer holds
// nothing defined after a swap). A frame with the 3D view, and a whole frame after a whole
// frame (a page slide), draw straight into the framebuffer, as without a kept frame; the
// next frame of canvases alone that changed in part is then drawn whole into the target.
//
// Preserved framebuffer (SetFramebufferPreserved): where the framebuffer itself still holds
// the last frame when the next one starts (a WebGL canvas made with preserveDrawingBuffer),
// a kept frame needs no target of its own: the changed rectangles are redrawn straight into
// the framebuffer, and nothing is copied.
//
// The renderer owns every GL object it makes: its drawers' programs and buffers and its
// copies of textures (GlTextureCache). All of them go with it, so destroy it while its
// context is current. Two renderers never share GL objects, even on one context.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Platform/Gl/GlPassDrawer.h"
#include "Engine/Platform/Gl/GlProgram.h"
#include "Engine/Platform/Gl/GlTextureCache.h"
#include "Engine/Render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace KidGameTavlo::Engine
{
class Gl3DPass;

class GlRenderer final : public PassRenderer
{
public:
    GlRenderer();
    ~GlRenderer() override;
    // Makes the drawers and the white texture in the current context; false (with one log
    // line) when the context cannot run them. Nothing is drawn before a successful Init.
    bool Init(GlDialect dialect);
    GlDialect Dialect() const { return _dialect; }

    // Installs the drawer for passes of type Pass (replacing the one before).
    template <class Pass> void SetDrawer(std::unique_ptr<GlPassDrawer> drawer)
    {
        _drawers[std::type_index(typeid(Pass))] = std::move(drawer);
    }

    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    // The framebuffer to draw into (0: the window's).
    void SetFramebuffer(uint32_t fbo) { _fbo = fbo; }
    // Keeps the last frame of canvases in a target of its own and redraws only what changed
    // (off by default: every frame is drawn whole into the framebuffer). Its batcher then
    // cuts hidden layers only under graphics that stand still (UiBatcher::SetStableCuts).
    void SetKeepFrame(bool on);
    bool KeepFrame() const { return _keep; }
    // The framebuffer keeps its pixels from one frame to the next: with a kept frame, the
    // framebuffer is the kept frame (no target of the renderer's own, no copy).
    void SetFramebufferPreserved(bool on);
    bool FramebufferPreserved() const { return _preserved; }
    // Static textures keep their CPU pixels after the upload (GlTextureCache::keepStaticPixels).
    void KeepTexturePixels(bool on) { _textures.keepStaticPixels = on; }
    // Whether ETC2 textures go up compressed (GlTextureCache::TakesEtc2), and that choice
    // made again where the context offers the format (tests; a check on a known device).
    bool TakesEtc2() const { return _textures.TakesEtc2(); }
    bool Etc2Offered() const { return _textures.Etc2Offered(); }
    void SetTakesEtc2(bool on) { _textures.SetTakesEtc2(on); }
    // Whether the last frame redrew only its changed rectangles, and their pixels.
    bool LastFramePartial() const { return _partial; }
    long long LastRedrawnPixels() const { return _redrawnPixels; }
    Color clearColor{0, 0, 0, 1};
    // Texture uploads of the last frame, and their size in bytes (a texture with only some
    // rows dirty, like a glyph atlas that gained a glyph, sends just those rows).
    int LastUploads() const { return _textures.Uploads(); }
    size_t LastUploadedBytes() const { return _textures.UploadedBytes(); }
    // GL copies of textures freed at the start of the last frame, and those held now.
    int LastReleasedTextures() const { return _released; }
    size_t GpuTextureCount() const { return _textures.Count(); }
    // The GL half of the 3D view (shadow-map size, multisampling, GPU meshes); nullptr when
    // this context cannot run it (the canvases still draw).
    Gl3DPass* Pass3D() const { return _pass3D; }

protected:
    void BeginFrame(const FrameInfo& frame) override;
    int DrawPass(RenderPass& pass, const FrameInfo& frame) override;
    void EndFrame(const FrameInfo& frame) override;

private:
    GlTextureCache _textures;
    std::unordered_map<std::type_index, std::unique_ptr<GlPassDrawer>> _drawers;
    std::vector<std::type_index> _warnedMissing; // pass types without a drawer, logged once
    GlDialect _dialect = GlDialect::Gles3;
    // (Re)makes the kept target at the frame's size; false when GL refuses it.
    bool EnsureKeptTarget(int width, int height);
    void FreeKeptTarget();
    uint32_t _fbo = 0;
    uint32_t _target = 0; // the framebuffer this frame draws into
    uint32_t _keptFbo = 0, _keptColor = 0;
    int _keptWidth = 0, _keptHeight = 0;
    bool _keep = false;
    bool _keptValid = false; // the kept target holds the last drawn frame
    bool _preserved = false;
    bool _framebufferValid = false; // a preserved framebuffer holds the last drawn frame
    bool _partial = false;
    bool _lastWhole = false; // the last frame was drawn whole
    long long _redrawnPixels = 0;
    int _width = 0, _height = 0;
    int _released = 0;
    Gl3DPass* _pass3D = nullptr; // owned by its drawer in _drawers
    bool _ready = false;
};

// The GL renderer string of the current context ("llvmpipe (LLVM 15.0.6, 256 bits)").
std::string CurrentGlRendererName();
} // namespace KidGameTavlo::Engine
