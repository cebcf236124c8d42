/*
 * Implements a button's press feedback and click, a mask's clip rectangle and a fitter that
 * resizes its own rectangle. The button's handlers share the pressed flag: a press sets it with
 * the tint, and release or disabling clears both. The mask only reads its layout, while the fitter
 * writes to it.
 */
#include "Engine/UI/Controls.h"

#include "Engine/Scene/Node.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>

namespace KidGameTavlo::Engine
{
// --- Button ---

void Button::Awake()
{
    if (!targetGraphic && GetNode()) targetGraphic = GetNode()->GetComponent<Graphic>();
}

void Button::ApplyTint(bool pressed)
{
    _pressed = pressed;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(pressed ? pressedColor : Color::White());
}

void Button::OnPointerDown(PointerEventData&)
{
    if (interactable) ApplyTint(true);
}

void Button::OnPointerUp(PointerEventData&)
{
    // Tests the flag, not interactable, so a button made non-interactable during a press still
    // loses its tint.
    if (_pressed) ApplyTint(false);
}

void Button::OnPointerClick(PointerEventData&)
{
    if (!interactable || !IsActiveAndEnabled()) return;
    onClick.Invoke(); // a listener may destroy this button: nothing of it is used afterwards
}

void Button::OnDisable()
{
    if (_pressed) ApplyTint(false);
}

// --- RectMask ---

Rect RectMask::WorldClipRect() const
{
    RectTransform* rt = GetRect();
    Node* node = GetNode();
    if (!rt || !node) return {};
    Rect r = rt->GetLocalRect();
    Vec2 mn{r.x - padding.x, r.y - padding.y};
    Vec2 mx{r.x + r.width + padding.z, r.y + r.height + padding.w};
    const Mat4& m = node->LocalToWorld();
    // All four corners are transformed because under rotation any of them can be the extreme one;
    // the result is the box around the turned rectangle.
    Vec3 corners[4] = {m.MultiplyPoint({mn.x, mn.y, 0}), m.MultiplyPoint({mn.x, mx.y, 0}),
                       m.MultiplyPoint({mx.x, mx.y, 0}), m.MultiplyPoint({mx.x, mn.y, 0})};
    Vec2 lo{corners[0].x, corners[0].y}, hi = lo;
    for (const Vec3& c : corners)
    {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    if (hi.x < lo.x || hi.y < lo.y) return {lo.x, lo.y, 0, 0};
    return Rect::MinMax(lo, hi);
}

// --- AspectRatioFitter ---

void AspectRatioFitter::Apply()
{
    RectTransform* rt = GetRect();
    if (!rt || aspectMode == Mode::None) return;
    // Written as a negated comparison so that NaN is rejected too.
    if (!(aspectRatio > 0.0001f)) return; // a zero or negative ratio has no shape to keep
    switch (aspectMode)
    {
    case Mode::WidthControlsHeight:
        rt->SetSizeWithCurrentAnchors(1, rt->GetLocalRect().width / aspectRatio);
        break;
    case Mode::HeightControlsWidth:
        rt->SetSizeWithCurrentAnchors(0, rt->GetLocalRect().height * aspectRatio);
        break;
    case Mode::FitInParent:
    case Mode::EnvelopeParent:
    {
        RectTransform* parent = rt->ParentRect();
        if (!parent) return;
        Vec2 p = parent->GetLocalRect().Size();
        // With the anchors stretched over the parent, the size delta is the difference from the
        // parent's size, and the axis left at 0 fills the parent.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetAnchoredPosition({0, 0});
        Vec2 sd{0, 0};
        bool parentWider = p.y * aspectRatio < p.x;
        // For a 200 x 100 parent and ratio 1, parentWider is true. FitInParent sets sd.x to -100,
        // giving 100 x 100; EnvelopeParent sets sd.y to 100, giving 200 x 200.
        if (parentWider != (aspectMode == Mode::FitInParent))
            sd.y = p.x / aspectRatio - p.y;
        else
            sd.x = p.y * aspectRatio - p.x;
        rt->SetSizeDelta(sd);
        break;
    }
    case Mode::None:
        break;
    }
}
} // namespace KidGameTavlo::Engine
