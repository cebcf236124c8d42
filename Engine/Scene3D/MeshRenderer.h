// Draws a mesh with a shared material at its node's world transform. One component plays
// both parts (which mesh, and how it is drawn). A renderer without a mesh or material, with
// a released mesh, a destroyed material or a mesh without triangles draws nothing.
#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene3D/Material.h"
#include "Engine/Scene3D/Mesh.h"

#include <memory>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;

class MeshRenderer final : public Component
{
public:
    ~MeshRenderer() override;

    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    bool castShadows = true;
    bool receiveShadows = true;

    // Mesh and material usable for drawing.
    bool CanDraw() const;

    // Enabled renderers of the world on nodes active in hierarchy.
    static std::vector<MeshRenderer*> AllRenderers(const World* world);
    // Every enabled renderer of any world (the renderer filters by world itself).
    static const std::vector<MeshRenderer*>& Registered();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
};
} // namespace KidGameTavlo::Engine
