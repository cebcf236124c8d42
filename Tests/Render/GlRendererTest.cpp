// The GL back end on the offscreen context: texture uploads, the fontconfig finder.
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Fontconfig/FontconfigFinder.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;

TEST(GlRenderer, DirtyTextureUploadsAtMostOncePerFrameAndDrawsItsPixels)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    Testing::Runtime rt(64, 64);
    auto renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer->Init(gl->Dialect()));
    renderer->SetFramebuffer(gl->Framebuffer());
    GlRenderer* r = renderer.get();
    rt.SetRenderer(std::move(renderer));

    Node* canvas = Node::Create("C");
    canvas->AddComponent<Canvas>();
    Node* n = Node::Create("Raw", canvas);
    n->GetOrAddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    n->GetRect()->SetSizeDelta({0, 0});
    auto tex = std::make_shared<Texture>(2, 2);
    tex->linearFilter = false;
    auto* raw = n->AddComponent<RawImage>();
    raw->SetTexture(tex);
    auto paint = [&](uint8_t red)
    {
        for (size_t i = 0; i < tex->Pixels().size(); i += 4)
        {
            tex->Pixels()[i] = red;
            tex->Pixels()[i + 3] = 255;
        }
        tex->MarkDirty();
    };
    paint(255);
    rt.Step(1);
    EXPECT_EQ(r->LastUploads(), 1);
    // Written three times between frames: still one upload, of the last pixels.
    paint(10);
    paint(20);
    paint(200);
    rt.Step(1);
    EXPECT_EQ(r->LastUploads(), 1);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(px, w, h));
    ASSERT_EQ(w, 64);
    EXPECT_EQ(px[(32 * 64 + 32) * 4], 200);
    // Unchanged: nothing goes up.
    rt.Step(1);
    EXPECT_EQ(r->LastUploads(), 0);
    EXPECT_EQ(r->LastDrawCalls(), 1);
    // One row changed: only that row goes up, and the picture shows it.
    tex->Pixels()[0] = 60; // top-left texel: row 0 of the texture, the top of the screen
    tex->MarkRowsDirty(0, 1);
    rt.Step(1);
    EXPECT_EQ(r->LastUploads(), 1);
    EXPECT_EQ(r->LastUploadedBytes(), 2u * 4u);
    ASSERT_TRUE(r->ReadPixels(px, w, h));
    EXPECT_EQ(px[(8 * 64 + 8) * 4], 60);   // upper-left quarter
    EXPECT_EQ(px[(48 * 64 + 8) * 4], 200); // lower-left quarter unchanged
}

// fontconfig substitutes a family it lacks; the finder must notice and say "not installed".
TEST(Fontconfig, InstalledFamiliesAreFoundAndSubstitutesRefused)
{
    auto dejavu = FindFontWithFontconfig("DejaVu Sans");
    if (!dejavu) TAVLO_SKIP_UNLESS_CI("fonts-dejavu-core is not installed");
    EXPECT_NE(dejavu->regularPath.find("DejaVuSans"), std::string::npos);
    EXPECT_FALSE(dejavu->boldPath.empty());
    auto lower = FindFontWithFontconfig("dejavu sans");
    EXPECT_TRUE(lower.has_value());
    EXPECT_FALSE(FindFontWithFontconfig("Tavlo No Such Family").has_value());
    EXPECT_FALSE(FindFontWithFontconfig("").has_value());
}
