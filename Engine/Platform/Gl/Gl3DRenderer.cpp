// Sections of this file, in order:
//   Lifetime and programs         released mesh ids, construction, building the programs
//   Shadow map and frame storage  the shadow map's storage, letting frame storage go
//   Meshes                        uploading meshes and deleting released ones
//   Render targets                multisampling, the target's depth, the offscreen targets
//   Shadow casters                the static shadow map, caster texels, drawing casters
//   Drawing                       the scene, the pass and the drawer
#include "Engine/Platform/Gl/Gl3DRenderer.h"

#include "Engine/Base/Allocator.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/Gl/Gl3DShaders.h"
#include "Engine/Platform/Gl/GlDriverStorage.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/Scene3DPass.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Mesh.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Render3D";
// The shadow map's and the static casters' depth (one format: the copy between them is
// texel for texel).
constexpr GLenum kShadowDepthFormat = GL_DEPTH_COMPONENT16;

struct GpuVertex
{
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t color[4];
};

uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(std::isfinite(v) ? v : 1.0f) * 255));
}

// Gives rb storage of the format and size and attaches it to fbo (left bound) at attachment.
void AttachStorage(GLuint fbo, GLuint rb, GLenum attachment, GLenum format, int width, int height)
{
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rb);
}

// Live passes, so that released mesh ids reach every one of them (the tour makes a pass per
// shot in one context).
std::vector<Gl3DPass*>& LivePasses()
{
    static auto* passes = new std::vector<Gl3DPass*>();
    return *passes;
}
} // namespace

// --- Lifetime and programs ---

void ForwardReleasedMeshIds(const std::vector<uint32_t>& ids)
{
    for (Gl3DPass* p : LivePasses())
        p->_released.insert(p->_released.end(), ids.begin(), ids.end());
}

Gl3DPass::Gl3DPass()
{
    LivePasses().push_back(this);
}

Gl3DPass::~Gl3DPass()
{
    auto& live = LivePasses();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    DeviceLost();
}

void Gl3DPass::DeviceLost()
{
    // The next frame with something in view builds the programs again (a build that failed
    // in the old context is tried again in the new one).
    _buildFailed = false;
    if (!_initialized) return; // nothing made yet
    DeleteMeshes();
    DeletePrograms();
    glDeleteFramebuffers(1, &_sceneFbo);
    glDeleteRenderbuffers(1, &_sceneColor);
    glDeleteRenderbuffers(1, &_sceneDepth);
    glDeleteFramebuffers(1, &_resolveFbo);
    glDeleteRenderbuffers(1, &_resolveColor);
    glDeleteFramebuffers(1, &_shadowFbo);
    glDeleteTextures(1, &_shadowTex);
    glDeleteFramebuffers(1, &_staticFbo);
    glDeleteRenderbuffers(1, &_staticDepth);
    _depth = _sceneFbo = _sceneColor = _sceneDepth = _resolveFbo = _resolveColor = 0;
    _shadowFbo = _shadowTex = _shadowNearest = _staticFbo = _staticDepth = 0;
    _shadowStorage = _staticStorage = 0;
    _width = _height = 0;
    _drawFbo = kNoTarget;
    _blit = false;
    // Nothing of what the shadow maps held is there any more: drawn whole at the next frame.
    _shadowValid = _staticValid = false;
    _shadowKey.clear();
    _staticKey.clear();
    _lastCasters.clear();
    _movingTexels.clear();
    _ready = false;
}

bool Gl3DPass::Init(GlDialect dialect)
{
    _dialect = dialect;
    std::string name = CurrentGlRendererName();
    _software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
    _initialized = true;
    return true;
}

bool Gl3DPass::EnsureBuilt()
{
    if (_ready) return true;
    if (_buildFailed) return false;
    _buildFailed = !Build();
    return _ready;
}

