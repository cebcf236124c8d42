#include "Engine/Platform/Gl/GlCanvasDrawer.h"

#include "Engine/Platform/Gl/GlTextureCache.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <string>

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

// u < 0: plain colour (kPlainUv); u >= 2: the glyph atlas (kGlyphUvOffset); else sprites.
// The glyph atlas holds coverage in red: premultiplied white at that coverage. (With no
// atlas bound a unit holds opaque white, red 1 as well.) A software rasteriser shades every
// branch of a shader for every fragment, so each kind of batch gets a shader that samples
// only the textures the batch has: a texture it lacks is white, and white times the
// colour is the colour, so all four draw the same pixels as the first.
const char* kFragmentHead = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2D uGlyphs;
out vec4 outColor;
)";
const char* kFragmentMains[] = {
    // Sprites and text.
    R"(void main()
{
    if (vUv.x < -0.5)
        outColor = vColor;
    else if (vUv.x >= 1.5)
        outColor = texture(uGlyphs, vec2(vUv.x - 2.0, vUv.y)).rrrr * vColor;
    else
        outColor = texture(uTexture, vUv) * vColor;
}
)",
    // Sprites only.
    R"(void main()
{
    if (vUv.x < -0.5 || vUv.x >= 1.5)
        outColor = vColor;
    else
        outColor = texture(uTexture, vUv) * vColor;
}
)",
    // Text only.
    R"(void main()
{
    if (vUv.x >= 1.5)
        outColor = texture(uGlyphs, vec2(vUv.x - 2.0, vUv.y)).rrrr * vColor;
    else
        outColor = vColor;
}
)",
    // Plain colour only.
    R"(void main()
{
    outColor = vColor;
}
)",
};

// Which of kFragmentMains draws b.
int ShaderOf(const DrawBatch& b)
{
    if (b.texture) return b.glyphTexture ? 0 : 1;
    return b.glyphTexture ? 2 : 3;
}
} // namespace

GlCanvasDrawer::~GlCanvasDrawer()
{
    DeviceLost();
}

void GlCanvasDrawer::DeviceLost()
{
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    for (const Shader& shader : _shaders)
        if (shader.program) glDeleteProgram(shader.program);
    _shaders = {};
    _vao = _vbo = _ibo = 0;
}

bool GlCanvasDrawer::Init(GlDialect dialect)
{
    _dialect = dialect;
    for (size_t i = 0; i < _shaders.size(); ++i)
    {
        const std::string fragment = std::string(kFragmentHead) + kFragmentMains[i];
        Shader& shader = _shaders[i];
        shader.program = CompileGlProgram(dialect, kVertexBody, fragment.c_str(), "canvas");
        if (!shader.program) return false;
        shader.uProjection = glGetUniformLocation(shader.program, "uProjection");
        shader.uTexture = glGetUniformLocation(shader.program, "uTexture");
        shader.uGlyphs = glGetUniformLocation(shader.program, "uGlyphs");
    }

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
    return true;
}

int GlCanvasDrawer::Draw(RenderPass& pass, GlFrame& frame)
{
    const UiBatcher& batcher = static_cast<CanvasPass&>(pass).Batcher();
    glActiveTexture(GL_TEXTURE0);
    for (const Texture* t : batcher.Textures())
        frame.textures.Prepare(t);

    const auto& vertices = batcher.Vertices();
    const auto& indices = batcher.Indices();
    if (indices.empty()) return 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Screen pixels (origin bottom-left) to clip space.
    float w = static_cast<float>(frame.info.width > 0 ? frame.info.width : 1);
    float h = static_cast<float>(frame.info.height > 0 ? frame.info.height : 1);
    const float projection[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    for (const Shader& shader : _shaders)
    {
        glUseProgram(shader.program);
        glUniformMatrix4fv(shader.uProjection, 1, GL_FALSE, projection);
        glUniform1i(shader.uTexture, 0);
        glUniform1i(shader.uGlyphs, 1);
    }
    int current = -1;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STREAM_DRAW);

    int drawCalls = 0;
    auto draw = [&](const DrawBatch& b)
    {
        if (const int shader = ShaderOf(b); shader != current)
        {
            current = shader;
            glUseProgram(_shaders[static_cast<size_t>(shader)].program);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, frame.textures.NameOf(b.glyphTexture));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, frame.textures.NameOf(b.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++drawCalls;
    };
    if (frame.damage)
    {
        // Only the changed rectangles, each with the batches that reach into it, cut to it:
        // the same triangles in the same order give the same pixels there.
        glEnable(GL_SCISSOR_TEST);
        for (const ScissorRect& d : *frame.damage)
            for (const DrawBatch& b : batcher.Batches())
            {
                ScissorRect s = IntersectBox(d, b.bounds);
                if (b.clipped) s = IntersectBox(s, b.scissor);
                if (s.Empty()) continue;
                glScissor(s.x, s.y, s.width, s.height);
                draw(b);
            }
    }
    else
    {
        bool scissorOn = false;
        glDisable(GL_SCISSOR_TEST);
        for (const DrawBatch& b : batcher.Batches())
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
            draw(b);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    return drawCalls;
}
} // namespace KidGameTavlo::Engine
