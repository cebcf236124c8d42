/*
 * Makes a game's rectangle an invisible touch surface over the 3D world and does the ray and
 * projection arithmetic for picking. It keeps no state, so the caller must hold the answer of
 * WorldHasCamera from before any camera is made and hand it to RemoveCameraMadeForGame.
 */
#include "Core/Kid3DTouchStage.h"

#include "Core/KidGameChrome.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

Image* Kid3DTouchStage::CoverPlayStage(KidGameChrome* chrome, RectTransform* gameRect)
{
    if (chrome) chrome->SetBackdropVisible(false);
    if (!gameRect) return nullptr;
    Image* touch = gameRect->GetNode()->GetOrAddComponent<Image>();
    touch->SetSprite(nullptr);
    touch->SetColor({1, 1, 1, 0});
    touch->SetRaycastTarget(true);
    return touch;
}

void Kid3DTouchStage::UncoverPlayStage(KidGameChrome* chrome)
{
    if (chrome) chrome->SetBackdropVisible(true);
}

float Kid3DTouchStage::DistanceRayToPoint(const Ray& ray, Vec3 point)
{
    // The cross product's length is a distance only while direction has length 1.
    return Vec3::Cross(ray.direction, point - ray.origin).Length();
}

bool Kid3DTouchStage::TryRaycastPlane(const Camera* camera, Vec2 screen, float planeY, Vec3& hit)
{
    hit = Vec3::Zero();
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(screen);
    if (std::abs(ray.direction.y) < 1e-6f) return false;
    // An origin at y = 10, direction.y = -0.5 and planeY = 2 give (2 - 10) / -0.5 = 16.
    const float distance = (planeY - ray.origin.y) / ray.direction.y;
    // The negated comparison refuses NaN too.
    if (!(distance > 0)) return false;
    hit = ray.GetPoint(distance);
    return true;
}

Vec3 Kid3DTouchStage::OverlayPointOf(const Camera* camera, Vec3 world)
{
    if (!camera) return Vec3::Zero();
    const Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y, 0};
}

bool Kid3DTouchStage::WorldHasCamera()
{
    return Camera::Main() || !Camera::AllCameras(World::Current()).empty();
}

void Kid3DTouchStage::RemoveCameraMadeForGame(bool hadCameraAtMount, Camera* camera)
{
    if (!hadCameraAtMount && camera) World::Destroy(camera->GetNode());
}
} // namespace KidGameTavlo::Core
