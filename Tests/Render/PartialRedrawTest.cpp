// Frames that redraw only what changed: CanvasPass's damage rectangles (on the CPU, for
// every kind of change) and, on the offscreen GL context, the real shell and games drawn
// frame by frame both ways (a renderer that keeps its last frame and redraws the changed
// rectangles, and one that draws every frame whole) with the same pixels in every frame.
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidMainMenuView.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace KidGameTavlo::Engine;

namespace
{
// Three panels on a full-screen backdrop at 400 x 300.
struct Board
{
    Node* canvas;
    Node* a;
    Node* b;
    Node* c;
};

Node* Panel(Node* parent, const char* name, Vec2 at, Vec2 size, Color color)
{
    Node* n = Node::Create(name, parent);
    n->GetOrAddComponent<RectTransform>()->SetSizeDelta(size);
    n->GetRect()->SetAnchoredPosition(at);
    n->AddComponent<Image>()->SetColor(color);
    return n;
}

Board MakeBoard()
{
    Board s;
    s.canvas = Node::Create("C");
    s.canvas->AddComponent<Canvas>();
    Node* back = Node::Create("Back", s.canvas);
    back->GetOrAddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    back->GetRect()->SetSizeDelta({0, 0});
    back->AddComponent<Image>()->SetColor({0.9f, 0.95f, 1, 1});
    // Translucent: they hide nothing (no occlusion cuts), so a change is local.
    s.a = Panel(s.canvas, "A", {-120, 0}, {40, 40}, {1, 0, 0, 0.5f});
    s.b = Panel(s.canvas, "B", {0, 0}, {40, 40}, {0, 1, 0, 0.5f});
    s.c = Panel(s.canvas, "C", {120, 80}, {20, 20}, {0, 0, 1, 0.5f});
    return s;
}

// The screen box of a node's rectangle (y up, pixels), as the batcher rounds it.
ScissorRect BoxOf(Vec2 centre, Vec2 size, int width, int height)
{
    float x0 = width / 2.0f + centre.x - size.x / 2, y0 = height / 2.0f + centre.y - size.y / 2;
    return {static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(size.x) + 2,
            static_cast<int>(size.y) + 2};
}

bool Covers(const std::vector<ScissorRect>& damage, const ScissorRect& box)
{
    // Every pixel of box lies in some rectangle (they are disjoint: the areas add up).
    long long inside = 0;
    for (const ScissorRect& d : damage)
        inside += IntersectBox(d, box).Area();
    return inside == box.Area();
}
} // namespace

