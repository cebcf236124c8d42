// Connect the Dots: board, level flow, following the finger, segments, effects. The level
// table is ConnectDotsLevels.cpp.
#include "ConnectDots/ConnectDotsGame.h"

#include "ConnectDots/GlossyPathRibbon.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Base/Random.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KidGameTavlo::ConnectDots
{
using namespace Engine;
using Core::KidSprite;
using Core::KidUiFactory;

namespace
{
constexpr float Pi = Engine::kPi;
const Core::KidBilingual Prompt("Bé kéo từ chấm sáng nối dần theo hàng chấm nhé!",
                                "Drag smoothly along the glowing dots to draw the picture!");
constexpr Color ReachedColor{0.44f, 0.86f, 0.5f, 1};
constexpr Color TargetColor{1, 0.84f, 0.24f, 1};
constexpr Color WaitingColor{1, 1, 1, 0.96f};
constexpr Color NumberColor{0.22f, 0.14f, 0.1f, 1};

// A null node is ignored, so callers can pass one straight through.
void SetUniformScale(Node* node, float s)
{
    if (node) node->SetLocalScale({s, s, s});
}

void SetSpin(Node* node, float degrees)
{
    if (node) node->SetLocalEulerAngles({0, 0, degrees});
}

void AddDropShadow(Node* node, Color color, Vec2 distance)
{
    auto* shadow = node->AddComponent<Shadow>();
    shadow->SetEffectColor(color);
    shadow->SetEffectDistance(distance);
}

// Returns the part after the decimal point, for example 4.2 gives 0.2. The argument is a double
// because it comes from time since startup, and a float would lose the fine steps of the fraction
// as that number grows.
float Frac(double v)
{
    return static_cast<float>(v - std::floor(v));
}
} // namespace

// --- Board ---

void ConnectDotsGame::Build(Node* root)
{
    // The whole stage takes the touches, so a finger that drifts off the board still draws.
    auto* catcher = root->AddComponent<Image>();
    // Fully transparent but still a raycast target, so it is invisible and yet receives the
    // touches.
    catcher->SetColor({1, 1, 1, 0});
    catcher->SetRaycastTarget(true);

    Image* board = KidUiFactory::CreatePanel("DotBoard", root, Sprite("ui_rounded_rect"), {0.9f, 0.97f, 1, 1},
                                             true, Color{0.56f, 0.8f, 0.96f, 1}, 6);
    // The board must not take raycasts itself, since touches are meant for the catcher on the
    // root.
    board->SetRaycastTarget(false);
    _boardRt = board->GetRect();
    _boardRt->SetCentered({0, 0}, {1280, 780});

    // This centred square is the coordinate space for the whole game: dots, ribbons, pearls, the
    // tip and the pointer are all expressed in its local units, so distances between them can be
    // compared directly.
    _artFrameRt = KidUiFactory::CreateRect("ArtSquareFrame", board->GetNode());
    _artFrameRt->SetCentered({0, 0}, {ArtSquareSize, ArtSquareSize});
    Node* frame = _artFrameRt->GetNode();

    // Both pictures start without a sprite; LoadLevel fills them in for each level.
    _ghostImage = KidUiFactory::CreateImage("GhostArt", frame, {});
    _ghostImage->GetRect()->SetFullRect();
    _revealImage = KidUiFactory::CreateImage("RevealArt", frame, {});
    _revealImage->GetRect()->SetFullRect();

    // Each layer is stretched over the art square, so all of them share its centred local
    // coordinates. The order of the calls below is the sibling order of the layers.
    auto layer = [frame](const char* name)
    {
        RectTransform* rt = KidUiFactory::CreateRect(name, frame);
        KidUiFactory::Stretch(rt);
        return rt;
    };
    _guideLayer = layer("GuideBreadcrumbs");
    _linesLayer = layer("Lines");
    _liveStrokeLayer = layer("LiveStrokeLayer");
    _dotsLayer = layer("Dots");
    _sparkleLayer = layer("Sparkles");
    _scratchCurvePts.reserve(32);
}

// Creates an empty ribbon whose zero-size rect sits at the centre of the parent, so curve points
// in art square coordinates can be passed to SetCurve unchanged. Returns null without a parent.
// Used for both the live stroke and each finished segment, so the two look alike.
GlossyPathRibbon* ConnectDotsGame::BuildGlossyRibbonObject(const std::string& name, RectTransform* parent)
{
    if (!parent) return nullptr;
    RectTransform* rt = KidUiFactory::CreateRect(name, parent->GetNode());
    rt->SetCentered({0, 0}, {0, 0});
    auto* ribbon = rt->GetNode()->AddComponent<GlossyPathRibbon>();
    ribbon->SetRaycastTarget(false);
    AddDropShadow(rt->GetNode(), {0.18f, 0.12f, 0.24f, 0.26f}, {0, -5});
    return ribbon;
}

// Removes children from the last to the first. The loop ends only because destroying a child takes
// it out of the parent's child list; a destroy that left the child attached would keep it running
// forever.
void ConnectDotsGame::ClearChildren(RectTransform* t)
{
    if (!t) return;
    Node* node = t->GetNode();
    while (node->ChildCount() > 0)
        World::Destroy(node->Child(node->ChildCount() - 1));
}

// --- Level flow ---

void ConnectDotsGame::LoadLevel(int levelIndex)
{
    // Running sparkles, bursts and the reveal pop belong to the previous level. They are stopped
    // first so that none keeps animating nodes that are cleared or reset below.
    StopAllRoutines();
    const DotLevelSpec& level = EnterLevel(levelIndex);
    _sparkleAccum = 0;
    _completed = false;
    _activeSegIndex = 0;
    _segProgress = 0;
    _isDrawingActive = false;
    _tipSpinDeg = 0;

    // CompleteCurrentSegment switches these four layers off at the end of a picture, so they must
    // be switched on again here. The sparkle layer is left out because it is never switched off.
    for (RectTransform* layer :
         {_guideLayer.Get(), _linesLayer.Get(), _liveStrokeLayer.Get(), _dotsLayer.Get()})
        if (layer) layer->GetNode()->SetActive(true);
    for (RectTransform* layer : {_guideLayer.Get(), _linesLayer.Get(), _liveStrokeLayer.Get(),
                                 _dotsLayer.Get(), _sparkleLayer.Get()})
        ClearChildren(layer);
    // These lists refer to nodes that were just destroyed. They are refilled below, and their
    // order must match the level's points.
    _dotRts.clear();
    _dotImages.clear();
    _guideDots.clear();
    _liveRibbon = nullptr;
    _drawHeadRt = nullptr;
    _drawHeadImg = nullptr;

    // Pictures.
    const KidSprite full = Sprite(level.fullKey);
    KidSprite outline = Sprite(level.outlineKey);
    // A level without an outline sprite shows the full picture as its ghost instead.
    if (!outline) outline = full;
    if (Image* ghost = _ghostImage.Get())
    {
        ghost->SetSprite(outline);
        ghost->SetColor(Color::White());
        ghost->GetNode()->SetActive(true);
    }
    if (Image* reveal = _revealImage.Get())
    {
        reveal->SetSprite(full);
        // The pop may have been stopped halfway, which would leave the picture at an odd scale.
        SetUniformScale(reveal->GetNode(), 1);
        reveal->GetNode()->SetActive(false);
    }

    _dotOrbSprite = Sprite("ui_3d_dot_orb");
    if (!_dotOrbSprite) _dotOrbSprite = Sprite("ui_circle");
    // The gloss has no fallback sprite; when it is missing the dots are simply built without it.
    _dotGlossSprite = Sprite("ui_3d_dot_gloss");
    _pearlSprite = Sprite("ui_3d_pearl");
    if (!_pearlSprite) _pearlSprite = Sprite("ui_circle");

    // Dots.
    const int n = DotCount();
    // Pictures with eight or more dots get smaller dots and numbers, and six pearls per segment
    // instead of eight, to keep the board from crowding.
    const bool small = n >= 8;
    const float dotSize = small ? 68.0f : 82.0f;
    const int numberSize = small ? 32 : 38;
    if (RectTransform* dots = _dotsLayer.Get())
        for (int k = 1; k <= n; ++k)
        {
            // Names and printed numbers count from 1, while the point list and the stored dot
            // lists count from 0, so the dot showing "1" is entry 0.
            Image* dot =
                KidUiFactory::CreateImage("Dot_" + std::to_string(k), dots->GetNode(),
                                          {.sprite = _dotOrbSprite,
                                           .size = {dotSize, dotSize},
                                           .position = NormToLocal(level.pts[static_cast<size_t>(k - 1)])});
            AddDropShadow(dot->GetNode(), {0.18f, 0.14f, 0.22f, 0.28f}, {0, -5});
            if (_dotGlossSprite)
                KidUiFactory::CreateImage("Gloss", dot->GetNode(), {.sprite = _dotGlossSprite})
                    ->GetRect()
                    ->SetFullRect();
            Text* num =
                KidUiFactory::CreateText("Num", dot->GetNode(), std::to_string(k), numberSize, NumberColor,
                                         TextAnchor::MiddleCenter, FontStyle::Bold, false);
            KidUiFactory::Stretch(num->GetRect());
            _dotRts.emplace_back(dot->GetRect());
            _dotImages.emplace_back(dot);
        }

    // Pearls.
    const int pearls = small ? 6 : 8;
    if (RectTransform* guides = _guideLayer.Get())
        for (int i = 0; i < pearls; ++i)
        {
            // Pearls are created without a position. RefreshVisualState places them along the
            // active segment, and the same set is reused for every segment.
            Image* pearl = KidUiFactory::CreateImage("Guide_" + std::to_string(i), guides->GetNode(),
                                                     {.sprite = _pearlSprite, .size = {24, 24}});
            AddDropShadow(pearl->GetNode(), {0.25f, 0.18f, 0.08f, 0.22f}, {0, -2.5f});
            _guideDots.emplace_back(pearl->GetRect());
        }

    // The live ribbon, hidden until the finger has drawn a little.
    if (GlossyPathRibbon* live = BuildGlossyRibbonObject("LiveRibbon", _liveStrokeLayer.Get()))
    {
        // RefreshLiveStroke turns it on once there is enough progress to show.
        live->GetNode()->SetActive(false);
        _liveRibbon = live;
    }

    // The tip star.
    if (RectTransform* sparkles = _sparkleLayer.Get())
    {
        // The star lives in the sparkle layer, which is cleared on each load, so it has to be
        // rebuilt here every time.
        KidSprite star = Sprite("ui_icon_star");
        if (!star) star = Sprite("ui_circle");
        Image* head =
            KidUiFactory::CreateImage("DrawHead", sparkles->GetNode(), {.sprite = star, .size = {68, 68}});
        _drawHeadRt = head->GetRect();
        _drawHeadImg = head;
    }

    // Must come after the dots, pearls, ribbon and star exist, because it colours and places them
    // for the first segment.
    RefreshVisualState();
    AnnounceLevel(Prompt, "game_01");
}

// Shows a drag from the current tip to the target dot, not from the segment's start dot, so a
// child who stopped halfway is shown only the rest. Does nothing once the picture is complete.
void ConnectDotsGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    RectTransform* frame = _artFrameRt.Get();
    if (!chrome || !frame || _completed || DotCount() < 2) return;
    const Vec2 target = NormToLocal(CurrentLevel().pts[static_cast<size_t>(GetTargetDotIndex())]);
    chrome->ShowDragHint(RectUtility::LocalToWorld(frame, GetCurrentTipLocal()),
                         RectUtility::LocalToWorld(frame, target), HintSeconds);
}

