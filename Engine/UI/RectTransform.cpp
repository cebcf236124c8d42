/*
 * Derives a rectangle and a pivot point from anchors, pivot, size delta and anchored position, and
 * caches both until something changes. Setters store a changed value and call MarkDirty, which
 * flags the rectangles below as well. GetLocalRect and LayoutLocalPosition go through Compute,
 * which asks the parent for its rectangle first, so stale ancestors are refreshed on the way. The
 * presets only combine the plain setters and hold no state of their own.
 */
#include "Engine/UI/RectTransform.h"

#include "Engine/Scene/Node.h"

namespace KidGameTavlo::Engine
{
// Looks at the direct parent only: if that node has no rectangle, this one is laid out as a root,
// even when a further ancestor has one.
RectTransform* RectTransform::ParentRect() const
{
    Node* node = GetNode();
    Node* parent = node ? node->Parent() : nullptr;
    return parent ? parent->GetRect() : nullptr;
}

void RectTransform::MarkDirty()
{
    // Comes before the early return, so the node's transform is invalidated even when the layout
    // flag is already set.
    Node* node = GetNode();
    if (node) node->InvalidateTransform();
    // A stale rectangle's descendants are stale too (a rectangle is only computed after its
    // parent's), so the walk stops at the first one already marked.
    if (_layoutDirty) return;
    _layoutDirty = true;
    if (!node) return;
    // A child without a rectangle ends the walk on its branch, matching ParentRect, which does not
    // look past such a node either.
    for (auto& child : node->Children())
        if (RectTransform* r = child->GetRect()) r->MarkDirty();
}

void RectTransform::Compute() const
{
    if (!_layoutDirty) return;
    if (RectTransform* parent = ParentRect())
    {
        Rect p = parent->GetLocalRect();
        // With a 400 x 200 parent pivoted at its centre, p.Min() is (-200, -100). Anchors (0, 0)
        // and (1, 1) with sizeDelta (-36, -16) give size (364, 184), and a centre pivot puts the
        // cached rectangle's corner at (-182, -92).
        Vec2 a0 = p.Min() + Vec2::Scale(_anchorMin, p.Size());
        Vec2 a1 = p.Min() + Vec2::Scale(_anchorMax, p.Size());
        Vec2 size = (a1 - a0) + _sizeDelta;
        _cachedPosition = a0 + Vec2::Scale(a1 - a0, _pivot) + _anchoredPosition;
        Vec2 mn = -Vec2::Scale(_pivot, size);
        _cachedRect = {mn.x, mn.y, size.x, size.y};
    }
    else
    {
        // Anchors have nothing to refer to here, so sizeDelta is the whole size until SetRootSize
        // supplies one.
        Vec2 size = _hasRootSize ? _rootSize : _sizeDelta;
        _cachedPosition = _anchoredPosition;
        Vec2 mn = -Vec2::Scale(_pivot, size);
        _cachedRect = {mn.x, mn.y, size.x, size.y};
    }
    _layoutDirty = false;
}

Rect RectTransform::GetLocalRect() const
{
    Compute();
    return _cachedRect;
}

Vec2 RectTransform::LayoutLocalPosition() const
{
    // A root with a given size keeps the position stored on its node; the layout does not replace
    // it with anchoredPosition.
    if (_hasRootSize && !ParentRect())
    {
        Node* node = GetNode();
        return node ? node->_localPosition.xy() : Vec2{};
    }
    Compute();
    return _cachedPosition;
}

#define TAVLO_RECT_SETTER(Name, field)                                                                       \
    void RectTransform::Name(Vec2 v)                                                                         \
    {                                                                                                        \
        if (field == v) return;                                                                              \
        field = v;                                                                                           \
        MarkDirty();                                                                                         \
    }
TAVLO_RECT_SETTER(SetAnchorMin, _anchorMin)
TAVLO_RECT_SETTER(SetAnchorMax, _anchorMax)
TAVLO_RECT_SETTER(SetPivot, _pivot)
TAVLO_RECT_SETTER(SetSizeDelta, _sizeDelta)
TAVLO_RECT_SETTER(SetAnchoredPosition, _anchoredPosition)
#undef TAVLO_RECT_SETTER

void RectTransform::SetFullRect(Vec2 inset)
{
    // An inset of (18, 8) becomes offsets (18, 8) and (-18, -8), hence a sizeDelta of (-36, -16).
    SetAnchorsAndOffsets({0, 0}, {1, 1}, inset, -inset);
}

void RectTransform::SetAnchorsAndOffsets(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax)
{
    SetAnchors(anchorMin, anchorMax);
    // Each offset setter holds the opposite corner still, so the second call does not disturb the
    // first.
    SetOffsetMin(offsetMin);
    SetOffsetMax(offsetMax);
}

void RectTransform::SetAnchoredAt(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot)
{
    // Equal anchors span nothing, so sizeDelta is the size itself.
    SetAnchors(anchor, anchor);
    SetPivot(pivot);
    SetAnchoredPosition(position);
    SetSizeDelta(size);
}

void RectTransform::SetCentered(Vec2 position, Vec2 size)
{
    SetAnchoredAt(RectPoint::Center, position, size);
}

void RectTransform::SetTopWide(float fromTop, float height, float sideInset)
{
    SetAnchors(RectPoint::TopLeft, RectPoint::TopRight);
    SetPivot(RectPoint::Top);
    // y points up, so a positive distance from the top edge is a negative position of the top
    // pivot.
    SetAnchoredPosition({0, -fromTop});
    SetSizeDelta({-2 * sideInset, height});
}

void RectTransform::SetBottomWide(float fromBottom, float height, float sideInset)
{
    SetAnchors(RectPoint::BottomLeft, RectPoint::BottomRight);
    SetPivot(RectPoint::Bottom);
    SetAnchoredPosition({0, fromBottom});
    SetSizeDelta({-2 * sideInset, height});
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max)
{
    if (_anchorMin == min && _anchorMax == max) return;
    _anchorMin = min;
    _anchorMax = max;
    MarkDirty();
}

Vec2 RectTransform::OffsetMin() const
{
    // The anchors cancel out, since offsets are measured from them: sizeDelta 100, pivot 0.5 and
    // position 0 give -50.
    return _anchoredPosition - Vec2::Scale(_sizeDelta, _pivot);
}

Vec2 RectTransform::OffsetMax() const
{
    return _anchoredPosition + Vec2::Scale(_sizeDelta, Vec2::One() - _pivot);
}

void RectTransform::SetOffsetMin(Vec2 v)
{
    Vec2 offset = v - OffsetMin();
    if (offset.x == 0 && offset.y == 0) return;
    _sizeDelta -= offset;
    // The pivot moves by the share of the change that keeps the max corner fixed. With sizeDelta
    // 100, pivot 0.5 and position 0, moving the min from -50 to -30 gives sizeDelta 80 and
    // position 10, so the max stays 10 + 40 = 50.
    _anchoredPosition += Vec2::Scale(offset, Vec2::One() - _pivot);
    MarkDirty();
}

void RectTransform::SetOffsetMax(Vec2 v)
{
    Vec2 offset = v - OffsetMax();
    if (offset.x == 0 && offset.y == 0) return;
    _sizeDelta += offset;
    _anchoredPosition += Vec2::Scale(offset, _pivot);
    MarkDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    if (axis != 0 && axis != 1) return;
    Vec2 parentSize{};
    // Without a parent rectangle the span counts as zero and sizeDelta becomes size. Under a
    // parent 400 wide with anchors 0 to 1, size 300 gives -100.
    if (RectTransform* parent = ParentRect()) parentSize = parent->GetLocalRect().Size();
    Vec2 sd = _sizeDelta;
    if (axis == 0)
        sd.x = size - parentSize.x * (_anchorMax.x - _anchorMin.x);
    else
        sd.y = size - parentSize.y * (_anchorMax.y - _anchorMin.y);
    SetSizeDelta(sd);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const
{
    Rect r = GetLocalRect();
    Node* node = GetNode();
    std::array<Vec3, 4> corners = {Vec3{r.x, r.y, 0}, Vec3{r.x, r.y + r.height, 0},
                                   Vec3{r.x + r.width, r.y + r.height, 0}, Vec3{r.x + r.width, r.y, 0}};
    if (node)
    {
        const Mat4& m = node->LocalToWorld();
        for (auto& c : corners)
            c = m.MultiplyPoint(c);
    }
    return corners;
}

void RectTransform::SetRootSize(Vec2 size)
{
    // The flag is tested too, so a first call with the default (0, 0) still switches Compute from
    // sizeDelta to the root size.
    if (_hasRootSize && _rootSize == size) return;
    _hasRootSize = true;
    _rootSize = size;
    MarkDirty();
}
} // namespace KidGameTavlo::Engine
