// The candy ribbon's mesh: ten bands across every point, three strips along the polyline and
// two half-discs at each end.
#include "ConnectDots/GlossyPathRibbon.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::ConnectDots
{
using namespace Engine;

namespace
{
constexpr float Pi = Engine::kPi;
// Compared with a squared length, so it stands for a length of about 0.0032; anything shorter
// counts as having no direction.
constexpr float MinSqrLength = 0.00001f;

// A colour as an 8-bit-per-channel vertex colour holds it.
float Quantise(float v)
{
    // Clamping comes first, so tints outside 0..1 cannot leave the byte range. 0.5 gives 127.5,
    // rounds to 128 and comes back as about 0.502.
    return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;
}

Color Quantise(Color c)
{
    return {Quantise(c.r), Quantise(c.g), Quantise(c.b), Quantise(c.a)};
}

// c moved towards opaque white by k, on all four channels.
Color TowardsWhite(Color c, float k)
{
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a + (1 - c.a) * k};
}

Vec2 NormalisedOr(Vec2 v, Vec2 fallback)
{
    const float sqr = v.x * v.x + v.y * v.y;
    if (sqr < MinSqrLength) return fallback;
    return v / std::sqrt(sqr);
}
} // namespace

GlossyPathRibbon::GlossyPathRibbon()
{
    _pts.reserve(32);
    _raycastTarget = false;
}

void GlossyPathRibbon::SetCurve(std::span<const Vec2> points, Color candyColor, float thickness)
{
    // Reuses the capacity already held. points must not view this ribbon's own Points(), since
    // assign may not read from the vector it overwrites.
    _pts.assign(points.begin(), points.end());
    _candyColor = candyColor;
    _thickness = std::max(MinThickness, thickness);
    SetVerticesDirty();
}

Color GlossyPathRibbon::BandColor(int band, Color c)
{
    // Dark and mid bands ignore the base alpha and stay opaque. The default colour's dark tone
    // comes out as bytes 85, 17, 40.
    const Color dark{0.34f * c.r, 0.24f * c.g, 0.3f * c.b, 1};
    const Color mid{0.68f * c.r, 0.64f * c.g, 0.72f * c.b, 1};
    switch (band)
    {
    case 0:
    case 1:
    case 8:
    case 9:
        return Quantise(dark);
    case 2:
    case 7:
        return Quantise(mid);
    case 3:
        return Quantise(c);
    case 4:
        return Quantise(TowardsWhite(c, 0.24f));
    case 5:
        return Quantise(TowardsWhite(c, 0.84f));
    case 6:
        return Quantise(TowardsWhite(c, 0.18f));
    default:
        return Quantise(c);
    }
}

void GlossyPathRibbon::OnPopulateMesh(VertexHelper& vh) const
{
    vh.Clear();
    const int n = static_cast<int>(_pts.size());
    // One point gives no direction to build on. The mesh is already cleared here, so an earlier
    // stroke disappears.
    if (n < 2) return;
    const float h = _thickness * 0.5f;

    Color bands[BandCount];
    for (int k = 0; k < BandCount; ++k)
        bands[k] = BandColor(k, _candyColor);

    // For 23 points this is 278 vertices and 348 triangles. The 14 is seven filled band pairs with
    // two triangles each; change it together with the skipped pairs below.
    vh.vertices.reserve(vh.vertices.size() + static_cast<size_t>(BandCount * n + 4 * (CapRimVertices + 1)));
    vh.indices.reserve(vh.indices.size() + static_cast<size_t>(3 * (14 * (n - 1) + 40)));

    for (int i = 0; i < n; ++i)
    {
        // The ends look at their only neighbour, inner points at both. For (0, 0), (10, 0), (10,
        // 10) the middle tangent is (0.707, 0.707), so both strips share one slanted row of
        // vertices at the bend.
        const int prev = i == 0 ? 0 : (i == n - 1 ? n - 2 : i - 1);
        const int next = i == 0 ? 1 : (i == n - 1 ? n - 1 : i + 1);
        const Vec2 tangent =
            NormalisedOr(_pts[static_cast<size_t>(next)] - _pts[static_cast<size_t>(prev)], {1, 0});
        const Vec2 normal{-tangent.y, tangent.x};
        const Vec2 p = _pts[static_cast<size_t>(i)];
        for (int k = 0; k < BandCount; ++k)
        {
            // At thickness 32, h is 16 and the outer rim lies 18.56 from the line.
            const Vec2 at = p + normal * (h * BandOffsets[k]);
            vh.AddVert({at.x, at.y, 0}, bands[k], {0, 0});
        }
    }

    // Strips between consecutive points; band pairs 1-2 and 7-8 are the empty hairlines.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j < BandCount - 1; ++j)
        {
            if (j == 1 || j == 7) continue;
            // Relies on the rows being the first vertices in the mesh: i = 1, j = 2 gives a = 12
            // and b = 22. Caps must therefore be added afterwards.
            const int a = BandCount * i + j;
            const int b = BandCount * (i + 1) + j;
            vh.AddTriangle(a, a + 1, b + 1);
            vh.AddTriangle(a, b + 1, b);
        }

    const Color dark = bands[0];
    const Color body = BandColor(3, _candyColor);
    const Vec2 first = _pts[0], last = _pts[static_cast<size_t>(n - 1)];
    const Vec2 startDir = first - _pts[1];
    const Vec2 endDir = last - _pts[static_cast<size_t>(n - 2)];
    // The larger dark disc goes in before the body disc, which covers all but a rim of 0.22 h.
    AddRoundCap(vh, first, startDir, 1.16f * h, dark);
    AddRoundCap(vh, first, startDir, 0.94f * h, body);
    AddRoundCap(vh, last, endDir, 1.16f * h, dark);
    AddRoundCap(vh, last, endDir, 0.94f * h, body);
}

void GlossyPathRibbon::AddRoundCap(VertexHelper& vh, Vec2 center, Vec2 outDir, float radius, Color col)
{
    const Vec2 d = NormalisedOr(outDir, {1, 0});
    const int c = vh.VertexCount();
    vh.AddVert({center.x, center.y, 0}, col, {0, 0});
    for (int i = 0; i < CapRimVertices; ++i)
    {
        // Steps of 18 degrees: i = 0 is -90, i = 5 is outDir itself, i = 10 is +90. The outermost
        // rim vertices thus meet the ribbon's edge bands.
        const float theta = Pi * static_cast<float>(i) / 10.0f - Pi * 0.5f;
        const float cs = std::cos(theta), sn = std::sin(theta);
        const Vec2 rim = center + Vec2{d.x * cs - d.y * sn, d.y * cs + d.x * sn} * radius;
        vh.AddVert({rim.x, rim.y, 0}, col, {0, 0});
    }
    for (int i = 0; i < CapRimVertices - 1; ++i)
        vh.AddTriangle(c, c + 1 + i, c + 2 + i);
}
} // namespace KidGameTavlo::ConnectDots
