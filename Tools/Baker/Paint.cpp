// 2D vector painting (see Paint.h). The distance functions follow the usual closed forms;
// the ellipse uses the gradient-normalised approximation, exact enough for one-pixel
// antialiasing.
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Baker
{
namespace Sdf
{
// The result is in pixels and is exact both inside and outside the circle.
float Circle(V2 p, V2 c, float r)
{
    return (p - c).Length() - r;
}

float Ellipse(V2 p, V2 c, V2 radii)
{
    V2 q = p - c;
    // k0 is the point's radius in units of the ellipse (1 on the edge); k1 turns it back into
    // pixels. With radii {20, 10} and a point 30 right of the centre, k0 = 1.5 and k1 = 0.075,
    // giving 1.5 * 0.5 / 0.075 = 10.
    float k0 = std::sqrt((q.x * q.x) / (radii.x * radii.x) + (q.y * q.y) / (radii.y * radii.y));
    float k1 = std::sqrt((q.x * q.x) / (radii.x * radii.x * radii.x * radii.x) +
                         (q.y * q.y) / (radii.y * radii.y * radii.y * radii.y));
    // At the centre k0 and k1 are both 0 and the quotient has no value; the nearest edge there is
    // the smaller radius away.
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1) / k1;
}

float RoundBox(V2 p, V2 c, V2 half, float radius)
{
    // Folds the plane into one quadrant and measures from the centre of the corner's arc. `half`
    // includes the rounding: with half {20, 10}, radius 5 and a point 23 to the right, q = {8, -5}
    // and the result is 8 - 5 = 3.
    V2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    V2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return m.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(V2 p, V2 a, V2 b, float r)
{
    V2 pa = p - a, ba = b - a;
    // Clamping t to the segment gives the round ends. The floor under the divisor lets a and b
    // coincide: t is then 0 and the shape is a circle.
    float t = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return (pa - ba * t).Length() - r;
}

// Keeps the smallest squared distance to the edges and takes one root at the end. The first vertex
// is read before the loop, so v must not be empty; either winding works.
float Polygon(V2 p, const std::vector<V2>& v)
{
    size_t n = v.size();
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i)
    {
        V2 e = v[j] - v[i], w = p - v[i];
        V2 b = w - e * std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-9f), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // An edge crossed by a horizontal ray from p flips the sign, so an odd number of crossings
        // means inside. The >= and < pair puts a vertex level with p on one fixed side, so passing
        // through it is not miscounted.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Ring(V2 p, V2 c, float r, float thickness)
{
    return std::fabs((p - c).Length() - r) - thickness * 0.5f;
}

std::vector<V2> StarPoints(V2 c, float outer, float inner, int points, float degrees)
{
    std::vector<V2> pts;
    for (int i = 0; i < points * 2; ++i)
    {
        float ang = (degrees + i * 180.0f / points) * 3.14159265f / 180.0f;
        float r = (i % 2) ? inner : outer;
        pts.push_back({c.x + r * std::sin(ang), c.y - r * std::cos(ang)});
    }
    return pts;
}

std::vector<V2> Bezier(V2 a, V2 ctrl, V2 b, int steps)
{
    std::vector<V2> pts;
    for (int i = 0; i <= steps; ++i)
    {
        float t = static_cast<float>(i) / steps, u = 1 - t;
        pts.push_back(a * (u * u) + ctrl * (2 * u * t) + b * (t * t));
    }
    return pts;
}

float Polyline(V2 p, const std::vector<V2>& pts, float r)
{
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        d = std::min(d, Capsule(p, pts[i], pts[i + 1], r));
    return d;
}

float SmoothUnion(float a, float b, float k)
{
    // hh reaches 1 where a is smaller by k and 0 where b is, which leaves the plain minimum away
    // from the joint. Where a equals b the result sinks by k / 4, so k = 8 swells the joint by 2.
    float hh = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * hh - k * hh * (1 - hh);
}
} // namespace Sdf

PaintFn Solid(Color c)
{
    return [c](V2) { return c; };
}

PaintFn Linear(V2 a, V2 b, Color ca, Color cb)
{
    V2 ab = b - a;
    float len2 = std::max(Dot(ab, ab), 1e-6f);
    return [=](V2 p) { return Color::Lerp(ca, cb, Clamp01(Dot(p - a, ab) / len2)); };
}

PaintFn Radial(V2 c, float r, Color inner, Color outer)
{
    return [=](V2 p) { return Color::Lerp(inner, outer, Clamp01((p - c).Length() / r)); };
}

void Fill(Image& img, const Shape& shape, const PaintFn& paint, float opacity)
{
    // Work in 8 x 8 tiles: a distance at the tile's centre larger than the tile's reach
    // (with margin for distance functions that are only bounds) means the whole tile is
    // outside, so most of a large canvas is skipped after one evaluation.
    constexpr int tile = 8;
    // Half a tile's diagonal is 5.66 pixels; the factor and the extra 2 raise the limit to 10.49.
    // A shape that overstates its distance beyond this margin would lose visible tiles.
    const float reach = tile * 0.7072f * 1.5f + 2.0f;
    for (int ty = 0; ty < img.h; ty += tile)
        for (int tx = 0; tx < img.w; tx += tile)
        {
            V2 c{tx + tile * 0.5f, ty + tile * 0.5f};
            if (shape(c) > reach) continue;
            for (int y = ty; y < std::min(ty + tile, img.h); ++y)
                for (int x = tx; x < std::min(tx + tile, img.w); ++x)
                {
                    V2 p{x + 0.5f, y + 0.5f};
                    // Coverage falls from 1 at half a pixel inside the edge to 0 at half a pixel
                    // outside; a pixel centre exactly on the edge gets 0.5.
                    float cov = Clamp01(0.5f - shape(p));
                    if (cov <= 0) continue;
                    img.Blend(x, y, paint(p), cov * opacity);
                }
        }
}

void Fill(Image& img, const Shape& shape, Color c)
{
    Fill(img, shape, Solid(c));
}

void Stroke(Image& img, const Shape& shape, float width, Color c)
{
    Fill(
        img, [&](V2 p) { return std::fabs(shape(p)) - width * 0.5f; }, Solid(c));
}

void Glow(Image& img, V2 c, V2 radii, Color color, const Shape& clip)
{
    // exp(-2 r^2) is below 1e-3 beyond r = 1.86.
    int x0 = std::max(0, static_cast<int>(c.x - 1.9f * radii.x)),
        x1 = std::min(img.w, static_cast<int>(c.x + 1.9f * radii.x) + 1);
    int y0 = std::max(0, static_cast<int>(c.y - 1.9f * radii.y)),
        y1 = std::min(img.h, static_cast<int>(c.y + 1.9f * radii.y) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            V2 p{x + 0.5f, y + 0.5f};
            float dx = (p.x - c.x) / radii.x, dy = (p.y - c.y) / radii.y;
            float g = std::exp(-2.0f * (dx * dx + dy * dy));
            if (g < 1e-3f) continue;
            if (clip) g *= Clamp01(0.5f - clip(p));
            img.Blend(x, y, color, g);
        }
}

void VerticalGradient(Image& img, Color top, Color bottom)
{
    for (int y = 0; y < img.h; ++y)
    {
        Color c = Color::Lerp(top, bottom, (y + 0.5f) / img.h);
        for (int x = 0; x < img.w; ++x)
            img.Blend(x, y, c, 1);
    }
}
} // namespace KidGameTavlo::Baker

