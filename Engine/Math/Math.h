// Small value types for 2D UI and 3D: vectors, colours, quaternions, 4x4 matrices, rectangles.
// Conventions: left-handed, +y up; Euler angles in degrees applied about z, then x, then y;
// matrices are column-major and multiply column vectors (M * v).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace KidGameTavlo::Engine
{
// The one pi of the program (double for sound synthesis, float for everything else).
constexpr double kPiDouble = 3.14159265358979323846;
constexpr float kPi = static_cast<float>(kPiDouble);
// Multiply degrees by this before std::sin and the like: 90 becomes about 1.5708.
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2
{
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of both components, with no tolerance; a NaN component makes a vector
    // unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the root when only comparing lengths; the limit must then be squared as well.
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const
    {
        float l = Length();
        // A vector of length 1e-6 or less gives zero instead of a division by almost nothing, so
        // the result is not certain to have length 1. (3, 4) gives (0.6, 0.8).
        return l > 1e-6f ? *this / l : Vec2{};
    }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped, unlike Mathf::Lerp: from (0, 0) to (10, 0) at 1.5 gives (15, 0).
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static constexpr Vec2 Zero() { return {0, 0}; }
    static constexpr Vec2 One() { return {1, 1}; }
};
constexpr Vec2 operator*(float s, Vec2 v)
{
    return v * s;
}

struct Vec3
{
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected, with z = 0; the way back
    // needs xy().
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const
    {
        float l = Length();
        // Same rule as Vec2: too short a vector becomes zero, which callers must expect when they
        // need a direction.
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Right x Up gives (0, 0, 1), which is Forward. Swapping the arguments flips the sign, and
    // parallel vectors give zero.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // Unclamped, as in Vec2.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};
constexpr Vec3 operator*(float s, Vec3 v)
{
    return v * s;
}

struct Vec4
{
    // w starts at 0, which makes a default value a direction; a point that should pick up a
    // matrix's translation needs w = 1.
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vec4&) const = default;
};

// r, g, b, a in 0..1.
struct Color
{
    // The default is opaque white, the colour that leaves another unchanged under operator*.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the colour: White() * 0.5f is half-transparent grey. WithAlpha
    // changes the opacity alone.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Sums are not clamped, so channels can pass 1.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // t is not clamped, so values outside 0..1 can push channels out of range.
    static constexpr Color Lerp(Color a, Color b, float t)
    {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, not transparent white: a Lerp from White() to it darkens as it fades,
    // giving 0.5 in all four channels halfway.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Quat
{
    // w = 1 makes the default the identity, a rotation by nothing.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }
    // Rotation by Euler angles in degrees, applied about z, then x, then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quat AngleAxis(float deg, Vec3 axis);
    // Rotation whose +z looks along forward, with +y as close to up as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat Slerp(Quat a, Quat b, float t);
    Vec3 EulerAngles() const; // degrees, each in [0, 360)
    // The conjugate, which is the inverse for unit quaternions only; with length 2, q *
    // q.Inverse() would have w = 4.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    // Order matters: (1, 0, 0, 0) * (0, 1, 0, 0) gives (0, 0, 1, 0), while the swapped product
    // gives (0, 0, -1, 0).
    Quat operator*(Quat o) const
    {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const;
    // Compares components, not rotations: q and -q turn a vector the same way yet are unequal.
    constexpr bool operator==(const Quat&) const = default;
};

struct Mat4
{
    // Four consecutive floats form a column, so the translation sits in m[12], m[13] and m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Translation(Vec3 t);
    static Mat4 Scale(Vec3 s);
    // Projections map a left-handed view space (+x right, +y up, +z forward) to GL clip
    // space (depth -1 at near, +1 at far).
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    // The world-to-view matrix of a camera at eye looking at target (view space as above).
    static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up);
    // Takes the row first although storage runs by column: (0, 3) reads m[3 * 4 + 0] = m[12], the
    // x translation. Neither index is checked against 0..3.
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 MultiplyPoint(Vec3 p) const;  // w divide included
    Vec3 MultiplyVector(Vec3 v) const; // no translation
    Mat4 Inverse() const;
};

// An axis-aligned rectangle: position is its min corner.
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both, and a rectangle of zero size contains its own corner. A negative width or height
    // contains nothing.
    constexpr bool Contains(Vec2 p) const
    {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
    // The corners are not sorted: mn must be the lower one on both axes, or the size comes out
    // negative. (2, 3) and (10, 7) give position (2, 3) and size (8, 4).
    static constexpr Rect MinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
};

namespace Mathf
{
// Expects lo <= hi. NaN fails both comparisons and is returned as it is.
constexpr float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}
// Clamps t, so the result stays between a and b: 10 to 20 at 1.5 gives 20, where LerpUnclamped
// gives 25.
constexpr float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}
constexpr float InverseLerp(float a, float b, float v)
{
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Starts and ends with zero slope: 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 stays 0.5.
constexpr float SmoothStep01(float t)
{
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}
// Moves fast at first and settles at the end: at 0.5 it has already reached 1 - 0.125 = 0.875.
constexpr float EaseOutCubic(float t)
{
    t = Clamp01(t);
    float u = 1 - t;
    return 1 - u * u * u;
}
// ((i mod n) + n) mod n; 0 when n <= 0.
constexpr int Wrap(int i, int n)
{
    // In C++ % keeps the sign of i, hence the added n: for -1 and 5, -1 + 5 = 4. The second %
    // brings results that were already positive back below n.
    return n <= 0 ? 0 : ((i % n) + n) % n;
}
// Rounding down instead of towards zero keeps negative t in range: -1 with length 4 gives -1 + 4 =
// 3. length must not be 0.
inline float Repeat(float t, float length)
{
    return t - std::floor(t / length) * length;
}
inline float PingPong(float t, float length)
{
    // One full cycle is there and back, hence twice the length. With length 3, t = 4 gives 3 - |4
    // - 3| = 2, on the way down.
    t = Repeat(t, length * 2);
    return length - std::fabs(t - length);
}
inline bool Approximately(float a, float b)
{
    // The tolerance is 1e-5 up to magnitude 1 and grows with the larger value beyond it, to about
    // 0.01 at 1000. Tiny values such as 1e-6 and 5e-6 therefore count as equal.
    return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}
} // namespace Mathf
} // namespace KidGameTavlo::Engine
