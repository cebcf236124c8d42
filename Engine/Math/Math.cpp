/*
 * Builds rotations and 4x4 transforms from angles, axes and view parameters, and applies them to
 * points and directions. Quaternions are the working form of a rotation: angles and look
 * directions are turned into them, and they expand to a 3x3 matrix when a transform is composed or
 * angles are read back. Matrices built here start as identity, so the builders write just the
 * cells that differ. The camera matrix reuses the same parts, as the inverse of a placed and
 * rotated transform, so a change to a sign or an order in the quaternion code shows up there too.
 */
#include "Engine/Math/Math.h"

namespace KidGameTavlo::Engine
{
namespace
{
// Rotation matrix (row, col) of a unit quaternion.
void QuatToMatrix(Quat q, float r[3][3])
{
    // The formulas hold for unit length only; another length would add scale and skew to the
    // rotation. For 90 degrees about z, q = (0, 0, 0.707, 0.707), so zz = wz = 0.5 and the first
    // column becomes (0, 1, 0): +x turns to +y.
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r[0][0] = 1 - 2 * (yy + zz);
    r[0][1] = 2 * (xy - wz);
    r[0][2] = 2 * (xz + wy);
    r[1][0] = 2 * (xy + wz);
    r[1][1] = 1 - 2 * (xx + zz);
    r[1][2] = 2 * (yz - wx);
    r[2][0] = 2 * (xz - wy);
    r[2][1] = 2 * (yz + wx);
    r[2][2] = 1 - 2 * (xx + yy);
}

// Inverse of QuatToMatrix for a pure rotation. Each branch first finds one component from the
// diagonal, then divides the off-diagonal sums or differences by four times it. The branch is
// chosen so that this component is at least about 0.5 in size, which keeps the divisor away from
// zero.
Quat MatrixToQuat(const float m[3][3])
{
    Quat q;
    float trace = m[0][0] + m[1][1] + m[2][2];
    // For a rotation, trace + 1 is 4w², so s is 4w. A half turn about x has the diagonal (1, -1,
    // -1) and trace -1; it takes the next branch, where s = 4, x = 1 and w = 0.
    if (trace > 0)
    {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
    {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    }
    else if (m[1][1] > m[2][2])
    {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    }
    else
    {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

// A length near zero holds no direction, so it becomes the identity instead of dividing by zero.
Quat Normalize(Quat q)
{
    float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (l < 1e-9f) return Quat::Identity();
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// Brings an angle into [0, 360). fmod keeps the sign, so -90 stays -90 and then becomes 270.
// Values within 1e-4 of a full turn snap to 0, so rounding noise such as -0.00001 does not read as
// almost 360.
float WrapDegrees(float d)
{
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
} // namespace

// EulerAngles takes angles apart for this same order; change both together.
Quat Quat::Euler(float xDeg, float yDeg, float zDeg)
{
    Quat qx = AngleAxis(xDeg, {1, 0, 0});
    Quat qy = AngleAxis(yDeg, {0, 1, 0});
    Quat qz = AngleAxis(zDeg, {0, 0, 1});
    return qy * qx * qz; // z first, then x, then y
}

// The axis may have any length; one too short to normalize gives no rotation. A quaternion stores
// half the angle, so 90 degrees about z gives sin 45 and cos 45: (0, 0, 0.707, 0.707).
Quat Quat::AngleAxis(float deg, Vec3 axis)
{
    Vec3 a = axis.Normalized();
    if (a.SqrLength() == 0) return Identity();
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// Builds three perpendicular unit axes and converts them to a quaternion. The cross order up ×
// forward gives right: +y × +z is +x. A zero forward gives the identity.
Quat Quat::LookRotation(Vec3 forward, Vec3 up)
{
    Vec3 z = forward.Normalized();
    if (z.SqrLength() == 0) return Identity();
    Vec3 x = Vec3::Cross(up, z).Normalized();
    if (x.SqrLength() == 0)
    {
        // forward parallel to up: pick any perpendicular right vector
        x = Vec3::Cross(std::fabs(z.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}, z);
        // The second cross product makes the result perpendicular to z and close to the helper
        // axis. With forward and up both +y, the first cross gives +z and this one gives +x. A
        // zero up vector also comes through here.
        x = Vec3::Cross(z, x).Normalized();
    }
    Vec3 y = Vec3::Cross(z, x);
    // The axes go in as columns, because a rotation matrix sends +x, +y and +z to its columns.
    float m[3][3] = {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
    return Normalize(MatrixToQuat(m));
}

// Turns at constant speed from a to b. Both should be unit length; t is clamped, so it does not
// extrapolate.
Quat Quat::Slerp(Quat a, Quat b, float t)
{
    t = Mathf::Clamp01(t);
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation. Flipping b when the dot product is negative picks the
    // shorter way round.
    if (cosom < 0)
    {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0, s1;
    // Near-equal rotations use linear weights: sin(omega) would be close to zero, and a dot
    // product rounded above 1 would make acos return NaN. The final Normalize restores the length
    // that linear weights lose.
    if (cosom > 0.9995f)
    {
        s0 = 1 - t;
        s1 = t;
    }
    else
    {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1 - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Normalize({s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w});
}

// The result is the same rotation as the one given to Euler, though not always the same numbers,
// since asin limits x to -90..90 before wrapping: Euler(120, 0, 0) reads back as about (60, 180,
// 180).
Vec3 Quat::EulerAngles() const
{
    // R = Ry * Rx * Rz: R[1][2] = -sin(x), R[1][0]/R[1][1] give z, R[0][2]/R[2][2] give y.
    float r[3][3];
    QuatToMatrix(Normalize(*this), r);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sx = Mathf::Clamp(-r[1][2], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f)
    {
        y = std::atan2(r[0][2], r[2][2]);
        z = std::atan2(r[1][0], r[1][1]);
    }
    else
    {
        // With x at about ±90 degrees, y and z turn about the same line and cannot be told apart.
        // z is fixed at 0 and y takes the whole turn.
        y = std::atan2(-r[2][0], r[0][0]);
        z = 0;
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

// Gives the same result as q * v * inverse(q) with two cross products and no matrix. It needs a
// unit quaternion.
Vec3 Quat::operator*(Vec3 v) const
{
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

// Scaling the columns of the rotation makes scale act first, then rotation, then translation. With
// x scale 2 and 90 degrees about z, the point (1, 0, 0) lands at (0, 2, 0) + t. q is used as
// given, so it must be unit length.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s)
{
    float r[3][3];
    QuatToMatrix(q, r);
    Mat4 m;
    for (int row = 0; row < 3; ++row)
    {
        m(row, 0) = r[row][0] * s.x;
        m(row, 1) = r[row][1] * s.y;
        m(row, 2) = r[row][2] * s.z;
    }
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    return m;
}

Mat4 Mat4::Translation(Vec3 t)
{
    Mat4 m;
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    return m;
}

Mat4 Mat4::Scale(Vec3 s)
{
    Mat4 m;
    m(0, 0) = s.x;
    m(1, 1) = s.y;
    m(2, 2) = s.z;
    return m;
}

// The field of view is the vertical one, and near and far must differ. With near 1 and far 3, row
// 2 is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Mat4 Mat4::Perspective(float fovYDeg, float aspect, float nearZ, float farZ)
{
    Mat4 m;
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    m(0, 0) = f / (aspect != 0 ? aspect : 1.0f);
    m(1, 1) = f;
    m(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    m(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    // Clip w becomes the view z, so the later divide by w shrinks distant things. The identity's 1
    // at (3, 3) has to be cleared, or w would be z + 1.
    m(3, 2) = 1;
    m(3, 3) = 0;
    return m;
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    Mat4 m;
    m(0, 0) = 2.0f / (right - left);
    m(0, 3) = -(right + left) / (right - left);
    m(1, 1) = 2.0f / (top - bottom);
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 2) = 2.0f / (farZ - nearZ);
    m(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return m;
}

// Places the camera in the world as an unscaled transform, then inverts it. When eye equals target
// the rotation is the identity, so the view looks along +z.
Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    return TRS(eye, Quat::LookRotation(target - eye, up), Vec3::One()).Inverse();
}

// A * B applied to a vector acts as B first, then A.
Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const
{
    const Mat4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

// When w is 0, as for a point level with the eye in a perspective view, the divide is skipped and
// the undivided values are returned.
Vec3 Mat4::MultiplyPoint(Vec3 p) const
{
    Vec4 r = (*this) * Vec4{p.x, p.y, p.z, 1};
    if (r.w != 0 && r.w != 1) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const
{
    const Mat4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// Divides the transposed cofactors by the determinant, so it also handles projections, not just
// rigid transforms.
Mat4 Mat4::Inverse() const
{
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing cofactors already computed above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute: a uniform scale s has determinant s³, so scales below about 2e-7
    // count as singular too. The caller gets no other sign of failure than the zero matrix.
    if (std::fabs(det) < 1e-20f)
    {
        // Singular (a zero scale): return a matrix that maps everything to the origin.
        for (float& v : r.m)
            v = 0;
        return r;
    }
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] * invDet;
    return r;
}
} // namespace KidGameTavlo::Engine
