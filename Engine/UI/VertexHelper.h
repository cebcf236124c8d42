// The vertices a graphic draws, in its node's local space. Graphics fill it in
// OnPopulateMesh; mesh effects (Shadow, Outline) then modify it.
#pragma once

#include "Engine/Math/Math.h"

#include <cstdint>
#include <vector>

namespace KidGameTavlo::Engine
{
struct UIVertex
{
    Vec3 position;
    Color color;
    Vec2 uv; // texture coordinates, 0..1, origin bottom-left of the texture
};

class VertexHelper
{
public:
    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    int VertexCount() const { return static_cast<int>(vertices.size()); }
    void AddVert(Vec3 position, Color color, Vec2 uv) { vertices.push_back({position, color, uv}); }
    void AddVert(const UIVertex& v) { vertices.push_back(v); }
    void AddTriangle(int a, int b, int c)
    {
        indices.push_back(static_cast<uint32_t>(a));
        indices.push_back(static_cast<uint32_t>(b));
        indices.push_back(static_cast<uint32_t>(c));
    }
    // A quad from four corners: bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UIVertex& bl, const UIVertex& tl, const UIVertex& tr, const UIVertex& br)
    {
        int s = VertexCount();
        AddVert(bl);
        AddVert(tl);
        AddVert(tr);
        AddVert(br);
        AddTriangle(s, s + 1, s + 2);
        AddTriangle(s + 2, s + 3, s);
    }

    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
};
} // namespace KidGameTavlo::Engine
