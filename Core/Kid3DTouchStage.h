// The 2D side of a 3D game's screen and the little ray arithmetic its touches need. A 3D game
// shows its world through the chrome (the camera draws first, the canvases over it), so its
// own node, stretched over the play stage, switches the chrome's opaque backdrop off and
// carries a fully transparent image that still takes every touch of the stage; the game's
// pointer handlers then pick in 3D by rays from the camera:
//
//   Kid3DTouchStage::CoverPlayStage(chrome, gameRect);       // at mount
//   Ray ray = camera->ScreenPointToRay(e.position);
//   if (Kid3DTouchStage::DistanceRayToPoint(ray, toyPos) < 1.65f) ...
//   Vec3 hit;
//   if (Kid3DTouchStage::TryRaycastPlane(camera, e.position, 2.25f, hit)) ...
//   chrome->ShowDragHint(Kid3DTouchStage::OverlayPointOf(camera, from), ...);
//   Kid3DTouchStage::UncoverPlayStage(chrome);               // at unmount
//
// The shell makes no camera (its canvases need none), so the stage context creates one for
// the first 3D game; the game notes whether there was one at mount and afterwards removes
// the one made for it, leaving the world as it found it:
//
//   _hadCamera = Kid3DTouchStage::WorldHasCamera();          // at mount, before the stage
//   Engine::Camera* cam = _stage->Camera3D(); _stage->Dispose();
//   Kid3DTouchStage::RemoveCameraMadeForGame(_hadCamera, cam);
//
// Shared by the two 3D games (Toy Slide and Fishing Basket). Plain functions; main thread.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene3D/Camera.h"

namespace KidGameTavlo::Engine
{
class Image;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidGameChrome;

struct Kid3DTouchStage
{
    // Switches the chrome's backdrop off (without a chrome nothing happens) and gives
    // gameRect an image of colour (1, 1, 1, 0) that receives pointer events; returns it
    // (null without a rectangle).
    static Engine::Image* CoverPlayStage(KidGameChrome* chrome, Engine::RectTransform* gameRect);
    // The backdrop on again.
    static void UncoverPlayStage(KidGameChrome* chrome);

    // The distance from point to the ray's whole line, |direction x (point - origin)| for the
    // ray's unit direction (points behind the origin count too).
    static float DistanceRayToPoint(const Engine::Ray& ray, Engine::Vec3 point);
    // The camera's ray through the screen point (pixels, origin bottom-left) meets the plane
    // y = planeY in front of the camera: hit is that point. False (hit = 0) without a camera,
    // for a ray parallel to the plane or a plane behind the camera.
    static bool TryRaycastPlane(const Engine::Camera* camera, Engine::Vec2 screen, float planeY,
                                Engine::Vec3& hit);
    // The screen pixel of a world point as a point of the screen-overlay canvases (their world
    // space is the screen's pixels), z = 0; what the chrome's hints take. (0, 0, 0) without a
    // camera.
    static Engine::Vec3 OverlayPointOf(const Engine::Camera* camera, Engine::Vec3 world);

    // The current world has an enabled camera.
    static bool WorldHasCamera();
    // Destroys camera's node when the world had no camera at mount (the stage context made
    // it for the game); a camera that was there before stays.
    static void RemoveCameraMadeForGame(bool hadCameraAtMount, Engine::Camera* camera);
};
} // namespace KidGameTavlo::Core
