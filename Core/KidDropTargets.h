// What the drag-and-drop picture games share about dropping a piece on a target: the distance
// between two world points measured where the child sees it (in the chrome's drag layer), the
// radius test on it, and clearing a level's pieces wherever they are (a level's rows are
// cleared with KidDestroyChildren, Core/KidChildNodes.h).
//
//   const float d = KidDropDistance(chrome->DragLayer(), item->GetNode()->Position(), slotWorld);
//   if (KidWithinDropRadius(d, 195)) Place(item); else item->ReturnHome();
//   KidPlaceUnlockedPieces(_items, [this](KidDraggableItem* item) { Place(item); });
//
// A piece that was dragged sits on the drag layer, outside the game's own node, also after
// it was placed and hidden; KidDestroyPieces destroys such pieces by reference so that a
// reload or an unmount leaves nothing behind on the chrome.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"

#include <functional>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidDraggableItem;

// The distance between worldA and worldB, both converted into layer's local space. Without a
// layer (a game mounted on its own), the distance in world space.
float KidDropDistance(const Engine::RectTransform* layer, Engine::Vec3 worldA, Engine::Vec3 worldB);

// distance <= radius, with a hair of slack so that a drop at exactly the radius survives the
// round trip through the transforms.
bool KidWithinDropRadius(float distance, float radius);

// Destroys the node of every piece still alive, wherever it is now, and empties the list.
void KidDestroyPieces(std::vector<Engine::Ref<KidDraggableItem>>& pieces);

// Calls place on every piece still alive and not locked, in list order: how a game completes
// its level for a test. pieces is a copy, because the last placement reports the level won,
// which may reach back into the game and rebuild its own list.
void KidPlaceUnlockedPieces(std::vector<Engine::Ref<KidDraggableItem>> pieces,
                            const std::function<void(KidDraggableItem*)>& place);
} // namespace KidGameTavlo::Core
