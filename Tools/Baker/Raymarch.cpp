// Sphere tracing and shading of toy scenes (see Raymarch.h).
#include "Raymarch.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Baker
{
namespace Sdf3
{
float Sphere(V3 p, float r)
{
    return p.Length() - r;
}

// Distance to a box whose outer half size is `half`. The box is shrunk by `round` and grown back
// at the end, so rounding the corners doesn't enlarge it: with half.x 1 and round 0.2, the point x
// = 1 on the axis gives q.x = 0.2, and 0.2 - 0.2 = 0 lies on the surface.
float Box(V3 p, V3 half, float round)
{
    V3 q{std::fabs(p.x) - half.x + round, std::fabs(p.y) - half.y + round, std::fabs(p.z) - half.z + round};
    V3 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
    // One of the first two terms is always zero: the length measures from outside the shrunken
    // box, the min gives the negative depth inside it.
    return m.Length() + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - round;
}

float Torus(V3 p, float major, float minor)
{
    float qx = std::sqrt(p.x * p.x + p.z * p.z) - major;
    return std::sqrt(qx * qx + p.y * p.y) - minor;
}

float CappedCone(V3 p, float h, float r1, float r2)
{
    // Closed form for a capped cone along y (bottom radius r1 at -h, top radius r2 at +h).
    float qx = std::sqrt(p.x * p.x + p.z * p.z), qy = p.y;
    float k1x = r2, k1y = h;
    float k2x = r2 - r1, k2y = 2 * h;
    float cax = qx - std::min(qx, (qy < 0) ? r1 : r2), cay = std::fabs(qy) - h;
    // Position of the nearest point on the slanted side, from 0 at the top rim to 1 at the bottom
    // rim. The divisor is zero when both radii are equal and h is 0, so the cone needs some
    // extent.
    float t = std::clamp(((k1x - qx) * k2x + (k1y - qy) * k2y) / (k2x * k2x + k2y * k2y), 0.0f, 1.0f);
    float cbx = qx - k1x + k2x * t, cby = qy - k1y + k2y * t;
    // Negative only when the point is both inside the slanted side and between the two caps; the
    // smaller squared distance then supplies the size.
    float s = (cbx < 0 && cay < 0) ? -1.0f : 1.0f;
    return s * std::sqrt(std::min(cax * cax + cay * cay, cbx * cbx + cby * cby));
}

float Cylinder(V3 p, float h, float r)
{
    float dx = std::sqrt(p.x * p.x + p.z * p.z) - r, dy = std::fabs(p.y) - h;
    float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::min(std::max(dx, dy), 0.0f) + std::sqrt(ox * ox + oy * oy);
}

float Capsule(V3 p, V3 a, V3 b, float r)
{
    V3 pa = p - a, ba = b - a;
    // Clamping to the segment makes the round ends. The points a and b must differ, or this
    // divides zero by zero.
    float t = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return (pa - ba * t).Length() - r;
}

float Ellipsoid(V3 p, V3 r)
{
    V3 q{p.x / r.x, p.y / r.y, p.z / r.z};
    V3 q2{p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)};
    float k0 = q.Length(), k1 = q2.Length();
    // An estimate, exact only in cases such as equal radii, where it reduces to |p| - r. Near the
    // centre k1 goes to zero, so the depth there is given directly as the smallest radius.
    return k1 > 1e-9f ? k0 * (k0 - 1) / k1 : -std::min(r.x, std::min(r.y, r.z));
}

// Minimum of two distances with a fillet about k wide; k must not be 0. Where a and b differ by k
// or more it is the plain minimum. With a = b = 0.1 and k = 0.2, hh is 0.5 and the result is 0.05,
// so the surface swells out at the joint.
float SmoothUnion(float a, float b, float k)
{
    float hh = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * hh - k * hh * (1 - hh);
}

// Turns a point, +z towards +x for positive angles. Applied to the sample point inside a scene
// function, it turns the shape the opposite way.
V3 RotateY(V3 p, float deg)
{
    float r = deg * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}
V3 RotateX(V3 p, float deg)
{
    float r = deg * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
}
V3 RotateZ(V3 p, float deg)
{
    float r = deg * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
}
} // namespace Sdf3

namespace
{
// Gradient of the distance by central differences, which points outwards because distance grows
// away from the surface. It costs six scene evaluations per hit.
V3 Normal(const Scene3& scene, V3 p)
{
    constexpr float e = 1e-3f;
    V3 n{scene({p.x + e, p.y, p.z}).d - scene({p.x - e, p.y, p.z}).d,
         scene({p.x, p.y + e, p.z}).d - scene({p.x, p.y - e, p.z}).d,
         scene({p.x, p.y, p.z + e}).d - scene({p.x, p.y, p.z - e}).d};
    return n.Normalized();
}

// Compares the distance at five points along the normal with the step taken. Over an open flat
// surface the two agree and the result is 1; in a crease the distance falls short and darkens it.
// If all five distances were 0, occ would be about 0.193 and the result about 0.57.
float Occlusion(const Scene3& scene, V3 p, V3 n)
{
    float occ = 0, weight = 1;
    for (int i = 1; i <= 5; ++i)
    {
        float h = 0.03f * i;
        occ += (h - scene(p + n * h).d) * weight;
        weight *= 0.7f;
    }
    return Clamp01(1 - 2.2f * occ);
}
} // namespace

