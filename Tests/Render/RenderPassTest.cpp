// The renderer's seam without a GPU: the pass list as the null renderer runs it, texture
// ids and the row history that back ends upload from, and the release of dead resources.
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene3DPass.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Scene3D/Primitives.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace KidGameTavlo::Engine;

namespace
{
// A pass that records when its CPU half runs and draws `draws` calls when active.
class RecordingPass final : public RenderPass
{
public:
    RecordingPass(std::string name, std::vector<std::string>& journal, bool active, int draws)
        : RenderPass(std::move(name)), _journal(journal), _active(active), _draws(draws)
    {
    }
    bool Prepare(World& world, const FrameInfo& frame) override
    {
        _journal.push_back(Name() + " " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                           " #" + std::to_string(frame.index));
        (void)world;
        return _active;
    }
    int DrawCount() const override { return _draws; }

private:
    std::vector<std::string>& _journal;
    bool _active;
    int _draws;
};

std::vector<std::string> NamesOf(const std::vector<const RenderPass*>& passes)
{
    std::vector<std::string> names;
    for (const RenderPass* p : passes)
        names.push_back(p->Name());
    return names;
}
// The 3D view draws again only when what it shows changed: a camera left over a still
// screen costs no frames; a moved toy, a moved camera or a new clear colour does.
TEST(PassRenderer, TheSceneViewChangesOnlyWhenWhatItShowsChanges)
{
    Testing::Runtime rt(320, 200);
    auto owned = std::make_unique<NullRenderer>();
    NullRenderer& r = *owned;
    rt.SetRenderer(std::move(owned));
    auto* scene = static_cast<Scene3DPass*>(r.FindPass(Scene3DPass::kName));
    ASSERT_NE(scene, nullptr);

    Node* camNode = Node::Create("Camera");
    Camera* cam = camNode->AddComponent<Camera>();
    cam->SetMainTag(true);
    camNode->SetPosition({0, 2, -8});
    Node* ball = Primitives::Create(PrimitiveType::Sphere, "Ball", nullptr);
    rt.Step(1);
    EXPECT_TRUE(scene->Changed()) << "the first frame of a camera";
    rt.Step(1);
    EXPECT_FALSE(scene->Changed()) << "nothing moved";
    EXPECT_FALSE(r.LastFrameChanged());

    struct Edit
    {
        const char* what;
        std::function<void()> apply;
    };
    const Edit edits[] = {
        {"toy moved",
         [&] {
             ball->SetLocalPosition({0.5f, 0, 0});
         }},
        {"camera moved",
         [&] {
             camNode->SetPosition({0, 2.5f, -8});
         }},
        {"clear colour",
         [&] {
             cam->backgroundColor = {1, 0.5f, 0.5f, 1};
         }},
        {"toy scaled",
         [&] {
             ball->SetLocalScale({2, 2, 2});
         }},
    };
    for (const Edit& e : edits)
    {
        SCOPED_TRACE(e.what);
        e.apply();
        rt.Step(1);
        EXPECT_TRUE(scene->Changed());
        rt.Step(1);
        EXPECT_FALSE(scene->Changed());
    }
}
} // namespace

// Passes join by name before the canvases, every CPU half runs each frame in list order, and
// only the passes with something to draw reach the back end (an idle 3D pass costs nothing).
TEST(PassRenderer, NullRendererRunsThePassListInOrder)
{
    Testing::Runtime rt(320, 200);
    auto owned = std::make_unique<NullRenderer>();
    NullRenderer& r = *owned;
    rt.SetRenderer(std::move(owned));
    Node* canvas = Node::Create("C");
    canvas->AddComponent<Canvas>();
    Node* n = Node::Create("Panel", canvas);
    n->GetOrAddComponent<RectTransform>()->SetSizeDelta({50, 50});
    n->AddComponent<Image>();

    std::vector<std::string> journal;
    // The frame starts as the 3D view (idle: no camera) and the canvases.
    ASSERT_EQ(NamesOf({r.Passes()[0].get(), r.Passes()[1].get()}),
              (std::vector<std::string>{Scene3DPass::kName, CanvasPass::kName}));
    r.InsertPass(std::make_unique<RecordingPass>("Opaque", journal, true, 3), CanvasPass::kName);
    r.InsertPass(std::make_unique<RecordingPass>("Shadow", journal, false, 7), "Opaque");
    r.InsertPass(std::make_unique<RecordingPass>("Debug", journal, true, 1), "NoSuchPass"); // last
    {
        KidGameTavlo::Testing::LogCapture logs;
        EXPECT_EQ(r.InsertPass(nullptr), nullptr);
        EXPECT_TRUE(logs.Contains("[Render] InsertPass"));
    }
    std::vector<std::string> order;
    for (const auto& p : r.Passes())
        order.push_back(p->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Scene3D", "Shadow", "Opaque", "Canvas", "Debug"}));
    EXPECT_EQ(r.FindPass("Opaque"), r.Passes()[2].get());
    EXPECT_EQ(r.FindPass("Nope"), nullptr);

    uint64_t before = r.FrameCount();
    rt.Step(2);
    EXPECT_EQ(r.FrameCount(), before + 2);
    std::string f1 = " 320x200 #" + std::to_string(before + 1),
                f2 = " 320x200 #" + std::to_string(before + 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Shadow" + f1, "Opaque" + f1, "Debug" + f1, "Shadow" + f2,
                                                 "Opaque" + f2, "Debug" + f2}));
    // The idle shadow pass is not drawn; the canvas pass is, with the GL back end's batches.
    EXPECT_EQ(NamesOf(r.LastDrawnPasses()), (std::vector<std::string>{"Opaque", "Canvas", "Debug"}));
    ASSERT_EQ(r.Canvases().Batcher().Batches().size(), 1u);
    EXPECT_EQ(r.Canvases().Batcher().GraphicCount(), 1);
    EXPECT_EQ(r.LastDrawCalls(), 3 + 1 + 1);

    // A screen with nothing on it: the canvas pass has nothing to draw either.
    World::Destroy(canvas);
    rt.Step(1);
    EXPECT_EQ(NamesOf(r.LastDrawnPasses()), (std::vector<std::string>{"Opaque", "Debug"}));
    EXPECT_EQ(r.LastDrawCalls(), 4);
}