void Gl3DPass::DeletePrograms()
{
    // llvmpipe keeps each program's compiled variants (the shaders' IR and the LLVM code it
    // made for every state the program was drawn in, about 7 MB for the four) until the
    // program goes.
    for (LitProgram& p : _lit)
    {
        glDeleteProgram(p.id);
        p = {};
    }
    glDeleteProgram(_depth);
    glDeleteSamplers(1, &_shadowNearest);
    _depth = _shadowNearest = 0;
    _ready = false;
}

bool Gl3DPass::Build()
{
    std::string version = GlVersionLine(_dialect);
    // A GPU filters four compare taps in hardware; a software rasteriser reads nine texels.
    version += _software ? "#define NEAREST_TAPS 1\n" : "#define NEAREST_TAPS 0\n";
    for (int taps = 0; taps < 3; ++taps)
    {
        LitProgram& p = _lit[taps];
        std::string variant = version + (taps ? "#define SHADOWED 1\n" : "#define SHADOWED 0\n") +
                              (taps == 2 ? "#define FEW_TAPS 1\n" : "#define FEW_TAPS 0\n");
        const char* names[] = {"3D lit", "3D lit (shadowed)", "3D lit (shadowed, one tap)"};
        p.id =
            CompileGlProgram(variant, Gl3DShaders::kLitVertex, Gl3DShaders::kLitFragment, names[taps], kTag);
        if (!p.id) return false;
        auto loc = [&](const char* name) { return glGetUniformLocation(p.id, name); };
        auto& u = p.u;
        u.model = loc("uModel");
        u.normalMatrix = loc("uNormalMatrix");
        u.viewProj = loc("uViewProj");
        u.lightViewProj = loc("uLightViewProj");
        u.baseColor = loc("uBaseColor");
        u.surface = loc("uSurface");
        u.emission = loc("uEmission");
        u.cameraPos = loc("uCameraPos");
        u.ambSky = loc("uAmbSky");
        u.ambEq = loc("uAmbEq");
        u.ambGround = loc("uAmbGround");
        u.lightDir = loc("uLightDir");
        u.lightColor = loc("uLightColor");
        u.lightCount = loc("uLightCount");
        u.shadowMap = loc("uShadowMap");
        u.shadow = loc("uShadow");
        glUseProgram(p.id);
        if (u.shadowMap >= 0) glUniform1i(u.shadowMap, 2); // the shadow map always sits on texture unit 2
        glUseProgram(0);
    }
    _depth =
        CompileGlProgram(version, Gl3DShaders::kDepthVertex, Gl3DShaders::kDepthFragment, "3D depth", kTag);
    if (!_depth) return false;
    _uDepthModel = glGetUniformLocation(_depth, "uModel");
    _uDepthLightViewProj = glGetUniformLocation(_depth, "uLightViewProj");

    // The nine-texel taps compare one texel each: bound in place of the texture's own
    // filtering state while the scene draws.
    glGenSamplers(1, &_shadowNearest);
    glSamplerParameteri(_shadowNearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(_shadowNearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(_shadowNearest, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(_shadowNearest, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(_shadowNearest, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(_shadowNearest, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!MakeShadowMap()) return false;
    _ready = true;
    return true;
}

// --- Shadow map and frame storage ---

bool Gl3DPass::MakeShadowMap()
{
    // The shadow map: a depth texture read through a comparing, bilinear sampler. 16 bits:
    // the light's depth range is fitted to the casters and receivers (a few tens of units),
    // so a step is far below a texel's size, and a software rasteriser stores half of what
    // 24 bits take (which it pads to 32): 8 MB instead of 16 at 2048.
    glGenTextures(1, &_shadowTex);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, kShadowDepthFormat, _shadowSize, _shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    _shadowStorage = _shadowSize;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || glGetError() != GL_NO_ERROR)
    {
        LogError(kTag, "the shadow map cannot be made in this GL context");
        return false;
    }
    return true;
}

void Gl3DPass::DeleteShadowMap()
{
    // The framebuffer first: while it holds the texture as its attachment, deleting the
    // texture only drops its name, and the driver keeps the storage.
    glDeleteFramebuffers(1, &_shadowFbo);
    glDeleteTextures(1, &_shadowTex);
    _shadowFbo = _shadowTex = 0;
    _shadowStorage = 0;
    _shadowValid = false;
}

void Gl3DPass::SetShadowMapSize(int size)
{
    size = std::clamp(size, 16, 4096);
    if (size == _shadowSize && size == _shadowRequested) return;
    _shadowRequested = _shadowSize = size;
    _shadowValid = false; // the storage follows at the next frame that draws the map
}

bool Gl3DPass::EnsureShadowMapStorage()
{
    if (_shadowTex && _shadowStorage == _shadowSize) return true;
    // Made anew rather than given new storage: Mesa keeps the old storage of a sampled
    // texture (for its cached sampler views) until the texture itself goes.
    DeleteShadowMap();
    if (MakeShadowMap()) return true;
    DeleteShadowMap();
    return false;
}

void Gl3DPass::ReleaseFrameStorage()
{
    // Back on 2D screens: the offscreen colour and depth buffers (16 MB at 1080p), the shadow
    // map and the static casters' depth (8 MB each at 2048) are handed back to the driver
    // (DropDeletedTargets makes llvmpipe free them); the next 3D frame makes them again.
    if (!HoldsGlObjects()) return;
    LogInfo(kTag, "no 3D view shows: its targets, shadow map, programs and meshes are given back");
    if (_sceneFbo)
    {
        glDeleteFramebuffers(1, &_sceneFbo);
        glDeleteRenderbuffers(1, &_sceneColor);
        glDeleteRenderbuffers(1, &_sceneDepth);
        _sceneFbo = _sceneColor = _sceneDepth = 0;
    }
    if (_resolveFbo)
    {
        glDeleteFramebuffers(1, &_resolveFbo);
        glDeleteRenderbuffers(1, &_resolveColor);
        _resolveFbo = _resolveColor = 0;
    }
    _drawFbo = kNoTarget;
    _blit = false;
    if (_staticFbo)
    {
        glDeleteFramebuffers(1, &_staticFbo);
        glDeleteRenderbuffers(1, &_staticDepth);
        _staticFbo = _staticDepth = 0;
        _staticStorage = 0;
    }
    _staticValid = false;
    _staticKey.clear();
    _lastCasters.clear();
    _movingTexels.clear();
    if (_shadowTex) DeleteShadowMap();
    // The next frame with something in view builds the programs and uploads its meshes again
    // (the built-in primitives too: a few kB each).
    DeleteMeshes();
    if (_ready) DeletePrograms();
    DropDeletedTargets();
    // The driver frees what it held of these at once, in the heap, among the game's freed
    // nodes and meshes: hand the pages back.
    glFinish();
    GiveFreePagesBack();
}

// --- Meshes ---

int Gl3DPass::GeneratedGpuMeshCount() const
{
    int n = 0;
    for (const auto& [id, m] : _meshes)
        if (!m.builtin) ++n;
    return n;
}

void Gl3DPass::DeleteMesh(GpuMesh& m)
{
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m = {};
}

void Gl3DPass::DeleteMeshes()
{
    for (auto& [id, m] : _meshes)
        DeleteMesh(m);
    _meshes.clear();
}

void Gl3DPass::DrainReleased()
{
    std::vector<uint32_t> fresh = Mesh::TakeReleasedIds();
    if (!fresh.empty()) ForwardReleasedMeshIds(fresh);
    for (uint32_t id : _released)
    {
        auto it = _meshes.find(id);
        if (it == _meshes.end()) continue;
        DeleteMesh(it->second);
        _meshes.erase(it);
    }
    _released.clear();
}

const Gl3DPass::GpuMesh* Gl3DPass::Upload(const Mesh& mesh)
{
    GpuMesh& g = _meshes[mesh.Id()];
    if (g.vao && g.version == mesh.Version()) return &g;
    if (!g.vao)
    {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, px)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, u)));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    }
    else
    {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    const auto& pos = mesh.Vertices();
    const auto& nrm = mesh.Normals();
    const auto& uv = mesh.Uv();
    const auto& col = mesh.Colors();
    std::vector<GpuVertex> vertices(pos.size());
    for (size_t i = 0; i < pos.size(); ++i)
    {
        GpuVertex& v = vertices[i];
        v.px = pos[i].x;
        v.py = pos[i].y;
        v.pz = pos[i].z;
        Vec3 n = nrm.empty() ? Vec3::Up() : nrm[i];
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
        v.u = uv.empty() ? 0 : uv[i].x;
        v.v = uv.empty() ? 0 : uv[i].y;
        Color c = col.empty() ? Color::White() : col[i];
        v.color[0] = ToByte(c.r);
        v.color[1] = ToByte(c.g);
        v.color[2] = ToByte(c.b);
        v.color[3] = ToByte(c.a);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    const auto& tri = mesh.Triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tri.size() * sizeof(uint32_t)), tri.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(tri.size());
    g.version = mesh.Version();
    g.builtin = mesh.IsBuiltin();
    return &g;
}

// --- Render targets ---

int Gl3DPass::WantedSamples()
{
    if (requestedSamples >= 1) return requestedSamples;
    // Automatic: 4x on a GPU (cheap, and it smooths every edge); none on a software
    // rasteriser, where 4x costs more than the whole rest of the frame.
    if (_software < 0)
    {
        std::string name = CurrentGlRendererName();
        _software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
    }
    return _software ? 1 : 4;
}

bool Gl3DPass::TargetHasDepth(uint32_t targetFbo, int& colorType, int& colorName)
{
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    GLint depthType = GL_NONE, type = GL_NONE, name = 0;
    if (targetFbo == 0)
    {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &depthType);
        // Some drivers name a default depth buffer that has no bits: ask for them too.
        GLint bits = 0;
        if (depthType != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                                  GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        if (bits < 16) depthType = GL_NONE;
    }
    else
    {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type == GL_TEXTURE)
        {
            GLint level = 0, face = 0, layer = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER, &layer);
            if (level != 0 || face != 0 || layer != 0) type = GL_NONE; // only a plain 2D texture is shared
        }
        if (type == GL_RENDERBUFFER || type == GL_TEXTURE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    }
    while (glGetError() != GL_NO_ERROR)
    {
        // A query this context does not answer: treated as "no depth, nothing to share".
        depthType = GL_NONE;
        name = 0;
    }
    colorType = type;
    colorName = name;
    return depthType != GL_NONE;
}

