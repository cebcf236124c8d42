// The draggable item driven by real pointer input through the event system: taps within and
// beyond the tap radius, a full drag through the drag layer, locked items and ReturnHome.
#include "ChromeTestFixture.h"
#include "Core/KidDraggableItem.h"
#include "Engine/Events/EventSystem.h"

namespace KidGameTavlo::Tests
{
using Core::KidDraggableItem;
using Engine::Vec2;

// The callbacks write one letter each into a log, so a test can check which of them ran and in
// what order: a tap reads "T", a drag starts with "B" and finishes with "E".
class DraggableTest : public ScreensTest
{
protected:
    // The order matters: the base set-up makes the runtime, Boot gives the app and its canvas, and
    // the chrome gives the play stage and drag layer the item is configured with.
    void SetUp() override
    {
        ScreensTest::SetUp();
        Boot();
        chrome = BuildChrome(5);
        // This local rt hides the fixture's runtime of the same name until the end of the
        // function, which is why the world is reached through the node further down.
        Engine::RectTransform* rt = Core::KidUiFactory::CreateRect("Item", chrome->PlayStage()->GetNode());
        rt->SetSizeDelta({120, 120});
        rt->SetAnchoredPosition({-300, 0});
        rt->GetNode()->AddComponent<Engine::Image>();
        item = rt->GetNode()->AddComponent<KidDraggableItem>();
        Configure(chrome->PlayStage());
        // No frame has run since the item was placed, so the layout is brought up to date by hand
        // before its screen point is read. Every press in the tests starts from that point.
        rt->GetNode()->GetWorld()->UpdateLayout();
        start = Engine::Testing::Runtime::ScreenPointOf(rt->GetNode());
    }

    // The home is a parameter so that a test can configure the same item again without one. Key,
    // payload and callbacks stay the same.
    void Configure(Engine::RectTransform* home)
    {
        item->Configure({.key = "apple",
                         .payload = 7,
                         .homeParent = home,
                         .homePosition = {-300, 0},
                         .dragLayer = chrome->DragLayer(),
                         .canvas = chrome->ParentCanvas(),
                         .onBegin = [this](KidDraggableItem*) { log += "B"; },
                         .onDrag =
                             [this](KidDraggableItem* it, Engine::Vec3 p)
                         {
                             log += "D";
                             lastDragPos = p;
                             // The item has to be moved before onDrag is called, so a game can use
                             // either the argument or the node's position.
                             EXPECT_EQ(p, it->GetNode()->Position());
                         },
                         .onEnd = [this](KidDraggableItem*) { log += "E"; },
                         .onTap = [this](KidDraggableItem*) { log += "T"; }});
    }

    float Scale() const { return item->GetNode()->LocalScale().x; }