namespace KidGameTavlo::Baker
{
std::vector<V2> FlattenClosedPath(const std::vector<V2>& pts, const std::vector<std::optional<V2>>& ctrls,
                                  int curveSteps)
{
    std::vector<V2> out;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i)
    {
        const V2 a = pts[i], b = pts[(i + 1) % n];
        // A segment adds its start and leaves its end to the next one, so no corner is doubled:
        // four corners with one curve of 8 steps give 4 + 7 = 11 points.
        out.push_back(a);
        if (i < ctrls.size() && ctrls[i])
        {
            const V2 c = *ctrls[i];
            for (int k = 1; k < curveSteps; ++k)
            {
                const float t = static_cast<float>(k) / static_cast<float>(curveSteps), u = 1 - t;
                out.push_back(a * (u * u) + c * (2 * u * t) + b * (t * t));
            }
        }
    }
    return out;
}

Image CutToFigure(const Image& src, const std::vector<V2>& polygon, float rimWidth, float rimShade)
{
    Image out(src.w, src.h);
    if (src.Empty() || polygon.size() < 3) return out;
    const int w = src.w, h = src.h;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);

    // Straight colours of the picture where it is solid enough to lend its colour.
    std::vector<Color> colour(count);
    std::vector<uint8_t> known(count, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float* p = src.At(x, y);
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            // Dividing by alpha recovers the straight colour; at low alpha that would magnify
            // small errors, and at 0 it has no value.
            if (p[3] >= 0.5f)
            {
                colour[i] = {p[0] / p[3], p[1] / p[3], p[2] / p[3], 1};
                known[i] = 1;
            }
        }

    // Distance to the figure's edge (negative inside), and the pixels the figure covers.
    std::vector<float> dist(count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dist[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                Sdf::Polygon({x + 0.5f, y + 0.5f}, polygon);

    // Grow the known colours outwards one ring a pass until the figure is covered.
    const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    for (bool grew = true; grew;)
    {
        grew = false;
        // New pixels wait in these lists until the scan is over, so a pass reads only colours
        // known when it began; written at once they would smear along the scan direction. The loop
        // ends when a pass adds nothing, which is also the case when no pixel was solid to begin
        // with.
        std::vector<size_t> ring;
        std::vector<Color> ringColour;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                if (known[i] || dist[i] > 1.5f) continue;
                Color sum{0, 0, 0, 0};
                int m = 0;
                for (int k = 0; k < 8; ++k)
                {
                    const int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const size_t j =
                        static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                    if (known[j] != 1) continue;
                    sum.r += colour[j].r;
                    sum.g += colour[j].g;
                    sum.b += colour[j].b;
                    ++m;
                }
                if (m == 0) continue;
                ring.push_back(i);
                ringColour.push_back({sum.r / m, sum.g / m, sum.b / m, 1});
            }
        for (size_t k = 0; k < ring.size(); ++k)
        {
            colour[ring[k]] = ringColour[k];
            known[ring[k]] = 1;
            grew = true;
        }
    }

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const float cov = Clamp01(0.5f - dist[i]);
            if (cov <= 0) continue;
            const float* s = src.At(x, y);
            // The picture over its own stretched colours.
            const Color under = known[i] ? colour[i] : Color{0.8f, 0.8f, 0.8f, 1};
            // Source-over on an opaque base, so gaps and soft edges of the picture become solid
            // within the figure; the grey serves where no colour reached.
            float r = s[0] + under.r * (1 - s[3]), g = s[1] + under.g * (1 - s[3]),
                  b = s[2] + under.b * (1 - s[3]);
            // With rimWidth = 4 this is 1 at dist = -3.5, 0.5 at -4 and 0 at -4.5.
            const float rim = Clamp01(0.5f + rimWidth + dist[i]); // 1 in the band inside the edge
            const float shade = 1 - (1 - rimShade) * rim;
            float* o = out.At(x, y);
            // The polygon's coverage alone becomes the alpha, and the colours are multiplied by it
            // to stay premultiplied.
            o[0] = r * shade * cov;
            o[1] = g * shade * cov;
            o[2] = b * shade * cov;
            o[3] = cov;
        }
    return out;
}
} // namespace KidGameTavlo::Baker
