// Sphere tracing and shading of toy scenes (see Raymarch.h).
#include "Raymarch.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Baker
{
namespace Sdf3
{
float Sphere(V3 p, float r) { return p.Length() - r; }

float Box(V3 p, V3 half, float round)
{
    V3 q{std::fabs(p.x) - half.x + round, std::fabs(p.y) - half.y + round, std::fabs(p.z) - half.z + round};
    V3 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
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
    float t = std::clamp(((k1x - qx) * k2x + (k1y - qy) * k2y) / (k2x * k2x + k2y * k2y), 0.0f, 1.0f);
    float cbx = qx - k1x + k2x * t, cby = qy - k1y + k2y * t;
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
    float t = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return (pa - ba * t).Length() - r;
}

float Ellipsoid(V3 p, V3 r)
{
    V3 q{p.x / r.x, p.y / r.y, p.z / r.z};
    V3 q2{p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)};
    float k0 = q.Length(), k1 = q2.Length();
    return k1 > 1e-9f ? k0 * (k0 - 1) / k1 : -std::min(r.x, std::min(r.y, r.z));
}

float SmoothUnion(float a, float b, float k)
{
    float hh = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * hh - k * hh * (1 - hh);
}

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
V3 Normal(const Scene3& scene, V3 p)
{
    constexpr float e = 1e-3f;
    V3 n{scene({p.x + e, p.y, p.z}).d - scene({p.x - e, p.y, p.z}).d,
         scene({p.x, p.y + e, p.z}).d - scene({p.x, p.y - e, p.z}).d,
         scene({p.x, p.y, p.z + e}).d - scene({p.x, p.y, p.z - e}).d};
    return n.Normalized();
}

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
    constexpr int ss = 2;
    const int n = size * ss;
    Image big(n, n);
    // Camera basis: the view direction looks along +z of the rotated frame.
    auto toWorld = [&](V3 v) { return Sdf3::RotateY(Sdf3::RotateX(v, cam.pitchDeg), cam.yawDeg); };
    V3 fwd = toWorld({0, 0, 1}), right = toWorld({1, 0, 0}), up = toWorld({0, 1, 0});
    const V3 keyLight = V3{-0.55f, 0.75f, -0.45f}.Normalized();
    const V3 fillLight = V3{0.7f, 0.2f, -0.4f}.Normalized();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            float u = ((x + 0.5f) / n - 0.5f) * cam.viewSize;
            float v = (0.5f - (y + 0.5f) / n) * cam.viewSize;
            V3 ro = cam.target + right * u + up * v - fwd * 6.0f;
            float t = 0;
            Hit3 hit;
            bool found = false;
            for (int i = 0; i < 160 && t < 12; ++i)
            {
                hit = scene(ro + fwd * t);
                if (hit.d < 1e-4f)
                {
                    found = true;
                    break;
                }
                t += hit.d * 0.9f;
            }
            if (!found)
                continue;
            V3 p = ro + fwd * t;
            V3 nrm = Normal(scene, p);
            const Material3& m = mats[std::clamp(hit.mat, 0, static_cast<int>(mats.size()) - 1)];
            Color base = m.pattern ? m.pattern(p, m.base) : m.base;
            V3 view = -fwd;
            float diff = std::max(0.0f, Dot(nrm, keyLight));
            float fill = std::max(0.0f, Dot(nrm, fillLight));
            float sky = 0.5f + 0.5f * nrm.y;
            float ao = Occlusion(scene, p, nrm);
            V3 halfV = (keyLight + view).Normalized();
            float spec = std::pow(std::max(0.0f, Dot(nrm, halfV)), m.shininess) * m.specular;
            float rim = std::pow(1 - std::max(0.0f, Dot(nrm, view)), 3.0f) * m.rim;
            // Warm key, cool fill, bright sky and a darker ground bounce.
            float amb = (0.42f + 0.22f * sky) * ao;
            float r = base.r * (amb + 0.62f * diff + 0.12f * fill) + spec + rim;
            float g = base.g * (amb + 0.6f * diff + 0.13f * fill) + spec + rim;
            float b = base.b * (amb + 0.56f * diff + 0.16f * fill) + spec + rim * 1.05f;
            float* o = big.At(x, y);
            float a = base.a;
            o[0] = Clamp01(r) * a;
            o[1] = Clamp01(g) * a;
            o[2] = Clamp01(b) * a;
            o[3] = a;
        }
    return Resize(big, size, size);
}
} // namespace KidGameTavlo::Baker