bool ConnectDotsGame::AutoCompleteCurrentLevelForTest()
{
    // Each pass finishes one segment and a picture has as many segments as dots, so 32 passes
    // cover up to 32 dots. The limit also ends the loop when a level has fewer than two dots and
    // can never complete; the result is then false.
    for (int i = 0; i < 32 && !_completed; ++i)
        CompleteCurrentSegment();
    return _completed;
}

// Skips the corridor check and the per-event step limit of real dragging. A negative delta moves
// the tip back, and reaching 0.94 completes the segment as usual.
void ConnectDotsGame::AdvanceProgressForTest(float deltaT)
{
    if (_completed) return;
    SetSegmentProgress(std::clamp(_segProgress + deltaT, 0.0f, 1.0f));
}

// --- Geometry ---

Vec2 ConnectDotsGame::NormToLocal(Vec2 norm)
{
    // Maps 0..1 level coordinates to units centred on the art square: (0.5, 0.5) becomes (0, 0),
    // and x = 1 lands on the right edge at half of ArtSquareSize.
    return {(norm.x - 0.5f) * ArtSquareSize, (norm.y - 0.5f) * ArtSquareSize};
}

// The control list may be shorter than the point list and may hold empty entries; both mean that
// the segment is straight.
bool ConnectDotsGame::HasCurveControl(int segIdx) const
{
    const auto& ctrls = CurrentLevel().ctrls;
    return segIdx >= 0 && segIdx < static_cast<int>(ctrls.size()) &&
           ctrls[static_cast<size_t>(segIdx)].has_value();
}

