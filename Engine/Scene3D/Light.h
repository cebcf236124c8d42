// Lights of the 3D view: directional lights on nodes (they shine along the node's +z), and
// the ambient light of the scene (RenderSettings), a three-colour gradient picked by the
// surface normal: sky colour facing up, equator colour sideways, ground colour facing down.
//
// The renderer uses up to two directional lights (in the order they were enabled; the
// first one with shadows casts the shadow map). Shadow strength 0 leaves shadows out, 1
// makes them as dark as the ambient light alone.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace KidGameTavlo::Engine
{
class World;

enum class LightShadows
{
    None,
    Hard,
    Soft
};

class Light final : public Component
{
public:
    ~Light() override;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;

    // The direction the light travels (the node's +z), unit length.
    Vec3 Direction() const;

    // Enabled lights of the world, in the order they were enabled.
    static std::vector<Light*> AllLights(const World* world);

    void OnEnable() override;
    void OnDisable() override;
};

enum class AmbientMode
{
    Skybox,   // treated like Flat: the sky colour everywhere
    Trilight, // the three-colour gradient
    Flat      // the sky colour everywhere
};

struct RenderSettings
{
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1};
    Color ambientEquatorColor{0.11f, 0.12f, 0.13f, 1};
    Color ambientGroundColor{0.05f, 0.04f, 0.04f, 1};

    // The settings of the running program (one scene at a time).
    static RenderSettings& Current();
    // Back to the defaults above (tests).
    static void Reset() { Current() = RenderSettings{}; }
};
} // namespace KidGameTavlo::Engine
