/*
 * Runs one piece from its tray cell to its slot. At rest Update bobs it; a drag moves it to the
 * drag layer at board size and reports to the owner through callbacks. OnEndDrag only reports:
 * SnapToSlot or ReturnToTraySmooth then carries the piece on. Both glides share _moveRoutine, and
 * each stops the previous one before it starts. The placed, dragging and pressed flags decide
 * which input counts, and _isPlaced is not cleared again here.
 */
#include "Games/02_ShapeMatch/ShapeMatchPieceView.h"

#include "Engine/Base/Random.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"
#include "Games/02_ShapeMatch/ShapeMatchSlotView.h"
#include "Games/02_ShapeMatch/ShapeMatchUi.h"

#include <cmath>

namespace KidGameTavlo::Games::ShapeMatch
{
using namespace Engine;
using namespace Engine::Mathf;

namespace
{
constexpr Color kHaloOff{1, 0.86f, 0.25f, 0};
constexpr Color kRestShadow{0.14f, 0.12f, 0.1f, 0.16f};
constexpr Vec2 kRestShadowOffset{8, -14};
// A lifted piece gets a darker shadow that lies farther off, so it seems to float higher than one
// at rest.
constexpr Color kLiftShadow{0.14f, 0.12f, 0.1f, 0.28f};
constexpr Vec2 kLiftShadowOffset{14, -22};

void SetScale(Node* node, float s)
{
    node->SetLocalScale({s, s, 1});
}
} // namespace

void ShapeMatchPieceView::Setup(const ShapeMatchPieceData& data, RectTransform* homeSlotParent,
                                RectTransform* dragLayer, Canvas* rootCanvas, Vec2 traySize,
                                Vec2 boardMatchSize, ShapeMatchSprite circleSprite,
                                PieceCallback onDragStarted, DragCallback onDragging,
                                PieceCallback onDragEnded)
{
    _data = data;
    _pieceId = data.pieceId;
    _homeSlotParent = homeSlotParent;
    _dragLayer = dragLayer;
    _rootCanvas = rootCanvas;
    _trayRestSize = traySize;
    _boardMatchSize = boardMatchSize;
    _onDragStarted = std::move(onDragStarted);
    _onDragging = std::move(onDragging);
    _onDragEnded = std::move(onDragEnded);
    // A random starting phase keeps the pieces in the tray from bobbing in step.
    _idleOffset = Random::Range(0.0f, 2 * kPi);

    Node* node = GetNode();
    RectTransform* rt = node->GetOrAddComponent<RectTransform>();
    Ui::Place(rt, {0.5f, 0.5f}, {0, 0}, traySize);
    // Transparent but hit: the touch area of the piece.
    Ui::AddImage(node, nullptr, {1, 1, 1, 0}, true);

    // Halo, shadow and art are made from back to front, so the art covers the other two.
    Image* halo = Ui::MakeImage("HintHalo", node, std::move(circleSprite), kHaloOff, false);
    Ui::Stretch(halo->GetRect(), {-18, -18}, {18, 18});
    _hintHaloImage = halo;
    Image* shadow = Ui::MakeImage("Shadow", node, data.pieceSprite, kRestShadow, false, false, true);
    // The same offset for both corners shifts the shadow without changing its size.
    Ui::Stretch(shadow->GetRect(), kRestShadowOffset, kRestShadowOffset);
    _shadowImage = shadow;
    Image* art = Ui::MakeImage("Art", node, data.pieceSprite, Color::White(), false, false, true);
    Ui::Stretch(art->GetRect());
    _pieceImage = art;
}

void ShapeMatchPieceView::Update()
{
    // Drags and glides set position and scale themselves; writing them here too would pull the
    // piece away from the finger or its path.
    if (_isPlaced || _isDragging || IsAnimating()) return;
    const float time = static_cast<float>(Time::RealtimeSinceStartup());
    // Swings 4.5 units either way, one full bob in about 2.6 s (2 pi / 2.4).
    GetRect()->SetAnchoredPosition({0, 4.5f * std::sin(2.4f * time + _idleOffset)});
    // A press wins over the hint's pulse, so the piece holds a steady size under the finger.
    if (_isPressed)
        SetScale(GetNode(), 1.08f);
    else if (_hintActive)
    {
        // s swings between 0 and 1, so the halo's alpha runs from 0.3 to 0.78 and the scale from
        // 1.02 to 1.10.
        const float s = Clamp01(0.5f + 0.5f * std::sin(5.5f * time));
        if (Image* halo = _hintHaloImage.Get()) halo->SetColor({1, 0.86f, 0.24f, 0.3f + 0.48f * s});
        SetScale(GetNode(), 1.02f + 0.08f * s);
    }
    else
        SetScale(GetNode(), 1);
}

void ShapeMatchPieceView::OnPointerDown(PointerEventData& e)
{
    // While one finger drags, presses by other fingers are ignored.
    if (_isPlaced || (_isDragging && e.pointerId != _dragPointer)) return;
    // Lets a child catch a piece that is still gliding home.
    StopMoveRoutine();
    _isPressed = true;
    SetScale(GetNode(), 1.08f);
}

void ShapeMatchPieceView::OnBeginDrag(PointerEventData& e)
{
    if (_isPlaced || _isDragging) return;
    StopMoveRoutine();
    _isPressed = false;
    _isDragging = true;
    // OnDrag and OnEndDrag compare against this id, so a second finger can neither move nor drop
    // the piece.
    _dragPointer = e.pointerId;
    SetHintHighlight(false);
    Node* node = GetNode();
    if (RectTransform* layer = _dragLayer.Get())
    {
        node->SetParent(layer->GetNode(), true);
        node->SetAsLastSibling();
    }
    // The piece takes its board size at pick-up, so the child compares it with the slots at that
    // size.
    GetRect()->SetSizeDelta(_boardMatchSize);
    SetScale(node, 1.1f);
    SetShadow(kLiftShadow, kLiftShadowOffset);
    // Done before the callback, so the owner already finds the piece under the pointer.
    MoveToPointer(e);
    if (_onDragStarted) _onDragStarted(this);
}

void ShapeMatchPieceView::MoveToPointer(const PointerEventData& e)
{
    // The pointer is projected onto the drag layer. Without a layer, or when the projection fails,
    // the piece keeps its last position. No grab offset is kept, so the piece's own origin goes to
    // the pointer.
    RectTransform* layer = _dragLayer.Get();
    Vec3 world;
    if (layer && RectUtility::ScreenPointToWorldPointInRectangle(layer, e.position, world))
        GetNode()->SetPosition(world);
}

void ShapeMatchPieceView::OnDrag(PointerEventData& e)
{
    if (!_isDragging || _isPlaced || e.pointerId != _dragPointer) return;
    MoveToPointer(e);
    if (_onDragging) _onDragging(this, GetNode()->Position());
}

void ShapeMatchPieceView::OnEndDrag(PointerEventData& e)
{
    if (!_isDragging || _isPlaced || e.pointerId != _dragPointer) return;
    // Cleared before the callback, so the owner may start a snap or a return from inside it.
    _isDragging = false;
    if (_onDragEnded) _onDragEnded(this);
}

// A tap without a drag. A press that stopped the glide home leaves the piece outside its
// cell: it glides the rest of the way.
void ShapeMatchPieceView::OnPointerUp(PointerEventData& e)
{
    // During a drag only the dragging finger's release counts.
    if (!_isDragging || e.pointerId == _dragPointer) _isPressed = false;
    if (_isDragging || _isPlaced || IsAnimating()) return;
    SetScale(GetNode(), 1);
    const RectTransform* home = _homeSlotParent.Get();
    if (home && GetNode()->Parent() != home->GetNode()) ReturnToTraySmooth();
}

void ShapeMatchPieceView::SetHintHighlight(bool active)
{
    // A placed piece refuses the highlight. Switching off must clear the halo here, because Update
    // writes its colour only while the hint is active.
    _hintActive = active && !_isPlaced;
    if (!_hintActive)
        if (Image* halo = _hintHaloImage.Get()) halo->SetColor(kHaloOff);
}

void ShapeMatchPieceView::StopMoveRoutine()
{
    if (_moveRoutine) StopRoutine(_moveRoutine);
    _moveRoutine = {};
}

void ShapeMatchPieceView::SetShadow(Color color, Vec2 offset)
{
    if (Image* shadow = _shadowImage.Get())
    {
        shadow->SetColor(color);
        Ui::Stretch(shadow->GetRect(), offset, offset);
    }
}

void ShapeMatchPieceView::SnapToSlot(ShapeMatchSlotView* slot, std::function<void()> onSnapFinished)
{
    // Set before the glide starts, so the pointer handlers and Update leave the piece alone from
    // now on.
    _isPlaced = true;
    _isDragging = false;
    SetHintHighlight(false);
    StopMoveRoutine();
    _moveRoutine = StartRoutine(SnapRoutine(slot, std::move(onSnapFinished)));
}

Routine ShapeMatchPieceView::SnapRoutine(Ref<ShapeMatchSlotView> slot, std::function<void()> onSnapFinished)
{
    Node* node = GetNode();
    RectTransform* rt = GetRect();
    const Vec3 startPos = node->Position();
    const float startScale = node->LocalScale().x;
    const Vec2 startSize = rt->Size();
    Vec3 target = startPos;
    Vec2 targetSize = _boardMatchSize;
    // The slot is read once, at the start. If it is already gone, the piece stays where it is,
    // only changes to board size, and still reports that it finished.
    if (ShapeMatchSlotView* s = slot.Get())
    {
        target = s->GetNode()->Position();
        targetSize = s->GetRect()->Size();
    }
    float elapsed = 0;
    while (elapsed < SnapSeconds)
    {
        elapsed += Time::UnscaledDeltaTime();
        // The ease-out covers most of the way early: at half the time e is 0.875, so the piece
        // settles gently into the slot.
        const float e = EaseOutCubic(Clamp01(elapsed / SnapSeconds));
        node->SetPosition(Vec3::Lerp(startPos, target, e));
        SetScale(node, LerpUnclamped(startScale, 1, e));
        rt->SetSizeDelta(Vec2::Lerp(startSize, targetSize, e));
        co_await NextFrame{};
    }
    // The handle is cleared and the piece hidden before the callback, so the owner sees a finished
    // move.
    _moveRoutine = {};
    std::function<void()> finished = std::move(onSnapFinished);
    node->SetActive(false); // the slot shows the piece from now on
    if (finished) finished();
}

void ShapeMatchPieceView::ReturnToTraySmooth()
{
    _isDragging = false;
    StopMoveRoutine();
    _moveRoutine = StartRoutine(ReturnRoutine());
}

Routine ShapeMatchPieceView::ReturnRoutine()
{
    Node* node = GetNode();
    RectTransform* rt = GetRect();
    const Vec3 startPos = node->Position();
    const float startScale = node->LocalScale().x;
    const Vec2 startSize = rt->Size();
    float elapsed = 0;
    while (elapsed < ReturnSeconds)
    {
        elapsed += Time::UnscaledDeltaTime();
        const float e = EaseOutCubic(Clamp01(elapsed / ReturnSeconds));
        // The cell is looked up each frame, so the glide follows one that moves. If the cell is
        // gone, the target is the start position and the piece does not travel.
        const RectTransform* home = _homeSlotParent.Get();
        const Vec3 target = home ? home->GetNode()->Position() : startPos;
        node->SetPosition(Vec3::Lerp(startPos, target, e));
        rt->SetSizeDelta(Vec2::Lerp(startSize, _trayRestSize, e));
        SetScale(node, LerpUnclamped(startScale, 1, e));
        co_await NextFrame{};
    }
    // The piece stays under its current parent during the glide and joins the cell only on
    // arrival. Place then sets the exact centre and tray size, whatever the last frame left.
    if (RectTransform* home = _homeSlotParent.Get()) node->SetParent(home->GetNode(), false);
    Ui::Place(rt, {0.5f, 0.5f}, {0, 0}, _trayRestSize);
    SetScale(node, 1);
    // The lifted shadow lasts through the glide and changes back only on landing.
    SetShadow(kRestShadow, kRestShadowOffset);
    _moveRoutine = {};
}
} // namespace KidGameTavlo::Games::ShapeMatch