TEST(PartialRedraw, DamageIsWhatChangedAndOnlyThat)
{
    Testing::Runtime rt(400, 300);
    CanvasPass& pass = dynamic_cast<PassRenderer&>(rt.Renderer()).Canvases();
    pass.Batcher().SetStableCuts(true); // as a renderer that keeps its frame
    Board s = MakeBoard();
    rt.Step();
    EXPECT_TRUE(pass.FullDamage()) << "the first frame is drawn whole";

    rt.Step();
    EXPECT_FALSE(pass.FullDamage());
    EXPECT_TRUE(pass.Damage().empty()) << "a still frame has no damage";

    // A move: the old and the new place, nothing else.
    s.a->GetRect()->SetAnchoredPosition({-100, 10});
    rt.Step();
    ASSERT_FALSE(pass.FullDamage());
    EXPECT_TRUE(Covers(pass.Damage(), BoxOf({-120, 0}, {40, 40}, 400, 300)));
    EXPECT_TRUE(Covers(pass.Damage(), BoxOf({-100, 10}, {40, 40}, 400, 300)));
    long long area = 0;
    for (const ScissorRect& d : pass.Damage())
        area += d.Area();
    EXPECT_LE(area, 2 * 42 * 42) << "the two overlapping boxes merge into at most their bounds";

    // A colour, a graphic that goes and one that comes, a reorder.
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::vector<ScissorRect> expected;
    };
    const Case cases[] = {
        {"a colour",
         [&] {
             s.c->GetComponent<Image>()->SetColor({0, 0, 0.5f, 1});
         },
         {BoxOf({120, 80}, {20, 20}, 400, 300)}},
        {"a graphic hidden", [&] { s.c->SetActive(false); }, {BoxOf({120, 80}, {20, 20}, 400, 300)}},
        {"a graphic shown", [&] { s.c->SetActive(true); }, {BoxOf({120, 80}, {20, 20}, 400, 300)}},
        {"a graphic drawn last", [&] { s.a->SetAsLastSibling(); }, {BoxOf({-100, 10}, {40, 40}, 400, 300)}},
    };
    for (const Case& c : cases)
    {
        c.act();
        rt.Step();
        ASSERT_FALSE(pass.FullDamage()) << c.name;
        for (const ScissorRect& box : c.expected)
            EXPECT_TRUE(Covers(pass.Damage(), box)) << c.name;
        EXPECT_FALSE(Covers(pass.Damage(), BoxOf({0, 0}, {40, 40}, 400, 300)))
            << c.name << ": B is untouched";
    }

    // An opaque panel hides the backdrop under it while it stands still: the frame it starts
    // to move in and the one it stops in change the backdrop's cut (the whole backdrop), the
    // frames between only its old and new places.
    Node* d = Panel(s.canvas, "D", {100, -80}, {40, 40}, {1, 1, 0, 1});
    rt.Step(25); // it stands still long enough to hide the backdrop
    const ScissorRect screen{0, 0, 400, 300};
    for (int i = 1; i <= 4; ++i)
    {
        d->GetRect()->SetAnchoredPosition({100.0f + 5 * i, -80});
        rt.Step();
        if (i == 1)
            EXPECT_TRUE(Covers(pass.Damage(), screen)) << "the first frame of the move";
        else
        {
            ASSERT_FALSE(pass.FullDamage()) << "move frame " << i;
            EXPECT_TRUE(Covers(pass.Damage(), BoxOf({100.0f + 5 * i, -80}, {40, 40}, 400, 300)));
            EXPECT_FALSE(Covers(pass.Damage(), BoxOf({0, 0}, {40, 40}, 400, 300)));
        }
    }
    rt.Step(); // a frame without a move (input between two moves) changes nothing
    EXPECT_TRUE(pass.Damage().empty());
    int frames = 1;
    for (; frames < 40 && !pass.FullDamage(); ++frames)
        rt.Step();
    EXPECT_TRUE(Covers(pass.Damage(), screen)) << "still a while, it hides the backdrop again";
    EXPECT_GE(frames, 15);
    rt.Step();
    EXPECT_TRUE(pass.Damage().empty());

    // Most of the screen changing is the whole screen.
    s.canvas->Find("Back")->GetComponent<Image>()->SetColor({1, 1, 1, 1});
    rt.Step();
    EXPECT_TRUE(pass.FullDamage());
    ASSERT_EQ(pass.Damage().size(), 1u);
    EXPECT_EQ(pass.Damage()[0], (ScissorRect{0, 0, 400, 300}));

    // Many small changes merge into at most kMaxDamageRects disjoint rectangles.
    std::vector<Node*> dots;
    for (int i = 0; i < 20; ++i)
        dots.push_back(Panel(s.canvas, "Dot", {-190.0f + 19 * i, -130.0f + 13 * i}, {4, 4}, {0, 0, 0, 1}));
    rt.Step();
    for (Node* d : dots)
        d->GetRect()->SetAnchoredPosition(d->GetRect()->AnchoredPosition() + Vec2{1, 0});
    rt.Step();
    ASSERT_FALSE(pass.FullDamage());
    EXPECT_LE(pass.Damage().size(), static_cast<size_t>(CanvasPass::kMaxDamageRects));
    for (size_t i = 0; i < pass.Damage().size(); ++i)
        for (size_t j = i + 1; j < pass.Damage().size(); ++j)
            EXPECT_TRUE(IntersectBox(pass.Damage()[i], pass.Damage()[j]).Empty());
}

