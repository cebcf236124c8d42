// Shader programs in the renderer's one dialect: each shader body is written once, for
// OpenGL ES 3.0, desktop GL 3.3 core and WebGL 2 alike; only the #version line differs.
#pragma once

#include <cstdint>

namespace KidGameTavlo::Engine
{
enum class GlDialect
{
    Gles3, // "#version 300 es"
    Core33 // "#version 330 core"
};

// Compiles and links a program from the two bodies (without their #version line) in the
// current context. 0 with one "[Render]" log line naming the program when it fails.
uint32_t CompileGlProgram(GlDialect dialect, const char* vertexBody, const char* fragmentBody,
                          const char* name);
} // namespace KidGameTavlo::Engine
