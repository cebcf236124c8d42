/*
 * Stores a builder under MainSceneName in the shared scene registry; the root node and its shell
 * component come into being only when that builder is called with a world.
 */
#include "Core/KidScenes.h"

#include "Core/KidGameApp.h"
#include "Engine/Scene/World.h"

namespace KidGameTavlo::Core
{
void RegisterScenes()
{
    Engine::SceneRegistry::Shared().Register(MainSceneName,
                                             [](Engine::World& world)
                                             {
                                                 Engine::Node* root = world.CreateNode(ShellNodeName);
                                                 root->AddComponent<KidGameApp>();
                                             });
}
} // namespace KidGameTavlo::Core
