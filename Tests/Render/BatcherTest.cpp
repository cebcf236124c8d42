// The CPU half of the canvas pass: draw order, batching, clipping and the mesh cache, run
// by the null renderer on a world with no GL at all.
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/UiBatcher.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;

namespace
{
struct Fixture : ::testing::Test
{
    Testing::Runtime rt{1920, 1080};
    NullRenderer renderer;
    const UiBatcher& batcher = renderer.Canvases().Batcher();
    std::shared_ptr<Texture> atlas = std::make_shared<Texture>(64, 64, "atlas");
    std::shared_ptr<Texture> other = std::make_shared<Texture>(64, 64, "other");

    Node* MakeCanvas(const char* name, int order)
    {
        Node* n = Node::Create(name);
        n->AddComponent<Canvas>()->SetSortingOrder(order);
        return n;
    }
    Image* MakeImage(Node* parent, const char* name, Vec2 pos, Vec2 size, std::shared_ptr<Texture> tex,
                     Color c = {1, 1, 1, 1})
    {
        Node* n = Node::Create(name, parent);
        auto* rt = n->GetOrAddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        auto* img = n->AddComponent<Image>();
        if (tex)
        {
            auto s = std::make_shared<Sprite>();
            s->texture = tex;
            s->width = s->height = 64;
            img->SetSprite(s);
        }
        img->SetColor(c);
        return img;
    }
    void Build()
    {
        rt.GetWorld().UpdateLayout();
        renderer.RenderFrame(rt.GetWorld());
    }
    // The x of the first vertex of each batch, to read the draw order.
    std::vector<float> BatchXs()
    {
        std::vector<float> xs;
        for (auto& b : batcher.Batches())
            xs.push_back(batcher.Vertices()[batcher.Indices()[b.firstIndex]].x);
        return xs;
    }
};
} // namespace

TEST_F(Fixture, SameTextureInARowIsOneDrawCall)
{
    Node* c = MakeCanvas("C", 0);
    for (int i = 0; i < 50; ++i)
        MakeImage(c, "I", {float(i * 10), 0}, {8, 8}, atlas);
    Build();
    EXPECT_EQ(batcher.Batches().size(), 1u);
    EXPECT_EQ(batcher.Vertices().size(), 200u);
    EXPECT_EQ(batcher.Indices().size(), 300u);
}

TEST_F(Fixture, TextureChangesSplitBatchesInTreeOrderAndPlainColourJoinsAny)
{
    Node* c = MakeCanvas("C", 0);
    MakeImage(c, "P", {0, 10}, {8, 8}, nullptr); // plain colour first: adopts the next texture
    MakeImage(c, "A", {0, 0}, {8, 8}, atlas);
    MakeImage(c, "B", {10, 0}, {8, 8}, atlas);
    MakeImage(c, "C", {20, 0}, {8, 8}, other);
    MakeImage(c, "D", {30, 0}, {8, 8}, nullptr); // plain colour: joins "other"
    MakeImage(c, "E", {40, 0}, {8, 8}, atlas);
    Build();
    ASSERT_EQ(batcher.Batches().size(), 3u);
    EXPECT_EQ(batcher.Batches()[0].texture, atlas.get());
    EXPECT_EQ(batcher.Batches()[0].indexCount, 18u);
    EXPECT_EQ(batcher.Batches()[1].texture, other.get());
    EXPECT_EQ(batcher.Batches()[1].indexCount, 12u);
    EXPECT_EQ(batcher.Batches()[2].texture, atlas.get());
    EXPECT_EQ(batcher.Textures().size(), 2u);
    // Plain vertices carry the no-texture uv; sprite vertices real ones.
    EXPECT_EQ(batcher.Vertices()[0].u, kPlainUv);
    EXPECT_GE(batcher.Vertices()[4].u, 0.0f);
}