namespace KidGameTavlo::Tests
{
namespace
{
// The runtime's renderer: each frame is drawn by GL renderers that keep their frame and
// redraw only the damage (one over a target of its own, copied into the shared framebuffer;
// one straight into a framebuffer of its own that keeps its pixels, as a browser's preserved
// drawing buffer does), and by one that draws it whole; their pixels must agree.
class BothWays final : public IRenderer
{
public:
    struct Way
    {
        const char* name;
        std::unique_ptr<GlRenderer> renderer;
        int drawnFrames = 0, partialFrames = 0, failedFrames = 0;
        long long redrawn = 0;
        std::vector<uint8_t> pixels;
    };
    BothWays(std::vector<Way> ways, std::unique_ptr<GlRenderer> whole)
        : ways(std::move(ways)), _whole(std::move(whole))
    {
    }
    void RenderFrame(World& world) override
    {
        // The kept-target way reads its picture before the whole one draws (both draw into
        // one framebuffer).
        int w = 0, h = 0;
        bool read = true;
        std::vector<bool> drawn;
        for (Way& way : ways)
        {
            drawn.push_back(way.renderer->RenderFrameIfChanged(world, false));
            read = way.renderer->ReadPixels(way.pixels, w, h) && read;
        }
        _whole->RenderFrame(world);
        if (!read || !_whole->ReadPixels(_b, w, h))
        {
            ADD_FAILURE() << "no read-back";
            return;
        }
        ++frames;
        for (size_t k = 0; k < ways.size(); ++k)
        {
            Way& way = ways[k];
            way.drawnFrames += drawn[k] ? 1 : 0;
            if (drawn[k] && way.renderer->LastFramePartial())
                ++way.partialFrames, way.redrawn += way.renderer->LastRedrawnPixels();
            const std::vector<uint8_t>& a = way.pixels;
            size_t differing = 0;
            for (size_t i = 0; i + 3 < a.size() && i + 3 < _b.size(); i += 4)
                if (a[i] != _b[i] || a[i + 1] != _b[i + 1] || a[i + 2] != _b[i + 2]) ++differing;
            if (differing > 0 && ++way.failedFrames <= 3)
                ADD_FAILURE() << way.name << ", " << what << ", frame " << frames << ": " << differing
                              << " pixels differ";
        }
    }
    int LastDrawCalls() const override { return _whole->LastDrawCalls(); }

