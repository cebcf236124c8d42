// The rectangle of a UI node, laid out against its parent's rectangle.
//
// With P the parent rectangle (in the parent's local space):
//   A0 = P.min + anchorMin * P.size        A1 = P.min + anchorMax * P.size
//   size        = (A1 - A0) + sizeDelta
//   pivot point = A0 + (A1 - A0) * pivot + anchoredPosition   (the node's local position)
//   own rect    = [-pivot * size, (1 - pivot) * size]          (in the node's local space)
// offsetMin / offsetMax are the rectangle's corners relative to A0 / A1; setting one keeps
// the other corner where it is. New rectangles: anchors (0.5, 0.5), pivot (0.5, 0.5), size
// (100, 100). Local scale and z rotation are the node's (Node::SetLocalScale /
// SetLocalEulerAngles). A rectangle without a parent rectangle (a canvas root) is sized by
// its canvas.
//
// Values read back are always current: setters mark the subtree's layout stale and getters
// recompute what they need.
//
// Presets set a whole layout in one call, named after what the rectangle is to its parent:
//   rt->SetFullRect({18, 8});                        the parent, 18 in from left and right, 8 from
//                                                    bottom and top
//   rt->SetAnchorsAndOffsets({0, 0.56f}, {1, 1});    the band between the anchors (offsets 0)
//   rt->SetCentered({0, 22}, {230, 230});            centred 22 above the parent's centre
//   rt->SetAnchoredAt(RectPoint::Left, {68, 0}, {108, 102});
//                                                    centre 68 in from the parent's left edge
//   rt->SetAnchoredAt(RectPoint::TopLeft, {26, -22}, {268, 94}, RectPoint::TopLeft);
//                                                    own top-left corner 26 right of and 22 below
//                                                    the parent's top-left corner
//   rt->SetTopWide(12, 122, 20);                     a bar 122 high, 12 below the top edge, 20 in
//                                                    from either side (SetBottomWide likewise)
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"

#include <array>

namespace KidGameTavlo::Engine
{
// Named points of a rectangle for anchors and pivots: (0, 0) is the lower-left corner, (1, 1)
// the upper-right one (y up).
struct RectPoint
{
    static constexpr Vec2 BottomLeft{0, 0}, Bottom{0.5f, 0}, BottomRight{1, 0};
    static constexpr Vec2 Left{0, 0.5f}, Center{0.5f, 0.5f}, Right{1, 0.5f};
    static constexpr Vec2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1};
};

class RectTransform final : public Component
{
public:
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);

    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v); // keeps the max corner
    void SetOffsetMax(Vec2 v); // keeps the min corner

    // --- Presets (see the top of this file); each sets anchors, position and size at once ---
    // Fills the parent, inset by inset.x on the left and right and inset.y at the bottom and
    // top. The pivot is kept.
    void SetFullRect(Vec2 inset = {});
    // Fills the part of the parent between the anchors, its corners moved by the offsets
    // (offsetMin from the lower-left anchor corner, offsetMax from the upper-right one). The
    // pivot is kept.
    void SetAnchorsAndOffsets(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {}, Vec2 offsetMax = {});
    // Both anchors at one point of the parent; the own pivot at position from that point; size.
    void SetAnchoredAt(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = RectPoint::Center);
    // Anchors and pivot at the parent's centre: SetAnchoredAt(RectPoint::Center, position, size).
    void SetCentered(Vec2 position, Vec2 size);
    // As wide as the parent less sideInset on either side, height high, its top edge fromTop
    // below the parent's top edge (its bottom edge fromBottom above the parent's bottom edge).
    void SetTopWide(float fromTop, float height, float sideInset = 0);
    void SetBottomWide(float fromBottom, float height, float sideInset = 0);

    // The own rectangle in local space: position = -pivot * size.
    Rect GetLocalRect() const;
    Vec2 Size() const { return GetLocalRect().Size(); }
    // Sets the size along one axis against the current anchors (sizeDelta = size - anchor span).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    // The parent's rectangle, or nullptr for a canvas root.
    RectTransform* ParentRect() const;
    // The node's local position as the layout gives it (pivot point relative to the parent
    // rectangle's pivot point).
    Vec2 LayoutLocalPosition() const;

    // Used by Canvas: the root rectangle's size when there is no parent rectangle.
    void SetRootSize(Vec2 size);

    // Marks this rectangle and the rectangles below it stale (setters and reparenting).
    void MarkDirty();
    bool RequiresRect() const override { return false; }

private:
    friend class Node;
    void Compute() const;
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _sizeDelta{100, 100};
    Vec2 _anchoredPosition{0, 0};
    Vec2 _rootSize{0, 0};
    bool _hasRootSize = false;
    mutable bool _layoutDirty = true;
    mutable Rect _cachedRect{};
    mutable Vec2 _cachedPosition{}; // pivot point in the parent's local space
};
} // namespace KidGameTavlo::Engine
