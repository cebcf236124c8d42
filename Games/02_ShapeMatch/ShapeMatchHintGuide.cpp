/*
 * Draws and times the hint that leads from a piece to its slot. Setup must come first: it creates
 * the dots and the hand and leaves the node inactive. ShowHint clears any earlier hint, marks the
 * new pair and starts Loop, which hands ApplyPhase a phase and two end points each frame. Both
 * ways of ending, the loop's own and an outside call, go through HideHint, which undoes the
 * highlights.
 */
#include "Games/02_ShapeMatch/ShapeMatchHintGuide.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"
#include "Games/02_ShapeMatch/ShapeMatchPieceView.h"
#include "Games/02_ShapeMatch/ShapeMatchSlotView.h"
#include "Games/02_ShapeMatch/ShapeMatchUi.h"

#include <cmath>

namespace KidGameTavlo::Games::ShapeMatch
{
using namespace Engine;
using namespace Engine::Mathf;

namespace
{
// Zero alpha is the hidden state of dots and hand; ApplyPhase raises it while a hint runs.
constexpr Color kDotOff{1, 0.92f, 0.35f, 0};
constexpr Color kHandOff{1, 1, 1, 0};
} // namespace

void ShapeMatchHintGuide::Setup(ShapeMatchSprite circleSprite, ShapeMatchSprite handSprite)
{
    Node* node = GetNode();
    _rootRt = node->GetOrAddComponent<RectTransform>();
    for (int i = 0; i < DotCount; ++i)
    {
        Image* dot = Ui::MakeImage("HintDot_" + std::to_string(i), node, circleSprite, kDotOff, false);
        Ui::Place(dot->GetRect(), {0.5f, 0.5f}, {0, 0}, {22, 22});
        _dots[static_cast<size_t>(i)] = dot;
    }
    // Without a hand sprite the circle stands in, so there is still a pointer to follow.
    Image* hand =
        Ui::MakeImage("HintHand", node, handSprite ? handSprite : circleSprite, kHandOff, false, false, true);
    Ui::Place(hand->GetRect(), {0.5f, 0.5f}, {0, 0}, {118, 118}, {0.38f, 0.85f});
    _handRt = hand->GetRect();
    _handImg = hand;
    node->SetActive(false);
}

Vec3 ShapeMatchHintGuide::EvalQuadBezier(Vec3 p0, Vec3 p1, Vec3 p2, float t)
{
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

void ShapeMatchHintGuide::ShowHint(ShapeMatchPieceView* piece, ShapeMatchSlotView* slot,
                                   float durationSeconds)
{
    // Runs before the checks, so even a refused request ends the hint that was showing.
    HideHint();
    if (!piece || !slot || piece->IsPlaced() || slot->IsFilled()) return;
    _hintedPiece = piece;
    _hintedSlot = slot;
    piece->SetHintHighlight(true);
    slot->SetHintHighlight(true);
    GetNode()->SetActive(true);
    GetNode()->SetAsLastSibling();
    _hintRoutine = StartRoutine(Loop(durationSeconds));
}

void ShapeMatchHintGuide::HideHint()
{
    if (_hintRoutine) StopRoutine(_hintRoutine);
    _hintRoutine = {};
    if (ShapeMatchPieceView* piece = _hintedPiece.Get()) piece->SetHintHighlight(false);
    _hintedPiece.Reset();
    if (ShapeMatchSlotView* slot = _hintedSlot.Get()) slot->SetHintHighlight(false);
    _hintedSlot.Reset();
    for (auto& dot : _dots)
        if (Image* d = dot.Get()) d->SetColor(kDotOff);
    if (Image* hand = _handImg.Get()) hand->SetColor(kHandOff);
    GetNode()->SetActive(false);
}

void ShapeMatchHintGuide::ApplyPhase(float u, Vec3 p0, Vec3 p2)
{
    // At u = 0.39, a is 0.5 and e is 0.5; from u = 0.78 on, e stays 1.
    const float a = Clamp01(u / 0.78f);
    const float e = a * a * (3 - 2 * a);
    // The middle point has weight 0.5 at t = 0.5, so the curve itself peaks 55 above the midpoint
    // for ends of equal height, not 110.
    const Vec3 p1 = (p0 + p2) * 0.5f + Vec3{0, 110, 0};
    for (int i = 0; i < DotCount; ++i)
        if (Image* dot = _dots[static_cast<size_t>(i)].Get())
        {
            // f runs from 0.1 to 0.9, which keeps dots off both end points. With e = 0.5, dot 4
            // has o = 1, alpha 0.95 and scale 1.35; dot 0 is 0.4 away, so o = 0, alpha 0.35 and
            // scale 0.8.
            const float f = static_cast<float>(i + 1) / 10;
            const float o = Clamp01(1 - 2.5f * std::fabs(f - e));
            dot->GetRect()->SetAnchoredPosition(EvalQuadBezier(p0, p1, p2, f).xy());
            dot->SetColor({1, 0.92f, 0.32f, 0.35f + 0.6f * o});
            const float s = 0.8f + 0.55f * o;
            dot->GetNode()->SetLocalScale({s, s, 1});
        }
    if (Image* hand = _handImg.Get())
    {
        _handRt->SetAnchoredPosition(EvalQuadBezier(p0, p1, p2, e).xy());
        float alpha = 1;
        if (u < 0.1f)
            alpha = u / 0.1f;
        else if (u > 0.85f)
            alpha = 1 - (u - 0.85f) / 0.15f;
        hand->SetColor({1, 1, 1, Clamp01(alpha)});
        const float s = (u < 0.14f || u > 0.76f) ? 0.92f : 1.06f;
        hand->GetNode()->SetLocalScale({s, s, 1});
    }
}

Routine ShapeMatchHintGuide::Loop(float durationSeconds)
{
    float elapsed = 0;
    for (;;)
    {
        // Fetched again each frame, since either object may be gone after the wait below.
        ShapeMatchPieceView* piece = _hintedPiece.Get();
        ShapeMatchSlotView* slot = _hintedSlot.Get();
        if (elapsed >= durationSeconds || !piece || !slot || piece->IsPlaced() || slot->IsFilled()) break;
        elapsed += Time::UnscaledDeltaTime();
        // For example, elapsed 2.175 leaves 0.725 of the second cycle, so u = 0.5.
        const float u = std::fmod(elapsed, CycleSeconds) / CycleSeconds;
        const RectTransform* root = _rootRt.Get();
        // Read each frame, so the arc follows a piece that bobs in its cell.
        const Vec2 p0 = RectUtility::WorldToLocal(root, piece->GetNode()->Position());
        const Vec2 p2 = RectUtility::WorldToLocal(root, slot->GetNode()->Position());
        ApplyPhase(u, {p0.x, p0.y, 0}, {p2.x, p2.y, 0});
        co_await NextFrame{};
    }
    // Cleared first, so HideHint does not try to stop the routine that is calling it.
    _hintRoutine = {};
    HideHint();
}
} // namespace KidGameTavlo::Games::ShapeMatch