// Returns the point at t on a segment, in art square units. The ribbons, pearls, tip and finger
// tracking all go through it, so they agree on the same path.
Vec2 ConnectDotsGame::EvalSegmentLocal(int segIdx, float t) const
{
    const DotLevelSpec& level = CurrentLevel();
    const int n = static_cast<int>(level.pts.size());
    if (n == 0) return {0, 0};
    // Wraps the index into 0..n-1, also for negative values: with 5 dots, -1 becomes 4. Together
    // with the modulo on the end point this makes the last segment run back to the first dot.
    const int s = ((segIdx % n) + n) % n;
    const Vec2 a = NormToLocal(level.pts[static_cast<size_t>(s)]);
    const Vec2 b = NormToLocal(level.pts[static_cast<size_t>((s + 1) % n)]);
    if (HasCurveControl(segIdx))
    {
        const Vec2 c = NormToLocal(*level.ctrls[static_cast<size_t>(segIdx)]);
        const float u = 1 - t;
        // Quadratic Bezier curve: it starts at a, ends at b and is pulled towards c without
        // generally touching it. At t = 0.5 the weights are 0.25, 0.5 and 0.25.
        return a * (u * u) + c * (2 * u * t) + b * (t * t);
    }
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

int ConnectDotsGame::GetStartDotIndex() const
{
    const int n = DotCount();
    return n > 0 ? _activeSegIndex % n : 0;
}

// Wraps to the first dot on the closing segment: with 6 dots, segment 5 runs from index 5 to index
// 0.
int ConnectDotsGame::GetTargetDotIndex() const
{
    const int n = DotCount();
    return n > 0 ? (_activeSegIndex + 1) % n : 0;
}

Vec2 ConnectDotsGame::GetCurrentTipLocal() const
{
    return DotCount() >= 2 ? EvalSegmentLocal(_activeSegIndex, _segProgress) : Vec2{0, 0};
}

// The local point may be used only when this returns true; callers test the result first.
bool ConnectDotsGame::TryGetPointerLocal(const PointerEventData& e, Vec2& local) const
{
    RectTransform* frame = _artFrameRt.Get();
    return frame && RectUtility::ScreenPointToLocalPointInRectangle(frame, e.position, local);
}

Vec2 ConnectDotsGame::LocalToScreen(Vec2 local) const
{
    RectTransform* frame = _artFrameRt.Get();
    return frame ? RectUtility::WorldToScreenPoint(RectUtility::LocalToWorld(frame, local)) : Vec2{0, 0};
}

// --- Pointer input ---

void ConnectDotsGame::StartDrawing(int pointerId, bool withSound)
{
    if (Core::KidGameChrome* chrome = Chrome()) chrome->HideHint();
    _isDrawingActive = true;
    _drawingPointerId = pointerId;
    if (withSound)
        if (Core::KidAudioService* audio = Audio()) audio->PlayPickup();
}

void ConnectDotsGame::OnPointerDown(PointerEventData& e)
{
    Vec2 local;
    if (_completed || _isDrawingActive || DotCount() < 2 || !TryGetPointerLocal(e, local)) return;
    // The touch must land near the current tip, not the segment's start dot, so a lifted finger
    // resumes where the line stopped.
    if ((local - GetCurrentTipLocal()).Length() <= PickupRadiusPx) StartDrawing(e.pointerId, true);
}

void ConnectDotsGame::OnInitializePotentialDrag(PointerEventData& e)
{
    // Without the threshold, drag events start with the smallest movement, so the line does not
    // lag behind the finger at first.
    e.useDragThreshold = false;
}

void ConnectDotsGame::OnDrag(PointerEventData& e)
{
    Vec2 local;
    if (_completed || DotCount() < 2 || !TryGetPointerLocal(e, local)) return;
    if (!_isDrawingActive)
    {
        // A touch that began away from the tip can still pick up the line by sliding onto it. This
        // way of starting makes no pickup sound.
        if ((local - GetCurrentTipLocal()).Length() > PickupRadiusPx) return;
        StartDrawing(e.pointerId, false);
    }
    if (e.pointerId != _drawingPointerId) return;
    AdvanceAlongPointer(local);
}

void ConnectDotsGame::OnPointerUp(PointerEventData& e)
{
    // Only the finger that owns the stroke ends it. Progress is kept, so the line waits at its
    // tip.
    if (_isDrawingActive && e.pointerId == _drawingPointerId) _isDrawingActive = false;
}

// --- Following the finger ---

void ConnectDotsGame::AdvanceAlongPointer(Vec2 p)
{
    if (_completed || DotCount() < 2) return;
    // Searching only a short window around the tip keeps the line from jumping to a distant part
    // of a curve that bends back near the finger. At progress 0.5 the window is 0.46 to 0.72,
    // sampled at 25 points.
    const float lo = std::max(0.0f, _segProgress - 0.04f);
    const float hi = std::min(1.0f, _segProgress + 0.22f);
    float bestT = lo, bestSqr = 0;
    for (int i = 0; i <= 24; ++i)
    {
        const float t = lo + (hi - lo) * static_cast<float>(i) / 24.0f;
        const Vec2 d = EvalSegmentLocal(_activeSegIndex, t) - p;
        const float sqr = d.x * d.x + d.y * d.y;
        if (i == 0 || sqr < bestSqr)
        {
            bestSqr = sqr;
            bestT = t;
        }
    }
    // Straying off the path only pauses the line: no progress is lost and the finger keeps the
    // stroke.
    if (std::sqrt(bestSqr) > CorridorTolerancePx) return;

    const Vec2 target = NormToLocal(CurrentLevel().pts[static_cast<size_t>(GetTargetDotIndex())]);
    // The progress condition matters on short segments, where the finger could be within snapping
    // distance of the target almost from the start and would skip the drawing.
    if (_segProgress >= 0.78f && (p - target).Length() <= SnapToTargetRadiusPx)
    {
        CompleteCurrentSegment();
        return;
    }
    // The tip only moves forward here, by at most 0.1 per event. With progress 0.5 and a best
    // match of 0.72, it goes to 0.6 and catches up on later drags.
    if (bestT > _segProgress) SetSegmentProgress(std::min(bestT, _segProgress + 0.1f));
}

void ConnectDotsGame::SetSegmentProgress(float newT)
{
    if (_completed) return;
    newT = std::clamp(newT, 0.0f, 1.0f);
    // Counts forward movement only. Two steps of 0.1 reach 0.2, which passes 0.15, drops one
    // sparkle and resets the count to zero without carrying the rest.
    _sparkleAccum += std::max(0.0f, newT - _segProgress);
    _segProgress = newT;
    if (_sparkleAccum >= 0.15f)
    {
        _sparkleAccum = 0;
        SpawnTrailSparkle(GetCurrentTipLocal());
    }
    // The last few percent are filled in automatically, so the finger need not hit the end
    // exactly. Completion resets the progress itself, so the live stroke is refreshed only in the
    // other branch.
    if (_segProgress >= 0.94f)
        CompleteCurrentSegment();
    else
        RefreshLiveStroke();
}

// Finishes the active segment whatever its progress, then either moves to the next one or ends the
// picture. Finger tracking, progress changes and the test helper all end up here.
void ConnectDotsGame::CompleteCurrentSegment()
{
    if (_completed) return;
    const DotLevelSpec& level = CurrentLevel();
    const int n = DotCount();
    if (n < 2) return;

    // Freeze the segment as a ribbon of its own.
    const bool curved = HasCurveControl(_activeSegIndex);
    // A straight segment needs no subdivision; two steps give its start, middle and end. Sampling
    // always covers the full 0..1 range, so the frozen ribbon closes the gap left by an early
    // finish.
    const int samples = curved ? CurveSubSegments : 2;
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(samples + 1));
    for (int i = 0; i <= samples; ++i)
        pts.push_back(EvalSegmentLocal(_activeSegIndex, static_cast<float>(i) / static_cast<float>(samples)));
    if (GlossyPathRibbon* seg =
            BuildGlossyRibbonObject("Seg_" + std::to_string(_activeSegIndex), _linesLayer.Get()))
        seg->SetCurve(pts, level.strokeColor, StrokeThickness);

    // The burst and the sound use the index of the segment just finished, so both must come before
    // the increment; after it, the target would already be the next dot.
    SpawnDotBurst(NormToLocal(level.pts[static_cast<size_t>(GetTargetDotIndex())]));
    if (Core::KidAudioService* audio = Audio()) audio->PlaySuccess(_activeSegIndex);

    ++_activeSegIndex;
    _segProgress = 0;
    _sparkleAccum = 0;
    // The drawing flag is left alone here, so the child can carry on into the next segment without
    // lifting the finger.
    if (_activeSegIndex < n)
    {
        RefreshVisualState();
        return;
    }

    // The picture is complete.
    _completed = true;
    _isDrawingActive = false;
    if (GlossyPathRibbon* live = _liveRibbon.Get()) live->GetNode()->SetActive(false);
    // The star is in the sparkle layer, which stays on, so it has to be hidden by itself.
    if (RectTransform* head = _drawHeadRt.Get()) head->GetNode()->SetActive(false);
    for (auto& pearl : _guideDots)
        if (pearl) pearl->GetNode()->SetActive(false);
    if (Image* ghost = _ghostImage.Get()) ghost->GetNode()->SetActive(false);
    // Whole layers are hidden to leave just the finished picture. The sparkle layer is left out so
    // that the last burst can play to its end.
    for (RectTransform* layer :
         {_guideLayer.Get(), _linesLayer.Get(), _liveStrokeLayer.Get(), _dotsLayer.Get()})
        if (layer) layer->GetNode()->SetActive(false);
    RefreshDotColors();
    if (Image* reveal = _revealImage.Get())
    {
        // The pop sets the scale from its first step, so the picture opens at 0.84 of its size.
        reveal->GetNode()->SetActive(true);
        StartRoutine(RevealPopRoutine());
    }
    if (Core::KidGameChrome* chrome = Chrome())
    {
        const std::string title = Core::KidBilingual(level.vi, level.en).Get(Language());
        chrome->ShowToast("★  " + title + "!  ★", ToastSeconds);
        chrome->ShowLevelCompleted();
    }
}

