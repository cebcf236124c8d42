// A camera component: it looks along its node's +z with +y up (left-handed) and draws the
// 3D world before the screen-overlay canvases. Screen points are pixels of the world's
// screen, origin bottom-left, y up (the overlay canvases' space).
//
//   Node* n = Node::Create("Main Camera");
//   Camera* cam = n->AddComponent<Camera>();
//   cam->SetMainTag(true);
//   n->SetPosition({0, 6, -15});
//   n->LookAt({0, 2, 0});
//   Ray r = cam->ScreenPointToRay({960, 540});
//
// The renderer draws with Camera::Main() (the first enabled camera tagged main), else with
// the first enabled camera of the world.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace KidGameTavlo::Engine
{
class World;

struct Ray
{
    Vec3 origin{};
    Vec3 direction{0, 0, 1}; // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags
{
    SolidColor, // clear to the background colour
    Depth,      // clear only depth (the 3D pass then starts from black: it has no earlier picture)
    Nothing
};

class Camera final : public Component
{
public:
    ~Camera() override;

    bool orthographic = false;
    float orthographicSize = 5; // half of the view's height, world units
    float fieldOfView = 60;     // vertical, degrees; kept in [1, 179] when used
    // When set (> 0), a screen narrower than this aspect widens the vertical field of view so
    // the view keeps the width it has at this aspect (a scene framed for 16:9 stays whole on a
    // 4:3 tablet); wider screens use fieldOfView as it is.
    float keepWidthOfAspect = 0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    bool IsMainTag() const { return _mainTag; }
    void SetMainTag(bool main) { _mainTag = main; }

    // The world's screen size in pixels (at least 1 x 1) and its aspect.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }
    // The vertical field of view used for this screen: fieldOfView made safe, widened for a
    // screen narrower than keepWidthOfAspect.
    float EffectiveFieldOfView() const;

    // World to view (view: +x right, +y up, +z forward), view to clip, and both.
    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    // The ray from the near plane through the screen point (pixels, origin bottom-left).
    Ray ScreenPointToRay(Vec2 screen) const;
    // x, y: the point's screen pixel; z: its distance in front of the camera along the view
    // axis (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The inverse: the world point at screen (x, y) and view depth z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    // The first enabled main-tagged camera of the current world, else null.
    static Camera* Main();
    // Every enabled camera of the world, in the order they were enabled.
    static std::vector<Camera*> AllCameras(const World* world);
    // Main() of that world, else its first enabled camera, else null.
    static Camera* ForRendering(const World* world);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Near, far and field of view made safe (positive, ordered, finite).
    void SafePlanes(float& nearZ, float& farZ) const;
    bool _mainTag = false;
};
} // namespace KidGameTavlo::Engine
