// Rectangle layout against hand-computed rectangles, canvas scaling, fitters, conversions,
// draw order and mesh effects.
#include "Engine/Scene/World.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

namespace
{
// Gives each test a canvas with a scaler on the runtime's default 1920 x 1080 screen. The scale
// there is 1, so canvas units, world units and pixels agree in the expected values.
class LayoutTest : public ::testing::Test
{
protected:
    // The body runs after the members are built, so rt's world already exists when Node::Create
    // needs it.
    LayoutTest()
    {
        canvasNode = Node::Create("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
        canvasNode->AddComponent<CanvasScaler>();
    }
    RectTransform* MakeRect(const char* name, Node* parent = nullptr)
    {
        // Without a parent the node goes under the canvas, which makes the screen its parent
        // rectangle.
        return Node::Create(name, parent ? parent : canvasNode)->AddComponent<RectTransform>();
    }
    LogCapture logs;
    KidGameTavlo::Engine::Testing::Runtime rt;
    Node* canvasNode;
    Canvas* canvas;
};

// Compares corner 0 (bottom-left) and corner 2 (top-right). Two opposite corners fix the rectangle
// as long as it is not rotated.
void ExpectCorners(const RectTransform* r, Vec2 bl, Vec2 tr)
{
    auto c = r->GetWorldCorners();
    EXPECT_NEAR(c[0].x, bl.x, 1e-3);
    EXPECT_NEAR(c[0].y, bl.y, 1e-3);
    EXPECT_NEAR(c[2].x, tr.x, 1e-3);
    EXPECT_NEAR(c[2].y, tr.y, 1e-3);
}
} // namespace

TEST_F(LayoutTest, RectanglesAgainstHandComputedValues)
{
    struct Case
    {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Vec2 bl, tr; // world (screen) corners on the 1920 x 1080 canvas
    };
    // The size is the anchor span plus sizeDelta, and the pivot sits at the pivot's share of the
    // anchor span plus anchoredPosition. For the -40/-60 case the size is 1880 x 1020 and the
    // pivot is (960 - 10, 540 - 10) = (950, 530), so the bottom-left is (950 - 940, 530 - 510) =
    // (10, 20).
    const Case cases[] = {
        {"defaults", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0}, {910, 490}, {1010, 590}},
        {"stretch, sizeDelta -40/-60 shifted",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-40, -60},
         {-10, -10},
         {10, 20},
         {1890, 1040}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {200, 100},
         {50, -30},
         {50, 950},
         {250, 1050}},
        {"bottom-right corner, pivot bottom-right",
         {1, 0},
         {1, 0},
         {1, 0},
         {300, 150},
         {-20, 40},
         {1600, 40},
         {1900, 190}},
        {"off-centre pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.25f, .75f},
         {400, 200},
         {100, 0},
         {960, 390},
         {1360, 590}},
        {"horizontal stretch", {0, .5f}, {1, .5f}, {.5f, .5f}, {-100, 80}, {0, 10}, {50, 510}, {1870, 590}},
        {"right half, pivot left", {.5f, 0}, {1, 1}, {0, .5f}, {0, 0}, {0, 0}, {960, 0}, {1920, 1080}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform* r = MakeRect(c.name);
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.sizeDelta);
        r->SetAnchoredPosition(c.anchoredPosition);
        ExpectCorners(r, c.bl, c.tr);
        Rect local = r->GetLocalRect();
        EXPECT_NEAR(local.width, c.tr.x - c.bl.x, 1e-3);
        // The local rectangle is measured from the pivot, so its left edge is minus the pivot's
        // share of the width: -0.25 * 400 = -100 for the off-centre case.
        EXPECT_NEAR(local.x, -c.pivot.x * local.width, 1e-3);
    }
}

