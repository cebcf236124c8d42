// A tiny offline 3D renderer for toy-like pictures (cubes, balls, cones, rings, a little
// submarine ...) in the soft, glossy look of the emoji art that surrounds them.
//
// A scene is a signed distance function returning the distance and a material index; it is
// sphere-traced with an orthographic camera and lit by a key light, a fill light, a sky /
// ground ambient gradient, Blinn highlights, a rim light and a few steps of ambient
// occlusion. Rendering is supersampled and the background stays transparent.
#pragma once

#include <functional>
#include <vector>

#include "Image.h"

namespace KidGameTavlo::Baker
{
struct V3
{
    float x = 0, y = 0, z = 0;
    constexpr V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr V3 operator-() const { return {-x, -y, -z}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    V3 Normalized() const
    {
        float l = Length();
        return l > 1e-9f ? *this * (1 / l) : V3{};
    }
};
constexpr float Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Hit3
{
    float d = 1e9f;
    int mat = 0;
};
inline Hit3 Closer(Hit3 a, Hit3 b)
{
    return a.d < b.d ? a : b;
}

struct Material3
{
    Color base{1, 1, 1, 1};
    float specular = 0.55f; // strength of the highlight
    float shininess = 48;   // Blinn exponent
    float rim = 0.25f;      // light from behind along the silhouette
    // Optional pattern: the colour at a surface point (object space of the scene).
    std::function<Color(V3 p, Color base)> pattern;
};

using Scene3 = std::function<Hit3(V3)>;

struct Camera3
{
    float yawDeg = 0;   // turns the scene about +y
    float pitchDeg = 0; // tilts the camera down onto the scene
    float viewSize = 2; // world units across the picture
    V3 target{0, 0, 0};
    float boundRadius = 1.7f; // the scene lies inside this sphere around the target
};

Image RenderScene(int size, const Scene3& scene, const std::vector<Material3>& mats, const Camera3& cam);

namespace Sdf3
{
float Sphere(V3 p, float r);
float Box(V3 p, V3 half, float round);
float Torus(V3 p, float major, float minor);         // in the xz plane
float CappedCone(V3 p, float h, float r1, float r2); // along y, from -h (r1) to +h (r2)
float Cylinder(V3 p, float h, float r);              // along y
float Capsule(V3 p, V3 a, V3 b, float r);
float Ellipsoid(V3 p, V3 r);
float SmoothUnion(float a, float b, float k);
V3 RotateY(V3 p, float deg);
V3 RotateX(V3 p, float deg);
V3 RotateZ(V3 p, float deg);
} // namespace Sdf3
} // namespace KidGameTavlo::Baker