// --- Visual state ---

float ConnectDotsGame::PearlT(int i) const
{
    return static_cast<float>(i + 1) / static_cast<float>(_guideDots.size() + 1);
}

// Hides pearls that the tip has passed or is about to touch. At progress 0.3 the limit is 0.34, so
// with eight pearls the third (0.333) is hidden and the fourth (0.444) still shows.
bool ConnectDotsGame::PearlVisible(int i) const
{
    return PearlT(i) > _segProgress + 0.04f;
}

// The full refresh, needed when a level loads or the active segment changes, because only then do
// the pearls move. During a drag RefreshLiveStroke is enough, as it just updates their visibility.
void ConnectDotsGame::RefreshVisualState()
{
    RefreshDotColors();
    RefreshLiveStroke();
    if (_completed || DotCount() < 2) return;
    for (int i = 0; i < static_cast<int>(_guideDots.size()); ++i)
        if (RectTransform* pearl = _guideDots[static_cast<size_t>(i)].Get())
        {
            pearl->SetAnchoredPosition(EvalSegmentLocal(_activeSegIndex, PearlT(i)));
            pearl->GetNode()->SetActive(PearlVisible(i));
        }
}

void ConnectDotsGame::RefreshLiveStroke()
{
    if (_completed || DotCount() < 2) return;
    if (GlossyPathRibbon* live = _liveRibbon.Get())
    {
        // With almost no progress the ribbon would be a tiny stub under the star, so it stays
        // hidden.
        if (_segProgress > 0.015f)
        {
            // Curves get more samples as the stroke grows, with at least 3 steps, so the detail
            // stays even along the line. CurveSubSegments must not be below 3, or the clamp range
            // would be invalid.
            const int m = HasCurveControl(_activeSegIndex)
                              ? std::clamp(static_cast<int>(std::ceil(_segProgress * CurveSubSegments)), 3,
                                           CurveSubSegments)
                              : 2;
            _scratchCurvePts.clear();
            // The samples run from 0 to the current progress, so the last point is exactly where
            // the star is placed.
            for (int i = 0; i <= m; ++i)
                _scratchCurvePts.push_back(EvalSegmentLocal(
                    _activeSegIndex, static_cast<float>(i) / static_cast<float>(m) * _segProgress));
            live->GetNode()->SetActive(true);
            live->SetCurve(_scratchCurvePts, CurrentLevel().strokeColor, StrokeThickness);
        }
        else
        {
            live->GetNode()->SetActive(false);
        }
    }
    if (RectTransform* head = _drawHeadRt.Get())
    {
        head->GetNode()->SetActive(true);
        head->SetAnchoredPosition(GetCurrentTipLocal());
    }
    for (int i = 0; i < static_cast<int>(_guideDots.size()); ++i)
        if (RectTransform* pearl = _guideDots[static_cast<size_t>(i)].Get())
            pearl->GetNode()->SetActive(PearlVisible(i));
}

