/*
 * Turns a node's position and rotation, together with the lens settings, into view and projection
 * matrices, and converts points between screen and world. The public settings can hold any value,
 * so the matrix code goes through helpers that replace or clamp unusable numbers. Enabled cameras
 * sit in a registry shared by all worlds, and the static lookups filter it by world before
 * choosing one.
 */
#include "Engine/Scene3D/Camera.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Registry3D.h"

#include <cmath>

namespace KidGameTavlo::Engine
{
namespace
{
// Catches both NaN and infinity, which a clamp alone would not do for NaN.
float FiniteOr(float v, float fallback)
{
    return std::isfinite(v) ? v : fallback;
}
} // namespace

Camera::~Camera()
{
    // Covers a camera freed without an OnDisable, which would otherwise leave a dangling pointer
    // in the registry.
    Registry3D<Camera>::Remove(this);
}

void Camera::OnEnable()
{
    Registry3D<Camera>::Add(this);
}

void Camera::OnDisable()
{
    Registry3D<Camera>::Remove(this);
}

int Camera::PixelWidth() const
{
    const World* w = GetNode() ? GetNode()->GetWorld() : nullptr;
    // The minimum of 1 keeps Aspect and the pixel conversions from dividing by zero.
    return std::max(1, w ? w->Screen().width : 1);
}

int Camera::PixelHeight() const
{
    const World* w = GetNode() ? GetNode()->GetWorld() : nullptr;
    return std::max(1, w ? w->Screen().height : 1);
}

// A perspective near plane of 0 becomes 0.001, as the projection cannot work with 0; an
// orthographic one may be 0 or negative. Far is pushed behind near: 0.3 and 0.2 give 0.3 and
// 0.301.
void Camera::SafePlanes(float& nearZ, float& farZ) const
{
    nearZ = FiniteOr(nearClipPlane, 0.3f);
    farZ = FiniteOr(farClipPlane, 1000);
    if (!orthographic) nearZ = std::max(nearZ, 1e-3f);
    if (farZ <= nearZ + 1e-3f) farZ = nearZ + 1e-3f;
}

Mat4 Camera::WorldToCameraMatrix() const
{
    if (!GetNode()) return Mat4::Identity();
    Node* n = GetNode();
    // Scale does not reach the view: only position and rotation count.
    return Mat4::TRS(n->Position(), n->Rotation(), Vec3::One()).Inverse();
}

float Camera::EffectiveFieldOfView() const
{
    float fov = Mathf::Clamp(FiniteOr(fieldOfView, 60), 1.0f, 179.0f);
    const float keep = FiniteOr(keepWidthOfAspect, 0);
    const float aspect = Aspect();
    if (keep > 0 && aspect < keep)
    {
        // Half the view's width is tan(fov / 2) * aspect, so the tangent grows by keep / aspect to
        // hold it. For 60 degrees kept at 16:9 on a 4:3 screen, 0.577 * 1.333 = 0.770, which gives
        // about 75.2 degrees.
        const float t = std::tan(fov * kDeg2Rad * 0.5f) * keep / aspect;
        fov = Mathf::Clamp(2 * std::atan(t) / kDeg2Rad, 1.0f, 179.0f);
    }
    return fov;
}

Mat4 Camera::ProjectionMatrix() const
{
    float nearZ, farZ;
    SafePlanes(nearZ, farZ);
    float aspect = Aspect();
    if (orthographic)
    {
        // The sign is ignored and the size kept above zero, since a box without height has no
        // usable projection.
        float h = std::fabs(FiniteOr(orthographicSize, 5));
        if (h < 1e-4f) h = 1e-4f;
        return Mat4::Orthographic(-h * aspect, h * aspect, -h, h, nearZ, farZ);
    }
    return Mat4::Perspective(EffectiveFieldOfView(), aspect, nearZ, farZ);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const
{
    Mat4 inv = ViewProjectionMatrix().Inverse();
    // Pixels map to -1..1: on a 1920 wide screen, 960 gives 0. The same x and y are then
    // unprojected at both clip depths, and the ray runs from the near point to the far one.
    float x = 2 * FiniteOr(screen.x, 0) / static_cast<float>(PixelWidth()) - 1;
    float y = 2 * FiniteOr(screen.y, 0) / static_cast<float>(PixelHeight()) - 1;
    Vec3 nearP = inv.MultiplyPoint({x, y, -1});
    Vec3 farP = inv.MultiplyPoint({x, y, 1});
    Vec3 dir = (farP - nearP).Normalized();
    if (dir.SqrLength() == 0) dir = GetNode() ? GetNode()->Forward() : Vec3::Forward();
    return {nearP, dir};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const
{
    Vec3 view = WorldToCameraMatrix().MultiplyPoint(world);
    Vec4 clip = ProjectionMatrix() * Vec4{view.x, view.y, view.z, 1};
    float w = clip.w;
    // In perspective w nears 0 for points level with the camera. Keeping its sign avoids the
    // division by zero without flipping the point to the other side.
    if (std::fabs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    float nx = clip.x / w, ny = clip.y / w;
    return {(nx + 1) * 0.5f * static_cast<float>(PixelWidth()),
            (ny + 1) * 0.5f * static_cast<float>(PixelHeight()), view.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const
{
    // The view-space point at depth z on the screen point's ray.
    float nx = 2 * screen.x / static_cast<float>(PixelWidth()) - 1;
    float ny = 2 * screen.y / static_cast<float>(PixelHeight()) - 1;
    Vec3 view;
    if (orthographic)
    {
        float h = std::fabs(orthographicSize);
        view = {nx * h * Aspect(), ny * h, screen.z};
    }
    else
    {
        // At depth z half the view's height is t * z. On a 1920 x 1080 screen with 60 degrees,
        // pixel (1920, 540) at depth 10 gives x = 0.577 * 1.778 * 10, about 10.26, and y = 0.
        float t = std::tan(EffectiveFieldOfView() * kDeg2Rad * 0.5f);
        view = {nx * t * Aspect() * screen.z, ny * t * screen.z, screen.z};
    }
    if (!GetNode()) return view;
    // Uses unit scale like WorldToCameraMatrix; with the node's own scale the two conversions
    // would no longer be inverses.
    return Mat4::TRS(GetNode()->Position(), GetNode()->Rotation(), Vec3::One()).MultiplyPoint(view);
}

std::vector<Camera*> Camera::AllCameras(const World* world)
{
    std::vector<Camera*> out;
    for (Camera* c : Registry3D<Camera>::Items())
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->GetNode() && c->GetNode()->GetWorld() == world)
            out.push_back(c);
    return out;
}

Camera* Camera::Main()
{
    const World* world = World::Current();
    for (Camera* c : AllCameras(world))
        if (c->IsMainTag()) return c;
    return nullptr;
}

Camera* Camera::ForRendering(const World* world)
{
    // Skips building the list when no camera is enabled in any world.
    if (Registry3D<Camera>::Items().empty()) return nullptr;
    std::vector<Camera*> all = AllCameras(world);
    for (Camera* c : all)
        if (c->IsMainTag()) return c;
    return all.empty() ? nullptr : all.front();
}
} // namespace KidGameTavlo::Engine