// Panels and their labels alternate on every screen. A batch draws sprites or text, never
// both (a software rasteriser would sample both atlases for every fragment of it); a plain
// rectangle joins either kind.
TEST_F(Fixture, LabelsAndPanelsDrawInBatchesOfTheirOwnKind)
{
    Node* c = MakeCanvas("C", 0);
    for (int i = 0; i < 4; ++i)
    {
        Image* panel = MakeImage(c, "Panel", {float(i * 100), 0}, {90, 40}, atlas);
        Node* label = Node::Create("Label", panel->GetNode());
        label->GetOrAddComponent<RectTransform>()->SetSizeDelta({90, 40});
        auto* t = label->AddComponent<Text>();
        t->SetFont(FontLibrary::BuiltinFont());
        t->SetText("Bé " + std::to_string(i));
    }
    MakeImage(c, "Plain", {0, 50}, {8, 8}, nullptr);
    MakeImage(c, "Other", {0, 100}, {8, 8}, other);
    Build();
    // panel, label, panel, label, ... (the plain rectangle joins the last label), other
    ASSERT_EQ(batcher.Batches().size(), 9u);
    for (size_t i = 0; i < 8; ++i)
    {
        const DrawBatch& b = batcher.Batches()[i];
        const bool label = i % 2 == 1;
        EXPECT_EQ(b.texture, label ? nullptr : atlas.get()) << i;
        EXPECT_EQ(b.glyphTexture != nullptr, label) << i;
    }
    EXPECT_EQ(batcher.Batches()[7].indexCount, 3u * 6u + 6u) << "three glyphs and the plain rectangle";
    EXPECT_EQ(batcher.Batches()[8].texture, other.get());
    // Text vertices point into the glyph slot.
    int glyphVertices = 0;
    for (const auto& v : batcher.Vertices())
        glyphVertices += v.u >= kGlyphUvOffset;
    EXPECT_EQ(glyphVertices, 4 * 3 * 4); // four labels of three glyphs
}

TEST_F(Fixture, CanvasesDrawBySortingOrderThenTreeOrder)
{
    Node* high = MakeCanvas("High", 10);
    Node* low = MakeCanvas("Low", -5);
    Node* mid = MakeCanvas("Mid", 0);
    MakeImage(high, "H", {300, 0}, {8, 8}, atlas);
    MakeImage(low, "L", {100, 0}, {8, 8}, other);
    MakeImage(mid, "M", {200, 0}, {8, 8}, atlas);
    // A nested canvas that overrides sorting draws at its own order, above "High".
    Node* nested = Node::Create("Nested", low);
    nested->AddComponent<Canvas>()->SetSortingOrder(20);
    nested->GetComponent<Canvas>()->SetOverrideSorting(true);
    nested->GetRect()->SetAnchors({0, 0}, {1, 1});
    nested->GetRect()->SetSizeDelta({0, 0});
    MakeImage(nested, "N", {400, 0}, {8, 8}, other);
    // A nested canvas without override draws inline with its parent.
    Node* inlineCanvas = Node::Create("Inline", mid);
    inlineCanvas->AddComponent<Canvas>()->SetSortingOrder(99);
    inlineCanvas->GetRect()->SetAnchors({0, 0}, {1, 1});
    inlineCanvas->GetRect()->SetSizeDelta({0, 0});
    MakeImage(inlineCanvas, "I", {250, 0}, {8, 8}, other);
    Build();
    EXPECT_EQ(BatchXs(), (std::vector<float>{100, 200, 250, 300, 400}));
}

TEST_F(Fixture, InactiveAndDisabledGraphicsDoNotDraw)
{
    Node* c = MakeCanvas("C", 0);
    MakeImage(c, "A", {0, 0}, {8, 8}, atlas)->GetNode()->SetActive(false);
    MakeImage(c, "B", {10, 0}, {8, 8}, atlas)->SetEnabled(false);
    MakeImage(c, "C", {20, 0}, {8, 8}, atlas, {1, 1, 1, 0}); // fully transparent: skipped
    MakeImage(c, "D", {30, 0}, {8, 8}, atlas);
    Build();
    EXPECT_EQ(BatchXs(), (std::vector<float>{30}));
}