void ConnectDotsGame::RefreshDotColors()
{
    // After completion there is no target, and -1 matches no dot.
    const int target = _completed ? -1 : GetTargetDotIndex();
    for (int i = 0; i < static_cast<int>(_dotImages.size()); ++i)
    {
        Image* dot = _dotImages[static_cast<size_t>(i)].Get();
        if (!dot) continue;
        // The start dot of the active segment already counts as reached: at the beginning dot 0 is
        // green and dot 1 is yellow. On the closing segment the target is dot 0, which keeps the
        // reached colour because this test comes first.
        if (_completed || i <= _activeSegIndex)
            dot->SetColor(ReachedColor);
        else if (i == target)
            dot->SetColor(TargetColor);
        else
            dot->SetColor(WaitingColor);
        // Update pulses the target dot. Without this reset, a dot that stops being the target
        // would stay frozen at some mid-pulse size.
        SetUniformScale(dot->GetNode(), 1);
    }
}

// --- Frame ---

void ConnectDotsGame::Update()
{
    if (_completed || DotCount() < 2) return;
    // Real time and unscaled delta keep these idle animations independent of the game's time
    // scale.
    const double time = Time::RealtimeSinceStartup();
    const float dt = Time::UnscaledDeltaTime();

    if (RectTransform* head = _drawHeadRt.Get())
    {
        // Held, the star stays at a steady 1.18; idle, it pulses between 0.86 and 1.14 to invite a
        // touch.
        const float scale = _isDrawingActive ? 1.18f : 1 + 0.14f * static_cast<float>(std::sin(6 * time));
        SetUniformScale(head->GetNode(), scale);
        // The remainder keeps the angle within one turn, so it does not grow and lose precision.
        // The spin is faster while drawing: 160 degrees a second instead of 45.
        _tipSpinDeg = std::fmod(_tipSpinDeg - (_isDrawingActive ? 160.0f : 45.0f) * dt, 360.0f);
        SetSpin(head->GetNode(), _tipSpinDeg);
    }

    const int target = GetTargetDotIndex();
    if (target < static_cast<int>(_dotRts.size()))
        if (RectTransform* dot = _dotRts[static_cast<size_t>(target)].Get())
            SetUniformScale(dot->GetNode(), 1 + 0.08f * static_cast<float>(std::sin(5 * time)));

    // A wave position that runs from 0 to 1 along the segment 1.4 times a second, leading the eye
    // from the start dot to the target.
    const float wave = Frac(1.4 * time);
    for (int i = 0; i < static_cast<int>(_guideDots.size()); ++i)
    {
        RectTransform* pearl = _guideDots[static_cast<size_t>(i)].Get();
        if (!pearl || !pearl->GetNode()->ActiveSelf()) continue;
        // A pearl swells as the wave passes it: 1.3 times its size at the wave itself, falling to
        // 0.8 at a distance of about 0.36 or more.
        const float d = std::clamp(1 - 2.8f * std::fabs(PearlT(i) - wave), 0.0f, 1.0f);
        SetUniformScale(pearl->GetNode(), 0.8f + 0.5f * d);
    }
}

