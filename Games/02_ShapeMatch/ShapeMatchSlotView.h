// One target on the picture board: the piece's silhouette, a glow that pulses green while the
// matching piece hovers within reach (faster, and it wins) or yellow while hinted, and, once
// filled, the piece itself with a bounce and a ring of eight stars.
//
//   empty ──MarkFilledWithCelebration──▶ filled (highlight requests ignored)
//
//   proximity  hint   glow each frame
//   on         any    green  (0.45, 0.96, 0.55, 0.32 + 0.40 s), scale 1.04 + 0.07 s, phase += 7.5 dt
//   off        on     yellow (1, 0.86, 0.28, 0.28 + 0.47 s),    scale 1 + 0.08 s,    phase += 5 dt
//   off        off    transparent, scale 1                       (s = 0.5 + 0.5 sin phase)
#pragma once

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"

#include <optional>
#include <string>

namespace KidGameTavlo::Engine
{
class Image;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ShapeMatch
{
class ShapeMatchSlotView final : public Engine::Behaviour
{
public:
    static constexpr int BurstStarCount = 8;
    static constexpr float MinSnapRadius = 125;

    void Setup(const ShapeMatchPieceData& data, ShapeMatchSprite circleSprite, ShapeMatchSprite starSprite);
    void Update() override;

    // max(125, max(width, height) / 2 x max(1.05, multiplier)) in the slots layer's units.
    float GetSnapRadiusInParentSpace() const;
    void SetProximityHighlight(bool active);
    void SetHintHighlight(bool active);
    void ResetGlow();
    void MarkFilledWithCelebration();

    const std::string& PieceId() const { return _pieceId; }
    bool IsFilled() const { return _isFilled; }
    bool IsProximityActive() const { return _proximityActive; }
    bool IsHintActive() const { return _hintActive; }
    float PulsePhase() const { return _pulsePhase; }
    Engine::Image* Glow() const { return _glowImage.Get(); }
    Engine::Image* Silhouette() const { return _silhouetteImage.Get(); }
    Engine::Image* PlacedPiece() const { return _placedPieceImage.Get(); }
    Engine::RectTransform* BurstContainer() const { return _burstContainer.Get(); }
    const std::optional<ShapeMatchPieceData>& Data() const { return _data; }

private:
    Engine::Routine Bounce();
    Engine::Routine StarBurst();

    std::string _pieceId;
    bool _isFilled = false;
    std::optional<ShapeMatchPieceData> _data;
    Engine::Ref<Engine::Image> _glowImage, _silhouetteImage, _placedPieceImage;
    Engine::Ref<Engine::RectTransform> _burstContainer;
    ShapeMatchSprite _starSprite, _circleSprite;
    bool _proximityActive = false;
    bool _hintActive = false;
    float _pulsePhase = 0;
};
} // namespace KidGameTavlo::Games::ShapeMatch
