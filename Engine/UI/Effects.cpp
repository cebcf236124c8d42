#include "Engine/UI/Effects.h"

#include "Engine/Scene/Node.h"
#include "Engine/UI/Graphic.h"

namespace KidGameTavlo::Engine
{
namespace
{
void DirtyGraphic(const Component* c)
{
    if (Node* node = c->GetNode())
        if (auto* g = node->GetComponent<Graphic>()) g->SetVerticesDirty();
}
} // namespace

void MeshEffect::SetEffectColor(Color c)
{
    effectColor = c;
    DirtyGraphic(this);
}

void MeshEffect::SetEffectDistance(Vec2 d)
{
    effectDistance = d;
    DirtyGraphic(this);
}

// Puts a copy of vertices [start, end) (moved by offset, in the effect colour) and of the
// triangles among them in front of the mesh, so the copy draws first, behind the original.
void MeshEffect::AddShadowCopy(VertexHelper& vh, int start, int end, Vec2 offset) const
{
    start = std::max(0, start);
    end = std::min(end, vh.VertexCount());
    int n = end - start;
    if (n <= 0) return;
    std::vector<UIVertex> vertices;
    vertices.reserve(vh.vertices.size() + static_cast<size_t>(n));
    for (int i = start; i < end; ++i)
    {
        UIVertex v = vh.vertices[static_cast<size_t>(i)];
        v.position.x += offset.x;
        v.position.y += offset.y;
        Color c = effectColor;
        if (useGraphicAlpha) c.a *= v.color.a;
        v.color = c;
        vertices.push_back(v);
    }
    vertices.insert(vertices.end(), vh.vertices.begin(), vh.vertices.end());
    std::vector<uint32_t> indices;
    indices.reserve(vh.indices.size() * 2);
    auto inRange = [&](uint32_t i)
    { return i >= static_cast<uint32_t>(start) && i < static_cast<uint32_t>(end); };
    for (size_t t = 0; t + 2 < vh.indices.size(); t += 3)
    {
        uint32_t a = vh.indices[t], b = vh.indices[t + 1], c = vh.indices[t + 2];
        if (inRange(a) && inRange(b) && inRange(c))
        {
            indices.push_back(a - static_cast<uint32_t>(start));
            indices.push_back(b - static_cast<uint32_t>(start));
            indices.push_back(c - static_cast<uint32_t>(start));
        }
    }
    for (uint32_t i : vh.indices)
        indices.push_back(i + static_cast<uint32_t>(n));
    vh.vertices = std::move(vertices);
    vh.indices = std::move(indices);
}

void Shadow::ModifyMesh(VertexHelper& vh) const
{
    AddShadowCopy(vh, 0, vh.VertexCount(), effectDistance);
}

void Outline::ModifyMesh(VertexHelper& vh) const
{
    int n = vh.VertexCount();
    Vec2 d = effectDistance;
    const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    // Each copy goes in front; the original then sits after the copies already made.
    for (int k = 0; k < 4; ++k)
        AddShadowCopy(vh, k * n, k * n + n, offsets[k]);
}
} // namespace KidGameTavlo::Engine