// --- Effects ---

void ConnectDotsGame::SpawnTrailSparkle(Vec2 localPos)
{
    RectTransform* layer = _sparkleLayer.Get();
    if (!layer) return;
    KidSprite star = Sprite("ui_icon_star");
    if (!star) star = Sprite("ui_circle");
    // Scatters the sparkles up to 14 units around the tip so the trail does not look like a neat
    // line.
    const Vec2 jitter = Random::InsideUnitCircle() * 14.0f;
    Image* spark = KidUiFactory::CreateImage(
        "TrailSpk", layer->GetNode(), {.sprite = star, .size = {32, 32}, .position = localPos + jitter});
    StartRoutine(TrailSparkleRoutine(spark->GetRect()));
}

void ConnectDotsGame::SpawnDotBurst(Vec2 localPos)
{
    RectTransform* layer = _sparkleLayer.Get();
    if (!layer) return;
    KidSprite star = Sprite("ui_icon_star");
    if (!star) star = Sprite("ui_circle");
    std::vector<Ref<RectTransform>> stars;
    for (int i = 0; i < 8; ++i)
        stars.emplace_back(KidUiFactory::CreateImage("DotSpk", layer->GetNode(),
                                                     {.sprite = star, .size = {44, 44}, .position = localPos})
                               ->GetRect());
    // One routine moves all eight stars, and it takes over the list, which is not used here
    // afterwards.
    StartRoutine(DotBurstRoutine(std::move(stars), localPos));
}

