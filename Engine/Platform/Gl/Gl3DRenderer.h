// The GL half of the 3D view, on the OpenGL ES 3.0 feature set (the 2D renderer's dialect:
// GLSL ES 3.00 or 330 core, only the #version line differs). It draws a Frame3D (the CPU
// half, Engine/Render/Render3D.h) in three steps:
//
//   1. Shadow map: every caster's depth from the key light into a depth texture
//      (kShadowMapSize square by default, 16-bit, compare mode on) with a slope-scaled
//      polygon offset; closed primitives with their faces towards the light only (the same
//      depth as both sides), generated meshes two-sided. Drawn again only when a caster, a
//      caster's mesh or the light's projection changed (a still scene reuses it). What stands
//      still (the slide, the pond's stones, the scenery) is drawn once into a depth target of
//      its own; a frame in which something moved copies that depth back where the moving
//      casters were the frame before and draws only the moving ones (the same texels as
//      drawing them all: the map keeps the nearest depth whatever the order).
//   2. Scene: cleared to the camera's colour. Opaque draws front to back with depth writes
//      (early depth rejects what is hidden); then transparent ones back to front, blended
//      (premultiplied), without depth writes. The lit shader: energy-conserving diffuse plus
//      a GGX specular lobe from smoothness and metallic, two directional lights, the
//      three-colour ambient gradient (with its reflection for glossy surfaces), emission,
//      and for light 0 four hardware-filtered (2 x 2 compare) shadow taps half a texel
//      around the point (a smooth 3-texel penumbra) at a normal offset against acne
//      (computed per vertex), scaled by the shadow strength.
//   3. Target: below full resolution scale (Frame3D::renderScale, picked from the frame
//      cost; Render3DScale.h) the scene is drawn into a target of its own of that size and
//      upscaled into the caller's framebuffer by a linear blit, the shadowed draws take one
//      filtered tap in place of the full tent and the shadow map halves. At full scale,
//      without multisampling (llvmpipe) the scene is drawn straight into the
//      caller's framebuffer when it has a depth buffer, or into a framebuffer of the pass's
//      that shares the caller's colour buffer and adds a depth buffer: no copy, and the
//      canvases' draws follow in the same stream. With multisampling (a GPU) into the pass's
//      own multisampled target, resolved into the caller's framebuffer by a blit.
//
// Nothing of this is made before the first frame with something in view (Init only takes the
// dialect): the 2D screens just clear, and with a software rasteriser the shadow map alone is
// 8 MiB of memory. A frame with nothing in view deletes all of it, the programs and the GPU
// meshes too (HoldsGlObjects).
//
// GPU meshes are cached by Mesh::Id() and re-uploaded when Mesh::Version() changes. Meshes
// queue their id when released (Mesh::TakeReleasedIds); the pass deletes those buffers at
// the start of its next frame, so no GL call ever runs from a mesh's destructor.
#pragma once

