/*
 * Turns enabled and active state into paired OnEnable and OnDisable calls.
 */
#include "Engine/Scene/Component.h"

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Node.h"

namespace KidGameTavlo::Engine
{
RectTransform* Component::GetRect() const
{
    return (_node && IsAlive()) ? _node->GetRect() : nullptr;
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled || !IsAlive() || _destroyed) return;
    _enabled = enabled;
    // On an inactive node just the flag changes; Node::ActivateComponent reads it and delivers
    // OnEnable when the node becomes active, after Awake if that is still due.
    if (!_node || !_node->ActiveInHierarchy()) return;
    if (enabled && !_enabledCalled)
    {
        _enabledCalled = true;
        OnEnable();
    }
    else if (!enabled && _enabledCalled)
    {
        _enabledCalled = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const
{
    return _enabled && !_destroyed && IsAlive() && _node && _node->ActiveInHierarchy();
}
} // namespace KidGameTavlo::Engine