TEST_F(LayoutTest, StretchWithInsetsAndEachOffsetSetterKeepsTheOtherCorner)
{
    RectTransform* r = MakeRect("Inset");
    r->SetAnchors({0, 0}, {1, 1});
    r->SetOffsetMin({10, 20});
    // Each offset runs from an anchor corner to the matching corner of the rectangle, so a
    // negative maximum is an inset: 1920 - 30 = 1890 and 1080 - 40 = 1040.
    r->SetOffsetMax({-30, -40});
    ExpectCorners(r, {10, 20}, {1890, 1040});
    EXPECT_EQ(r->OffsetMin(), Vec2(10, 20));
    EXPECT_EQ(r->OffsetMax(), Vec2(-30, -40));

    struct Case
    {
        Vec2 anchorMin, anchorMax, pivot;
    };
    const Case cases[] = {
        {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}}, {{0, 0}, {1, 1}, {0, 1}}, {{.2f, .1f}, {.6f, .9f}, {.3f, .8f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pivot.x << "," << c.pivot.y);
        RectTransform* q = MakeRect("Q");
        q->SetAnchors(c.anchorMin, c.anchorMax);
        q->SetPivot(c.pivot);
        q->SetSizeDelta({120, 80});
        q->SetAnchoredPosition({33, -17});
        auto before = q->GetWorldCorners();
        // Moving one corner has to change both sizeDelta and anchoredPosition. With the centre
        // pivot sizeDelta goes from (120, 80) to (145, 40) and anchoredPosition from (33, -17) to
        // (20.5, 3), which leaves the top-right corner in place.
        q->SetOffsetMin(q->OffsetMin() + Vec2{-25, 40});
        auto after = q->GetWorldCorners();
        EXPECT_NEAR(after[2].x, before[2].x, 1e-3); // max corner kept
        EXPECT_NEAR(after[2].y, before[2].y, 1e-3);
        EXPECT_NEAR(after[0].x, before[0].x - 25, 1e-3);
        EXPECT_NEAR(after[0].y, before[0].y + 40, 1e-3);
        // The second setter is measured from the result of the first, not from the starting
        // rectangle.
        before = after;
        q->SetOffsetMax(q->OffsetMax() + Vec2{15, -5});
        after = q->GetWorldCorners();
        EXPECT_NEAR(after[0].x, before[0].x, 1e-3); // min corner kept
        EXPECT_NEAR(after[0].y, before[0].y, 1e-3);
        EXPECT_NEAR(after[2].x, before[2].x + 15, 1e-3);
        EXPECT_NEAR(after[2].y, before[2].y - 5, 1e-3);
    }
}

TEST_F(LayoutTest, CanvasScaleAndSizeAtCommonScreens)
{
    struct Case
    {
        int w, h;
        float scale;
        Vec2 canvasSize;
    };
    // The scale is the geometric mean of the width and height ratios to 1920 x 1080. For 2400 x
    // 1080 it is sqrt(1.25 * 1) = 1.118034, and 2400 / 1.118034 gives a canvas width of 2146.64.
    // In portrait, 1080 x 1920, the two ratios cancel out and the scale is 1.
    const Case cases[] = {
        {1920, 1080, 1.0f, {1920, 1080}},
        {1280, 720, 2.0f / 3.0f, {1920, 1080}},
        {960, 540, 0.5f, {1920, 1080}},
        {3840, 2160, 2.0f, {1920, 1080}},
        {2400, 1080, 1.118034f, {2146.64f, 965.98f}},
        {1080, 1920, 1.0f, {1080, 1920}},
    };
    RectTransform* full = MakeRect("Full");
    full->SetAnchors({0, 0}, {1, 1});
    full->SetSizeDelta({0, 0});
    RectTransform* box = MakeRect("Box");
    box->SetAnchors({0, 0}, {0, 0});
    box->SetPivot({0, 0});
    box->SetAnchoredPosition({100, 50});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // No frame is stepped after the resize, so the scale and the rectangles must be up to date
        // as soon as they are read.
        rt.SetScreenSize(c.w, c.h);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4);
        Vec2 size = canvasNode->GetRect()->Size();
        EXPECT_NEAR(size.x, c.canvasSize.x, 0.05);
        EXPECT_NEAR(size.y, c.canvasSize.y, 0.05);
        // A stretched child covers the screen exactly; a fixed box scales with the canvas.
        ExpectCorners(full, {0, 0}, {static_cast<float>(c.w), static_cast<float>(c.h)});
        // The box keeps its default 100 x 100 size, so at scale 0.5 it runs from (50, 25) to (100,
        // 75).
        ExpectCorners(box, {100 * c.scale, 50 * c.scale}, {200 * c.scale, 150 * c.scale});
    }
}

