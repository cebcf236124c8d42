// The renderer's "did the picture change" verdict, which lets the frame loop skip drawing a
// still screen: every kind of change is one (a vertex that moved, a colour, a texture's
// pixels, the screen size, a pass starting or stopping to draw), doing nothing or writing the
// same value again is none, and RenderFrameIfChanged draws exactly the changed frames.
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace KidGameTavlo::Engine;

namespace
{
// A pass that draws while `active` and cannot tell whether its picture changed.
class OpaquePass final : public RenderPass
{
public:
    // Holds a reference to the test's flag, not a copy, so the test can switch the pass on and off
    // between frames after the renderer has taken ownership of it.
    explicit OpaquePass(bool& active) : RenderPass("Opaque"), _active(active) {}
    bool Prepare(World&, const FrameInfo&) override { return _active; }
    int DrawCount() const override { return 1; }

private:
    bool& _active;
};

// Raw pointers into the node tree under canvas, good only until that canvas is destroyed; the
// texture is shared, so a test can mark its rows dirty while the page shows it.
struct Scene
{
    Node* canvas;
    Node* panel;
    Image* image;
    RawImage* page;
    std::shared_ptr<Texture> pixels;
};

// Both tests create their Runtime before calling this. Position and colour are left at their
// defaults, which the "same again" cases count on.
Scene Build()
{
    Scene s;
    s.canvas = Node::Create("C");
    s.canvas->AddComponent<Canvas>();
    s.panel = Node::Create("Panel", s.canvas);
    s.panel->GetOrAddComponent<RectTransform>()->SetSizeDelta({50, 50});
    s.image = s.panel->AddComponent<Image>();
    Node* page = Node::Create("Page", s.canvas);
    page->GetOrAddComponent<RectTransform>()->SetSizeDelta({40, 30});
    s.page = page->AddComponent<RawImage>();
    s.pixels = std::make_shared<Texture>(4, 4, "page");
    s.page->SetTexture(s.pixels);
    return s;
}
} // namespace

TEST(FrameChange, EveryKindOfChangeIsSeenAndNothingElse)
{
    struct Case
    {
        const char* name;
        std::function<void(Scene&, Testing::Runtime&)> act;
        bool changed;
    };
    // The false cases write a value the scene already has, so a verdict based on setter calls
    // instead of the resulting picture would fail them.
    const Case cases[] = {
        {"nothing", [](Scene&, Testing::Runtime&) {}, false},
        {"the same colour again", [](Scene& s, Testing::Runtime&) { s.image->SetColor(Color::White()); },
         false},
        {"the same position again",
         [](Scene& s, Testing::Runtime&) {
             // Build never moves the panel, so this writes the position it already has.
             s.panel->GetRect()->SetAnchoredPosition({0, 0});
         },
         false},
        {"a move by a hundredth of a pixel",
         [](Scene& s, Testing::Runtime&) {
             // Far below a whole pixel: comparing rounded positions would miss it.
             s.panel->GetRect()->SetAnchoredPosition({0.01f, 0});
         },
         true},
        {"a colour",
         [](Scene& s, Testing::Runtime&) {
             s.image->SetColor({1, 0, 0, 1});
         },
         true},
        {"a size",
         [](Scene& s, Testing::Runtime&) {
             // Only the width differs from Build's 50 x 50.
             s.panel->GetRect()->SetSizeDelta({60, 50});
         },
         true},
        {"painted pixels", [](Scene& s, Testing::Runtime&) { s.pixels->MarkRowsDirty(1, 2); }, true},
        {"another texture",
         [](Scene& s, Testing::Runtime&) { s.page->SetTexture(std::make_shared<Texture>(4, 4, "other")); },
         true},
        {"a graphic hidden", [](Scene& s, Testing::Runtime&) { s.panel->SetActive(false); }, true},
        {"the screen size", [](Scene&, Testing::Runtime& rt) { rt.SetScreenSize(330, 200); }, true},
        {"everything gone (the pass stops drawing)",
         [](Scene& s, Testing::Runtime&) { World::Destroy(s.canvas); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new runtime and scene for each case, so one case's change, such as the destroyed
        // canvas, cannot reach the next.
        Testing::Runtime rt(320, 200);
        Scene s = Build();
        // The first frame has nothing to match and counts as changed; the second repeats it.
        // Without this settled start, a true verdict after act would prove nothing.
        rt.Step(2);
        ASSERT_FALSE(rt.Renderer().LastFrameChanged()) << "a still scene settles";
        c.act(s, rt);
        rt.Step();
        EXPECT_EQ(rt.Renderer().LastFrameChanged(), c.changed);
        // Nothing is touched before this step, so the verdict has to compare with the frame just
        // before, not with the scene as first built.
        rt.Step();
        EXPECT_FALSE(rt.Renderer().LastFrameChanged()) << "and is still again";
    }
}

TEST(FrameChange, OnlyChangedFramesAndRedrawsAreDrawn)
{
    Testing::Runtime rt(320, 200);
    auto owned = std::make_unique<NullRenderer>();
    // Taken before the move below; it stays valid because the runtime then owns the renderer.
    NullRenderer& r = *owned;
    rt.SetRenderer(std::move(owned));
    Scene s = Build();
    World& world = rt.GetWorld();
    // Steps the world alone and calls the renderer directly, since the test needs the return value
    // that says whether the frame was drawn.
    auto frame = [&](bool redraw)
    {
        world.Step();
        return r.RenderFrameIfChanged(world, redraw);
    };
    EXPECT_TRUE(frame(false)) << "the first frame";
    EXPECT_FALSE(frame(false));
    EXPECT_TRUE(frame(true)) << "the window lost its picture";
    // Drawn on request, yet not changed: the two answers are separate.
    EXPECT_FALSE(r.LastFrameChanged());
    s.image->SetColor({0, 0, 1, 1});
    EXPECT_TRUE(frame(false));
    const int calls = r.LastDrawCalls();
    EXPECT_GE(calls, 1);
    const uint64_t drawn = r.DrawnFrameCount();
    EXPECT_FALSE(frame(false));
    EXPECT_EQ(r.DrawnFrameCount(), drawn);
    EXPECT_EQ(r.LastDrawCalls(), calls) << "still the last drawn frame's";

    // A pass that cannot tell is a change whenever it draws; while idle it changes nothing.
    bool opaqueActive = false;
    // Adding a pass that does not draw leaves the picture as it was, so the next frame is skipped.
    r.InsertPass(std::make_unique<OpaquePass>(opaqueActive), CanvasPass::kName);
    EXPECT_FALSE(frame(false));
    opaqueActive = true;
    EXPECT_TRUE(frame(false));
    // Nothing differs from the frame before, but this pass cannot vouch for that, so it is drawn
    // again.
    EXPECT_TRUE(frame(false));
    opaqueActive = false;
    // One more drawn frame takes the pass's picture off the screen; after it the scene is still.
    EXPECT_TRUE(frame(false)) << "it stopped drawing";
    EXPECT_FALSE(frame(false));
}
