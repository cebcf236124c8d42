/*
 * Lights join a shared registry on enable and leave it on disable or destruction; AllLights
 * filters that registry by world and keeps its order.
 */
#include "Engine/Scene3D/Light.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/Registry3D.h"

namespace KidGameTavlo::Engine
{
Light::~Light()
{
    Registry3D<Light>::Remove(this);
}

void Light::OnEnable()
{
    Registry3D<Light>::Add(this);
}

void Light::OnDisable()
{
    Registry3D<Light>::Remove(this);
}

Vec3 Light::Direction() const
{
    Vec3 d = GetNode() ? GetNode()->Forward().Normalized() : Vec3::Forward();
    // A zero or NaN vector fails this test, and straight down takes its place.
    return d.SqrLength() > 0 ? d : Vec3{0, -1, 0};
}

std::vector<Light*> Light::AllLights(const World* world)
{
    std::vector<Light*> out;
    for (Light* l : Registry3D<Light>::Items())
        if (l->IsAlive() && l->IsActiveAndEnabled() && l->GetNode() && l->GetNode()->GetWorld() == world)
            out.push_back(l);
    return out;
}

RenderSettings& RenderSettings::Current()
{
    static RenderSettings settings;
    return settings;
}
} // namespace KidGameTavlo::Engine
