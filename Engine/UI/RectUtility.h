// Conversions between screen points, world points and a rectangle's local space. Overlay
// canvases need no camera: world space is screen pixels.
#pragma once

#include "Engine/Math/Math.h"

namespace KidGameTavlo::Engine
{
class RectTransform;

namespace RectUtility
{
// The screen point in rect's local space (on its plane); false when the plane is edge-on.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, Vec2& local);
// The screen point on rect's plane in world space.
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screen, Vec3& world);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen);
// A world point in rect's local space, and back.
Vec2 WorldToLocal(const RectTransform* rect, Vec3 world);
Vec3 LocalToWorld(const RectTransform* rect, Vec2 local);
// A world point as a screen point (overlay canvases: x, y).
Vec2 WorldToScreenPoint(Vec3 world);
} // namespace RectUtility
} // namespace KidGameTavlo::Engine