Routine ConnectDotsGame::TrailSparkleRoutine(Ref<RectTransform> spark)
{
    for (float elapsed = 0;; elapsed += Time::UnscaledDeltaTime())
    {
        RectTransform* rt = spark.Get();
        // The star may be gone before its time is up, so it is looked up again on every frame and
        // the routine ends quietly if it is missing.
        if (!rt) co_return;
        if (elapsed >= TrailSparkleSeconds)
        {
            World::Destroy(rt->GetNode());
            co_return;
        }
        SetUniformScale(rt->GetNode(), 1 - elapsed / TrailSparkleSeconds);
        SetSpin(rt->GetNode(), 220 * elapsed);
        co_await NextFrame{};
    }
}

Routine ConnectDotsGame::DotBurstRoutine(std::vector<Ref<RectTransform>> stars, Vec2 center)
{
    for (float elapsed = 0;; elapsed += Time::UnscaledDeltaTime())
    {
        // On the final pass the stars are destroyed instead of moved, so the scale 1 - a never
        // becomes negative.
        const bool done = elapsed >= DotBurstSeconds;
        const float a = elapsed / DotBurstSeconds;
        for (size_t i = 0; i < stars.size(); ++i)
        {
            RectTransform* rt = stars[i].Get();
            if (!rt) continue;
            if (done)
            {
                World::Destroy(rt->GetNode());
                continue;
            }
            // Eight stars at 45 degree steps fill the full circle; each flies outwards up to 102
            // units from the centre while shrinking.
            const float angle = static_cast<float>(i) * 45.0f * Pi / 180.0f;
            rt->SetAnchoredPosition(center + Vec2{std::cos(angle), std::sin(angle)} * (102 * a));
            SetUniformScale(rt->GetNode(), 1 - a);
            SetSpin(rt->GetNode(), 260 * elapsed);
        }
        if (done) co_return;
        co_await NextFrame{};
    }
}