TEST_F(Fixture, RectMaskBecomesAScissorAndEmptyMasksSkip)
{
    Node* c = MakeCanvas("C", 0);
    Image* frame = MakeImage(c, "Frame", {100, 200}, {300, 150}, nullptr);
    frame->GetNode()->AddComponent<RectMask>();
    Node* inner = Node::Create("Inner", frame->GetNode());
    inner->GetOrAddComponent<RectTransform>();
    MakeImage(inner, "Child", {0, 0}, {1000, 1000}, atlas);
    Image* empty = MakeImage(c, "Empty", {0, 0}, {0, 0}, nullptr);
    empty->GetNode()->AddComponent<RectMask>();
    MakeImage(empty->GetNode(), "Hidden", {0, 0}, {50, 50}, atlas);
    MakeImage(c, "After", {0, 0}, {8, 8}, atlas);
    Build();
    ASSERT_EQ(batcher.Batches().size(), 3u);
    // The frame itself draws unclipped; its content is cut to the frame; nothing under the
    // empty mask draws, but its own plain graphic and the last image share an unclipped batch.
    EXPECT_FALSE(batcher.Batches()[0].clipped);
    EXPECT_EQ(batcher.Batches()[1].texture, atlas.get());
    EXPECT_TRUE(batcher.Batches()[1].clipped);
    EXPECT_EQ(batcher.Batches()[1].scissor, (ScissorRect{100, 200, 300, 150}));
    EXPECT_FALSE(batcher.Batches()[2].clipped);
    EXPECT_EQ(batcher.Batches()[2].texture, atlas.get());
    EXPECT_EQ(batcher.Batches()[2].indexCount, 12u);
}

TEST_F(Fixture, MeshesRebuildOnlyWhenSomethingChanged)
{
    Node* c = MakeCanvas("C", 0);
    Image* a = MakeImage(c, "A", {0, 0}, {8, 8}, atlas);
    MakeImage(c, "B", {10, 0}, {8, 8}, atlas);
    Build();
    EXPECT_EQ(batcher.MeshRebuilds(), 2);
    Build();
    EXPECT_EQ(batcher.MeshRebuilds(), 0);
    // Moving a node only changes its transform: no rebuild, new screen position.
    a->GetRect()->SetAnchoredPosition({500, 0});
    Build();
    EXPECT_EQ(batcher.MeshRebuilds(), 0);
    EXPECT_FLOAT_EQ(BatchXs()[0], 500);
    // Colour, size and an added effect each rebuild that one mesh.
    a->SetColor({1, 0, 0, 1});
    Build();
    EXPECT_EQ(batcher.MeshRebuilds(), 1);
    a->GetRect()->SetSizeDelta({20, 20});
    Build();
    EXPECT_EQ(batcher.MeshRebuilds(), 1);
    Shadow* shadow = a->GetNode()->AddComponent<Shadow>();
    Build();
    EXPECT_EQ(batcher.MeshRebuilds(), 1);
    EXPECT_EQ(batcher.Vertices().size(), 12u);
    // Swapping the shadow for an outline in one frame (same component count) is seen.
    World::Destroy(shadow);
    a->GetNode()->AddComponent<Outline>();
    Build();
    EXPECT_EQ(batcher.Vertices().size(), 24u);
    rt.Step(1); // the shadow is freed
    Build();
    EXPECT_EQ(batcher.MeshRebuilds(), 0);
    EXPECT_EQ(batcher.Vertices().size(), 24u);
}

TEST_F(Fixture, VerticesAreScreenPixelsWithPremultipliedColour)
{
    Node* c = MakeCanvas("C", 0);
    Image* a = MakeImage(c, "A", {100, 50}, {40, 20}, nullptr, {1, 0.5f, 0, 0.5f});
    a->GetNode()->SetLocalEulerAngles({0, 0, 90});
    Build();
    ASSERT_EQ(batcher.Vertices().size(), 4u);
    // Rotated 90 degrees about the pivot (bottom-left corner at 100, 50): the top-right
    // corner (140, 70) lands at (80, 90).
    const BatchVertex& tr = batcher.Vertices()[2];
    EXPECT_NEAR(tr.x, 80, 1e-3);
    EXPECT_NEAR(tr.y, 90, 1e-3);
    EXPECT_EQ(tr.color, 0x80004080u); // a = 128, r = 0.5 * 255, g = 0.25 * 255
}

TEST_F(Fixture, DestroyedGraphicsLeaveTheFrame)
{
    Node* c = MakeCanvas("C", 0);
    Image* a = MakeImage(c, "A", {0, 0}, {8, 8}, atlas);
    MakeImage(c, "B", {10, 0}, {8, 8}, atlas);
    Build();
    World::Destroy(a->GetNode());
    rt.Step(1);
    Build();
    EXPECT_EQ(BatchXs(), (std::vector<float>{10}));
}
