// Cutting away the parts of triangles that lie under opaque rectangles. Whatever a triangle
// draws inside a rectangle that a later, fully opaque triangle covers is overwritten, so
// those pixels need not be shaded at all: effect copies under their own graphic, a backdrop
// under the cards on it.
//
// A triangle that overlaps a rectangle becomes the convex pieces of it outside the rectangle
// (left, right, below, above), each fanned into triangles; attributes are interpolated
// linearly along the cut edges, so every remaining pixel samples what it sampled before. The
// rectangles given must be strictly inside what the occluder rasterises: callers shrink them
// by kOcclusionMargin, so a pixel centre on the occluder's edge (which the occluder may not
// cover, by the fill rule) stays with the triangle.
//
// V is any vertex type; Ops provides
//   static float X(const V&), Y(const V&)
//   static V Lerp(const V& a, const V& b, float t)
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/UI/VertexHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace KidGameTavlo::Engine
{
inline constexpr float kOcclusionMargin = 1.0f / 64.0f;

// What still shows of a layer under a stack that lets through at most this much of it: under
// 1/255, so cutting it away moves a colour by less than one level of eight bits. A fully
// opaque layer (alpha 1) hides exactly; two panels of alpha 0.95 or more hide within it.
inline constexpr float kHiddenTransmittance = 1.0f / 255.0f;

// The rectangle shrunk by margin on every side (empty when nothing is left).
inline Rect ShrinkRect(Rect r, float margin)
{
    r.x += margin;
    r.y += margin;
    r.width = std::max(0.0f, r.width - 2 * margin);
    r.height = std::max(0.0f, r.height - 2 * margin);
    return r;
}

inline Rect IntersectRects(const Rect& a, const Rect& b)
{
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The rectangles where the covers let through at most kHiddenTransmittance: a layer alone
// or two layers together (deeper stacks are not searched). The largest first, at most
// maxCount of them; not shrunk.
inline void HiddenUnder(const std::vector<CoverRect>& covers, std::vector<Rect>& out, size_t maxCount = 16)
{
    out.clear();
    for (size_t i = 0; i < covers.size(); ++i)
    {
        float ti = 1 - std::clamp(covers[i].alpha, 0.0f, 1.0f);
        if (ti <= kHiddenTransmittance)
        {
            out.push_back(covers[i].rect);
            continue;
        }
        for (size_t j = i + 1; j < covers.size(); ++j)
        {
            if (covers[j].layer == covers[i].layer) continue;
            float tj = 1 - std::clamp(covers[j].alpha, 0.0f, 1.0f);
            if (ti * tj > kHiddenTransmittance || tj <= kHiddenTransmittance) continue;
            Rect r = IntersectRects(covers[i].rect, covers[j].rect);
            if (r.width > 0 && r.height > 0) out.push_back(r);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Rect& a, const Rect& b) { return a.width * a.height > b.width * b.height; });
    if (out.size() > maxCount) out.resize(maxCount);
}

inline bool Overlaps(const Rect& a, float x0, float y0, float x1, float y1)
{
    return a.width > 0 && a.height > 0 && x0 < a.x + a.width && x1 > a.x && y0 < a.y + a.height && y1 > a.y;
}

template <class V, class Ops> class TriangleClipper
{
public:
    // The pieces of triangle abc outside every rectangle, as triangles (three vertices each)
    // appended to out. False (out untouched) when no rectangle overlaps the triangle's bounds:
    // the triangle stays as it is.
    bool Subtract(const V& a, const V& b, const V& c, const Rect* rects, size_t count, std::vector<V>& out)
    {
        float x0 = std::min({Ops::X(a), Ops::X(b), Ops::X(c)}),
              x1 = std::max({Ops::X(a), Ops::X(b), Ops::X(c)});
        float y0 = std::min({Ops::Y(a), Ops::Y(b), Ops::Y(c)}),
              y1 = std::max({Ops::Y(a), Ops::Y(b), Ops::Y(c)});
        size_t first = 0;
        while (first < count && !Overlaps(rects[first], x0, y0, x1, y1))
            ++first;
        if (first == count) return false;
        _work.clear();
        Poly tri;
        tri.v[0] = a;
        tri.v[1] = b;
        tri.v[2] = c;
        tri.n = 3;
        _work.push_back(tri);
        for (size_t r = first; r < count && !_work.empty(); ++r)
        {
            const Rect& R = rects[r];
            if (!Overlaps(R, x0, y0, x1, y1)) continue;
            _next.clear();
            for (const Poly& p : _work)
                Cut(p, R);
            std::swap(_work, _next);
        }
        for (const Poly& p : _work)
            for (int i = 1; i + 1 < p.n; ++i)
            {
                out.push_back(p.v[0]);
                out.push_back(p.v[i]);
                out.push_back(p.v[i + 1]);
            }
        return true;
    }

private:
    // A convex polygon: a triangle cut by at most four axis-aligned lines.
    struct Poly
    {
        V v[8];
        int n = 0;
    };

    // The part of p where sign * (coordinate - at) >= 0, along x (axis 0) or y (axis 1).
    static Poly Keep(const Poly& p, int axis, float at, float sign)
    {
        Poly out;
        for (int i = 0; i < p.n; ++i)
        {
            const V& s = p.v[i];
            const V& e = p.v[(i + 1) % p.n];
            float ds = sign * ((axis == 0 ? Ops::X(s) : Ops::Y(s)) - at);
            float de = sign * ((axis == 0 ? Ops::X(e) : Ops::Y(e)) - at);
            if (ds >= 0 && out.n < 8) out.v[out.n++] = s;
            if (((ds >= 0) != (de >= 0)) && out.n < 8) out.v[out.n++] = Ops::Lerp(s, e, ds / (ds - de));
        }
        return out;
    }

    static bool HasArea(const Poly& p)
    {
        if (p.n < 3) return false;
        double twice = 0;
        for (int i = 0; i < p.n; ++i)
        {
            const V& s = p.v[i];
            const V& e = p.v[(i + 1) % p.n];
            twice += double(Ops::X(s)) * Ops::Y(e) - double(Ops::X(e)) * Ops::Y(s);
        }
        return std::abs(twice) > 1e-6;
    }

    void Cut(const Poly& p, const Rect& R)
    {
        float rx0 = R.x, rx1 = R.x + R.width, ry0 = R.y, ry1 = R.y + R.height;
        float px0 = Ops::X(p.v[0]), px1 = px0, py0 = Ops::Y(p.v[0]), py1 = py0;
        for (int i = 1; i < p.n; ++i)
        {
            px0 = std::min(px0, Ops::X(p.v[i]));
            px1 = std::max(px1, Ops::X(p.v[i]));
            py0 = std::min(py0, Ops::Y(p.v[i]));
            py1 = std::max(py1, Ops::Y(p.v[i]));
        }
        if (!Overlaps(R, px0, py0, px1, py1))
        {
            _next.push_back(p);
            return;
        }
        auto add = [&](const Poly& piece)
        {
            if (HasArea(piece)) _next.push_back(piece);
        };
        add(Keep(p, 0, rx0, -1)); // left of the rectangle
        Poly rest = Keep(p, 0, rx0, 1);
        add(Keep(rest, 0, rx1, 1)); // right of it
        rest = Keep(rest, 0, rx1, -1);
        add(Keep(rest, 1, ry0, -1));                 // below it
        add(Keep(Keep(rest, 1, ry0, 1), 1, ry1, 1)); // above it
    }

    std::vector<Poly> _work, _next;
};
} // namespace KidGameTavlo::Engine