// Back ends upload only the rows changed since the version they hold; the history is short,
// so a consumer far behind gets the whole image, never too few rows.
TEST(Texture, DirtyRowsSinceAVersionCoverEveryChange)
{
    Texture t(4, 100);
    EXPECT_EQ(t.DirtyRowsSince(0), (RowRange{0, 100})); // never uploaded: everything
    EXPECT_TRUE(t.DirtyRowsSince(t.Version()).Empty());
    uint64_t v0 = t.Version();
    t.MarkRowsDirty(10, 12);
    t.MarkRowsDirty(40, 41);
    uint64_t v2 = t.Version();
    t.MarkRowsDirty(5, 6);
    t.MarkRowsDirty(-5, 0);   // empty after clamping: no change
    t.MarkRowsDirty(90, 500); // clamped to the image
    EXPECT_EQ(t.DirtyRowsSince(v0), (RowRange{5, 100}));
    EXPECT_EQ(t.DirtyRowsSince(v2), (RowRange{5, 100}));
    EXPECT_EQ(t.DirtyRowsSince(v2 + 1), (RowRange{90, 100}));
    EXPECT_TRUE(t.DirtyRowsSince(t.Version()).Empty());

    // Glyphs added one by one: a consumer one frame behind gets just the new band; after
    // more changes than the history holds, the oldest fold together and every consumer still
    // gets a range covering each change since its version.
    Texture atlas(4, 200);
    atlas.MarkRowsDirty(0, 1);
    uint64_t seen = atlas.Version();
    for (int row = 100; row < 110; ++row)
        atlas.MarkRowsDirty(row, row + 1);
    EXPECT_EQ(atlas.DirtyRowsSince(seen), (RowRange{100, 110}));
    for (int row = 110; row < 200; ++row)
        atlas.MarkRowsDirty(row, row + 1);
    RowRange sinceSeen = atlas.DirtyRowsSince(seen);
    EXPECT_LE(sinceSeen.begin, 100);
    EXPECT_EQ(sinceSeen.end, 200);
    EXPECT_EQ(atlas.DirtyRowsSince(atlas.Version() - 1), (RowRange{199, 200}));
    EXPECT_EQ(atlas.DirtyRowsSince(seen - 1), (RowRange{0, 200}));

    uint64_t v4 = t.Version();
    t.MarkDirty();
    EXPECT_EQ(t.DirtyRowsSince(v4), (RowRange{0, 100}));
    t.MarkRowsDirty(3, 4);
    EXPECT_EQ(t.DirtyRowsSince(v4), (RowRange{0, 100}));
    EXPECT_EQ(t.DirtyRowsSince(t.Version() - 1), (RowRange{3, 4}));
}

// The id is the key of every GPU copy: a copy is a new resource, an assignment keeps the
// id and forces a whole upload; ids are never reused.
TEST(Texture, IdsAreStableUniqueAndSurviveAssignment)
{
    auto a = std::make_unique<Texture>(2, 2, "a");
    Texture b(*a);
    EXPECT_NE(a->Id(), 0u);
    EXPECT_NE(b.Id(), a->Id());
    EXPECT_EQ(b.DirtyRowsSince(0), (RowRange{0, 2}));
    RenderResourceId idA = a->Id();
    uint64_t version = a->Version();
    Texture tall(2, 8);
    *a = tall;
    EXPECT_EQ(a->Id(), idA);
    EXPECT_EQ(a->Height(), 8);
    EXPECT_EQ(a->DirtyRowsSince(version), (RowRange{0, 8}));
    // The format comes along: a coverage image is one byte a texel.
    Texture coverage(3, 5, "c", TextureFormat::Coverage);
    *a = coverage;
    EXPECT_EQ(a->Format(), TextureFormat::Coverage);
    EXPECT_EQ(a->Pixels().size(), 15u);
    EXPECT_EQ(Texture(coverage).Pixels().size(), 15u);
    a.reset();
    Texture next(1, 1);
    EXPECT_GT(next.Id(), idA);
}

