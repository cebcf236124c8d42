/*
 * Registers the builder of the start-up scene, which creates one root node carrying the shell; the
 * settings are captured by value, so the builder can run after the caller's copy is gone.
 */
#include "Core/KidScenes.h"

#include "Core/KidGameApp.h"
#include "Engine/Scene/World.h"

namespace KidGameTavlo::Core
{
void RegisterScenes(KidLaunchSettings settings)
{
    Engine::SceneRegistry::Shared().Register(MainSceneName,
                                             [settings](Engine::World& world)
                                             {
                                                 Engine::Node* root = world.CreateNode(ShellNodeName);
                                                 root->AddComponent<KidGameApp>(settings);
                                             });
}
} // namespace KidGameTavlo::Core
