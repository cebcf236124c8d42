// A thick "candy" stroke along a polyline: a dark rim on both sides, a body shaded from a
// darker tone through the base colour to a bright highlight band, and round ends. It builds
// its own triangles (no texture) in its node's local space, one colour per vertex.
//
// Across the ribbon, at offsets of the half thickness h along the point's normal (positive
// offsets lie left of the direction of travel):
//
//   band    0      1      2     3     4          5          6          7     8     9
//   offset  -1.16  -0.94  -0.92 -0.46 0.04       0.34       0.62       0.92  0.94  1.16
//   colour  dark   dark   mid   c     tint(0.24) tint(0.84) tint(0.18) mid   dark  dark
//
// Three strips join consecutive points: rim 0-1, body 2-7, rim 8-9 (the hairlines 1-2 and
// 7-8 stay empty). Each end gets a dark half-disc of radius 1.16 h under one of colour c and
// radius 0.94 h. With n points the mesh has 10 n body vertices and 48 cap vertices, 14 (n - 1)
// body triangles and 40 cap triangles; fewer than two points draw nothing.
//
// Connect the Dots uses it for the growing live stroke (rebuilt on every progress change, at
// most 23 points) and for every finished segment:
//   ribbon->SetCurve(points, strokeColor, 32);
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/UI/Graphic.h"

#include <span>
#include <vector>

namespace KidGameTavlo::ConnectDots
{
class GlossyPathRibbon final : public Engine::MeshGraphic
{
public:
    static constexpr int BandCount = 10;
    static constexpr int CapRimVertices = 11;
    static constexpr float MinThickness = 8;
    static constexpr float BandOffsets[BandCount] = {-1.16f, -0.94f, -0.92f, -0.46f, 0.04f,
                                                     0.34f,  0.62f,  0.92f,  0.94f,  1.16f};

    GlossyPathRibbon();

    // Copies points (an empty span draws nothing), keeps the colour and max(8, thickness), and
    // marks the mesh for rebuilding before the next draw.
    void SetCurve(std::span<const Engine::Vec2> points, Engine::Color candyColor, float thickness);

    void OnPopulateMesh(Engine::VertexHelper& vh) const override;

    // Appends a half-disc: the centre and 11 rim vertices from -90 to +90 degrees around
    // outDir (normalised; (1, 0) when it has no length), ten triangles, all in col.
    static void AddRoundCap(Engine::VertexHelper& vh, Engine::Vec2 center, Engine::Vec2 outDir, float radius,
                            Engine::Color col);
    // The colour of band k for base colour c, as the mesh stores it (8 bits per channel).
    static Engine::Color BandColor(int band, Engine::Color c);

    const std::vector<Engine::Vec2>& Points() const { return _pts; }
    Engine::Color CandyColor() const { return _candyColor; }
    float Thickness() const { return _thickness; }

private:
    // The polyline, in local coordinates; kept between rebuilds so a drag allocates nothing.
    std::vector<Engine::Vec2> _pts;
    Engine::Color _candyColor{0.98f, 0.28f, 0.52f, 1};
    // Full width of the body.
    float _thickness = 32;
};
} // namespace KidGameTavlo::ConnectDots
