// The built-in unit primitives, shared by every node that draws one (never released):
//   Sphere    diameter 1, centred on the origin
//   Cube      edge 1, centred on the origin
//   Cylinder  diameter 1, height 2 along y (y from -1 to 1), with flat caps
//   Capsule   diameter 1, height 2 along y (hemispheres of radius 0.5 at y = +-0.5)
// All are wound clockwise seen from outside (the front of a left-handed view) with smooth
// normals where the surface is round and flat normals on cube faces and cylinder caps.
//
//   Node* ball = Primitives::Create(PrimitiveType::Sphere, "Ball", parent);
//   ball->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
#pragma once

#include "Engine/Scene3D/Mesh.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Engine
{
class Node;
class Material;

enum class PrimitiveType
{
    Sphere,
    Capsule,
    Cylinder,
    Cube
};

struct Primitives
{
    // The shared mesh of the kind.
    static const std::shared_ptr<Mesh>& Get(PrimitiveType type);
    // Coarser copies of the round kinds, for the renderer to draw what is small on screen
    // (or in the shadow map): level 0 is Get(type) itself with 32 segments around y, levels 1
    // to 6 have 28, 24, 20, 16, 13 and 10 (and proportionally fewer rings: steps this small
    // let each draw take close to the fewest segments its size needs). Made together with the
    // shared meshes, never released. AtDetail gives mesh itself for level 0, for a mesh that
    // is not a shared round primitive and for the cube.
    static constexpr int kDetailLevels = 7;
    static int SegmentsAt(int level);
    static const Mesh* AtDetail(const Mesh* mesh, int level);
    // A new node under parent (a root when null), local values identity, drawing the shared
    // mesh with the default material.
    static Node* Create(PrimitiveType type, std::string name, Node* parent = nullptr);
    // A new (not shared) five-pointed star puffed into a double pyramid: ten rim points in
    // the x-y plane from straight up in 36 degree steps, radius outerR and innerR in turn;
    // for each rim point i (next n) a front triangle (0, 0, depth), rim n, rim i and a back
    // one (0, 0, -depth), rim i, rim n, each with its own three vertices (faceted): 60
    // vertices, 20 triangles, normals and bounds computed.
    static std::shared_ptr<Mesh> PuffyStar(float outerR, float innerR, float depth);
    // The shared default material: light grey, smoothness 0.5.
    static const std::shared_ptr<Material>& DefaultMaterial();
};
} // namespace KidGameTavlo::Engine
