/*
 * Builds the sphere, capsule, cylinder and cube, plus a star mesh, and puts primitives on nodes.
 * The shape makers fill a Builder, which fixes the winding of each triangle and hands over a mesh
 * marked as built-in. The first call that needs them makes every shape at every level of detail,
 * and later calls share those meshes. Get returns the full level, and AtDetail finds a coarser one
 * by comparing pointers with that full level. The star stands apart: each call makes a new mesh
 * that belongs to the caller.
 */
#include "Engine/Scene3D/Primitives.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/Material.h"
#include "Engine/Scene3D/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KidGameTavlo::Engine
{
namespace
{
struct Builder
{
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tri;

    uint32_t Add(Vec3 p, Vec3 normal, Vec2 t)
    {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Every primitive is convex around the origin: a triangle faces outward when its
    // clockwise normal points away from the origin. Quads and triangles are given in any
    // order and turned to face out here, so the winding never depends on the loop order.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        Vec3 face = Vec3::Cross(v[b] - v[a], v[c] - v[a]);
        // In a pole row two corners of each quad coincide, so one of its two triangles has no area
        // and is dropped here; the other closes the cap.
        if (face.SqrLength() < 1e-14f) return; // a pole's sliver
        Vec3 centroid = (v[a] + v[b] + v[c]) / 3.0f;
        // The vertex normals tell which way is out. If they cancel, the centroid does, because the
        // shape surrounds the origin.
        Vec3 outward = n[a] + n[b] + n[c];
        if (outward.SqrLength() < 1e-12f) outward = centroid;
        // Swapping two corners reverses the winding, and with it the sign of the cross product.
        if (Vec3::Dot(face, outward) < 0) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const char* name)
    {
        auto m = std::make_shared<Mesh>(name);
        // Vertices go first because the mesh measures the other streams and the indices against
        // them. The moves empty the builder, so Finish is called once per builder.
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUv(std::move(uv));
        m->SetTriangles(std::move(tri));
        m->RecalculateBounds();
        m->MarkBuiltin();
        return m;
    }
};

// Segments around y and rings pole to pole (on the sphere; the capsule has half as many per
// hemisphere) of each level of detail, level 0 the full one.
constexpr int kSegments[Primitives::kDetailLevels] = {32, 28, 24, 20, 16, 13, 10};
// Kept even, so that the capsule's halving is exact: 18 rings give 9 per hemisphere.
constexpr int kRings[Primitives::kDetailLevels] = {18, 16, 14, 12, 10, 8, 6};

// Rings of a round surface: for each ring (y, radius, normal y/xz mix) a row of vertices.
void RoundRows(Builder& b, int segments, const std::vector<Vec3>& profile, const std::vector<Vec2>& normals,
               float v0, float v1)
{
    // profile[i] = (radius, y, -), normals[i] = (radial, y) of ring i.
    uint32_t first = static_cast<uint32_t>(b.v.size());
    size_t rows = profile.size();
    // Each row has segments + 1 vertices: the last repeats the position of the first but has u = 1
    // instead of 0. Sharing one vertex there would squeeze the whole texture backwards into the
    // last segment.
    for (size_t i = 0; i < rows; ++i)
        for (int j = 0; j <= segments; ++j)
        {
            float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            float c = std::cos(a), s = std::sin(a);
            Vec3 p{profile[i].x * c, profile[i].y, profile[i].x * s};
            Vec3 nn = Vec3{normals[i].x * c, normals[i].y, normals[i].x * s}.Normalized();
            float t = rows > 1 ? static_cast<float>(i) / static_cast<float>(rows - 1) : 0;
            b.Add(p, nn, {static_cast<float>(j) / static_cast<float>(segments), v0 + (v1 - v0) * t});
        }
    uint32_t stride = static_cast<uint32_t>(segments) + 1;
    for (size_t i = 0; i + 1 < rows; ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j)
        {
            // With 32 segments the stride is 33, so from first = 0, ring 1 and segment 2 start at
            // 35 and the quad is 35, 36, 69, 68.
            uint32_t a = first + static_cast<uint32_t>(i) * stride + j;
            b.Quad(a, a + 1, a + 1 + stride, a + stride);
        }
}

std::shared_ptr<Mesh> MakeSphere(int level)
{
    Builder b;
    std::vector<Vec3> profile;
    std::vector<Vec2> normals;
    const int rings = kRings[level];
    for (int i = 0; i <= rings; ++i)
    {
        // th runs from 0 to pi, so the radius 0.5 sin(th) goes 0, 0.5, 0 while y goes 0.5, 0,
        // -0.5. The normal is the same point on a unit sphere.
        float th = kPi * static_cast<float>(i) / static_cast<float>(rings); // 0 at the top
        profile.push_back({0.5f * std::sin(th), 0.5f * std::cos(th), 0});
        normals.push_back({std::sin(th), std::cos(th)});
    }
    RoundRows(b, kSegments[level], profile, normals, 1, 0);
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> MakeCapsule(int level)
{
    Builder b;
    std::vector<Vec3> profile;
    std::vector<Vec2> normals;
    const int half = kRings[level] / 2;
    for (int i = 0; i <= half; ++i) // top hemisphere around y = 0.5
    {
        float th = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({0.5f * std::sin(th), 0.5f + 0.5f * std::cos(th), 0});
        normals.push_back({std::sin(th), std::cos(th)});
    }
    // This starts at the equator again, so the profile holds two rings of radius 0.5, at y = 0.5
    // and y = -0.5, both with level normals. The quads RoundRows puts between them form the
    // straight wall; the whole capsule is 2 high.
    for (int i = 0; i <= half; ++i) // bottom hemisphere around y = -0.5
    {
        float th = 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({0.5f * std::sin(th), -0.5f + 0.5f * std::cos(th), 0});
        normals.push_back({std::sin(th), std::cos(th)});
    }
    RoundRows(b, kSegments[level], profile, normals, 1, 0);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> MakeCylinder(int level)
{
    Builder b;
    const int segments = kSegments[level];
    // Two rings are enough for the wall. The caps below add their own rim vertices, because a
    // shared vertex could not hold both the sideways and the up or down normal, and the edge would
    // look rounded.
    RoundRows(b, segments, {{0.5f, 1, 0}, {0.5f, -1, 0}}, {{1, 0}, {1, 0}}, 1, 0);
    for (float y : {1.0f, -1.0f})
    {
        uint32_t centre = b.Add({0, y, 0}, {0, y, 0}, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(b.v.size());
        for (int j = 0; j <= segments; ++j)
        {
            float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            b.Add({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, y, 0},
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        // A fan around the centre. Both caps use the same index order, and Triangle turns the one
        // that would face inward.
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j)
            b.Triangle(centre, first + j, first + j + 1);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakeCube()
{
    Builder b;
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : axes)
    {
        // Two axes spanning the face.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 w = Vec3::Cross(n, u);
        Vec3 c = n * 0.5f;
        uint32_t a = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
        uint32_t bb = b.Add(c + u * 0.5f - w * 0.5f, n, {1, 0});
        uint32_t cc = b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
        uint32_t d = b.Add(c - u * 0.5f + w * 0.5f, n, {0, 1});
        b.Quad(a, bb, cc, d);
    }
    return b.Finish("Cube");
}
} // namespace

namespace
{
// Every level of every kind, made together on first use and kept for the whole run (never
// destroyed: nodes may outlive statics). The cube has one level.
struct SharedPrimitives
{
    // Indexed by kind, then level. The kind order must match the indices used in Get.
    std::shared_ptr<Mesh> round[3][Primitives::kDetailLevels]; // sphere, capsule, cylinder
    std::shared_ptr<Mesh> cube = MakeCube();
    SharedPrimitives()
    {
        for (int level = 0; level < Primitives::kDetailLevels; ++level)
        {
            round[0][level] = MakeSphere(level);
            round[1][level] = MakeCapsule(level);
            round[2][level] = MakeCylinder(level);
        }
    }
};

const SharedPrimitives& Shared()
{
    static auto* shared = new SharedPrimitives();
    return *shared;
}
} // namespace

const std::shared_ptr<Mesh>& Primitives::Get(PrimitiveType type)
{
    const SharedPrimitives& p = Shared();
    switch (type)
    {
    case PrimitiveType::Sphere:
        return p.round[0][0];
    case PrimitiveType::Capsule:
        return p.round[1][0];
    case PrimitiveType::Cylinder:
        return p.round[2][0];
    case PrimitiveType::Cube:
        break;
    }
    return p.cube;
}

int Primitives::SegmentsAt(int level)
{
    // Out-of-range levels are clamped: -1 gives 32 segments like level 0, and level 2 gives 24.
    return kSegments[std::clamp(level, 0, kDetailLevels - 1)];
}

const Mesh* Primitives::AtDetail(const Mesh* mesh, int level)
{
    // Null, the caller's own meshes and level 0 or below come back unchanged.
    if (!mesh || !mesh->IsBuiltin() || level <= 0) return mesh;
    level = std::min(level, kDetailLevels - 1);
    const SharedPrimitives& p = Shared();
    // Only a full-level mesh is recognised. The cube, or a mesh that is already a coarser level,
    // falls through and is returned as it is.
    for (const auto& kind : p.round)
        if (kind[0].get() == mesh) return kind[level].get();
    return mesh;
}

std::shared_ptr<Mesh> Primitives::PuffyStar(float outerR, float innerR, float depth)
{
    Vec3 rim[10];
    for (int i = 0; i < 10; ++i)
    {
        // Points are 36 degrees apart, starting at 90: point 0 is an outer tip straight up, point
        // 1 an inner notch at 126 degrees.
        float angle = static_cast<float>(i) * kPi / 5 + kPi / 2;
        float r = i % 2 == 0 ? outerR : innerR;
        rim[i] = {r * std::cos(angle), r * std::sin(angle), 0};
    }
    std::vector<Vec3> v;
    std::vector<uint32_t> t;
    v.reserve(60);
    t.reserve(60);
    for (int i = 0; i < 10; ++i)
    {
        int n = (i + 1) % 10;
        // Each rim edge makes one triangle to the tip at +depth and one to the tip at -depth: 10
        // edges, 20 triangles, 60 vertices. No vertex is shared, so RecalculateNormals gives each
        // facet its own flat normal.
        for (Vec3 p : {Vec3{0, 0, depth}, rim[n], rim[i], Vec3{0, 0, -depth}, rim[i], rim[n]})
        {
            t.push_back(static_cast<uint32_t>(v.size()));
            v.push_back(p);
        }
    }
    auto m = std::make_shared<Mesh>("Star3D");
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(t));
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

const std::shared_ptr<Material>& Primitives::DefaultMaterial()
{
    // One light grey material for every caller, held by a pointer that is never freed. A change to
    // it shows on each node that still uses it; make a copy to recolour one node.
    static auto* material = []
    {
        auto* m = new std::shared_ptr<Material>(std::make_shared<Material>());
        (*m)->name = "Default-Material";
        (*m)->SetColor({0.8f, 0.8f, 0.8f, 1});
        return m;
    }();
    return *material;
}

// The node gets the shared full-level mesh and the shared default material, so creating many adds
// no mesh data. Returns null when no node could be made.
Node* Primitives::Create(PrimitiveType type, std::string name, Node* parent)
{
    Node* node = Node::Create(std::move(name), parent);
    if (!node) return nullptr;
    auto* r = node->AddComponent<MeshRenderer>();
    r->SetMesh(Get(type));
    r->SetSharedMaterial(DefaultMaterial());
    return node;
}
} // namespace KidGameTavlo::Engine
