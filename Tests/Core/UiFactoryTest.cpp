// The UI factory: the shapes of icon buttons and line segments, panels, texts and the font.
#include "Core/KidUiFactory.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/RectTransform.h"
#include "ShellTestFixture.h"

#include <gtest/gtest.h>

namespace KidGameTavlo::Tests
{
using Core::KidUiFactory;
using namespace Engine;

// Works on a bare world with a single root rectangle, without a runtime, a shell or an asset
// library.
class UiFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world has to exist first: CreateRect is given no world and no parent here, so it
        // relies on the current one.
        world = std::make_unique<World>(std::make_shared<ManualClock>());
        root = KidUiFactory::CreateRect("Root", nullptr)->GetNode();
        // The stretch test's expected numbers are worked out from this size.
        root->GetRect()->SetSizeDelta({800, 600});
    }
    std::unique_ptr<World> world;
    // Points into the world and is valid as long as the world is.
    Node* root = nullptr;
};

TEST_F(UiFactory, IconButtonWithAndWithoutLabel)
{
    int clicks = 0;
    const Core::KidIconButton withLabel = KidUiFactory::CreateIconButton(
        "Home", root,
        {.label = "Menu", .color = Color{0.2f, 0.6f, 0.9f, 1}, .size = {108, 102}, .onClick = [&] {
             ++clicks;
         }});
    Image* icon = withLabel.icon;
    Text* label = withLabel.label;
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(withLabel.GetNode()->Parent(), root);
    EXPECT_EQ(withLabel.Rect()->SizeDelta(), (Vec2{108, 102}));
    EXPECT_EQ(icon->GetNode()->Name(), "Icon");
    // The icon is a square of half the button's shorter side: 0.5 × 102 = 51. With a label it is
    // also raised by 0.14 × 102 = 14.28 to make room below.
    EXPECT_NEAR(icon->GetNode()->GetRect()->SizeDelta().x, 51, 1e-4);
    EXPECT_NEAR(icon->GetNode()->GetRect()->SizeDelta().y, 51, 1e-4);
    EXPECT_NEAR(icon->GetNode()->GetRect()->AnchoredPosition().y, 14.28, 1e-4);
    EXPECT_TRUE(icon->PreserveAspect());
    // The icon lies on top of the button, so it has to let touches through for the button to get
    // them.
    EXPECT_FALSE(icon->RaycastTarget());
    RectTransform* labelRect = label->GetNode()->GetRect();
    EXPECT_EQ(label->GetNode()->Name(), "Label");
    EXPECT_EQ(labelRect->AnchorMin(), (Vec2{0, 0}));
    // The label takes the bottom 36 percent of the button, inset by 4 at the left, right and
    // bottom and not at the top.
    EXPECT_EQ(labelRect->AnchorMax(), (Vec2{1, 0.36f}));
    EXPECT_EQ(labelRect->OffsetMin(), (Vec2{4, 4}));
    EXPECT_EQ(labelRect->OffsetMax(), (Vec2{-4, 0}));
    EXPECT_EQ(label->FontSize(), 18);
    EXPECT_NE(label->GetNode()->GetComponent<Outline>(), nullptr);
    EXPECT_NE(withLabel.GetNode()->GetComponent<Shadow>(), nullptr);
    // The effects are divided: the label carries the outline, the button itself just the shadow.
    EXPECT_EQ(withLabel.GetNode()->GetComponent<Outline>(), nullptr);
    // Calls the handler directly, so neither layout nor pointer handling plays a part.
    withLabel.button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);

    const Core::KidIconButton bare = KidUiFactory::CreateIconButton("Hint", root, {.size = {108, 102}});
    EXPECT_EQ(bare.label, nullptr);
    // Without a label the icon grows to 0.62 × 102 = 63.24 and sits in the centre.
    EXPECT_NEAR(bare.icon->GetNode()->GetRect()->SizeDelta().x, 63.24, 1e-4);
    EXPECT_EQ(bare.icon->GetNode()->GetRect()->AnchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(bare.GetNode()->FindQuiet("Label"), nullptr);
    bare.button->onClick.Invoke(); // a button without onClick does nothing
}