#include "Engine/Platform/Gl/GlPassDrawer.h"
#include "Engine/Platform/Gl/GlProgram.h"
#include "Engine/Render/Render3D.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace KidGameTavlo::Engine
{
class Gl3DPass
{
public:
    // The default shadow map: 2048 texels square (see Tools/Bench/Render3DBench.cpp for
    // what the size and the filter cost on llvmpipe).
    static constexpr int kShadowMapSize = 2048;

    Gl3DPass();
    ~Gl3DPass();
    Gl3DPass(const Gl3DPass&) = delete;
    Gl3DPass& operator=(const Gl3DPass&) = delete;

    // Takes the context's dialect; the programs and the shadow map are made at the first
    // frame with something in view.
    bool Init(GlDialect dialect);
    // Draws the frame that cpu built (Render3D::Build, this frame) into targetFbo (width x
    // height of the world's screen). False, having drawn nothing, when the pass has no
    // context (Init not called) or its programs cannot be made in it (one log line, once). Leaves the GL
    // state as the 2D pass expects it: target bound, full viewport, depth test, culling and blending off,
    // texture unit 0 active. Hands its shadow-map size to cpu, for the shadow box of the frames that follow.
    bool Draw(Render3D& cpu, uint32_t targetFbo);
    // The context lost its objects: programs, meshes, targets and shadow maps are let go (the
    // settings stay) and made again at the next frame with something in view.
    void DeviceLost();

    int LastDrawCalls() const { return _drawCalls; }
    // 1 when the last frame reused the shadow map of the frame before (nothing moved).
    int LastShadowReuses() const { return _shadowReuses; }
    // 1 when the last frame drew the casters that stand still again (a new level, a light
    // or shadow box that moved, a caster that started to move); casters drawn as moving.
    int LastShadowRedraws() const { return _shadowRedraws; }
    int LastMovingCasters() const { return static_cast<int>(_moving.size()); }
    // Off: every frame draws every caster (measuring what the split gives).
    bool splitShadowCasters = true;
    // Scene draws of the last frame that read the shadow map (the rest took the variant
    // without shadow taps: shadows off, not receiving, or out of every caster's reach).
    int LastShadowedDraws() const { return _shadowedDraws; }
    // True when the last frame was copied into the caller's framebuffer (multisampling, or
    // a target whose colour buffer cannot be shared); false when drawn straight into it.
    bool CopiesIntoTarget() const { return _blit; }
    // GPU copies of generated meshes (the built-in primitives not counted).
    int GeneratedGpuMeshCount() const;
    int GpuMeshCount() const { return static_cast<int>(_meshes.size()); }
    // True while the pass holds any GL object or storage: programs, targets, shadow maps,
    // meshes. A frame with nothing in view (the 2D screens) lets all of them go.
    bool HoldsGlObjects() const
    {
        return _ready || _sceneFbo || _resolveFbo || _shadowTex || _staticFbo || !_meshes.empty();
    }
    // The shadow map's size at full resolution scale (16 to 4096 texels square; half of it
    // below kFewTapsBelow); reallocated at the next frame that draws it. ShadowMapSize: the
    // size the last frame drew.
    void SetShadowMapSize(int size);
    int ShadowMapSize() const { return _shadowSize; }
    // Samples of the scene target (1 when multisampling is not available).
    int Samples() const { return _samples; }
    // Samples wanted for the scene target; 0 (the default) picks 4 on a GPU and 1 on a
    // software rasteriser (llvmpipe). Takes effect when the target is made or resized.
    int requestedSamples = 0;
    // Renders at this resolution scale whatever the frame asks (benchmarks); 0: the frame's.
    float forcedScale = 0;
    // Below this scale the shadowed draws take one filtered tap in place of the full tent.
    static constexpr float kFewTapsBelow = 0.85f;
    // The scale the last frame rendered at, and the texels each shadowed fragment read.
    float LastScale() const { return _scale; }
    int LastShadowTaps() const { return _lastTaps; }

private:
    struct GpuMesh
    {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        uint64_t version = 0;
        bool builtin = false;
    };
    struct CasterKey
    {
        uint32_t meshId = 0;
        uint64_t version = 0;
        Mat4 model;
        const void* source = nullptr;
        bool operator==(const CasterKey& o) const;
    };
    static CasterKey KeyOf(const Draw3D& d);
    struct TexelRect
    {
        int x0, y0, x1, y1;
    };
    static constexpr uint32_t kNoTarget = 0xffffffffu;
    // Makes the programs and the shadow map's texture, sampler and framebuffer (once; a
    // failure is kept, and logged by Build).
    bool EnsureBuilt();
    bool Build();
    const GpuMesh* Upload(const Mesh& mesh);
    void DeleteMesh(GpuMesh& m);
    void DeleteMeshes();
    // Deletes the programs and the shadow sampler; the next frame with something in view
    // builds them again.
    void DeletePrograms();
    void DrainReleased();
    int WantedSamples();
    // Whether targetFbo has a depth buffer; its colour attachment's type and name (0 when
    // it cannot be shared).
    bool TargetHasDepth(uint32_t targetFbo, int& colorType, int& colorName);
    // The scene's target, width x height; scaled: smaller than the caller's (never drawn
    // straight into it).
    bool EnsureTargets(int width, int height, bool scaled, uint32_t targetFbo);
    // True when the shadow map already holds f's casters under f's light projection;
    // otherwise records them as what the map is about to hold.
    bool ShadowMapCurrent(const Frame3D& f);
    // The shadow map's texture and framebuffer, _shadowSize texels square: made when missing
    // or of another size; deleted (the framebuffer first) when no 3D view shows.
    bool EnsureShadowMapStorage();
    bool MakeShadowMap();
    void DeleteShadowMap();
    void ReleaseFrameStorage();
    void DrawShadowMap(const Frame3D& f);
    // Depth-draws the casters (indices into f.casters) into the bound framebuffer.
    void DrawCasters(const Frame3D& f, const std::vector<int>& which);
    // The texels of the shadow map a caster's box covers, a texel of margin around.
    TexelRect CasterTexels(const Frame3D& f, const Draw3D& d) const;
    bool EnsureStaticShadowMap();
    void DrawScene(const Frame3D& f);

    std::unordered_map<uint32_t, GpuMesh> _meshes;
    std::vector<uint32_t> _released; // ids handed over by whichever pass drained the queue
    struct LitProgram
    {
        uint32_t id = 0;
        struct
        {
            int model, normalMatrix, viewProj, lightViewProj, baseColor, surface, emission, cameraPos, ambSky,
                ambEq, ambGround, lightDir, lightColor, lightCount, shadowMap, shadow;
        } u{};
    };
    LitProgram _lit[3]; // without the shadow taps, with all of them, with one filtered tap
    uint32_t _depth = 0;
    uint32_t _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    // A multisampled scene resolves here first: a blit out of a multisampled buffer must
    // match the destination's format and bounds exactly, which a window's (or a page's
    // RGB) framebuffer need not.
    uint32_t _resolveFbo = 0, _resolveColor = 0;
    uint32_t _shadowFbo = 0, _shadowTex = 0,
             _shadowNearest = 0; // the last: a comparing sampler without a filter
    int _width = 0, _height = 0, _samples = 1, _shadowSize = kShadowMapSize,
        _shadowRequested = kShadowMapSize; // the size drawn at full scale (SetShadowMapSize)
    int _shadowStorage = 0;                // the size the shadow texture has storage for
    int _drawCalls = 0, _shadowReuses = 0, _shadowedDraws = 0, _lastTaps = 0;
    float _scale = 1;
    int _software = -1;                            // llvmpipe or softpipe (1), a GPU (0), not asked yet (-1)
    uint32_t _drawFbo = kNoTarget, _targetFbo = 0; // where the scene is drawn, for which caller's target
    bool _blit = false;
    std::vector<CasterKey> _shadowKey;
    // What does not move, drawn once: the casters that stood still when it was drawn, under
    // _staticViewProj. Each frame the shadow map gets back the static depth where the moving
    // casters were drawn the frame before (_movingTexels), then the moving casters again.
    uint32_t _staticFbo = 0, _staticDepth = 0;
    int _staticStorage = 0;
    bool _staticValid = false;
    Mat4 _staticViewProj;
    struct CasterSeen
    {
        CasterKey key;
        int stillFrames = 0; // frames in a row it stood as it stands
    };
    static constexpr int kSettleFrames = 20;
    std::unordered_map<const void*, CasterKey> _staticKey;
    std::unordered_map<const void*, CasterSeen> _lastCasters;
    std::vector<TexelRect> _movingTexels;
    std::vector<int> _moving, _still;
    int _shadowRedraws = 0; // 1 when the last frame drew the static casters again
    Mat4 _shadowViewProj;
    bool _shadowValid = false;
    GlDialect _dialect = GlDialect::Gles3;
    bool _initialized = false; // Init was called: a context to draw in
    bool _ready = false;       // Build made the programs and the shadow map
    bool _buildFailed = false;
    int _uDepthModel = -1, _uDepthLightViewProj = -1;

    friend void ForwardReleasedMeshIds(const std::vector<uint32_t>& ids);
};
// The drawer of the frame's Scene3DPass (installed by GlRenderer::Init).
class Gl3DDrawer final : public GlPassDrawer
{
public:
    bool Init(GlDialect dialect) { return _pass.Init(dialect); }
    int Draw(RenderPass& pass, GlFrame& frame) override;
    void DeviceLost() override { _pass.DeviceLost(); }
    Gl3DPass& Pass() { return _pass; }

private:
    Gl3DPass _pass;
};
} // namespace KidGameTavlo::Engine
