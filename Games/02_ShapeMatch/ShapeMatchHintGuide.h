// The hint overlay: a pointing hand travels along an upward arc from a piece in the tray to
// its slot, once every 1.45 s, over nine golden dots that light up as the hand passes; the
// piece's halo pulses and the slot glows yellow meanwhile. One hint at a time; it ends when
// its time runs out, when the piece is placed or the slot filled, or on HideHint.
//
//   cycle phase u = (elapsed mod 1.45) / 1.45
//   travel  a = clamp(u / 0.78, 0, 1), e = smoothstep(a)  (rests on the slot for the last 22 %)
//   arc     B(t): p0 = piece, p2 = slot, p1 = their midpoint raised by 110 (guide-local units)
//   dot i   at B((i + 1) / 10), brightness o = clamp(1 - 2.5 |f - e|, 0, 1)
//   hand    at B(e); fades in over u < 0.1, out over u > 0.85; pressed (0.92) at both ends
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"

#include <array>

namespace KidGameTavlo::Engine
{
class Image;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ShapeMatch
{
class ShapeMatchPieceView;
class ShapeMatchSlotView;

class ShapeMatchHintGuide final : public Engine::Behaviour
{
public:
    static constexpr int DotCount = 9;
    static constexpr float CycleSeconds = 1.45f;

    void Setup(ShapeMatchSprite circleSprite, ShapeMatchSprite handSprite);
    void ShowHint(ShapeMatchPieceView* piece, ShapeMatchSlotView* slot, float durationSeconds);
    void HideHint();
    bool IsShowing() const { return static_cast<bool>(_hintRoutine); }

    static Engine::Vec3 EvalQuadBezier(Engine::Vec3 p0, Engine::Vec3 p1, Engine::Vec3 p2, float t);
    // One frame of the loop at cycle phase u, for the guide-local end points p0 and p2.
    void ApplyPhase(float u, Engine::Vec3 p0, Engine::Vec3 p2);

    Engine::Image* Dot(int i) const { return _dots[static_cast<size_t>(i)].Get(); }
    Engine::Image* Hand() const { return _handImg.Get(); }
    ShapeMatchPieceView* HintedPiece() const { return _hintedPiece.Get(); }
    ShapeMatchSlotView* HintedSlot() const { return _hintedSlot.Get(); }

private:
    Engine::Routine Loop(float durationSeconds);

    Engine::Ref<Engine::RectTransform> _rootRt;
    std::array<Engine::Ref<Engine::Image>, DotCount> _dots;
    Engine::Ref<Engine::RectTransform> _handRt;
    Engine::Ref<Engine::Image> _handImg;
    Engine::RoutineHandle _hintRoutine;
    Engine::Ref<ShapeMatchPieceView> _hintedPiece;
    Engine::Ref<ShapeMatchSlotView> _hintedSlot;
};
} // namespace KidGameTavlo::Games::ShapeMatch
