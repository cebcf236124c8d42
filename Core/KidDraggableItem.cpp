#include "Core/KidDraggableItem.h"

#include "Engine/Scene/Node.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
// Puts rt's pivot on a world point by changing only its anchored position: the world point
// is taken into the parent rectangle's local space and measured from the anchor reference
// point (the parent's anchor corners blended by the pivot).
void SetPivotWorldPosition(RectTransform* rt, Vec3 world)
{
    RectTransform* parent = rt->ParentRect();
    if (!parent)
    {
        rt->GetNode()->SetPosition(world);
        return;
    }
    const Vec2 local = RectUtility::WorldToLocal(parent, world);
    const Rect pr = parent->GetLocalRect();
    const Vec2 a0 = pr.Min() + Vec2::Scale(rt->AnchorMin(), pr.Size());
    const Vec2 a1 = pr.Min() + Vec2::Scale(rt->AnchorMax(), pr.Size());
    const Vec2 reference = a0 + Vec2::Scale(a1 - a0, rt->Pivot());
    rt->SetAnchoredPosition(local - reference);
}
} // namespace

void KidDraggableItem::Configure(KidDraggableItemDesc desc)
{
    _itemKey = std::move(desc.key);
    _payloadInt = desc.payload;
    _homeParent = desc.homeParent;
    _homeAnchoredPos = desc.homePosition;
    _restScale = desc.restScale > 0 ? desc.restScale : 1;
    _dragLayer = desc.dragLayer;
    _canvas = desc.canvas;
    _onBegin = std::move(desc.onBegin);
    _onDrag = std::move(desc.onDrag);
    _onEnd = std::move(desc.onEnd);
    _onTap = std::move(desc.onTap);
    _rect = GetRect();
}

void KidDraggableItem::ReturnHome()
{
    _isDragging = false;
    if (RectTransform* home = _homeParent.Get())
    {
        GetNode()->SetParent(home->GetNode(), false);
        if (RectTransform* rt = GetRect()) rt->SetAnchoredPosition(_homeAnchoredPos);
    }
    SetScale(1);
}

void KidDraggableItem::SetScale(float s)
{
    GetNode()->SetLocalScale({s * _restScale, s * _restScale, 1});
}

void KidDraggableItem::MoveToPointer(Vec2 screen)
{
    RectTransform* rt = GetRect();
    if (!rt) return;
    // The overlay canvas needs no camera: the drag layer's plane is the screen. Without a drag
    // layer the item moves on its current parent's plane.
    RectTransform* plane = _dragLayer.Get() ? _dragLayer.Get() : rt->ParentRect();
    if (!plane) plane = rt;
    Vec3 world;
    if (!RectUtility::ScreenPointToWorldPointInRectangle(plane, screen, world))
        return; // a missed projection leaves the item where it is for this frame
    SetPivotWorldPosition(rt, world);
}

void KidDraggableItem::OnPointerDown(PointerEventData& e)
{
    if (Locked) return;
    _downScreenPos = e.position;
    SetScale(PressedScale);
}

void KidDraggableItem::OnBeginDrag(PointerEventData& e)
{
    if (Locked) return;
    _isDragging = true;
    if (RectTransform* layer = _dragLayer.Get())
        GetNode()->SetParent(layer->GetNode(), true);
    else
        GetNode()->SetAsLastSibling();
    SetScale(DraggingScale);
    MoveToPointer(e.position);
    if (_onBegin) _onBegin(this);
}

void KidDraggableItem::OnDrag(PointerEventData& e)
{
    if (Locked || !_isDragging) return;
    MoveToPointer(e.position);
    if (_onDrag) _onDrag(this, GetNode()->Position());
}

void KidDraggableItem::OnEndDrag(PointerEventData&)
{
    // Processed even when Locked was set during the drag, so the item never stays enlarged.
    if (!_isDragging) return;
    _isDragging = false;
    SetScale(1);
    if (_onEnd) _onEnd(this);
}

void KidDraggableItem::OnPointerUp(PointerEventData& e)
{
    if (Locked || _isDragging) return;
    SetScale(1);
    if (Vec2::Distance(e.position, _downScreenPos) < TapRadiusPx && _onTap) _onTap(this);
}
} // namespace KidGameTavlo::Core