TEST_F(LayoutTest, LayoutIsCurrentWhenReadAndFollowsParentChanges)
{
    RectTransform* parent = MakeRect("Parent");
    parent->SetSizeDelta({400, 200});
    RectTransform* child = MakeRect("Child", parent->GetNode());
    child->SetAnchors({0, 0}, {1, 1});
    child->SetSizeDelta({0, 0});
    // A 400 x 200 parent centred on (960, 540), which the stretched child fills exactly.
    ExpectCorners(child, {760, 440}, {1160, 640});
    parent->SetSizeDelta({600, 300}); // read without any frame in between
    ExpectCorners(child, {660, 390}, {1260, 690});
    parent->GetNode()->SetLocalScale({0.5f, 0.5f, 1});
    // Scaling works around the parent's centred pivot: 600 x 300 shrinks to 300 x 150 around the
    // same centre.
    ExpectCorners(child, {810, 465}, {1110, 615});
    Vec2 local;
    ASSERT_TRUE(RectUtility::ScreenPointToLocalPointInRectangle(child, {810, 465}, local));
    // Local points are in unscaled units from the pivot: (810 - 960) / 0.5 = -300 and (465 - 540)
    // / 0.5 = -150.
    EXPECT_NEAR(local.x, -300, 1e-3);
    EXPECT_NEAR(local.y, -150, 1e-3);
    // The layout done during a frame must agree with what was computed on demand.
    rt.Step();
    ExpectCorners(child, {810, 465}, {1110, 615});
}

TEST_F(LayoutTest, SizeWithCurrentAnchorsAndSetPositionMoveTheAnchoredPosition)
{
    RectTransform* r = MakeRect("R");
    r->SetAnchors({0.25f, 0}, {0.75f, 1});
    r->SetSizeWithCurrentAnchors(0, 500);
    // The anchors span half of 1920, which is 960, so a width of 500 needs a sizeDelta of -460.
    // Axis 0 is the horizontal one.
    EXPECT_NEAR(r->SizeDelta().x, 500 - 960, 1e-3);
    EXPECT_NEAR(r->Size().x, 500, 1e-3);
    r->GetNode()->SetPosition({1000, 600, 0});
    EXPECT_NEAR(r->GetNode()->Position().x, 1000, 1e-3);
    EXPECT_NEAR(r->GetNode()->Position().y, 600, 1e-3);
    // The anchors and the pivot are centred on (960, 540), so placing the pivot at (1000, 600)
    // leaves (40, 60) as the anchored position.
    EXPECT_NEAR(r->AnchoredPosition().x, 40, 1e-3);
    EXPECT_NEAR(r->AnchoredPosition().y, 60, 1e-3);
}

