/*
 * Measures drops in a layer's own units and walks lists of piece references, skipping those that
 * have gone null.
 */
#include "Core/KidDropTargets.h"

#include "Core/KidDraggableItem.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/RectUtility.h"

#include <cmath>

namespace KidGameTavlo::Core
{
float KidDropDistance(const Engine::RectTransform* layer, Engine::Vec3 worldA, Engine::Vec3 worldB)
{
    if (!layer)
    {
        const float dx = worldA.x - worldB.x, dy = worldA.y - worldB.y, dz = worldA.z - worldB.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Both points go through the same layer, so its offset cancels out; depth is dropped, unlike
    // in the branch above.
    const Engine::Vec2 a = Engine::RectUtility::WorldToLocal(layer, worldA);
    const Engine::Vec2 b = Engine::RectUtility::WorldToLocal(layer, worldB);
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool KidWithinDropRadius(float distance, float radius)
{
    // With radius 195, a distance of 195.0005 still counts and 195.01 does not.
    return distance <= radius + 1e-3f;
}

void KidDestroyPieces(std::vector<Engine::Ref<KidDraggableItem>>& pieces)
{
    for (const Engine::Ref<KidDraggableItem>& piece : pieces)
        if (KidDraggableItem* item = piece.Get()) Engine::World::Destroy(item->GetNode());
    pieces.clear();
}

void KidPlaceUnlockedPieces(std::vector<Engine::Ref<KidDraggableItem>> pieces,
                            const std::function<void(KidDraggableItem*)>& place)
{
    // Locked is read just before each call, so a piece that an earlier place locked or destroyed
    // is skipped.
    for (const Engine::Ref<KidDraggableItem>& piece : pieces)
        if (KidDraggableItem* item = piece.Get(); item && !item->Locked) place(item);
}
} // namespace KidGameTavlo::Core
