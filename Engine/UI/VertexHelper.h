// The vertices a graphic draws, in its node's local space. Graphics fill it in
// OnPopulateMesh; mesh effects (Shadow, Outline) then modify it.
//
// What the mesh hides (see MeshClip.h), filled by the graphic and kept up by effects:
//   solid   rectangles (local) where the graphic's own triangles sample only opaque texels
//           (whatever their colour); empty when unknown
//   covers  the layers the mesh draws so far, each over its rectangles at one alpha: the
//           graphic's solid rectangles at its colour's alpha, then each effect copy's
//   Once the effects ran, the parts of each copy that the layers drawn after it hide are cut
//   away (CutHiddenCopies), and the renderer cuts the parts of graphics drawn earlier.
#pragma once

#include "Engine/Math/Math.h"

#include <cstdint>
#include <vector>

namespace KidGameTavlo::Engine
{
// One layer of a mesh over a rectangle: there it lets through 1 - alpha of what is below.
// Rectangles of one layer share its id (a layer counts once where they overlap).
struct CoverRect
{
    Rect rect;
    float alpha = 0;
    int layer = 0;
};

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
        solid.clear();
        covers.clear();
        vertexLayer.clear();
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
    std::vector<Rect> solid;
    std::vector<CoverRect> covers;
    // The layer of each vertex once an effect made copies (0: the graphic's own), else empty.
    std::vector<int> vertexLayer;
};
} // namespace KidGameTavlo::Engine