    std::string what;
    int frames = 0;
    std::vector<Way> ways;

private:
    std::unique_ptr<GlRenderer> _whole;
    std::vector<uint8_t> _b;
};

// A framebuffer of the test's own (RGBA8), which keeps what was drawn into it.
class OwnFramebuffer
{
public:
    OwnFramebuffer(int width, int height)
    {
        glGenRenderbuffers(1, &_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~OwnFramebuffer()
    {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &_color);
    }
    GLuint fbo = 0;
    bool complete = false;

private:
    GLuint _color = 0;
};

class PartialRedrawGlTest : public KidGameTavlo::Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(GameTest::MakeResources(true));
        NewRuntime(1920, 1080);
    }
    void TearDown() override { TearDownShell(); }
};

TEST_F(PartialRedrawGlTest, TheShellAndGamesDrawTheSamePixelsEitherWay)
{
    OffscreenGl* gl = SharedOffscreenGl(1920, 1080);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    OwnFramebuffer own(1920, 1080);
    ASSERT_TRUE(own.complete);
    auto make = [&](GLuint fbo, bool preserved)
    {
        auto r = std::make_unique<GlRenderer>();
        if (!r->Init(gl->Dialect())) return std::unique_ptr<GlRenderer>();
        r->SetFramebuffer(fbo);
        r->SetKeepFrame(true);
        r->SetFramebufferPreserved(preserved);
        r->KeepTexturePixels(true); // all upload every picture
        return r;
    };
    // The whole renderer keeps its frame too (the same batches, stable cuts included) and
    // is made to draw every frame whole.
    std::vector<BothWays::Way> ways;
    ways.push_back({"over a kept target", make(gl->Framebuffer(), false)});
    ways.push_back({"in a preserved framebuffer", make(own.fbo, true)});
    auto whole = make(gl->Framebuffer(), false);
    ASSERT_TRUE(ways[0].renderer && ways[1].renderer && whole);
    auto both = std::make_unique<BothWays>(std::move(ways), std::move(whole));
    BothWays* check = both.get();
    rt->SetRenderer(std::move(both));
    rt->Boot(Core::MainSceneName);
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    ASSERT_NE(app, nullptr);
    auto at = [](float x, float yFromTop) { return Vec2{x, 1080 - yFromTop}; };

    struct Step
    {
        const char* what;
        std::function<void()> act;
        double partialShare; // at least this share of the drawn frames redraw only a part
    };
    const Step steps[] = {
        {"the welcome settles", [&] { rt->StepSeconds(1.0); }, 0},
        {"a card pressed and let go",
         [&]
         {
             rt->Press(at(766, 382));
             rt->StepSeconds(0.2);
             rt->Move(at(790, 400));
             rt->Release(at(790, 400));
             rt->StepSeconds(0.3);
         },
         0},
        {"the pages swiped",
         [&]
         {
             rt->Drag(at(1500, 560), at(420, 560), 12);
             rt->StepSeconds(0.8);
         },
         0},
        {"the language switched",
         [&]
         {
             rt->Tap(at(1660, 80));
             rt->StepSeconds(0.6);
         },
         0},
        {"colour baskets: an item dragged about",
         [&]
         {
             app->LaunchGame("04_Game", 0);
             rt->StepSeconds(1.5);
             rt->Press(at(570, 350));
             for (int i = 1; i <= 24; ++i)
                 rt->Move(at(570 + 25.0f * i, 350 + 12.0f * i));
             rt->Release(at(1170, 638));
             rt->StepSeconds(1.0);
         },
         0.8},
        {"xylophone: the star pulsing, a key played",
         [&]
         {
             app->LaunchGame("14_Game", 0);
             rt->StepSeconds(1.5);
             rt->Tap(at(960, 700));
             rt->StepSeconds(1.0);
         },
         0.8},
        {"bubble pop: bubbles rising and popped",
         [&]
         {
             app->LaunchGame("15_Game", 0);
             rt->StepSeconds(1.5);
             rt->Tap(at(960, 600));
             rt->StepSeconds(0.5);
         },
         0.8},
        {"a celebration",
         [&]
         {
             ASSERT_NE(app->ActiveChrome(), nullptr);
             app->ActiveChrome()->ShowLevelCompleted();
             rt->StepSeconds(1.5);
         },
         0},
    };
    for (const Step& s : steps)
    {
        check->what = s.what;
        std::vector<int> drawn, partial;
        for (const BothWays::Way& way : check->ways)
            drawn.push_back(way.drawnFrames), partial.push_back(way.partialFrames);
        s.act();
        for (size_t k = 0; k < check->ways.size(); ++k)
        {
            const BothWays::Way& way = check->ways[k];
            const int d = way.drawnFrames - drawn[k], p = way.partialFrames - partial[k];
            std::printf("[ partial  ] %-44s %3d frames drawn, %3d of them in part (%s)\n", s.what, d, p,
                        way.name);
            // A drag, a pulse, rising bubbles change a part of the screen; the frames they
            // start and stop in (and the game's entry) draw whole.
            EXPECT_GE(p, s.partialShare * d) << s.what << ", " << way.name;
        }
    }
    for (const BothWays::Way& way : check->ways)
    {
        EXPECT_EQ(way.failedFrames, 0) << way.name << ": of " << check->frames << " frames";
        if (way.partialFrames > 0)
        {
            EXPECT_LT(static_cast<double>(way.redrawn) / way.partialFrames, 0.35 * 1920 * 1080)
                << way.name << ": a partial frame redraws a part of the screen";
        }
    }
}
} // namespace
} // namespace KidGameTavlo::Tests
