/*
 * Sizes root canvases to the screen and gathers the graphics to draw, grouped by canvas. Layout
 * runs through ApplyScreen, which both Awake methods call: it takes the scale from the scaler, if
 * there is one, then overwrites the root's size, scale, rotation and position. Drawing order comes
 * from a separate walk over the node tree that fills the groups and then sorts them.
 */
#include "Engine/UI/Canvas.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Engine
{
Canvas* Canvas::RootCanvas() const
{
    Canvas* root = const_cast<Canvas*>(this);
    Node* node = GetNode();
    // The loop runs to the top of the tree without stopping at a match, so the outermost canvas
    // wins.
    for (Node* n = node ? node->Parent() : nullptr; n; n = n->Parent())
        if (Canvas* c = n->GetComponent<Canvas>()) root = c;
    return root;
}

bool Canvas::IsRootCanvas() const
{
    Node* node = GetNode();
    for (Node* n = node ? node->Parent() : nullptr; n; n = n->Parent())
        if (n->GetComponent<Canvas>()) return false;
    return true;
}

int Canvas::EffectiveSortingOrder() const
{
    // The recursion stops at the nearest canvas above that overrides or is the root. A plain
    // nested canvas with order 9 under a root with order 5 yields 5.
    if (_overrideSorting || IsRootCanvas()) return _sortingOrder;
    Node* node = GetNode();
    for (Node* n = node ? node->Parent() : nullptr; n; n = n->Parent())
        if (Canvas* c = n->GetComponent<Canvas>()) return c->EffectiveSortingOrder();
    return _sortingOrder;
}

void Canvas::ApplyScreen(int screenWidth, int screenHeight)
{
    Node* node = GetNode();
    RectTransform* rect = GetRect();
    if (!node || !rect || !IsAlive() || !IsRootCanvas()) return;
    screenWidth = std::max(1, screenWidth);
    screenHeight = std::max(1, screenHeight);
    // The scale must be settled first, since the size below is divided by it. Without a scaler the
    // current factor stays.
    if (auto* scaler = node->GetComponent<CanvasScaler>())
        SetScaleFactor(scaler->ScaleFor(screenWidth, screenHeight));
    float s = _scaleFactor;
    Vec2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    // At 1280 x 720 and scale 2/3 the rectangle is 1920 x 1080 units, which the node scale brings
    // back to 1280 x 720 pixels.
    rect->SetRootSize(screen / s);
    Vec2 pivot = rect->Pivot();
    node->SetLocalScale({s, s, 1});
    node->SetLocalRotation(Quat::Identity());
    // Placing the pivot at its own fraction of the screen puts the bottom-left corner at (0, 0)
    // for any pivot.
    node->SetLocalPosition({screen.x * pivot.x, screen.y * pivot.y, 0});
}

void Canvas::Awake()
{
    if (Node* node = GetNode())
        if (World* world = node->GetWorld()) ApplyScreen(world->Screen().width, world->Screen().height);
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const
{
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return 1;
    // Blending logarithms makes opposite ratios cancel: twice the width and half the height give 1
    // and -1, so a match of 0.5 gives scale 1, where a plain average would give 1.25.
    float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    float match = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(Mathf::LerpUnclamped(logW, logH, match));
}

void CanvasScaler::Awake()
{
    Node* node = GetNode();
    if (!node) return;
    if (auto* canvas = node->GetComponent<Canvas>())
        if (World* world = node->GetWorld())
            canvas->ApplyScreen(world->Screen().width, world->Screen().height);
}

namespace
{
void Collect(Node* node, int group, std::vector<CanvasDrawGroup>& groups, bool insideCanvas)
{
    // An inactive node ends the walk here, so its whole subtree is left out.
    if (!node->IsAlive() || !node->ActiveInHierarchy()) return;
    if (Canvas* canvas = node->MayHave(Node::kHasCanvas) ? node->GetComponent<Canvas>() : nullptr)
    {
        // A disabled root canvas draws nothing; a disabled nested one is as if absent (its
        // graphics draw with the canvas above it), as the renderer does.
        if (!canvas->Enabled() && !insideCanvas) return;
        if (canvas->Enabled())
        {
            if (!insideCanvas || canvas->OverrideSorting())
            {
                groups.push_back({canvas, canvas->EffectiveSortingOrder(), {}});
                // An index is kept because a later push_back may move the groups. It is passed by
                // value, so siblings of this node still use the group above.
                group = static_cast<int>(groups.size()) - 1;
            }
            insideCanvas = true;
        }
    }
    // Inside a canvas the index is never -1, because the first enabled canvas on a path opens a
    // group. A node's graphics go in before its children's, so children draw on top.
    if (insideCanvas && node->MayHave(Node::kHasGraphic))
        for (auto& c : node->Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()))
                if (g->IsAlive() && g->Enabled()) groups[static_cast<size_t>(group)].graphics.push_back(g);
    for (auto& child : node->Children())
        Collect(child.get(), group, groups, insideCanvas);
}
} // namespace

std::vector<CanvasDrawGroup> CollectCanvasDrawGroups(const World& world)
{
    std::vector<CanvasDrawGroup> groups;
    for (auto& root : world.Roots())
        Collect(root.get(), -1, groups, false);
    // The sort must be stable to keep tree order between groups of equal order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CanvasDrawGroup& a, const CanvasDrawGroup& b)
                     { return a.sortingOrder < b.sortingOrder; });
    return groups;
}
} // namespace KidGameTavlo::Engine
