// Connect the Dots (game 01): a square drawing area shows a faint outline picture and numbered
// glossy dots. From dot 1 the child drags a finger along the path to dot 2, 3, ... and back
// to dot 1 (the path is always closed); some segments are straight, others gentle curves. A
// candy ribbon (GlossyPathRibbon) grows behind the finger, a spinning star marks the tip,
// pearls show the way ahead and sparkles fly off. When the last segment is done the outline
// and the dots vanish and the finished colour picture pops in; the hub's celebration follows.
//
// The shell creates the game on the node "Game_01_ConnectDots" and mounts it into the
// chrome's play stage (Core/KidMiniGame.h does mounting, replay, language and unmount). The
// game's own node is a transparent pointer target over the whole stage: it takes pointer
// down, drag and up itself.
//
// Node tree under the game's node:
//   DotBoard                 rounded panel, 1280 x 780
//     ArtSquareFrame         736 x 736, local origin at its centre (= drawing coordinates)
//       GhostArt             the outline picture (while drawing)
//       RevealArt            the finished picture (once complete)
//       GuideBreadcrumbs     Guide_0 ... pearls along the active segment
//       Lines                Seg_0 ... finished segments (ribbons)
//       LiveStrokeLayer      LiveRibbon, the part of the active segment drawn so far
//       Dots                 Dot_1 ... Dot_n (children Gloss, Num)
//       Sparkles             DrawHead (tip star), TrailSpk and DotSpk effects
//
// A finger on a segment:
//   pointer down within 135 of the tip          draw (pick-up sound)
//   drag while not drawing, within 135 of tip   draw (silently)
//   drag while drawing                          follow: nearest point of the segment in
//                                               [progress - 0.04, progress + 0.22]; farther
//                                               than 155 from it: wait; at most +0.1 a move;
//                                               never back
//   progress >= 0.78 and finger within 38 of the target dot, or progress >= 0.94
//                                               segment done: frozen ribbon, burst, chime
//   pointer up                                  stop drawing; progress kept
// One finger draws at a time: while one draws, the others' touches are ignored.
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
class Image;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::ConnectDots
{
class GlossyPathRibbon;

// One row of the level table.
struct DotLevelSpec
{
    std::string vi;
    std::string en;
    // Sprite of the outline picture shown while drawing.
    std::string outlineKey;
    // Sprite of the finished colour picture; also the level's thumbnail.
    std::string fullKey;
    // The dots in order, in the drawing area's normalised coordinates ((0, 0) bottom-left).
    std::vector<Engine::Vec2> pts;
    // Per segment, the control point of a quadratic curve; empty (or no entry): straight.
    std::vector<std::optional<Engine::Vec2>> ctrls;
    Engine::Color strokeColor;
};

class ConnectDotsGame final : public Core::KidMiniGame<ConnectDotsGame, DotLevelSpec>,
                              public Engine::IPointerDownHandler,
                              public Engine::IInitializePotentialDragHandler,
                              public Engine::IDragHandler,
                              public Engine::IPointerUpHandler
{
public:
    static constexpr const char* NodeName = "Game_01_ConnectDots";
    static constexpr float ArtSquareSize = 736;
    static constexpr float StrokeThickness = 32;
    static constexpr int CurveSubSegments = 22;
    static constexpr float PickupRadiusPx = 135;
    static constexpr float CorridorTolerancePx = 155;
    static constexpr float SnapToTargetRadiusPx = 38;
    static constexpr float HintSeconds = 3.2f;
    static constexpr float ToastSeconds = 1.3f;
    static constexpr float TrailSparkleSeconds = 0.34f;
    static constexpr float DotBurstSeconds = 0.44f;
    static constexpr float RevealPopSeconds = 0.36f;

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    // Completes the remaining segments one by one (at most 32) through the game's own path.
    bool AutoCompleteCurrentLevelForTest() override;
    // The nudge waits while a line is being drawn and once the picture is complete.
    bool IsIdleNudgeHeld() const override { return _completed || _isDrawingActive; }

    // --- Frame ---
    void Update() override;

    // --- Pointer input (screen positions into the drawing area) ---
    void OnPointerDown(Engine::PointerEventData& e) override;
    // Drawing follows the finger from its first move, without the drag threshold.
    void OnInitializePotentialDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<DotLevelSpec>& Levels();
    // The finished picture, baked small for the level grid ("cd_01_house_full" ->
    // "cd_01_house_thumb", on the game's own atlas; the full pictures lie on one atlas a level).
    static std::string LevelThumb(const DotLevelSpec& row);

    // --- Read access for tests and tools ---
    int ActiveSegmentIndex() const { return _activeSegIndex; }
    float ActiveSegmentProgress() const { return _segProgress; }
    bool IsCompleted() const { return _completed; }
    bool IsDrawing() const { return _isDrawingActive; }
    Engine::RectTransform* ArtFrame() const { return _artFrameRt.Get(); }
    GlossyPathRibbon* LiveRibbon() const { return _liveRibbon.Get(); }
    Engine::RectTransform* DrawHead() const { return _drawHeadRt.Get(); }
    const std::vector<Engine::Ref<Engine::RectTransform>>& DotRects() const { return _dotRts; }
    const std::vector<Engine::Ref<Engine::Image>>& DotImages() const { return _dotImages; }
    const std::vector<Engine::Ref<Engine::RectTransform>>& Pearls() const { return _guideDots; }
    Engine::Image* RevealImage() const { return _revealImage.Get(); }
    Engine::Image* GhostImage() const { return _ghostImage.Get(); }
    // Moves the progress on by deltaT through the game's own progress path.
    void AdvanceProgressForTest(float deltaT);

    // --- Geometry (drawing-area coordinates, origin at its centre) ---
    static Engine::Vec2 NormToLocal(Engine::Vec2 norm);
    Engine::Vec2 EvalSegmentLocal(int segIdx, float t) const;
    bool HasCurveControl(int segIdx) const;
    int GetStartDotIndex() const;
    int GetTargetDotIndex() const;
    Engine::Vec2 GetCurrentTipLocal() const;
    // The screen point in the drawing area's local space; false when it cannot be converted.
    bool TryGetPointerLocal(const Engine::PointerEventData& e, Engine::Vec2& local) const;
    // Drawing area local point -> screen point (tests and tools aim with it).
    Engine::Vec2 LocalToScreen(Engine::Vec2 local) const;

    // Own operations (public so that tests can drive them directly).
    void AdvanceAlongPointer(Engine::Vec2 pointerLocal);
    void SetSegmentProgress(float newT);
    void CompleteCurrentSegment();

private:
    void Build(Engine::Node* root) override;
    int DotCount() const { return static_cast<int>(CurrentLevel().pts.size()); }
    void StartDrawing(int pointerId, bool withSound);
    void RefreshVisualState();
    void RefreshLiveStroke();
    void RefreshDotColors();
    // Pearl i of g sits at t = (i + 1) / (g + 1) and shows until the ribbon reaches it.
    bool PearlVisible(int i) const;
    float PearlT(int i) const;
    void SpawnTrailSparkle(Engine::Vec2 localPos);
    void SpawnDotBurst(Engine::Vec2 localPos);
    GlossyPathRibbon* BuildGlossyRibbonObject(const std::string& name, Engine::RectTransform* parent);
    static void ClearChildren(Engine::RectTransform* t);
    Engine::Routine TrailSparkleRoutine(Engine::Ref<Engine::RectTransform> spark);
    Engine::Routine DotBurstRoutine(std::vector<Engine::Ref<Engine::RectTransform>> stars,
                                    Engine::Vec2 center);
    Engine::Routine RevealPopRoutine();

    // Sprites of the current level's dots and pearls.
    Core::KidSprite _dotOrbSprite, _dotGlossSprite, _pearlSprite;
    Engine::Ref<Engine::RectTransform> _boardRt, _artFrameRt;
    Engine::Ref<Engine::RectTransform> _guideLayer, _linesLayer, _liveStrokeLayer, _dotsLayer, _sparkleLayer;
    Engine::Ref<Engine::Image> _revealImage, _ghostImage;
    Engine::Ref<GlossyPathRibbon> _liveRibbon;
    // Sample points of the live stroke, reused on every rebuild.
    std::vector<Engine::Vec2> _scratchCurvePts;
    Engine::Ref<Engine::RectTransform> _drawHeadRt;
    Engine::Ref<Engine::Image> _drawHeadImg;
    // One per dot, in dot order.
    std::vector<Engine::Ref<Engine::RectTransform>> _dotRts;
    std::vector<Engine::Ref<Engine::Image>> _dotImages;
    // The pearls along the active segment.
    std::vector<Engine::Ref<Engine::RectTransform>> _guideDots;
    int _activeSegIndex = 0;
    // How far along the active segment the ribbon has reached, 0..1.
    float _segProgress = 0;
    bool _isDrawingActive = false;
    // The finger that draws (valid while _isDrawingActive).
    int _drawingPointerId = 0;
    // Progress since the last trail sparkle.
    float _sparkleAccum = 0;
    bool _completed = false;
    // The tip star's turn, degrees.
    float _tipSpinDeg = 0;
};
} // namespace KidGameTavlo::ConnectDots
