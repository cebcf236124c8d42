/*
 * Compiles a vertex and a fragment shader and links them into one program. The dialect overload
 * only picks the prelude and log tag, then hands over to the other. On failure the objects made so
 * far are deleted and 0 comes back; otherwise the caller owns the program.
 */
#include "Engine/Platform/Gl/GlProgram.h"

#include "Engine/Base/Log.h"

#include <GLES3/gl3.h>

#include <string>

namespace KidGameTavlo::Engine
{
namespace
{
GLuint Compile(GLenum type, const std::string& source, const char* name, const char* logTag)
{
    GLuint shader = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        // A log beyond 2046 characters is cut; the zeroed buffer stays terminated.
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        LogError(logTag, std::string("shader of ") + name + " does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

const char* GlVersionLine(GlDialect dialect)
{
    return dialect == GlDialect::Gles3 ? "#version 300 es\n" : "#version 330 core\n";
}

uint32_t CompileGlProgram(GlDialect dialect, const char* vertexBody, const char* fragmentBody,
                          const char* name)
{
    return CompileGlProgram(GlVersionLine(dialect), vertexBody, fragmentBody, name, "Render");
}

uint32_t CompileGlProgram(const std::string& prelude, const char* vertexBody, const char* fragmentBody,
                          const char* name, const char* logTag)
{
    // The prelude goes first because GLSL wants #version ahead of all other code. Both stages are
    // compiled before either is checked, so errors in both get logged.
    GLuint vs = Compile(GL_VERTEX_SHADER, prelude + vertexBody, name, logTag);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, prelude + fragmentBody, name, logTag);
    if (!vs || !fs)
    {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        LogError(logTag, std::string("shader program ") + name + " does not link");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
} // namespace KidGameTavlo::Engine
