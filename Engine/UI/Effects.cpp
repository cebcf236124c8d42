#include "Engine/UI/Effects.h"

#include "Engine/Scene/Node.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/MeshClip.h"

#include <algorithm>
#include <vector>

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

namespace
{
struct UIVertexOps
{
    static float X(const UIVertex& v) { return v.position.x; }
    static float Y(const UIVertex& v) { return v.position.y; }
    static UIVertex Lerp(const UIVertex& a, const UIVertex& b, float t)
    {
        UIVertex v;
        v.position = a.position + (b.position - a.position) * t;
        v.color = {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
                   a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
        v.uv = a.uv + (b.uv - a.uv) * t;
        return v;
    }
};
} // namespace

// Puts a copy of vertices [start, end) (moved by offset, in the effect colour) and of the
// triangles among them in front of the mesh, so the copy draws first, behind the original.
// The copy is whole (a later effect copies it as it is); CutHiddenCopies trims it at the end.
void MeshEffect::AddShadowCopy(VertexHelper& vh, int start, int end, Vec2 offset) const
{
    start = std::max(0, start);
    end = std::min(end, vh.VertexCount());
    int n = end - start;
    if (n <= 0) return;
    // Layers: 0 for the graphic's own vertices, then one more for each copy.
    bool layersKnown = vh.vertexLayer.size() == vh.vertices.size() || vh.vertexLayer.empty();
    if (vh.vertexLayer.empty()) vh.vertexLayer.assign(vh.vertices.size(), 0);
    int layer = 0;
    for (const CoverRect& c : vh.covers)
        layer = std::max(layer, c.layer + 1);
    for (int l : vh.vertexLayer)
        layer = std::max(layer, l + 1);
    std::vector<UIVertex> vertices;
    vertices.reserve(vh.vertices.size() + static_cast<size_t>(n));
    float copyAlpha = 1;
    for (int i = start; i < end; ++i)
    {
        UIVertex v = vh.vertices[static_cast<size_t>(i)];
        v.position.x += offset.x;
        v.position.y += offset.y;
        Color c = effectColor;
        if (useGraphicAlpha) c.a *= v.color.a;
        v.color = c;
        copyAlpha = std::min(copyAlpha, c.a);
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
    if (!layersKnown)
    {
        // An effect of another kind moved the vertices: what covers what is unknown now.
        vh.vertexLayer.clear();
        vh.covers.clear();
        vh.solid.clear();
        return;
    }
    vh.vertexLayer.insert(vh.vertexLayer.begin(), static_cast<size_t>(n), layer);
    // The copy is a layer of its own over the graphic's solid rectangles (moved), at the
    // lowest alpha any of its vertices has.
    for (const Rect& r : vh.solid)
        vh.covers.push_back({{r.x + offset.x, r.y + offset.y, r.width, r.height}, copyAlpha, layer});
}

void CutHiddenCopies(VertexHelper& vh)
{
    if (vh.vertexLayer.size() != vh.vertices.size() || vh.covers.empty()) return;
    // A copy of layer L draws before every layer below L (made before it): what those hide
    // of it is cut away.
    int layers = 0;
    for (int l : vh.vertexLayer)
        layers = std::max(layers, l + 1);
    std::vector<std::vector<Rect>> hidden(static_cast<size_t>(layers));
    std::vector<CoverRect> above;
    for (int l = 1; l < layers; ++l)
    {
        above.clear();
        for (const CoverRect& c : vh.covers)
            if (c.layer < l) above.push_back(c);
        HiddenUnder(above, hidden[static_cast<size_t>(l)]);
        for (Rect& r : hidden[static_cast<size_t>(l)])
            r = ShrinkRect(r, kOcclusionMargin);
    }
    TriangleClipper<UIVertex, UIVertexOps> clipper;
    std::vector<UIVertex> pieces;
    std::vector<uint32_t> indices;
    indices.reserve(vh.indices.size());
    size_t originalCount = vh.vertices.size();
    for (size_t t = 0; t + 2 < vh.indices.size(); t += 3)
    {
        uint32_t a = vh.indices[t], b = vh.indices[t + 1], c = vh.indices[t + 2];
        int layer = a < originalCount ? vh.vertexLayer[a] : 0;
        bool oneLayer = a < originalCount && b < originalCount && c < originalCount &&
                        vh.vertexLayer[b] == layer && vh.vertexLayer[c] == layer;
        const std::vector<Rect>* cut = oneLayer && layer > 0 ? &hidden[static_cast<size_t>(layer)] : nullptr;
        pieces.clear();
        if (cut && !cut->empty() &&
            clipper.Subtract(vh.vertices[a], vh.vertices[b], vh.vertices[c], cut->data(), cut->size(),
                             pieces))
        {
            for (const UIVertex& v : pieces)
            {
                indices.push_back(static_cast<uint32_t>(vh.vertices.size()));
                vh.vertices.push_back(v);
                vh.vertexLayer.push_back(layer);
            }
            continue;
        }
        indices.insert(indices.end(), {a, b, c});
    }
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
    // Each copy goes in front; the original stays the last n vertices.
    for (int k = 0; k < 4; ++k)
        AddShadowCopy(vh, vh.VertexCount() - n, vh.VertexCount(), offsets[k]);
}
} // namespace KidGameTavlo::Engine
