#include "Engine/UI/RectUtility.h"

#include "Engine/Scene/Node.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Engine::RectUtility
{
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screen, Vec3& world)
{
    if (!rect || !rect->IsAlive() || !rect->GetNode()) return false;
    // Overlay canvases look along +z: intersect the ray through the screen point with the
    // rectangle's plane.
    const Mat4& m = rect->GetNode()->LocalToWorld();
    Vec3 origin{m(0, 3), m(1, 3), m(2, 3)};
    // The plane's normal is the local z axis pushed through the matrix (scale does not
    // change the intersection, so it need not be normalised).
    Vec3 normal = Vec3::Cross(m.MultiplyVector({1, 0, 0}), m.MultiplyVector({0, 1, 0}));
    float denom = normal.z; // dot(normal, (0, 0, 1))
    if (std::fabs(denom) <= 1e-6f * normal.Length()) return false;
    Vec3 start{screen.x, screen.y, 0};
    float t = Vec3::Dot(normal, origin - start) / denom;
    world = {screen.x, screen.y, t};
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, Vec2& local)
{
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, world)) return false;
    local = WorldToLocal(rect, world);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen)
{
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
    return rect->GetLocalRect().Contains(local);
}

Vec2 WorldToLocal(const RectTransform* rect, Vec3 world)
{
    if (!rect || !rect->IsAlive() || !rect->GetNode()) return world.xy();
    return rect->GetNode()->InverseTransformPoint(world).xy();
}

Vec3 LocalToWorld(const RectTransform* rect, Vec2 local)
{
    if (!rect || !rect->IsAlive() || !rect->GetNode()) return {local, 0};
    return rect->GetNode()->TransformPoint({local, 0});
}

Vec2 WorldToScreenPoint(Vec3 world)
{
    return world.xy();
}
} // namespace KidGameTavlo::Engine::RectUtility
