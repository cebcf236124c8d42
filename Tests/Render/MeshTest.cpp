// The meshes of Image (simple, sliced, preserve aspect), RawImage and Text.
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;

namespace
{
// Checks the geometry that Image, RawImage and Text write in BuildMesh. The fixture creates a
// runtime and a canvas for each test, Make hangs a graphic of a given size under that canvas, and
// the test sets properties, rebuilds and reads positions, uvs or counts from a VertexHelper. Tests
// reuse one VertexHelper across several BuildMesh calls, so the expected counts hold only if each
// build replaces the previous vertices. Positions are relative to the pivot: a centred 200 x 100
// graphic spans -100..100 by -50..50.
struct Meshes : ::testing::Test
{
    Testing::Runtime rt{1920, 1080};
    Node* canvas = nullptr;
    // The rt member is constructed before gtest calls SetUp, so the nodes are created while a
    // runtime exists.
    void SetUp() override
    {
        canvas = Node::Create("C");
        canvas->AddComponent<Canvas>();
    }
    template <class T> T* Make(Vec2 size)
    {
        Node* n = Node::Create("G", canvas);
        n->GetOrAddComponent<RectTransform>()->SetSizeDelta(size);
        return n->AddComponent<T>();
    }
    // The horizontal and vertical borders differ (16 and 8), so swapping the axes would show in
    // the results. The texture is never painted because the tests read only geometry.
    static std::shared_ptr<Sprite> SlicedSprite()
    {
        auto s = std::make_shared<Sprite>();
        s->texture = std::make_shared<Texture>(128, 64);
        s->x = 64;
        s->y = 0;
        s->width = s->height = 64;
        s->borderLeft = s->borderRight = 16;
        s->borderBottom = s->borderTop = 8;
        return s;
    }
    // The limits start inverted, so the first vertex sets both. An empty mesh would return that
    // inverted box, so build something first.
    static Rect Bounds(const VertexHelper& vh)
    {
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (auto& v : vh.vertices)
        {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
        }
        return Rect::MinMax(lo, hi);
    }
};
} // namespace

