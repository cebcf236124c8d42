/*
 * Renderers keep themselves in a shared registry while enabled. AllRenderers copies out those of
 * one world; CanDraw tells whether mesh and material are usable.
 */
#include "Engine/Scene3D/MeshRenderer.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/Registry3D.h"

namespace KidGameTavlo::Engine
{
MeshRenderer::~MeshRenderer()
{
    Registry3D<MeshRenderer>::Remove(this);
}

void MeshRenderer::OnEnable()
{
    Registry3D<MeshRenderer>::Add(this);
}

void MeshRenderer::OnDisable()
{
    Registry3D<MeshRenderer>::Remove(this);
}

bool MeshRenderer::CanDraw() const
{
    return _mesh && !_mesh->IsReleased() && _mesh->TriangleCount() > 0 && _material &&
           !_material->IsDestroyed();
}

const std::vector<MeshRenderer*>& MeshRenderer::Registered()
{
    // This is the registry's own list, not a copy, so enabling or disabling renderers while
    // looping over it changes the list being walked.
    return Registry3D<MeshRenderer>::Items();
}

std::vector<MeshRenderer*> MeshRenderer::AllRenderers(const World* world)
{
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : Registered())
        if (r->IsAlive() && r->IsActiveAndEnabled() && r->GetNode() && r->GetNode()->GetWorld() == world)
            out.push_back(r);
    return out;
}
} // namespace KidGameTavlo::Engine
