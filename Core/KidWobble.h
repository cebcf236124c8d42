// The gentle answer to a wrong move that a child can see: the item (or the target) rocks
// about its centre a few times, less each time, and comes back to rest, in 0.36 s. Small and
// never scolding, like Odd One Out's card shake, but by rotation so that it works on any node
// whatever moves it (a piece flying home keeps its position).
//
//   Core::KidWobble::Play(piece->GetRect());   // after the "wrong" sound
//
// A new wobble on a node that still wobbles starts over from its rest angle. The wobble is a
// component on the node itself: it ends with the node.
#pragma once

#include "Engine/Scene/Behaviour.h"

namespace KidGameTavlo::Engine
{
class Node;
}

namespace KidGameTavlo::Core
{
class KidWobble final : public Engine::Behaviour
{
public:
    static constexpr float Seconds = 0.36f;
    static constexpr float AmplitudeDegrees = 7;
    static constexpr float Swings = 3; // full rocks over the wobble

    // Starts (or restarts) the wobble of node; nothing for a null node or an inactive one.
    static void Play(Engine::Node* node);
    // The angle (degrees about z) at time t of the wobble; 0 from Seconds on.
    static float AngleAt(float t);

    bool IsWobbling() const { return IsRoutineRunning(_routine); }

private:
    Engine::Routine WobbleRoutine();
    Engine::RoutineHandle _routine;
    float _restZ = 0;
};
} // namespace KidGameTavlo::Core
