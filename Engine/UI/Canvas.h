// Screen-overlay canvases. A canvas root node's world space is screen pixels (origin
// bottom-left, y up); its rectangle is the screen size divided by the scaler's scale and it
// is scaled by that factor, centred on the screen. Canvases draw by sorting order (higher on
// top), then depth-first in tree order; a nested canvas with overrideSorting draws at its own
// order, otherwise with its parent canvas.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace KidGameTavlo::Engine
{
class Canvas final : public Component
{
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool v) { _overrideSorting = v; }
    // The root canvas above this one (itself for a root).
    Canvas* RootCanvas() const;
    // True when this canvas is laid out against the screen (no canvas above it).
    bool IsRootCanvas() const;
    // The order it draws at: its own when root or overriding, else its parent canvas's.
    int EffectiveSortingOrder() const;
    // Screen pixels per canvas unit (set by the CanvasScaler, 1 without one).
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float s) { _scaleFactor = s > 0 ? s : 1; }

    // Lays the root rectangle out against the screen (called by the world's layout pass).
    void ApplyScreen(int screenWidth, int screenHeight);

    void Awake() override;
    bool RequiresRect() const override { return true; }

private:
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1;
};

// Scale with screen size: scale = 2^lerp(log2(W / refW), log2(H / refH), match).
class CanvasScaler final : public Component
{
public:
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    // The scale for a screen of this size.
    float ScaleFor(int screenWidth, int screenHeight) const;
    void Awake() override;
};

class Graphic;
class World;

// One canvas's share of a frame: the graphics it draws, in draw order. A nested canvas that
// overrides sorting gets its own group; other nested canvases draw with their parent's.
struct CanvasDrawGroup
{
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    std::vector<Graphic*> graphics;
};
// The active, enabled graphics of every active canvas of the world, groups in draw order
// (lowest sorting order first; equal orders in tree order), graphics depth-first. A disabled
// root canvas draws nothing; a disabled nested canvas draws with the canvas above it.
std::vector<CanvasDrawGroup> CollectCanvasDrawGroups(const World& world);
} // namespace KidGameTavlo::Engine