Image RenderScene(int size, const Scene3& scene, const std::vector<Material3>& mats, const Camera3& cam)
{
    // Camera basis: the view direction looks along +z of the rotated frame.
    auto toWorld = [&](V3 v) { return Sdf3::RotateY(Sdf3::RotateX(v, cam.pitchDeg), cam.yawDeg); };
    // Pitch is applied before yaw, so `right` stays horizontal. A positive pitch tips fwd towards
    // -y.
    const V3 fwd = toWorld({0, 0, 1}), right = toWorld({1, 0, 0}), up = toWorld({0, 1, 0});
    // The lights are fixed in scene space and don't follow the camera, so changing the yaw also
    // changes which side of the picture is lit.
    const V3 keyLight = V3{-0.55f, 0.75f, -0.45f}.Normalized();
    const V3 fillLight = V3{0.7f, 0.2f, -0.4f}.Normalized();

    struct Sample
    {
        float r = 0, g = 0, b = 0, a = 0;
        int mat = -1; // -1: the ray missed
    };
    // One ray through the picture point (fx, fy) in pixels.
    auto trace = [&](float fx, float fy)
    {
        Sample out;
        float u = (fx / size - 0.5f) * cam.viewSize;
        // Flipped against u because picture rows run downwards while `up` points upwards.
        float v = (0.5f - fy / size) * cam.viewSize;
        V3 ro = cam.target + right * u + up * v - fwd * 6.0f;
        // Only march inside the bounding sphere around the target.
        V3 oc = ro - cam.target;
        // Half-coefficient form of the ray and sphere quadratic. Through the middle of the picture
        // with radius 1.7, bq = -6 and disc = 2.89, so the march runs from t = 4.3 to 7.7. Parts
        // of the scene outside the sphere may be cut off.
        float bq = Dot(oc, fwd), cq = Dot(oc, oc) - cam.boundRadius * cam.boundRadius;
        float disc = bq * bq - cq;
        if (disc <= 0) return out;
        float t = std::max(0.0f, -bq - std::sqrt(disc));
        const float tEnd = -bq + std::sqrt(disc);
        Hit3 hit;
        bool found = false;
        for (int i = 0; i < 128 && t < tEnd; ++i)
        {
            hit = scene(ro + fwd * t);
            if (hit.d < 1e-4f)
            {
                found = true;
                break;
            }
            // Steps a little short of the reported distance, which leaves slack for functions such
            // as Ellipsoid that are not exact. A ray that uses up its 128 steps counts as a miss.
            t += hit.d * 0.9f;
        }
        if (!found) return out;
        V3 p = ro + fwd * t;
        V3 nrm = Normal(scene, p);
        // An index out of range falls back to the nearest material, but mats must hold at least
        // one entry.
        const Material3& m = mats[std::clamp(hit.mat, 0, static_cast<int>(mats.size()) - 1)];
        Color base = m.pattern ? m.pattern(p, m.base) : m.base;
        V3 view = -fwd;
        float diff = std::max(0.0f, Dot(nrm, keyLight));
        float fill = std::max(0.0f, Dot(nrm, fillLight));
        float sky = 0.5f + 0.5f * nrm.y;
        float ao = Occlusion(scene, p, nrm);
        V3 halfV = (keyLight + view).Normalized();
        float highlight = std::pow(std::max(0.0f, Dot(nrm, halfV)), m.shininess) * m.specular;
        float rim = std::pow(1 - std::max(0.0f, Dot(nrm, view)), 3.0f) * m.rim;
        // Warm key, cool fill, bright sky and a darker ground bounce.
        float amb = (0.42f + 0.22f * sky) * ao;
        float a = base.a;
        // Colours are stored multiplied by alpha, so that the plain average of edge samples below
        // mixes correctly with rays that missed.
        out.r = Clamp01(base.r * (amb + 0.62f * diff + 0.12f * fill) + highlight + rim) * a;
        out.g = Clamp01(base.g * (amb + 0.6f * diff + 0.13f * fill) + highlight + rim) * a;
        out.b = Clamp01(base.b * (amb + 0.56f * diff + 0.16f * fill) + highlight + rim * 1.05f) * a;
        out.a = a;
        out.mat = hit.mat;
        return out;
    };

    // One ray per pixel, then four more (a rotated grid) wherever the picture has an edge:
    // the silhouette, a change of material or a sharp change of colour.
    std::vector<Sample> first(static_cast<size_t>(size) * size);
    // This pass must finish before the next one, whose edge test also reads neighbours to the
    // right and below.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            first[static_cast<size_t>(y) * size + x] = trace(x + 0.5f, y + 0.5f);
    Image img(size, size);
    static const float offs[4][2] = {{0.125f, 0.375f}, {0.625f, 0.125f}, {0.875f, 0.625f}, {0.375f, 0.875f}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const Sample& s = first[static_cast<size_t>(y) * size + x];
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                {
                    int xx = std::clamp(x + dx, 0, size - 1), yy = std::clamp(y + dy, 0, size - 1);
                    const Sample& n = first[static_cast<size_t>(yy) * size + xx];
                    // A miss has material -1, so the silhouette counts as a material change. The
                    // colour threshold applies to the sum of the channels: a difference of 0.1 in
                    // all three makes 0.3 and is an edge.
                    edge = n.mat != s.mat ||
                           std::fabs(n.r - s.r) + std::fabs(n.g - s.g) + std::fabs(n.b - s.b) > 0.25f;
                }
            float* o = img.At(x, y);
            if (!edge)
            {
                o[0] = s.r, o[1] = s.g, o[2] = s.b, o[3] = s.a;
                continue;
            }
            float acc[4] = {0, 0, 0, 0};
            for (const auto& off : offs)
            {
                Sample ss = trace(x + off[0], y + off[1]);
                acc[0] += ss.r, acc[1] += ss.g, acc[2] += ss.b, acc[3] += ss.a;
            }
            // The first centre sample is not used here. If two of four rays hit an opaque surface,
            // alpha becomes 0.5.
            for (int c = 0; c < 4; ++c)
                o[c] = acc[c] * 0.25f;
        }
    return img;
}
} // namespace KidGameTavlo::Baker
