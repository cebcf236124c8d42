#include "Engine/Platform/Gl/GlRenderer.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/World.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstring>

namespace KidGameTavlo::Engine
{
namespace
{
const char* kVertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main()
{
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFragmentBody = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2D uGlyphs;
out vec4 outColor;
void main()
{
    // u < 0: plain colour (kPlainUv); u >= 2: the glyph atlas (kGlyphUvOffset); else sprites.
    if (vUv.x < -0.5)
        outColor = vColor;
    else if (vUv.x >= 1.5)
        outColor = texture(uGlyphs, vec2(vUv.x - 2.0, vUv.y)) * vColor;
    else
        outColor = texture(uTexture, vUv) * vColor;
}
)";

// Textures die anywhere (and after the last renderer, at exit): their GL names wait here
// until a renderer frees them at the start of its next frame. Never destroyed on purpose.
std::vector<GLuint>& PendingDeletes()
{
    static auto* pending = new std::vector<GLuint>();
    return *pending;
}

void QueueTextureDelete(uint32_t handle)
{
    PendingDeletes().push_back(handle);
}

GLuint Compile(GLenum type, const std::string& source)
{
    GLuint shader = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        LogError("Render", std::string("shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

std::string CurrentGlRendererName()
{
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer()
{
    if (!_ready) return;
    for (GLuint t : PendingDeletes())
        glDeleteTextures(1, &t);
    PendingDeletes().clear();
    glDeleteTextures(1, &_white);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
}

bool GlRenderer::Init(GlDialect dialect)
{
    std::string version = dialect == GlDialect::Gles3 ? "#version 300 es\n" : "#version 330 core\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, version + kVertexBody);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, version + kFragmentBody);
    if (!vs || !fs) return false;
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        LogError("Render", "shader program does not link");
        return false;
    }
    _uProjection = glGetUniformLocation(_program, "uProjection");
    _uTexture = glGetUniformLocation(_program, "uTexture");
    _uGlyphs = glGetUniformLocation(_program, "uGlyphs");

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (glGetError() != GL_NO_ERROR)
    {
        LogError("Render", "GL set-up failed");
        return false;
    }
    Texture::SetGpuReleaseHook(QueueTextureDelete);
    // --- 3D pass hook ---
    _pass3D = std::make_unique<Gl3DPass>();
    if (!_pass3D->Init(dialect)) _pass3D.reset(); // 2D still draws; the log says why
    // --- end of 3D pass hook ---
    _ready = true;
    return true;
}

void GlRenderer::Upload(const Texture& texture)
{
    auto& t = const_cast<Texture&>(texture);
    if (t.gpuHandle != 0 && t.gpuVersion == t.Version()) return;
    if (t.Width() <= 0 || t.Height() <= 0 ||
        t.Pixels().size() < static_cast<size_t>(t.Width()) * t.Height() * 4)
        return;
    bool fresh = t.gpuHandle == 0;
    if (fresh)
    {
        GLuint handle = 0;
        glGenTextures(1, &handle);
        t.gpuHandle = handle;
    }
    // Only the changed rows when the GPU copy has the same size (glyphs added to an atlas).
    bool partial = !fresh && t.gpuWidth == t.Width() && t.gpuHeight == t.Height() &&
                   t.dirtyRowEnd > t.dirtyRowBegin && (t.dirtyRowBegin > 0 || t.dirtyRowEnd < t.Height());
    int firstRow = partial ? t.dirtyRowBegin : 0;
    int rows = partial ? t.dirtyRowEnd - t.dirtyRowBegin : t.Height();
    // Premultiply on the way up: the texture keeps straight alpha for its writers. Most
    // pixels of sprite atlases are fully opaque or fully clear: copy those as they are.
    size_t rowBytes = static_cast<size_t>(t.Width()) * 4;
    const uint8_t* src = t.Pixels().data() + static_cast<size_t>(firstRow) * rowBytes;
    size_t n = static_cast<size_t>(rows) * rowBytes;
    _scratch.resize(n);
    uint8_t* dst = _scratch.data();
    for (size_t i = 0; i < n; i += 4)
    {
        unsigned a = src[i + 3];
        if (a == 255)
            std::memcpy(dst + i, src + i, 4);
        else if (a == 0)
            std::memset(dst + i, 0, 4);
        else
        {
            dst[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
            dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
            dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
            dst[i + 3] = static_cast<uint8_t>(a);
        }
    }
    glBindTexture(GL_TEXTURE_2D, t.gpuHandle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (partial)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, t.Width(), rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        _scratch.data());
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     _scratch.data());
        t.gpuWidth = t.Width();
        t.gpuHeight = t.Height();
    }
    GLint filter = t.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.dirtyRowBegin = t.dirtyRowEnd = 0;
    _uploadedBytes += n;
    t.gpuVersion = t.Version();
    ++_uploads;
}

void GlRenderer::RenderFrame(World& world)
{
    _drawCalls = 0;
    _uploads = 0;
    _uploadedBytes = 0;
    if (!_ready) return;
    for (GLuint t : PendingDeletes())
        glDeleteTextures(1, &t);
    PendingDeletes().clear();

    _width = world.Screen().width;
    _height = world.Screen().height;
    _batcher.Build(world);

    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // --- 3D pass hook: the camera's picture first (it fills the whole target), else a clear ---
    bool drew3D = _pass3D && _pass3D->Draw(world, _fbo);
    if (_pass3D) _drawCalls += _pass3D->LastDrawCalls();
    // --- end of 3D pass hook ---
    if (!drew3D)
    {
        glClearColor(clearColor.r * clearColor.a, clearColor.g * clearColor.a, clearColor.b * clearColor.a,
                     clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    glActiveTexture(GL_TEXTURE0);
    for (const Texture* t : _batcher.Textures())
        Upload(*t);

    const auto& vertices = _batcher.Vertices();
    const auto& indices = _batcher.Indices();
    if (indices.empty()) return;
    glUseProgram(_program);
    // Screen pixels (origin bottom-left) to clip space.
    float w = static_cast<float>(_width > 0 ? _width : 1), h = static_cast<float>(_height > 0 ? _height : 1);
    const float projection[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(_uProjection, 1, GL_FALSE, projection);
    glUniform1i(_uTexture, 0);
    glUniform1i(_uGlyphs, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STREAM_DRAW);

    bool scissorOn = false;
    for (const DrawBatch& b : _batcher.Batches())
    {
        if (b.clipped != scissorOn)
        {
            scissorOn = b.clipped;
            if (scissorOn)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
        }
        if (b.clipped) glScissor(b.scissor.x, b.scissor.y, b.scissor.width, b.scissor.height);
        GLuint sprites = b.texture && b.texture->gpuHandle ? b.texture->gpuHandle : _white;
        GLuint glyphs = b.glyphTexture && b.glyphTexture->gpuHandle ? b.glyphTexture->gpuHandle : _white;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glyphs);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sprites);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++_drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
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
