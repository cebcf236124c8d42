// The rectangle presets against hand-computed rectangles: each row lays out one child of a
// 400 x 200 parent whose lower-left corner is at (100, 50) on the 1920 x 1080 canvas.
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"

#include <functional>

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;

// Runs each preset on a fresh child of one fixed parent and compares the resulting corners and
// pivot with a table. A row holds the call as a lambda, so a single loop can set up, apply and
// check them all. The child starts with an unusual pivot and size, which shows what a preset
// overwrites and what it leaves alone.
TEST(RectPresets, LayOutAgainstHandComputedRectangles)
{
    KidGameTavlo::Engine::Testing::Runtime rt;
    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<Canvas>();
    canvasNode->AddComponent<CanvasScaler>();
    RectTransform* parent = Node::Create("Parent", canvasNode)->AddComponent<RectTransform>();
    // With the pivot at the lower-left, the position is that corner itself, so the parent spans
    // (100, 50) to (500, 250).
    parent->SetAnchoredAt(RectPoint::BottomLeft, {100, 50}, {400, 200}, RectPoint::BottomLeft);

    struct Case
    {
        const char* name;
        std::function<void(RectTransform*)> apply;
        Vec2 bl, tr; // canvas corners
        Vec2 pivot;  // the pivot afterwards
    };
    const Case cases[] = {
        {"full rect", [](RectTransform* r) { r->SetFullRect(); }, {100, 50}, {500, 250}, {0.2f, 0.8f}},
        {"full rect inset 18 x 8",
         [](RectTransform* r) {
             // The inset applies on both sides: x runs from 100 + 18 to 500 - 18, y from 50 + 8 to
             // 250 - 8.
             r->SetFullRect({18, 8});
         },
         {118, 58},
         {482, 242},
         {0.2f, 0.8f}},
        {"between anchors, uneven offsets",
         [](RectTransform* r) {
             // Each corner is its anchor point plus its offset: left is 100 + 0.25 * 400 + 10 =
             // 210, top is 50 + 0.5 * 200 + 6 = 156.
             r->SetAnchorsAndOffsets({0.25f, 0}, {1, 0.5f}, {10, 4}, {-20, 6});
         },
         {210, 54},
         {480, 156},
         {0.2f, 0.8f}},
        {"centred, raised 22",
         [](RectTransform* r) {
             r->SetCentered({0, 22}, {230, 130});
         },
         {185, 107},
         {415, 237},
         {0.5f, 0.5f}},
        {"left edge, centre pivot",
         [](RectTransform* r) {
             // The pivot is the centre here, so x = 100 + 68 = 168 is the middle, and half of 108
             // either way gives 114 and 222.
             r->SetAnchoredAt(RectPoint::Left, {68, 0}, {108, 102});
         },
         {114, 99},
         {222, 201},
         {0.5f, 0.5f}},
        {"top-left corner pinned",
         [](RectTransform* r) {
             r->SetAnchoredAt(RectPoint::TopLeft, {26, -22}, {268, 94}, RectPoint::TopLeft);
         },
         {126, 134},
         {394, 228},
         {0, 1}},
        {"bottom-right corner pinned",
         [](RectTransform* r) {
             // The pinned corner lands at (500 - 36, 50 + 26) = (464, 76), and the size extends
             // left and up from it.
             r->SetAnchoredAt(RectPoint::BottomRight, {-36, 26}, {180, 128}, RectPoint::BottomRight);
         },
         {284, 76},
         {464, 204},
         {1, 0}},
        {"top wide", [](RectTransform* r) { r->SetTopWide(12, 122, 20); }, {120, 116}, {480, 238}, {0.5f, 1}},
        {"bottom wide",
         [](RectTransform* r) { r->SetBottomWide(12, 76, 10); },
         {110, 62},
         {490, 138},
         {0.5f, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform* r = Node::Create(c.name, parent->GetNode())->AddComponent<RectTransform>();
        // Left over from earlier code: presets that set the pivot and size replace these; the
        // stretching ones keep the pivot and still land on their corners.
        r->SetPivot({0.2f, 0.8f});
        r->SetSizeDelta({7, 9});
        c.apply(r);
        // Index 0 is the lower-left corner and index 2 the upper-right.
        const auto corners = r->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.bl.x, 1e-3);
        EXPECT_NEAR(corners[0].y, c.bl.y, 1e-3);
        EXPECT_NEAR(corners[2].x, c.tr.x, 1e-3);
        EXPECT_NEAR(corners[2].y, c.tr.y, 1e-3);
        EXPECT_EQ(r->Pivot(), c.pivot);
    }
}
