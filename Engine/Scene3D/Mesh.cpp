/*
 * Stores mesh data on the CPU and checks each stream against the current vertex count, so vertices
 * must be set before normals, uv, colours and triangles. A stream of the wrong length is refused
 * and the old one kept; an empty one clears it. Stored changes bump the version, and Release drops
 * the data and puts the id in a process-wide list that TakeReleasedIds empties. After Release the
 * data setters and recalculations do nothing.
 */
#include "Engine/Scene3D/Mesh.h"

#include "Engine/Base/Log.h"

#include <cmath>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Mesh";

uint32_t g_nextId = 1;
int g_live = 0;

std::vector<uint32_t>& ReleasedIds()
{
    static auto* ids = new std::vector<uint32_t>(); // outlives every mesh, on purpose
    return *ids;
}

bool Finite(Vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

Bounds Bounds::Transformed(const Mat4& m) const
{
    Vec3 c = m.MultiplyPoint(center);
    Vec3 e{};
    for (int row = 0; row < 3; ++row)
    {
        // Absolute matrix entries give the largest reach along each axis whatever the signs. A
        // quarter turn about z takes extents (3, 1, 2) to (1, 3, 2).
        float v = std::fabs(m(row, 0)) * extents.x + std::fabs(m(row, 1)) * extents.y +
                  std::fabs(m(row, 2)) * extents.z;
        (row == 0 ? e.x : row == 1 ? e.y : e.z) = v;
    }
    return {c, e};
}

Mesh::Mesh(std::string name) : _name(std::move(name)), _id(g_nextId++)
{
    // Skips 0 when the counter wraps around.
    if (g_nextId == 0) g_nextId = 1;
    ++g_live;
}

Mesh::~Mesh()
{
    // Built-ins left the live count in MarkBuiltin, and Release would only log a warning for them.
    if (!_builtin) Release();
}

void Mesh::SetVertices(std::vector<Vec3> vertices)
{
    if (_released) return;
    _vertices = std::move(vertices);
    // Triangles and bounds are not adjusted here; they still describe the old vertices until they
    // are set or recalculated.
    if (_normals.size() != _vertices.size()) _normals.clear();
    if (_uv.size() != _vertices.size()) _uv.clear();
    if (_colors.size() != _vertices.size()) _colors.clear();
    Touch();
}

void Mesh::SetNormals(std::vector<Vec3> normals)
{
    if (_released) return;
    if (normals.size() != _vertices.size() && !normals.empty())
    {
        LogWarning(kTag, "\"" + _name + "\": " + std::to_string(normals.size()) + " normals for " +
                             std::to_string(_vertices.size()) + " vertices ignored");
        return;
    }
    _normals = std::move(normals);
    Touch();
}

void Mesh::SetUv(std::vector<Vec2> uv)
{
    if (_released) return;
    if (uv.size() != _vertices.size() && !uv.empty())
    {
        LogWarning(kTag, "\"" + _name + "\": uv count does not match the vertices; ignored");
        return;
    }
    _uv = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors)
{
    if (_released) return;
    if (colors.size() != _vertices.size() && !colors.empty())
    {
        LogWarning(kTag, "\"" + _name + "\": colour count does not match the vertices; ignored");
        return;
    }
    _colors = std::move(colors);
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles)
{
    if (_released) return;
    size_t n = _vertices.size();
    // Counts leftover indices first, then each dropped triple as one. With 4 vertices, {0,1,2,
    // 0,1,9, 3} starts at 1, is cut to six indices, loses the triple with 9 and ends with {0,1,2}
    // and a count of 2.
    size_t bad = triangles.size() % 3;
    triangles.resize(triangles.size() - bad);
    size_t out = 0;
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        if (triangles[i] >= n || triangles[i + 1] >= n || triangles[i + 2] >= n)
        {
            ++bad;
            continue;
        }
        // Compacts in place: out never passes i, so no unread triple is overwritten.
        triangles[out] = triangles[i];
        triangles[out + 1] = triangles[i + 1];
        triangles[out + 2] = triangles[i + 2];
        out += 3;
    }
    triangles.resize(out);
    if (bad > 0)
        LogWarning(kTag, "\"" + _name + "\": " + std::to_string(bad) +
                             " bad triangle entries dropped (indices past the vertices or a partial triple)");
    _triangles = std::move(triangles);
    Touch();
}

void Mesh::RecalculateNormals()
{
    if (_released) return;
    std::vector<Vec3> normals(_vertices.size());
    for (size_t i = 0; i + 2 < _triangles.size(); i += 3)
    {
        uint32_t a = _triangles[i], b = _triangles[i + 1], c = _triangles[i + 2];
        // Clockwise triangles seen from the front (left-handed): (b - a) x (c - a) points out.
        Vec3 n = Vec3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        if (!Finite(n)) continue;
        // The cross product is twice the triangle's area long, so adding it without normalising
        // weights large faces more.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals)
    {
        float l = n.Length();
        n = (l > 1e-12f && std::isfinite(l)) ? n / l : Vec3::Up();
    }
    _normals = std::move(normals);
    Touch();
}

void Mesh::RecalculateBounds()
{
    if (_released) return;
    bool any = false;
    Vec3 mn{}, mx{};
    for (const Vec3& v : _vertices)
    {
        if (!Finite(v)) continue;
        if (!any)
        {
            mn = mx = v;
            any = true;
            continue;
        }
        mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
        mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
    }
    // Centre and half-size from the corners: x from -1 to 3 gives centre 1 and extent 2. With no
    // finite vertex the box is empty at the origin.
    _bounds = any ? Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f} : Bounds{};
}

void Mesh::Release()
{
    if (_released) return;
    if (_builtin)
    {
        LogWarning(kTag, "the built-in mesh \"" + _name + "\" is shared and is not released");
        return;
    }
    // Set first and never cleared, so a later call or the destructor cannot lower the count or
    // queue the id again.
    _released = true;
    _vertices = {};
    _normals = {};
    _uv = {};
    _colors = {};
    _triangles = {};
    _bounds = {};
    Touch();
    --g_live;
    ReleasedIds().push_back(_id);
}

void Mesh::MarkBuiltin()
{
    if (_builtin || _released) return;
    _builtin = true;
    --g_live;
}

int Mesh::LiveCount()
{
    return g_live;
}

std::vector<uint32_t> Mesh::TakeReleasedIds()
{
    std::vector<uint32_t> ids;
    // The swap empties the shared list, so each queued id is handed out once.
    ids.swap(ReleasedIds());
    return ids;
}
} // namespace KidGameTavlo::Engine
