// The GLSL bodies of the 3D pass's programs, without their #version line: Gl3DPass puts the
// dialect's #version line and the variant's #defines (SHADOWED, FEW_TAPS, NEAREST_TAPS) in
// front of them before it compiles.
#pragma once

namespace KidGameTavlo::Engine::Gl3DShaders
{
// The lit program: PBR-style direct light from a key and a fill light, the ambient gradient,
// and the key light's shadow map read with the variant's taps.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// The shadow map's depth-only program.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
} // namespace KidGameTavlo::Engine::Gl3DShaders
