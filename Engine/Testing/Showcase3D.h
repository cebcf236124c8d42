// The engine's 3D showcase, for the tour and the screenshot test: glossy spheres from matte
// to mirror-smooth and from plastic to metal, the four unit primitives, a puffy star, a
// see-through sphere in front of an opaque one, a ball head with a cute face, all standing
// on a ground plane in the soft daylight of two directional lights (the key light casting
// soft shadows) and a sky-to-ground ambient gradient, with a 2D panel drawn over the picture.
//
// Everything is made here from the engine alone (no baked content).
#pragma once

namespace KidGameTavlo::Engine
{
class World;

namespace Testing
{
inline constexpr const char* kShowcase3DScene = "EngineShowcase3D";

void BuildShowcase3D(World& world);
// Registers BuildShowcase3D under kShowcase3DScene (idempotent).
void RegisterShowcase3DScene();
} // namespace Testing
} // namespace KidGameTavlo::Engine
