// Clearing a container node that a game rebuilds each level or round: every child destroyed,
// last first (World::Destroy detaches each at once, so the container is empty on return).
//
//   Core::KidDestroyChildren(_trayRow ? _trayRow->GetNode() : nullptr);
//
// Pieces that were dragged onto the chrome's drag layer are no longer children of their
// row: KidDestroyPieces (Core/KidDropTargets.h) destroys those by reference.
#pragma once

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

namespace KidGameTavlo::Core
{
// Destroys every child of parent, last child first. No parent: nothing.
inline void KidDestroyChildren(Engine::Node* parent)
{
    if (!parent) return;
    for (int i = parent->ChildCount() - 1; i >= 0; --i)
        Engine::World::Destroy(parent->Child(i));
}
} // namespace KidGameTavlo::Core
