// Button, RectMask and AspectRatioFitter.
#pragma once

#include "Engine/Base/Event.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"

namespace KidGameTavlo::Engine
{
class Graphic;

// Invokes onClick on a click (press and release over it). While pressed, its target graphic
// is tinted pressedColor (a short darker tint); the tint clears on release or when the
// press turns into a drag elsewhere.
class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler
{
public:
    Event<> onClick;
    Ref<Graphic> targetGraphic; // set by the caller, or the node's own graphic at Awake
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    bool interactable = true;

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    bool IsPressed() const { return _pressed; }

private:
    void ApplyTint(bool pressed);
    bool _pressed = false;
};

// Clips the drawing and the pointer hits of this node's graphics and every descendant to
// this node's rectangle grown by padding (left, bottom, right, top; negative values shrink it).
class RectMask final : public Component
{
public:
    Vec4 padding{0, 0, 0, 0};
    // The clip rectangle in world (screen) space, axis-aligned.
    Rect WorldClipRect() const;
    bool RequiresRect() const override { return true; }
};

// Keeps the rectangle at an aspect ratio (width / height) by resizing it during layout.
class AspectRatioFitter final : public Component
{
public:
    enum class Mode
    {
        None,
        WidthControlsHeight,
        HeightControlsWidth,
        FitInParent,
        EnvelopeParent
    };
    Mode aspectMode = Mode::None;
    float aspectRatio = 1;
    // Applies the mode to the rectangle (called by the world's layout pass, and on enable).
    void Apply();
    void OnEnable() override { Apply(); }
    bool RequiresRect() const override { return true; }
};
} // namespace KidGameTavlo::Engine
