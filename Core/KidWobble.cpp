/*
 * Rocks a node about z with a sine that fades out. Play finds or adds the node's own component,
 * notes the rest angle and starts a routine that writes rest angle plus AngleAt once a frame.
 */
#include "Core/KidWobble.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

float KidWobble::AngleAt(float t)
{
    if (t <= 0 || t >= Seconds) return 0;
    const float x = t / Seconds;
    // At t = 0.03 x is 1/12, the sine is at its peak and the angle is 7 * 11/12, about 6.4
    // degrees.
    return AmplitudeDegrees * (1 - x) * std::sin(2 * 3.1415927f * Swings * x);
}

void KidWobble::Play(Node* node)
{
    if (!node || !node->ActiveInHierarchy()) return;
    KidWobble* wobble = node->GetComponent<KidWobble>();
    if (!wobble) wobble = node->AddComponent<KidWobble>();
    // Mid-wobble the node's z is a rocked angle, so the stored rest angle is kept; reading it
    // again would leave the node tilted.
    if (wobble->IsWobbling())
        wobble->StopRoutine(wobble->_routine);
    else
        wobble->_restZ = node->LocalEulerAngles().z;
    wobble->_routine = wobble->StartRoutine(wobble->WobbleRoutine());
}

Routine KidWobble::WobbleRoutine()
{
    Node* node = GetNode();
    Vec3 euler = node->LocalEulerAngles();
    float elapsed = 0;
    while (elapsed < Seconds)
    {
        euler.z = _restZ + AngleAt(elapsed);
        node->SetLocalEulerAngles(euler);
        co_await NextFrame{};
        elapsed += Time::UnscaledDeltaTime();
    }
    // The loop ends without drawing the final moment, so the exact rest angle is written here.
    euler.z = _restZ;
    node->SetLocalEulerAngles(euler);
}
} // namespace KidGameTavlo::Core