TEST_F(LayoutTest, AspectRatioFitterModes)
{
    struct Case
    {
        AspectRatioFitter::Mode mode;
        float ratio;
        Vec2 expected;
    };
    // The ratio is width over height. In the 1920 x 1080 parent, ratio 4 is limited by the width,
    // giving 1920 / 4 = 480, and enveloping with ratio 1 takes the longer side. The two Controls
    // modes use the rectangle's own 400 x 300: 400 / 2 = 200 and 300 * 0.5 = 150.
    const Case cases[] = {
        {AspectRatioFitter::Mode::FitInParent, 1, {1080, 1080}},
        {AspectRatioFitter::Mode::EnvelopeParent, 1, {1920, 1920}},
        {AspectRatioFitter::Mode::FitInParent, 4, {1920, 480}},
        {AspectRatioFitter::Mode::WidthControlsHeight, 2, {400, 200}},
        {AspectRatioFitter::Mode::HeightControlsWidth, 0.5f, {150, 300}},
        {AspectRatioFitter::Mode::FitInParent, 0, {400, 300}}, // no ratio: untouched
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RectTransform* r = MakeRect("Fit");
        r->SetSizeDelta({400, 300});
        auto* fitter = r->GetNode()->AddComponent<AspectRatioFitter>();
        fitter->aspectMode = c.mode;
        fitter->aspectRatio = c.ratio;
        // The fitter's settings are plain fields, and the frame is what applies them to the
        // rectangle.
        rt.Step();
        EXPECT_NEAR(r->Size().x, c.expected.x, 1e-2);
        EXPECT_NEAR(r->Size().y, c.expected.y, 1e-2);
        World::Destroy(r->GetNode());
    }
}

TEST_F(LayoutTest, ConversionsThroughRotationAndScale)
{
    RectTransform* r = MakeRect("Turned");
    r->SetSizeDelta({200, 100});
    r->SetAnchoredPosition({100, 0}); // pivot at (1060, 540)
    r->GetNode()->SetLocalEulerAngles({0, 0, 90});
    r->GetNode()->SetLocalScale({2, 2, 1});
    // Local +x points up on screen, scaled by 2.
    Vec3 world = RectUtility::LocalToWorld(r, {50, 0});
    // (50, 0) doubles to (100, 0), turns to (0, 100) and is added to the pivot, giving (1060,
    // 640).
    EXPECT_NEAR(world.x, 1060, 1e-3);
    EXPECT_NEAR(world.y, 640, 1e-3);
    Vec2 local = RectUtility::WorldToLocal(r, world);
    EXPECT_NEAR(local.x, 50, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    Vec2 fromScreen;
    ASSERT_TRUE(RectUtility::ScreenPointToLocalPointInRectangle(r, {960, 560}, fromScreen));
    // The way back: (960, 560) lies (-100, 20) from the pivot, turning back by 90 degrees gives
    // (20, 100), and halving gives (10, 50).
    EXPECT_NEAR(fromScreen.x, 10, 1e-3);
    EXPECT_NEAR(fromScreen.y, 50, 1e-3);
    EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(r, {1060, 730})); // local (95, 0)
    EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(r, {1160, 540})); // local (0, -50): edges count
    // Ten pixels further is local (0, -55), outside the half height of 50.
    EXPECT_FALSE(RectUtility::RectangleContainsScreenPoint(r, {1170, 540}));
    EXPECT_EQ(RectUtility::WorldToScreenPoint({12, 34, 5}), Vec2(12, 34));
    // Edge-on plane: no point.
    r->GetNode()->SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(RectUtility::ScreenPointToLocalPointInRectangle(r, {960, 540}, fromScreen));
    EXPECT_FALSE(RectUtility::RectangleContainsScreenPoint(nullptr, {0, 0}));
}