// A texture written in boxes holds no image: the boxes a back end has not taken yet (a box
// outside the image refused), at most a quarter of the image's bytes of them (beyond that,
// and after MarkDirty, a back end catches up from the painter alone).
TEST(Texture, WrittenInBoxesKeepsOnlyTheBoxesNotYetTaken)
{
    KidGameTavlo::Testing::LogCapture log;
    Texture t(64, 16, "glyphs", TextureFormat::Coverage, TextureUsage::Boxes);
    EXPECT_TRUE(t.Pixels().empty());
    const uint64_t start = t.Version();
    EXPECT_EQ(t.BoxesFrom(), start);
    t.WriteBox(2, 3, 4, 5, std::vector<uint8_t>(20, 9));
    t.WriteBox(60, 0, 8, 2, std::vector<uint8_t>(16, 9)); // reaches past the right edge
    t.WriteBox(0, 0, 2, 2, std::vector<uint8_t>(3, 9));   // not 2 x 2 texels
    EXPECT_EQ(log.Count("does not fit texture 'glyphs'"), 2);
    t.WriteBox(10, 0, 3, 1, std::vector<uint8_t>(3, 7));
    ASSERT_EQ(t.Boxes().size(), 2u);
    EXPECT_EQ(t.BoxBytes(), 23u);
    EXPECT_EQ(t.Version(), start + 2);
    t.ForgetBoxesUpTo(start + 1);
    ASSERT_EQ(t.Boxes().size(), 1u);
    EXPECT_EQ(t.Boxes()[0].x, 10);
    EXPECT_EQ(t.BoxesFrom(), start + 1) << "a back end at start + 1 catches up by the boxes";

    t.WriteBox(0, 0, 16, 16, std::vector<uint8_t>(256, 1)); // a quarter of 1024 bytes, with the 3 kept
    EXPECT_TRUE(t.Boxes().empty());
    EXPECT_EQ(t.BoxesFrom(), t.Version()) << "every back end draws it whole again";
    t.WriteBox(0, 0, 1, 1, {5});
    t.MarkDirty();
    EXPECT_TRUE(t.Boxes().empty());
    EXPECT_EQ(t.BoxesFrom(), t.Version());

    std::vector<uint8_t> image(t.PixelBytes(), 0);
    EXPECT_FALSE(t.PaintWhole(image.data())) << "no painter";
    t.SetPainter([](uint8_t* px) { px[0] = 42; });
    EXPECT_TRUE(t.PaintWhole(image.data()));
    EXPECT_EQ(image[0], 42);
}

// A dead resource's id reaches every listener alive at the time, once; a listener made
// afterwards never hears of it.
TEST(RenderResource, DeathIsPostedToEveryLiveListener)
{
    ReleaseListener first, second;
    std::vector<RenderResourceId> got;
    first.TakeReleased(got); // whatever died before this test
    second.TakeReleased(got);
    RenderResourceId id;
    {
        Texture t(1, 1);
        id = t.Id();
    }
    ReleaseListener late;
    first.TakeReleased(got);
    EXPECT_EQ(got, std::vector<RenderResourceId>{id});
    first.TakeReleased(got);
    EXPECT_TRUE(got.empty());
    second.TakeReleased(got);
    EXPECT_EQ(got, std::vector<RenderResourceId>{id});
    late.TakeReleased(got);
    EXPECT_TRUE(got.empty());

    struct Copy
    {
        int name = 0;
    };
    GpuObjectTable<Copy> table;
    std::vector<int> freed;
    auto keep = std::make_unique<Texture>(1, 1);
    auto drop = std::make_unique<Texture>(1, 1);
    table.FindOrAdd(keep->Id()).name = 1;
    table.FindOrAdd(drop->Id()).name = 2;
    drop.reset();
    Texture neverCopied(1, 1);
    {
        Texture diesUncopied(1, 1);
    }
    EXPECT_EQ(table.ReleaseDead([&](Copy& c) { freed.push_back(c.name); }), 1);
    EXPECT_EQ(freed, std::vector<int>{2});
    EXPECT_EQ(table.Size(), 1u);
    table.Clear([&](Copy& c) { freed.push_back(c.name); });
    EXPECT_EQ(freed, (std::vector<int>{2, 1}));
    EXPECT_EQ(table.Size(), 0u);
}