TEST_F(UiFactory, ImageKeepsAspectAndLetsPointersThroughUnlessAsked)
{
    Image* plain = KidUiFactory::CreateImage("Plain", root, {});
    EXPECT_EQ(plain->GetNode()->Parent(), root);
    EXPECT_EQ(plain->GetSprite(), nullptr);
    EXPECT_EQ(plain->GetRect()->SizeDelta(), (Vec2{100, 100})) << "zero size keeps the default";
    // Both anchors are expected in the middle of the parent, so a position is an offset from the
    // parent's centre.
    EXPECT_EQ(plain->GetRect()->AnchorMin(), (Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(plain->PreserveAspect());
    EXPECT_FALSE(plain->RaycastTarget());
    EXPECT_EQ(plain->GetColor(), Color::White());

    // stretch lets the picture distort to fill its own rectangle. It does not tie the image to its
    // parent: size and position stay as given.
    Image* full = KidUiFactory::CreateImage("Full", root,
                                            {.color = {1, 1, 1, 0.45f},
                                             .size = {230, 180},
                                             .position = {0, 22},
                                             .stretch = true,
                                             .receivesPointer = true});
    EXPECT_EQ(full->GetRect()->SizeDelta(), (Vec2{230, 180}));
    EXPECT_EQ(full->GetRect()->AnchoredPosition(), (Vec2{0, 22}));
    EXPECT_FALSE(full->PreserveAspect());
    EXPECT_TRUE(full->RaycastTarget());
    EXPECT_FLOAT_EQ(full->GetColor().a, 0.45f);

    EXPECT_EQ(KidUiFactory::GetSprite(nullptr, "bubble"), nullptr) << "no library: no sprite, no crash";
}

TEST_F(UiFactory, LineSegmentIsARotatedBarBetweenItsEnds)
{
    // The distance between the ends becomes the width, 100, and the thickness the height, 8. The
    // bar is centred on the midpoint, (0, 50), and turned to the direction of the line, which is
    // 90 degrees for one going straight up.
    Image* bar = KidUiFactory::CreateLineSegment("Seg", root, {0, 0}, {0, 100}, 8, Color{1, 0, 0, 1});
    RectTransform* rt = bar->GetNode()->GetRect();
    EXPECT_NEAR(rt->SizeDelta().x, 100, 1e-4);
    EXPECT_NEAR(rt->SizeDelta().y, 8, 1e-4);
    EXPECT_NEAR(rt->AnchoredPosition().x, 0, 1e-4);
    EXPECT_NEAR(rt->AnchoredPosition().y, 50, 1e-4);
    EXPECT_NEAR(bar->GetNode()->LocalEulerAngles().z, 90, 1e-3);
    EXPECT_FALSE(bar->RaycastTarget());
    EXPECT_EQ(bar->GetSprite(), nullptr);
}

TEST_F(UiFactory, PanelsAreSlicedOnlyWithASprite)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 64;
    // Borders of 24 on a 64 pixel sprite leave 16 pixels in the middle to stretch, while the
    // corners keep their shape.
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 24;
    Image* rounded =
        KidUiFactory::CreatePanel("Rounded", root, sprite, Color::White(), true, Color{0, 0, 1, 1}, 5);
    Image* plain = KidUiFactory::CreatePanel("Plain", root, nullptr, Color::White());
    EXPECT_EQ(rounded->GetType(), Image::Type::Sliced);
    EXPECT_EQ(plain->GetType(), Image::Type::Simple);
    // Panels take pointers by default, unlike images and texts, so a touch on a panel stops there.
    EXPECT_TRUE(plain->RaycastTarget());
    auto* outline = rounded->GetNode()->GetComponent<Outline>();
    ASSERT_NE(outline, nullptr);
    // The last argument, 5, sets the outline's distance, with y pointing down.
    EXPECT_EQ(outline->effectDistance, (Vec2{5, -5}));
    auto* shadow = rounded->GetNode()->GetComponent<Shadow>();
    ASSERT_NE(shadow, nullptr);
    // The shadow keeps its own distance whatever the outline's width. Finding (5, -5) here would
    // mean that the lookup had returned the outline.
    EXPECT_EQ(shadow->effectDistance, (Vec2{0, -6}));
    EXPECT_EQ(plain->GetNode()->GetComponent<Shadow>(), nullptr);
    // Appended last: later nodes draw above earlier ones.
    EXPECT_EQ(root->Child(0), rounded->GetNode());
    EXPECT_EQ(root->Child(1), plain->GetNode());
}

TEST_F(UiFactory, TextsWrapOverflowAndIgnorePointers)
{
    Text* t = KidUiFactory::CreateText("Title", root, "Xin chào", 40, Color::Black());
    EXPECT_EQ(t->GetText(), "Xin chào");
    EXPECT_EQ(t->Alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(t->Style(), FontStyle::Bold);
    // Long text breaks at the width of its rectangle and may run past its height, so no lines are
    // cut off.
    EXPECT_EQ(t->HorizontalOverflow(), HorizontalWrapMode::Wrap);
    EXPECT_EQ(t->VerticalOverflow(), VerticalWrapMode::Overflow);
    EXPECT_FALSE(t->RaycastTarget());
    EXPECT_EQ(t->GetFont(), KidUiFactory::GetFont()) << "one font for the whole run";
}

TEST_F(UiFactory, StretchFillsTheParentInsetByTheOffsets)
{
    RectTransform* rt = KidUiFactory::CreateRect("Fill", root);
    // The offsets are added to the parent's corners, so an inset from the right and top has to be
    // negative.
    KidUiFactory::Stretch(rt, {10, 20}, {-30, -40});
    // The size follows from the parent and the anchors, so the layout has to run before it is
    // read.
    world->UpdateLayout();
    EXPECT_EQ(rt->AnchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(rt->AnchorMax(), (Vec2{1, 1}));
    // Width is 800 - 10 - 30 = 760, and height below is 600 - 20 - 40 = 540.
    EXPECT_NEAR(rt->Size().x, 800 - 40, 1e-3);
    EXPECT_NEAR(rt->Size().y, 600 - 60, 1e-3);
}
} // namespace KidGameTavlo::Tests
