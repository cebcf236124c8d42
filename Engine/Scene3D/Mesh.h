// A triangle mesh made on the CPU: vertices with optional normals, uv and colours, one
// triangle list, and bounds. Meshes are shared (std::shared_ptr) by every MeshRenderer that
// draws them; the built-in primitives (Primitives.h) are shared for the whole run.
//
//   auto m = std::make_shared<Mesh>("Star3D");
//   m->SetVertices(points);
//   m->SetTriangles(indices);      // indices past the vertices are dropped (one log line)
//   m->RecalculateNormals();        // area-weighted face normals; degenerate faces add nothing
//   m->RecalculateBounds();
//
// The GPU copy is the renderer's business: it keys it by Id() and re-uploads when Version()
// changes. Release() (or the destructor) frees the CPU data at once and queues the id for the
// GL side, which deletes its buffers at the start of its next frame: no GL call is ever made
// from here, so a mesh may die anywhere.
#pragma once

#include "Engine/Math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
// An axis-aligned box by centre and half-size.
struct Bounds
{
    Vec3 center{};
    Vec3 extents{};
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    // The box around this box after the affine transform m.
    Bounds Transformed(const Mat4& m) const;
};

class Mesh
{
public:
    explicit Mesh(std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Setting the vertices keeps the other streams only when they still match in length.
    void SetVertices(std::vector<Vec3> vertices);
    void SetNormals(std::vector<Vec3> normals);
    void SetUv(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> colors);
    // Triangles as index triples; a count not divisible by 3 or an index out of range drops
    // the bad triangles (one log line).
    void SetTriangles(std::vector<uint32_t> triangles);
    const std::vector<Vec3>& Vertices() const { return _vertices; }
    const std::vector<Vec3>& Normals() const { return _normals; }
    const std::vector<Vec2>& Uv() const { return _uv; }
    const std::vector<Color>& Colors() const { return _colors; }
    const std::vector<uint32_t>& Triangles() const { return _triangles; }
    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    int TriangleCount() const { return static_cast<int>(_triangles.size() / 3); }

    // Smooth normals: each vertex gets the normalised sum of the area-weighted normals of
    // the triangles that use it (vertices shared by no triangle, or only by degenerate ones,
    // get +y). Faceted meshes simply do not share vertices between faces.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return _bounds; }

    // Frees the data and queues the GPU copy for deletion; the mesh then draws nothing. A
    // built-in primitive refuses (one log line).
    void Release();
    bool IsReleased() const { return _released; }
    // Built-in shared meshes are never released.
    bool IsBuiltin() const { return _builtin; }
    void MarkBuiltin();

    // Unique for the whole run, never 0.
    uint32_t Id() const { return _id; }
    // Bumped by every change of the data.
    uint64_t Version() const { return _version; }

    // Meshes alive and not released, built-ins not counted (tests check that nothing is left
    // behind).
    static int LiveCount();
    // Ids of released meshes whose GPU copy may still exist: the GL side takes them.
    static std::vector<uint32_t> TakeReleasedIds();

private:
    void Touch() { ++_version; }
    std::string _name;
    std::vector<Vec3> _vertices;
    std::vector<Vec3> _normals;
    std::vector<Vec2> _uv;
    std::vector<Color> _colors;
    std::vector<uint32_t> _triangles;
    Bounds _bounds;
    uint32_t _id;
    uint64_t _version = 1;
    bool _released = false;
    bool _builtin = false;
};
} // namespace KidGameTavlo::Engine