TEST_F(LayoutTest, DrawGroupsBySortingOrderThenTreeOrder)
{
    canvasNode->AddComponent<Image>();
    canvas->SetSortingOrder(5);
    Node* low = Node::Create("Low");
    low->AddComponent<Canvas>()->SetSortingOrder(1);
    low->AddComponent<Image>();
    Node* nested = Node::Create("Nested", low);
    auto* nestedCanvas = nested->AddComponent<Canvas>();
    nestedCanvas->SetSortingOrder(10);
    // Overriding gives the canvas a draw group of its own, but it remains nested and its root is
    // still Low.
    nestedCanvas->SetOverrideSorting(true);
    nested->AddComponent<Image>();
    Node* plain = Node::Create("PlainNested", low);
    plain->AddComponent<Canvas>()->SetSortingOrder(99); // no override: draws with Low
    plain->AddComponent<Image>();
    Node* hidden = Node::Create("Hidden", canvasNode);
    hidden->AddComponent<Image>();
    hidden->SetActive(false);

    EXPECT_FALSE(nestedCanvas->IsRootCanvas());
    EXPECT_EQ(nestedCanvas->RootCanvas(), low->GetComponent<Canvas>());
    EXPECT_EQ(plain->GetComponent<Canvas>()->EffectiveSortingOrder(), 1);
    auto groups = CollectCanvasDrawGroups(rt.GetWorld());
    // Lower orders come first: Low with 1, the fixture's canvas with 5, then Nested with 10.
    // PlainNested takes Low's order and adds no group.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].canvas->GetNode(), low);
    ASSERT_EQ(groups[0].graphics.size(), 2u);
    EXPECT_EQ(groups[0].graphics[1]->GetNode(), plain);
    EXPECT_EQ(groups[1].canvas, canvas);
    EXPECT_EQ(groups[1].graphics.size(), 1u); // the hidden one is left out
    EXPECT_EQ(groups[2].canvas, nestedCanvas);
    nestedCanvas->SetEnabled(false); // now draws with Low
    groups = CollectCanvasDrawGroups(rt.GetWorld());
    ASSERT_EQ(groups.size(), 2u);
    // Low's own image, Nested's and PlainNested's, now that Nested no longer draws by itself.
    EXPECT_EQ(groups[0].graphics.size(), 3u);
    low->GetComponent<Canvas>()->SetEnabled(false); // a disabled root draws nothing
    EXPECT_EQ(CollectCanvasDrawGroups(rt.GetWorld()).size(), 1u);
}

TEST_F(LayoutTest, ShadowAndOutlineCopiesGoFirst)
{
    RectTransform* r = MakeRect("Label");
    auto* img = r->GetNode()->AddComponent<Image>();
    img->SetColor({1, 0, 0, 0.5f});
    VertexHelper plain;
    img->BuildMesh(plain);
    ASSERT_EQ(plain.VertexCount(), 4);

    auto* shadow = r->GetNode()->AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 0.8f};
    shadow->effectDistance = {3, -4};
    VertexHelper vh;
    img->BuildMesh(vh);
    // The shadow adds an offset copy of the four vertices in front of the originals. Earlier
    // triangles are drawn first, so the copy ends up behind the image.
    ASSERT_EQ(vh.VertexCount(), 8);
    EXPECT_EQ(vh.indices.size(), 12u);
    EXPECT_NEAR(vh.vertices[0].position.x, plain.vertices[0].position.x + 3, 1e-4);
    EXPECT_NEAR(vh.vertices[0].position.y, plain.vertices[0].position.y - 4, 1e-4);
    EXPECT_NEAR(vh.vertices[0].color.a, 0.4f, 1e-4); // effect alpha x graphic alpha
    EXPECT_EQ(vh.vertices[4].color, Color(1, 0, 0, 0.5f));
    // The second quad's indices are moved up by the four shadow vertices; without that they would
    // draw the shadow twice.
    EXPECT_EQ(vh.indices[6], 4u);

    // Takes effect without a frame in between: the next mesh must not contain the shadow.
    World::Destroy(shadow);
    auto* outline = r->GetNode()->AddComponent<Outline>();
    outline->useGraphicAlpha = false;
    // Reuses vh, so BuildMesh has to empty it first. The 20 vertices are four outline copies and
    // the original, not an addition to the earlier eight.
    img->BuildMesh(vh);
    ASSERT_EQ(vh.VertexCount(), 20);
    EXPECT_EQ(vh.indices.size(), 30u);
    EXPECT_EQ(vh.vertices[16].color, Color(1, 0, 0, 0.5f)); // the original is last
    EXPECT_EQ(vh.vertices[0].color.a, 0.5f);                // effect colour's own alpha
    int right = 0, up = 0;
    // Looks at the first vertex of each four-vertex copy. Two of the four copies must be shifted
    // right and two up, so the outline does not lean to one side.
    for (int i = 0; i < 16; i += 4)
    {
        right += vh.vertices[static_cast<size_t>(i)].position.x > plain.vertices[0].position.x ? 1 : 0;
        up += vh.vertices[static_cast<size_t>(i)].position.y > plain.vertices[0].position.y ? 1 : 0;
    }
    EXPECT_EQ(right, 2);
    EXPECT_EQ(up, 2);
}

