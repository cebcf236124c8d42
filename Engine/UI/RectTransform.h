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
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"

#include <array>

namespace KidGameTavlo::Engine
{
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