Routine ConnectDotsGame::RevealPopRoutine()
{
    for (float elapsed = 0;; elapsed += Time::UnscaledDeltaTime())
    {
        Image* reveal = _revealImage.Get();
        if (!reveal) co_return;
        const float t = std::clamp(elapsed / RevealPopSeconds, 0.0f, 1.0f);
        // Grows from 0.84 to 1.07 in the first 65% of the time, then settles back to 1. Both parts
        // give 1.07 where they meet, so there is no jump.
        const float scale = t < 0.65f ? 0.84f + 0.23f * (t / 0.65f) : 1.07f - 0.07f * ((t - 0.65f) / 0.35f);
        // The end value is set to exactly 1 so that no rounding error remains in the final scale.
        SetUniformScale(reveal->GetNode(), t >= 1 ? 1.0f : scale);
        if (t >= 1) co_return;
        co_await NextFrame{};
    }
}

// Derives the thumbnail key from the picture key: "cat_full" becomes "cat_thumb". A key without
// the suffix, or one that is nothing but the suffix, is returned unchanged, so the full picture
// serves as the thumbnail.
std::string ConnectDotsGame::LevelThumb(const DotLevelSpec& row)
{
    const std::string& full = row.fullKey;
    constexpr std::string_view suffix = "_full";
    if (full.size() > suffix.size() && full.ends_with(suffix))
        return full.substr(0, full.size() - suffix.size()) + "_thumb";
    return full;
}
} // namespace KidGameTavlo::ConnectDots
