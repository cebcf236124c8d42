/*
 * Builds a slot as four stacked children (halo, silhouette, finished piece, star container) and
 * animates them. Setup has to run first, since it fills the refs the other methods look up. The
 * highlight setters just record flags and Update turns those flags into colour and scale. Filling
 * clears both flags and sets _isFilled, which silences Update and hands the node's scale to the
 * Bounce routine. Timing uses unscaled delta time, so a changed time scale does not slow the
 * effects.
 */
#include "Games/02_ShapeMatch/ShapeMatchSlotView.h"

#include "Engine/Base/Random.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/02_ShapeMatch/ShapeMatchUi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace KidGameTavlo::Games::ShapeMatch
{
using namespace Engine;
using namespace Engine::Mathf;

namespace
{
// Alpha 0 hides the halo without deactivating its node.
constexpr Color kGlowOff{1, 0.88f, 0.3f, 0};
constexpr Color kSilhouetteShade{0.15f, 0.22f, 0.32f, 0.55f};
constexpr Color kStarColors[4] = {
    {1, 0.84f, 0.22f, 1}, {1, 0.54f, 0.64f, 1}, {0.45f, 0.85f, 1, 1}, {0.54f, 0.92f, 0.48f, 1}};

void SetScale(Node* node, float s)
{
    if (node) node->SetLocalScale({s, s, 1});
}
} // namespace

void ShapeMatchSlotView::Setup(const ShapeMatchPieceData& data, ShapeMatchSprite circleSprite,
                               ShapeMatchSprite starSprite)
{
    _data = data;
    _pieceId = data.pieceId;
    _isFilled = false;
    _circleSprite = std::move(circleSprite);
    _starSprite = std::move(starSprite);
    Node* node = GetNode();

    // The halo reaches 26 units past the slot on every side, so it shows around the silhouette.
    Image* glow = Ui::MakeImage("GlowHalo", node, _circleSprite, kGlowOff, false);
    Ui::Stretch(glow->GetRect(), {-26, -26}, {26, 26});
    _glowImage = glow;

    // Without a silhouette sprite, the piece's own art is tinted dark and half transparent to
    // stand in for it; a real silhouette is drawn untinted.
    const bool hasSilhouette = data.silhouetteSprite != nullptr;
    Image* silhouette =
        Ui::MakeImage("Silhouette", node, hasSilhouette ? data.silhouetteSprite : data.pieceSprite,
                      hasSilhouette ? Color::White() : kSilhouetteShade, false, false, true);
    Ui::Stretch(silhouette->GetRect());
    _silhouetteImage = silhouette;

    Image* placed = Ui::MakeImage("PlacedPiece", node, data.pieceSprite, Color::White(), false, false, true);
    Ui::Stretch(placed->GetRect());
    placed->GetNode()->SetActive(false);
    _placedPieceImage = placed;

    RectTransform* burst = Ui::MakeRect("Burst", node);
    Ui::Place(burst, {0.5f, 0.5f}, {0, 0}, {0, 0});
    _burstContainer = burst;
}

// With multiplier 1.45, a 200 x 160 slot gives 100 x 1.45 = 145, while a 150 x 150 slot gives
// 108.75 and is raised to 125. A slot without a rectangle counts as size zero and also gets 125.
float ShapeMatchSlotView::GetSnapRadiusInParentSpace() const
{
    const float m = _data ? _data->EffectiveSnapMultiplier() : 1.45f;
    const RectTransform* rt = GetRect();
    const Vec2 size = rt ? rt->Size() : Vec2{};
    return std::max(MinSnapRadius, std::max(size.x, size.y) / 2 * m);
}

void ShapeMatchSlotView::SetProximityHighlight(bool active)
{
    _proximityActive = active && !_isFilled;
    // The glow is reset only when both highlights are off, so a piece that leaves reach does not
    // wipe out a running hint.
    if (!_proximityActive && !_hintActive) ResetGlow();
}

void ShapeMatchSlotView::SetHintHighlight(bool active)
{
    _hintActive = active && !_isFilled;
    if (!_hintActive && !_proximityActive) ResetGlow();
}

void ShapeMatchSlotView::ResetGlow()
{
    if (Image* glow = _glowImage.Get()) glow->SetColor(kGlowOff);
    // A filled slot keeps its scale, because Bounce may be driving it when a late highlight-off
    // request arrives.
    if (!_isFilled) SetScale(GetNode(), 1);
}

void ShapeMatchSlotView::Update()
{
    if (_isFilled || (!_proximityActive && !_hintActive)) return;
    // The phase is accumulated rather than computed from a clock, so a switch between the two
    // speeds changes the pace without a jump. A full pulse takes about 0.84 s at 7.5 and 1.26 s at
    // 5.
    _pulsePhase += Time::UnscaledDeltaTime() * (_proximityActive ? 7.5f : 5.0f);
    const float s = Clamp01(0.5f + 0.5f * std::sin(_pulsePhase));
    Image* glow = _glowImage.Get();
    if (_proximityActive)
    {
        if (glow) glow->SetColor({0.45f, 0.96f, 0.55f, 0.32f + 0.40f * s});
        SetScale(GetNode(), 1.04f + 0.07f * s);
    }
    else
    {
        if (glow) glow->SetColor({1, 0.86f, 0.28f, 0.28f + 0.47f * s});
        SetScale(GetNode(), 1 + 0.08f * s);
    }
}

void ShapeMatchSlotView::MarkFilledWithCelebration()
{
    _proximityActive = false;
    _hintActive = false;
    // Must be set before the next Update, which would otherwise overwrite the bounce's scale.
    _isFilled = true;
    if (Image* glow = _glowImage.Get()) glow->SetColor({1, 0.9f, 0.35f, 0});
    if (Image* silhouette = _silhouetteImage.Get()) silhouette->GetNode()->SetActive(false);
    if (Image* placed = _placedPieceImage.Get()) placed->GetNode()->SetActive(true);
    StartRoutine(Bounce());
    if (_burstContainer) StartRoutine(StarBurst());
}

Routine ShapeMatchSlotView::Bounce()
{
    float elapsed = 0;
    while (elapsed < 0.36f)
    {
        elapsed += Time::UnscaledDeltaTime();
        const float t = Clamp01(elapsed / 0.36f);
        // Rises from 0.86 to 1.18 over the first 45% and settles to 1 over the rest. Both branches
        // give 1.18 at t = 0.45, so the scale does not jump there.
        SetScale(GetNode(), t < 0.45f ? 0.86f + 0.32f * (t / 0.45f) : 1.18f - 0.18f * ((t - 0.45f) / 0.55f));
        co_await NextFrame{};
    }
    SetScale(GetNode(), 1);
}

Routine ShapeMatchSlotView::StarBurst()
{
    struct Star
    {
        // Held by Ref because the image can be destroyed between frames while the routine is
        // suspended.
        Ref<Image> image;
        Vec2 direction;
        float distance;
        Color color;
    };
    std::vector<Star> stars;
    RectTransform* container = _burstContainer.Get();
    if (!container) co_return;
    for (int i = 0; i < BurstStarCount; ++i)
    {
        const Color color = kStarColors[i % 4];
        Image* star = Ui::MakeImage("Star_" + std::to_string(i), container->GetNode(),
                                    _starSprite ? _starSprite : _circleSprite, color, false, false, true);
        Ui::Place(star->GetRect(), {0.5f, 0.5f}, {0, 0}, {44, 44});
        // Eight stars stand 45 degrees apart, and the 0.25 rad offset turns the ring by about 14
        // degrees, so star 0 points to 14 and star 1 to 59.
        const float angle = static_cast<float>(i) * 2 * kPi / BurstStarCount + 0.25f;
        stars.push_back({star, {std::cos(angle), std::sin(angle)}, Random::Range(95.0f, 155.0f), color});
    }
    float elapsed = 0;
    while (elapsed < 0.55f)
    {
        elapsed += Time::UnscaledDeltaTime();
        const float t = Clamp01(elapsed / 0.55f);
        for (Star& s : stars)
            if (Image* image = s.image.Get())
            {
                image->GetRect()->SetAnchoredPosition(s.direction * (s.distance * EaseOutCubic(t)));
                // Grows from 0.4 to 1.1 at half time and shrinks back to 0.4, while the alpha
                // falls evenly to 0.
                const float scale = 0.4f + 0.7f * Clamp01(std::sin(kPi * t));
                image->GetNode()->SetLocalScale({scale, scale, 1});
                image->GetNode()->SetLocalEulerAngles({0, 0, 180 * t});
                image->SetColor(s.color.WithAlpha(1 - t));
            }
        co_await NextFrame{};
    }
    for (Star& s : stars)
        if (Image* image = s.image.Get()) World::Destroy(image->GetNode());
}
} // namespace KidGameTavlo::Games::ShapeMatch