TEST_F(Meshes, SlicedKeepsBordersAndStretchesTheMiddle)
{
    auto* img = Make<Image>({200, 100});
    img->SetSprite(SlicedSprite());
    img->SetType(Image::Type::Sliced);
    VertexHelper vh;
    img->BuildMesh(vh);
    ASSERT_EQ(vh.VertexCount(), 36); // nine quads
    // The bottom-left quad is 16 x 8 units with the sprite's corner uvs: the sprite sits in
    // the right half of a 128 x 64 atlas.
    EXPECT_EQ(vh.vertices[0].position, (Vec3{-100, -50, 0}));
    // Vertex 2 is the corner diagonally opposite vertex 0: -100 + 16 = -84 and -50 + 8 = -42.
    EXPECT_EQ(vh.vertices[2].position, (Vec3{-84, -42, 0}));
    EXPECT_FLOAT_EQ(vh.vertices[0].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(vh.vertices[2].uv.x, 0.5f + 16.0f / 128);
    EXPECT_FLOAT_EQ(vh.vertices[2].uv.y, 8.0f / 64);

    img->SetFillCenter(false);
    img->BuildMesh(vh);
    // Without the centre quad, 8 x 4 = 32 vertices remain.
    EXPECT_EQ(vh.VertexCount(), 32);

    // Smaller than its borders: the borders shrink together and nothing turns inside out.
    img->GetRect()->SetSizeDelta({16, 100});
    img->BuildMesh(vh);
    // The side borders want 16 + 16 = 32 units but only 16 are available, so they must shrink for
    // the mesh to stay 16 wide.
    Rect b = Bounds(vh);
    EXPECT_FLOAT_EQ(b.width, 16);
    for (size_t i = 0; i + 2 < vh.vertices.size(); i += 4)
        EXPECT_LE(vh.vertices[i].position.x, vh.vertices[i + 2].position.x);

    // A pixels-per-unit multiplier of 2 halves the borders.
    img->GetRect()->SetSizeDelta({200, 100});
    img->SetFillCenter(true);
    img->SetPixelsPerUnitMultiplier(2);
    img->BuildMesh(vh);
    // The borders become 8 and 4 units: -100 + 8 = -92 and -50 + 4 = -46.
    EXPECT_EQ(vh.vertices[2].position, (Vec3{-92, -46, 0}));
}

TEST_F(Meshes, PreserveAspectFitsInsideByPivot)
{
    auto sprite = SlicedSprite(); // 64 x 64
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 0;
    auto* img = Make<Image>({300, 100});
    img->SetSprite(sprite);
    img->SetPreserveAspect(true);
    VertexHelper vh;
    img->BuildMesh(vh);
    // The square sprite is limited by the height of 100, so it becomes 100 x 100, centred on the
    // pivot in the 300 wide rect.
    EXPECT_EQ(Bounds(vh), (Rect{-50, -50, 100, 100}));
    img->GetRect()->SetPivot({0, 0});
    img->BuildMesh(vh);
    // With the pivot at the bottom left the rect starts at 0, and the spare 200 units all fall to
    // the right.
    EXPECT_EQ(Bounds(vh), (Rect{0, 0, 100, 100}));
    // A sliced image without borders draws simple.
    img->SetType(Image::Type::Sliced);
    img->BuildMesh(vh);
    EXPECT_EQ(vh.VertexCount(), 4);
}

TEST_F(Meshes, ImageWithoutSpriteIsAPlainRectangle)
{
    auto* img = Make<Image>({40, 20});
    img->SetColor({0.2f, 0.4f, 0.6f, 1});
    VertexHelper vh;
    img->BuildMesh(vh);
    ASSERT_EQ(vh.VertexCount(), 4);
    EXPECT_EQ(img->MainTexture(), nullptr);
    EXPECT_EQ(vh.vertices[0].color, (Color{0.2f, 0.4f, 0.6f, 1}));
    // A sprite whose texture failed to load draws the same way.
    auto broken = std::make_shared<Sprite>();
    img->SetSprite(broken);
    img->BuildMesh(vh);
    EXPECT_EQ(vh.VertexCount(), 4);
}

TEST_F(Meshes, RawImageUsesItsUvRect)
{
    auto* raw = Make<RawImage>({100, 100});
    raw->SetTexture(std::make_shared<Texture>(8, 8));
    raw->SetUvRect({0.25f, 0.5f, 0.5f, 0.25f});
    VertexHelper vh;
    raw->BuildMesh(vh);
    ASSERT_EQ(vh.VertexCount(), 4);
    EXPECT_EQ(vh.vertices[0].uv, (Vec2{0.25f, 0.5f}));
    // The far corner is origin plus size: 0.25 + 0.5 and 0.5 + 0.25.
    EXPECT_EQ(vh.vertices[2].uv, (Vec2{0.75f, 0.75f}));
}

TEST_F(Meshes, TextIsOneQuadPerVisibleGlyphAndSpacesAreFree)
{
    auto* text = Make<Text>({600, 100});
    text->SetFont(FontLibrary::BuiltinFont());
    text->SetFontSize(32);
    text->SetText("Bé ơi ★");
    VertexHelper vh;
    text->BuildMesh(vh);
    EXPECT_EQ(vh.VertexCount(), 5 * 4); // B, é, ơ, i, ★
    EXPECT_NE(text->MainTexture(), nullptr);
    EXPECT_GT(text->PreferredWidth(), 60);
    EXPECT_GT(text->PreferredHeight(), 32);
    text->SetText("");
    text->BuildMesh(vh);
    EXPECT_EQ(vh.VertexCount(), 0);
    EXPECT_EQ(text->PreferredWidth(), 0);
}
