/*
 * Grows six discs to full size, runs a callback, then shrinks the discs again. Build creates them
 * at scale 0 and has to come before the first PlayWipe; PlayWipe starts the routine afresh, and
 * the routine turns the elapsed time of every frame into one scale per disc through GrowScale or
 * ShrinkScale.
 */
#include "Core/KidRainbowTransition.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

void KidRainbowTransition::Build(KidSprite circleSprite)
{
    KidUiFactory::Stretch(GetNode()->GetOrAddComponent<RectTransform>());
    for (int i = 0; i < RingCount; ++i)
    {
        RectTransform* rt = KidUiFactory::CreateRect("RainbowRing_" + std::to_string(i), GetNode());
        // Sides go from 2750 for ring 0 down to 1150 for ring 5, so a smaller disc leaves a band
        // of the larger one visible.
        const float side = 2750.0f - 320.0f * i;
        rt->SetSizeDelta({side, side});
        rt->GetNode()->SetLocalScale({0, 0, 1});
        Image* img = rt->GetNode()->AddComponent<Image>();
        img->SetSprite(circleSprite);
        img->SetColor(RingColors[i]);
        img->SetRaycastTarget(false);
        _rings[i] = rt;
    }
    GetNode()->SetActive(false);
}

float KidRainbowTransition::GrowScale(int ring, float a)
{
    // Disc i starts 0.045 * i later than the outermost and lands together with it.
    const float d = RingDelay * ring;
    // Ring 5 has d = 0.225: at a = 0.5, b = 0.275 / 0.775 = 0.355 and the scale is about 0.67.
    const float b = Mathf::Clamp01((a - d) / (1 - d));
    return 1 - std::pow(1 - b, 2.5f);
}

float KidRainbowTransition::ShrinkScale(int ring, float a)
{
    // The innermost disc leaves first, the outermost last.
    const float d = RingDelay * (RingCount - 1 - ring);
    const float b = Mathf::Clamp01((a - d) / (1 - d));
    return 1 - b * b;
}

void KidRainbowTransition::SetRingScales(bool growing, float a)
{
    for (int i = 0; i < RingCount; ++i)
        if (RectTransform* rt = _rings[i].Get())
        {
            const float s = growing ? GrowScale(i, a) : ShrinkScale(i, a);
            rt->GetNode()->SetLocalScale({s, s, 1});
        }
}

bool KidRainbowTransition::IsPlaying() const
{
    return _wipeRoutine && IsRoutineRunning(_wipeRoutine);
}

void KidRainbowTransition::PlayWipe(std::function<void()> onMidpoint)
{
    StopRoutine(_wipeRoutine);
    _wipeRoutine = {};
    _pastMidpoint = false;
    ++_wipeSerial;
    GetNode()->SetActive(true);
    GetNode()->SetAsLastSibling();
    _wipeRoutine = StartRoutine(WipeRoutine(std::move(onMidpoint)));
}

Routine KidRainbowTransition::WipeRoutine(std::function<void()> onMidpoint)
{
    for (float e = 0; e < PhaseSeconds;)
    {
        e += Time::UnscaledDeltaTime();
        SetRingScales(true, Mathf::Clamp01(e / PhaseSeconds));
        co_await NextFrame{};
    }
    SetRingScales(true, 1);
    // Set before the callback, so IsBeforeMidpoint is already false for code the callback runs.
    _pastMidpoint = true;
    if (onMidpoint) onMidpoint();
    for (float e = 0; e < PhaseSeconds;)
    {
        // Drawn before time is added, so the first shrink frame still shows full discs (a = 0
        // gives scale 1).
        SetRingScales(false, Mathf::Clamp01(e / PhaseSeconds));
        co_await NextFrame{};
        e += Time::UnscaledDeltaTime();
    }
    SetRingScales(false, 1);
    _wipeRoutine = {};
    GetNode()->SetActive(false);
}
} // namespace KidGameTavlo::Core