    Core::KidGameChrome* chrome = nullptr;
    KidDraggableItem* item = nullptr;
    Vec2 start;
    std::string log;
    Engine::Vec3 lastDragPos;
};

TEST_F(DraggableTest, ReleaseNearThePressIsATapFartherIsNot)
{
    // The platform's drag never starts here, so only the release distance decides.
    rt->GetWorld().Events().dragThreshold = 100;
    struct Row
    {
        float offset;
        const char* expected;
    };
    // 27.5 still counts as a tap and 30 no longer does, which puts the limit between the two. All
    // three offsets stay below the drag threshold of 100 set above.
    for (Row row : {Row{20, "T"}, Row{30, ""}, Row{27.5f, "T"}})
    {
        log.clear();
        rt->Press(start);
        EXPECT_FLOAT_EQ(Scale(), KidDraggableItem::PressedScale);
        // The release comes at another point with no move in between, so the item has to measure
        // the distance from press to release itself.
        rt->Release(start + Vec2{0, row.offset});
        EXPECT_EQ(log, row.expected) << "offset " << row.offset;
        // The pressed scale is undone on release in the 30 case too, where no callback runs.
        EXPECT_FLOAT_EQ(Scale(), 1);
        EXPECT_FALSE(item->IsDragging());
    }
}

TEST_F(DraggableTest, DragLiftsIntoTheDragLayerFollowsTheFingerAndStaysWhereDropped)
{
    const Vec2 target = start + Vec2{400, 150};
    rt->Press(start);
    rt->Move(start + Vec2{30, 0});
    EXPECT_TRUE(item->IsDragging());
    EXPECT_EQ(item->GetNode()->Parent(), chrome->DragLayer()->GetNode());
    // Being the last child draws the item over its siblings in the layer. The child count already
    // includes the item, hence the minus one.
    EXPECT_EQ(item->GetNode()->SiblingIndex(), chrome->DragLayer()->GetNode()->ChildCount() - 1);
    EXPECT_FLOAT_EQ(Scale(), KidDraggableItem::DraggingScale);
    rt->Move(target);
    // No grab offset: the pivot sits under the finger.
    EXPECT_NEAR(item->GetNode()->Position().x, target.x, 0.01f);
    EXPECT_NEAR(item->GetNode()->Position().y, target.y, 0.01f);
    EXPECT_NEAR(lastDragPos.x, target.x, 0.01f);
    rt->Release(target);
    // Only the two ends of the log are fixed; the number of "D" entries between them is left open.
    EXPECT_EQ(log.front(), 'B');
    EXPECT_EQ(log.back(), 'E');
    EXPECT_EQ(log.find('T'), std::string::npos);
    EXPECT_FALSE(item->IsDragging());
    EXPECT_FLOAT_EQ(Scale(), 1);
    // The release does not put the item back. It stays in the drag layer until the game places it
    // or calls ReturnHome.
    EXPECT_EQ(item->GetNode()->Parent(), chrome->DragLayer()->GetNode());

    item->ReturnHome();
    EXPECT_EQ(item->GetNode()->Parent(), chrome->PlayStage()->GetNode());
    EXPECT_EQ(item->GetRect()->AnchoredPosition(), (Vec2{-300, 0}));
}

TEST_F(DraggableTest, LockedItemIgnoresTouches)
{
    item->Locked = true;
    rt->Drag(start, start + Vec2{300, 0});
    // The drag before has not moved the item, so the tap at the start point still lands on it and
    // tests the lock a second way.
    rt->Tap(start);
    EXPECT_EQ(log, "");
    EXPECT_EQ(item->GetNode()->Parent(), chrome->PlayStage()->GetNode());
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(DraggableTest, LockingDuringADragFreezesItButTheEndStillArrives)
{
    rt->Press(start);
    rt->Move(start + Vec2{40, 0});
    rt->Move(start + Vec2{80, 0});
    // The drag is under way, so the position kept here is one reached by dragging and not the
    // item's home.
    const Engine::Vec3 frozen = item->GetNode()->Position();
    item->Locked = true;
    // Clearing the log drops the entries from before the lock. The "E" expected below then shows
    // that the locked move called nothing and the release was no tap.
    log.clear();
    rt->Move(start + Vec2{300, 0});
    EXPECT_EQ(item->GetNode()->Position(), frozen);
    rt->Release(start + Vec2{300, 0});
    EXPECT_EQ(log, "E");
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FALSE(item->IsDragging());
}

TEST_F(DraggableTest, ReturnHomeWithoutAHomeOnlyResetsScaleAndDragging)
{
    Configure(nullptr);
    rt->Press(start);
    rt->Move(start + Vec2{60, 0});
    ASSERT_TRUE(item->IsDragging());
    // Called while the pointer is still down: the drag ends at once, but with no home parent the
    // item has nowhere to go and stays in the drag layer.
    item->ReturnHome();
    EXPECT_FALSE(item->IsDragging());
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_EQ(item->GetNode()->Parent(), chrome->DragLayer()->GetNode());
    EXPECT_EQ(item->ItemKey(), "apple");
    EXPECT_EQ(item->PayloadInt(), 7);
}
} // namespace KidGameTavlo::Tests