TEST_F(LayoutTest, GraphicSettersMarkTheMeshDirtyOnlyOnChange)
{
    RectTransform* r = MakeRect("G");
    auto* text = r->GetNode()->AddComponent<Text>();
    EXPECT_FALSE(text->RaycastTarget());
    // The version only has to grow when the mesh changes, so the test compares it with an earlier
    // reading instead of fixed numbers.
    uint64_t v = text->MeshVersion();
    text->SetText("xin chào");
    EXPECT_GT(text->MeshVersion(), v);
    v = text->MeshVersion();
    text->SetText("xin chào");
    // Setting the value that is already there must not cause a rebuild.
    text->SetColor(text->GetColor());
    EXPECT_EQ(text->MeshVersion(), v);
    text->SetFontSize(40);
    text->SetAlignment(TextAnchor::MiddleCenter);
    // One step for each setter, which holds because both values differ from the ones the text
    // started with.
    EXPECT_EQ(text->MeshVersion(), v + 2);
    EXPECT_EQ(text->GetCanvas(), canvas);
    auto* raw = Node::Create("Raw", canvasNode)->AddComponent<RawImage>();
    v = raw->MeshVersion();
    raw->SetUvRect({0, 0, 0.5f, 0.5f});
    EXPECT_GT(raw->MeshVersion(), v);
}

TEST_F(LayoutTest, RectMaskClipRectGrowsByPadding)
{
    RectTransform* r = MakeRect("Mask");
    r->SetSizeDelta({200, 100});
    auto* mask = r->GetNode()->AddComponent<RectMask>();
    Rect clip = mask->WorldClipRect();
    EXPECT_EQ(clip, Rect(860, 490, 200, 100));
    mask->padding = {10, 20, 30, 40};
    clip = mask->WorldClipRect();
    // The padding is ordered left, bottom, right, top and pushes the edges outwards: x = 860 - 10,
    // y = 490 - 20, width = 200 + 10 + 30, height = 100 + 20 + 40.
    EXPECT_EQ(clip, Rect(850, 470, 240, 160));
    // Negative padding pulls the edges in, here by 10 on each side.
    mask->padding = {-10, -10, -10, -10};
    EXPECT_EQ(mask->WorldClipRect(), Rect(870, 500, 180, 80));
}

TEST_F(LayoutTest, CanvasOnAnInactiveNodeIsLaidOutBeforeItWakes)
{
    rt.SetScreenSize(960, 540);
    Node* hidden = Node::Create("Hidden");
    // Switched off before the canvas is added, so the canvas has not been woken when its size is
    // read.
    hidden->SetActive(false);
    hidden->AddComponent<Canvas>();
    hidden->AddComponent<CanvasScaler>();
    RectTransform* child = Node::Create("Child", hidden)->AddComponent<RectTransform>();
    child->SetAnchors({0, 0}, {1, 1});
    child->SetSizeDelta({0, 0});
    // The scale at 960 x 540 is 0.5, so the canvas is 1920 units wide while the child's world
    // corners stay in screen pixels.
    EXPECT_NEAR(hidden->GetRect()->Size().x, 1920, 1e-3);
    ExpectCorners(child, {0, 0}, {960, 540});
}
