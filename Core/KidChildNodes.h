// Clearing a container node that a game rebuilds each level or round: every child destroyed,
// last first (World::Destroy detaches each at once, so the container is empty on return).
#pragma once

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

namespace KidGameTavlo::Core
{
// Destroys every child of parent; a null parent is skipped.
inline void DestroyAllChildren(Engine::Node* parent)
{
    if (!parent) return;
    for (int i = parent->ChildCount() - 1; i >= 0; --i)
        Engine::World::Destroy(parent->Child(i));
}
} // namespace KidGameTavlo::Core
