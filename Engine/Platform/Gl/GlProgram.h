// Shader programs in the renderer's one dialect: each shader body is written once, for
// OpenGL ES 3.0, desktop GL 3.3 core and WebGL 2 alike; only the #version line differs.
#pragma once

#include <cstdint>
#include <string>

namespace KidGameTavlo::Engine
{
enum class GlDialect
{
    Gles3, // "#version 300 es"
    Core33 // "#version 330 core"
};

// The dialect's #version line, newline included.
const char* GlVersionLine(GlDialect dialect);

// Compiles and links a program from the two bodies (without their #version line) in the
// current context. 0 with one "[Render]" log line naming the program when it fails.
uint32_t CompileGlProgram(GlDialect dialect, const char* vertexBody, const char* fragmentBody,
                          const char* name);
// The same with a prelude of the caller's own in front of both bodies (the #version line, then
// any #defines of a variant), logging under logTag.
uint32_t CompileGlProgram(const std::string& prelude, const char* vertexBody, const char* fragmentBody,
                          const char* name, const char* logTag);
} // namespace KidGameTavlo::Engine
