// Cutting away what is hidden (MeshClip.h, CutHiddenCopies, the batcher's occlusion step)
// keeps the picture: scenes of panels with outlines and shadows over a backdrop are
// composited on the CPU from the batches, with cutting on and off, at every pixel centre,
// and must agree within one colour level while shading far fewer pixels. Plus the texture
// opacity queries the solid rectangles come from.
#include "Engine/Render/Texture.h"
#include "Engine/Render/UiBatcher.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace KidGameTavlo::Engine;

constexpr int kW = 320, kH = 240;

// The frame the batches make, blended as the GL drawer blends (premultiplied: ONE,
// ONE_MINUS_SRC_ALPHA) with pixel centres inside a triangle counted (plain colours only:
// every graphic here is untextured).
std::vector<std::array<float, 3>> Composite(const UiBatcher& b)
{
    std::vector<std::array<float, 3>> px(kW * kH, {0, 0, 0});
    const auto& v = b.Vertices();
    const auto& idx = b.Indices();
    auto edge = [](const BatchVertex& a, const BatchVertex& c, float x, float y)
    { return (c.x - a.x) * (y - a.y) - (c.y - a.y) * (x - a.x); };
    for (const DrawBatch& batch : b.Batches())
        for (uint32_t i = batch.firstIndex; i + 2 < batch.firstIndex + batch.indexCount; i += 3)
        {
            const BatchVertex &p = v[idx[i]], &q = v[idx[i + 1]], &r = v[idx[i + 2]];
            float area = edge(p, q, r.x, r.y);
            if (std::abs(area) < 1e-6f) continue;
            int x0 = std::max(0, int(std::floor(std::min({p.x, q.x, r.x}))));
            int x1 = std::min(kW - 1, int(std::ceil(std::max({p.x, q.x, r.x}))));
            int y0 = std::max(0, int(std::floor(std::min({p.y, q.y, r.y}))));
            int y1 = std::min(kH - 1, int(std::ceil(std::max({p.y, q.y, r.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    float cx = x + 0.5f, cy = y + 0.5f;
                    float w0 = edge(q, r, cx, cy) / area, w1 = edge(r, p, cx, cy) / area,
                          w2 = edge(p, q, cx, cy) / area;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    auto channel = [&](int shift)
                    {
                        auto c = [&](const BatchVertex& bv)
                        { return float((bv.color >> shift) & 0xFF) / 255.0f; };
                        return w0 * c(p) + w1 * c(q) + w2 * c(r);
                    };
                    float a = channel(24);
                    auto& d = px[static_cast<size_t>(y * kW + x)];
                    for (int c = 0; c < 3; ++c)
                        d[c] = channel(8 * c) + (1 - a) * d[c];
                }
        }
    return px;
}

struct Scene
{
    Testing::Runtime rt{kW, kH};
    Node* canvas = nullptr;

    Scene()
    {
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        Image* backdrop = Panel("Backdrop", {0, 0}, {kW, kH}, {0.6f, 0.8f, 1, 1});
        backdrop->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 1}, {0, 0}, {0, 0});
    }
    Image* Panel(const char* name, Vec2 at, Vec2 size, Color color, Node* parent = nullptr)
    {
        Node* n = Node::Create(name, parent ? parent : canvas);
        auto* rt = n->GetOrAddComponent<RectTransform>();
        rt->SetAnchoredPosition(at);
        rt->SetSizeDelta(size);
        auto* img = n->AddComponent<Image>();
        img->SetColor(color);
        return img;
    }
    static void Decorate(Image* img, Color outline, float size)
    {
        auto* o = img->GetNode()->AddComponent<Outline>();
        o->SetEffectColor(outline);
        o->SetEffectDistance({size, -size});
        auto* s = img->GetNode()->AddComponent<Shadow>();
        s->SetEffectColor({0.24f, 0.18f, 0.12f, 0.2f});
        s->SetEffectDistance({0, -6});
    }
};

TEST(Occlusion, CuttingHiddenLayersKeepsThePictureAndShadesLess)
{
    struct Case
    {
        const char* name;
        float panelAlpha;
        float outlineAlpha;
        float rotation;
    };
    const Case cases[] = {
        {"opaque panel, opaque outline", 1, 1, 0},
        {"panel of alpha 0.96 (outline copies take its alpha)", 0.96f, 1, 0},
        {"opaque panel, half-clear outline", 1, 0.5f, 0},
        {"see-through panel: nothing hidden", 0.5f, 1, 0},
        {"rotated panel: hides its own copies only", 1, 1, 20},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        Image* big = scene.Panel("Big", {-20, 0}, {200, 150}, {1, 0.98f, 0.94f, c.panelAlpha});
        Scene::Decorate(big, {0.96f, 0.7f, 0.24f, c.outlineAlpha}, 4);
        big->GetNode()->SetLocalEulerAngles({0, 0, c.rotation});
        Image* small = scene.Panel("Small", {20, 10}, {60, 40}, {0.3f, 0.6f, 0.3f, 1}, big->GetNode());
        Scene::Decorate(small, {0.1f, 0.2f, 0.1f, 1}, 3);
        scene.rt.GetWorld().UpdateLayout();

        UiBatcher batcher;
        batcher.SetCutHidden(false);
        batcher.Build(scene.rt.GetWorld());
        auto whole = Composite(batcher);
        double wholeFragments = batcher.FragmentCount();
        batcher.SetCutHidden(true);
        batcher.Build(scene.rt.GetWorld());
        auto cut = Composite(batcher);
        double cutFragments = batcher.FragmentCount();

        float worst = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            for (int ch = 0; ch < 3; ++ch)
                worst = std::max(worst, std::abs(whole[i][ch] - cut[i][ch]));
        EXPECT_LE(worst * 255, 1.01f) << c.name;
        EXPECT_LE(cutFragments, wholeFragments + 1) << c.name;
        if (c.panelAlpha >= 0.95f && c.rotation == 0)
        {
            // The backdrop under the panel and the copies under the panel are not shaded.
            EXPECT_LT(cutFragments, wholeFragments - 5 * 200 * 150) << c.name;
        }
        if (c.panelAlpha < 0.9f)
        {
            // Only the small opaque panel hides anything (its own copies, the big panel).
            EXPECT_LT(cutFragments, wholeFragments) << c.name;
        }
    }
}

// Opacity is alpha 255 in an RGBA texture and full coverage in a coverage one.
TEST(Occlusion, TextureOpacityQueriesSurviveReleasedPixels)
{
    for (TextureFormat format : {TextureFormat::Rgba8, TextureFormat::Coverage})
    {
        const bool rgba = format == TextureFormat::Rgba8;
        SCOPED_TRACE(rgba ? "rgba" : "coverage");
        Texture t(70, 5, "t", format);
        const size_t texel = rgba ? 4 : 1;
        auto& px = t.Pixels();
        ASSERT_EQ(px.size(), 70u * 5u * texel);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 70; ++x)
                px[static_cast<size_t>(y * 70 + x) * texel + texel - 1] =
                    (x >= 2 && x < 68 && y >= 1) ? 255 : 128;
        if (rgba) px[0] = px[1] = px[2] = 255; // colour alone is no opacity
        t.MarkDirty();
        struct Query
        {
            int x, y, w, h;
            bool opaque;
        };
        const Query queries[] = {
            {2, 1, 66, 4, true},  {1, 1, 66, 4, false},  {2, 0, 66, 4, false},
            {2, 1, 67, 4, false}, {63, 2, 5, 3, true},   {64, 1, 4, 10, true}, // clipped to the image
            {10, 2, 0, 1, false}, {100, 0, 5, 5, false}, {0, 0, 1, 1, false},
        };
        auto check = [&](const char* when)
        {
            for (const Query& q : queries)
                EXPECT_EQ(t.IsOpaque(q.x, q.y, q.w, q.h), q.opaque)
                    << when << " " << q.x << "," << q.y << " " << q.w << "x" << q.h;
        };
        check("with pixels");
        t.ReleasePixels();
        EXPECT_TRUE(t.PixelsReleased());
        EXPECT_TRUE(std::as_const(t).Pixels().empty());
        check("released");
        // Writing again starts from transparent pixels (with a log line), never out of bounds.
        EXPECT_EQ(t.Pixels().size(), 70u * 5u * texel);
        t.MarkDirty();
        EXPECT_FALSE(t.IsOpaque(2, 1, 1, 1));
    }
}
} // namespace
