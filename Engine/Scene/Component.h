// Components live on nodes and are owned by them. Every component gets the lifecycle calls
// below; Behaviour adds frame routines. Call order for a component added to an active node:
//   Awake (at once) -> OnEnable (at once) -> Start (before its first Update) -> Update /
//   LateUpdate every frame while enabled and active in hierarchy -> OnDisable -> OnDestroy.
// Deactivating the node (or disabling the component) calls OnDisable; reactivating calls
// OnEnable. Awake runs once, when the component first becomes active in hierarchy.
#pragma once

#include "Engine/Scene/Ref.h"

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;

class Component : public Object
{
public:
    ~Component() override = default;

    Node* GetNode() const { return _node; }
    // The node's rectangle, or nullptr when the node has none.
    RectTransform* GetRect() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and the node active in hierarchy.
    bool IsActiveAndEnabled() const;

    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Whether the engine calls Update/LateUpdate at all (skip for pure data components).
    virtual bool WantsUpdate() const { return false; }
    // UI components (graphics, canvases, masks, fitters) need a RectTransform on their node:
    // AddComponent adds one first when this is true.
    virtual bool RequiresRect() const { return false; }

private:
    friend class Node;
    friend class World;
    Node* _node = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false; // OnEnable delivered and OnDisable not yet
    bool _destroyed = false;     // World::Destroy ran for it (or for its node)
};
} // namespace KidGameTavlo::Engine