bool Gl3DPass::EnsureTargets(int width, int height, bool scaled, uint32_t targetFbo)
{
    if (_drawFbo != kNoTarget && width == _width && height == _height && targetFbo == _targetFbo) return true;
    _drawFbo = kNoTarget;
    _targetFbo = targetFbo;
    int wanted = WantedSamples();
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    _samples = std::max(1, std::min(wanted, static_cast<int>(maxSamples)));
    if (!_sceneFbo)
    {
        glGenFramebuffers(1, &_sceneFbo);
        glGenRenderbuffers(1, &_sceneColor);
        glGenRenderbuffers(1, &_sceneDepth);
    }
    int colorType = GL_NONE, colorName = 0;
    if (!scaled && _samples == 1 && TargetHasDepth(targetFbo, colorType, colorName))
    {
        // Straight into the caller's framebuffer: nothing to copy.
        _drawFbo = targetFbo;
        _blit = false;
        _width = width;
        _height = height;
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    bool shared = !scaled && _samples == 1 && colorName != 0;
    if (shared)
    {
        // The caller's colour buffer with a depth buffer of ours: still no copy.
        if (colorType == GL_RENDERBUFFER)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      static_cast<GLuint>(colorName));
        else
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   static_cast<GLuint>(colorName), 0);
    }
    else
    {
        glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples > 1 ? _samples : 0, GL_RGBA8, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples > 1 ? _samples : 0, GL_DEPTH_COMPONENT24,
                                     width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete && shared)
    {
        // The caller's buffer cannot be shared (a format we cannot draw depth-tested into):
        // our own colour buffer and a copy, as with multisampling.
        glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
        shared = false;
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (complete && _samples > 1)
    {
        if (!_resolveFbo)
        {
            glGenFramebuffers(1, &_resolveFbo);
            glGenRenderbuffers(1, &_resolveColor);
        }
        AttachStorage(_resolveFbo, _resolveColor, GL_COLOR_ATTACHMENT0, GL_RGBA8, width, height);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete)
    {
        LogError(kTag,
                 "the 3D target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
        _width = _height = 0;
        return false;
    }
    _drawFbo = _sceneFbo;
    _blit = !shared;
    _width = width;
    _height = height;
    return true;
}

// --- Shadow casters ---

bool Gl3DPass::ShadowMapCurrent(const Frame3D& f)
{
    // The map holds the casters it was drawn with, under the light projection it was drawn
    // with: when neither changed (nothing moved, nothing came or went, no mesh was edited),
    // drawing it again would give the same texels.
    bool same = _shadowValid && _shadowKey.size() == f.casters.size() &&
                std::memcmp(_shadowViewProj.m, f.lightViewProjection.m, sizeof _shadowViewProj.m) == 0;
    for (size_t i = 0; same && i < f.casters.size(); ++i)
        same = _shadowKey[i] == KeyOf(f.casters[i]);
    if (same) return true;
    _shadowKey.resize(f.casters.size());
    for (size_t i = 0; i < f.casters.size(); ++i)
        _shadowKey[i] = KeyOf(f.casters[i]);
    _shadowViewProj = f.lightViewProjection;
    _shadowValid = true;
    return false;
}

Gl3DPass::CasterKey Gl3DPass::KeyOf(const Draw3D& d)
{
    return {d.meshId, d.mesh->Version(), d.model, d.source};
}

bool Gl3DPass::CasterKey::operator==(const CasterKey& o) const
{
    return meshId == o.meshId && version == o.version && source == o.source &&
           std::memcmp(model.m, o.model.m, sizeof model.m) == 0;
}

bool Gl3DPass::EnsureStaticShadowMap()
{
    if (_staticFbo && _staticStorage == _shadowSize) return true;
    if (!_staticFbo)
    {
        glGenFramebuffers(1, &_staticFbo);
        glGenRenderbuffers(1, &_staticDepth);
    }
    // A renderbuffer (never sampled, only copied from) of the shadow map's own format: the
    // copy is a plain one, texel for texel.
    AttachStorage(_staticFbo, _staticDepth, GL_DEPTH_ATTACHMENT, kShadowDepthFormat, _shadowSize,
                  _shadowSize);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    _staticStorage = complete ? _shadowSize : 0;
    _staticValid = false;
    if (!complete)
    {
        LogWarning(kTag, "no target for the shadows of what stands still; every caster is drawn every frame");
        splitShadowCasters = false;
    }
    return complete;
}

Gl3DPass::TexelRect Gl3DPass::CasterTexels(const Frame3D& f, const Draw3D& d) const
{
    Vec3 corners[8];
    const Bounds b = d.mesh->GetBounds().Transformed(d.model);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i)
    {
        corners[i] =
            b.center + Vec3{(i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                            (i & 4) ? b.extents.z : -b.extents.z};
        const Vec3 p = f.lightViewProjection.MultiplyPoint(corners[i]);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const float size = static_cast<float>(_shadowSize);
    auto texel = [&](float ndc, float margin)
    {
        float t = (ndc * 0.5f + 0.5f) * size + margin;
        return static_cast<int>(std::clamp(std::isfinite(t) ? t : (margin < 0 ? 0.0f : size), 0.0f, size));
    };
    return {texel(x0, -2), texel(y0, -2), texel(x1, 2) + 1, texel(y1, 2) + 1};
}

void Gl3DPass::DrawCasters(const Frame3D& f, const std::vector<int>& which)
{
    // Closed primitives only need the faces towards the light (the same depth as drawing
    // both sides); generated meshes, which may be open, are drawn two-sided.
    bool culling = false;
    glDisable(GL_CULL_FACE);
    uint32_t vao = 0;
    for (int i : which)
    {
        const Draw3D& d = f.casters[static_cast<size_t>(i)];
        const GpuMesh* g = Upload(*d.mesh);
        if (!g->indexCount) continue;
        if (d.cullBack != culling)
        {
            culling = d.cullBack;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        if (g->vao != vao) glBindVertexArray(vao = g->vao);
        glUniformMatrix4fv(_uDepthModel, 1, GL_FALSE, d.model.m);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++_drawCalls;
    }
    glDisable(GL_CULL_FACE);
}

void Gl3DPass::DrawShadowMap(const Frame3D& f)
{
    // Without shadows every draw takes the variant without taps and the map is not read: leave it be.
    if (!f.shadows) return;
    if (ShadowMapCurrent(f))
    {
        ++_shadowReuses;
        return;
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(_depth);
    glUniformMatrix4fv(_uDepthLightViewProj, 1, GL_FALSE, f.lightViewProjection.m);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // Which casters are in the static map as they stand now; the rest move. A moving one
    // that stood still for kSettleFrames frames (a toy that landed, a new level's scenery)
    // has the static map drawn again with it.
    std::unordered_map<const void*, CasterSeen> now;
    now.reserve(f.casters.size());
    _moving.clear();
    _still.clear();
    size_t matched = 0;
    bool settled = false;
    for (size_t i = 0; i < f.casters.size(); ++i)
    {
        const CasterKey k = KeyOf(f.casters[i]);
        auto it = _staticKey.find(k.source);
        const bool inStatic = it != _staticKey.end() && it->second == k;
        matched += inStatic ? 1 : 0;
        (inStatic ? _still : _moving).push_back(static_cast<int>(i));
        auto last = _lastCasters.find(k.source);
        const int stillFor =
            last != _lastCasters.end() && last->second.key == k ? last->second.stillFrames + 1 : 0;
        now[k.source] = {k, stillFor};
        settled |= !inStatic && stillFor == kSettleFrames;
    }
    const bool split = splitShadowCasters && EnsureStaticShadowMap();
    const bool staticCurrent =
        split && _staticValid && matched == _staticKey.size() && !settled &&
        std::memcmp(_staticViewProj.m, f.lightViewProjection.m, sizeof _staticViewProj.m) == 0;
    auto copyStatic = [&](const TexelRect& r)
    { glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST); };
    if (!split)
    {
        // Every caster, every frame.
        _moving.clear();
        for (size_t i = 0; i < f.casters.size(); ++i)
            _moving.push_back(static_cast<int>(i));
        glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
        glViewport(0, 0, _shadowSize, _shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    else if (!staticCurrent)
    {
        // Drawn again from what stood still since the last frame (everything in the first
        // frame the pass draws); what moved since is drawn each frame from now on.
        const bool first = _lastCasters.empty();
        _moving.clear();
        _still.clear();
        _staticKey.clear();
        for (size_t i = 0; i < f.casters.size(); ++i)
        {
            const CasterSeen& seen = now[f.casters[i].source];
            const bool still = first || seen.stillFrames > 0;
            (still ? _still : _moving).push_back(static_cast<int>(i));
            if (still) _staticKey[seen.key.source] = seen.key;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, _staticFbo);
        glViewport(0, 0, _shadowSize, _shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(f, _still);
        _staticViewProj = f.lightViewProjection;
        _staticValid = true;
        ++_shadowRedraws;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _staticFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _shadowFbo);
        copyStatic({0, 0, _shadowSize, _shadowSize});
    }
    else
    {
        // The static depth back where the moving casters were the frame before.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _staticFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _shadowFbo);
        for (const TexelRect& r : _movingTexels)
            copyStatic(r);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, _shadowSize, _shadowSize);
    DrawCasters(f, _moving);
    _movingTexels.clear();
    if (split)
        for (int i : _moving)
            _movingTexels.push_back(CasterTexels(f, f.casters[static_cast<size_t>(i)]));
    _lastCasters = std::move(now);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// --- Drawing ---

void Gl3DPass::DrawScene(const Frame3D& f)
{
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
    glViewport(0, 0, _width, _height);
    Color c = f.clearFlags == CameraClearFlags::SolidColor ? f.clearColor : Color{0, 0, 0, 1};
    glClearColor(c.r, c.g, c.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // clockwise seen from the front (left-handed view)

    // Colours are authored in sRGB; the shader lights in linear space with gamma 2 (a square
    // in, a square root out: close to sRGB and far cheaper per pixel on a software rasteriser).
    auto lin = [](Color k)
    {
        auto sq = [](float v) { return std::max(v, 0.0f) * std::max(v, 0.0f); };
        return Color{sq(k.r), sq(k.g), sq(k.b), k.a};
    };
    Color sky = lin(f.ambientSky), eq = lin(f.ambientEquator), ground = lin(f.ambientGround);
    float dirs[6] = {}, cols[6] = {};
    for (int i = 0; i < f.lightCount && i < 2; ++i)
    {
        dirs[i * 3] = f.lights[i].direction.x;
        dirs[i * 3 + 1] = f.lights[i].direction.y;
        dirs[i * 3 + 2] = f.lights[i].direction.z;
        // Light colours are sRGB like every colour; the shader lights in linear space.
        Color l = lin(f.lights[i].color);
        cols[i * 3] = l.r * f.lights[i].intensity;
        cols[i * 3 + 1] = l.g * f.lights[i].intensity;
        cols[i * 3 + 2] = l.b * f.lights[i].intensity;
    }
    // The shadowed variant only when this frame has shadows worth reading; below full
    // resolution, with one filtered tap.
    const bool shadows = f.shadows && f.shadowStrength > 0;
    const int shadowed = _scale < kFewTapsBelow ? 2 : 1;
    _lastTaps = shadows ? (shadowed == 2 ? 4 : _software ? 9 : 16) : 0;
    for (int variant : {0, shadowed})
    {
        if (variant && !shadows) break;
        const LitProgram& p = _lit[variant];
        glUseProgram(p.id);
        glUniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, f.viewProjection.m);
        glUniform3f(p.u.cameraPos, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
        glUniform3f(p.u.ambSky, sky.r, sky.g, sky.b);
        glUniform3f(p.u.ambEq, eq.r, eq.g, eq.b);
        glUniform3f(p.u.ambGround, ground.r, ground.g, ground.b);
        glUniform3fv(p.u.lightDir, 2, dirs);
        glUniform3fv(p.u.lightColor, 2, cols);
        glUniform1i(p.u.lightCount, f.lightCount);
        if (variant)
        {
            glUniformMatrix4fv(p.u.lightViewProj, 1, GL_FALSE, f.lightViewProjection.m);
            glUniform4f(p.u.shadow, f.shadowStrength, 1.0f / static_cast<float>(_shadowSize),
                        f.shadowTexelWorld, static_cast<float>(_shadowSize));
        }
    }
    if (shadows)
    {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, _shadowTex);
        // The nine taps compare without a filter (one texel a tap); the one tap filters.
        if (_software && shadowed == 1) glBindSampler(2, _shadowNearest);
    }

    // Per draw only what differs from the draw before in the same program: the matrices
    // always, the surface when it changes (neighbours in depth often share a material). Each
    // draw takes the variant with the shadow taps only when a caster can darken it.
    bool culling = false;
    uint32_t vao = 0;
    int current = -1;
    const SurfaceParams* last[3] = {nullptr, nullptr, nullptr};
    auto drawList = [&](const std::vector<Draw3D>& list)
    {
        for (const Draw3D& d : list)
        {
            const GpuMesh* g = Upload(*d.mesh);
            if (!g->indexCount) continue;
            int variant = shadows && d.shadowed ? shadowed : 0;
            if (variant != current) glUseProgram(_lit[current = variant].id);
            const LitProgram& p = _lit[variant];
            _shadowedDraws += variant ? 1 : 0;
            if (d.cullBack != culling)
            {
                culling = d.cullBack;
                culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
            if (g->vao != vao) glBindVertexArray(vao = g->vao);
            glUniformMatrix4fv(p.u.model, 1, GL_FALSE, d.model.m);
            glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, d.normalMatrix);
            const SurfaceParams& s = d.surface;
            const SurfaceParams*& before = last[variant];
            if (!before || std::memcmp(&s.baseColor, &before->baseColor, sizeof(Color)) != 0 ||
                s.smoothness != before->smoothness || s.metallic != before->metallic ||
                std::memcmp(&s.emission, &before->emission, sizeof(Color)) != 0 ||
                s.transparent != before->transparent)
            {
                Color base = lin(s.baseColor), emission = lin(s.emission);
                glUniform4f(p.u.baseColor, base.r, base.g, base.b, s.transparent ? s.baseColor.a : 1);
                glUniform2f(p.u.surface, s.smoothness, s.metallic);
                glUniform3f(p.u.emission, emission.r, emission.g, emission.b);
            }
            before = &s;
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++_drawCalls;
        }
    };
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    drawList(f.opaque);
    if (!f.transparent.empty())
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the shader writes premultiplied colour
        glDepthMask(GL_FALSE);
        drawList(f.transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
}

bool Gl3DPass::Draw(Render3D& cpu, uint32_t targetFbo)
{
    _drawCalls = 0;
    _shadowReuses = 0;
    _shadowRedraws = 0;
    _shadowedDraws = 0;
    if (!_initialized) return false;
    DrainReleased();
    cpu.shadowMapSize = _shadowSize;
    const Frame3D& f = cpu.Frame();
    if (f.opaque.empty() && f.transparent.empty())
    {
        // A camera with nothing in view (the 2D screens under the app's camera): just its
        // clear colour, no offscreen target, shadow map or copy.
        ReleaseFrameStorage();
        Color c = f.clearFlags == CameraClearFlags::SolidColor ? f.clearColor : Color{0, 0, 0, 1};
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        glViewport(0, 0, f.width, f.height);
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    // Below full scale into a target of that size, upscaled into the caller's with a filter.
    const float scale = forcedScale > 0 ? std::min(forcedScale, 1.0f) : f.renderScale;
    const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.width) * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.height) * scale)));
    const bool scaled = width != f.width || height != f.height;
    _scale = scaled ? scale : 1.0f;
    // Below full scale the shadow map halves too: its texels stay about as large on screen.
    const int mapSize = _scale < kFewTapsBelow ? std::max(16, _shadowRequested / 2) : _shadowRequested;
    if (mapSize != _shadowSize)
    {
        _shadowSize = mapSize;
        _shadowValid = false;
    }
    if (!EnsureBuilt() || !EnsureTargets(width, height, scaled, targetFbo)) return false;

    if (!EnsureShadowMapStorage()) return false;
    DrawShadowMap(f);
    DrawScene(f);

    if (_blit)
    {
        // Resolve into our own single-sample buffer of the same format and size, then copy
        // that into the caller's framebuffer (a single-sample copy may convert formats).
        uint32_t source = _drawFbo;
        if (_samples > 1)
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
            glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = _resolveFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFbo);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT,
                          scaled ? GL_LINEAR : GL_NEAREST);
    }

    // The state the 2D pass starts from.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(2, 0);
    glActiveTexture(GL_TEXTURE0);
    return true;
}
int Gl3DDrawer::Draw(RenderPass& pass, GlFrame& frame)
{
    auto& scene = static_cast<Scene3DPass&>(pass);
    _pass.Draw(scene.Cpu(), frame.framebuffer);
    return _pass.LastDrawCalls();
}
} // namespace KidGameTavlo::Engine
