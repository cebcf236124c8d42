// The GL back end on the offscreen context: texture uploads and releases, passes joining
// the frame, the fontconfig finder.
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Fontconfig/FontconfigFinder.h"
#include "Engine/Platform/Gl/GlErrorCheck.h"
#include "Engine/Platform/Gl/GlTextureCache.h"
#include "Engine/Render/Etc2.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Render/RenderFaults.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace KidGameTavlo::Engine;

namespace
{
// A renderer drawing into the shared offscreen context (nullptr when there is none).
std::unique_ptr<GlRenderer> MakeRenderer(OffscreenGl& gl)
{
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(gl.Dialect())) return nullptr;
    renderer->SetFramebuffer(gl.Framebuffer());
    return renderer;
}

// A new renderer (MakeRenderer) that rt draws with from now on; null when it does not start.
GlRenderer* UseNewRenderer(Testing::Runtime& rt, OffscreenGl& gl)
{
    auto renderer = MakeRenderer(gl);
    GlRenderer* r = renderer.get();
    if (renderer) rt.SetRenderer(std::move(renderer));
    return r;
}

// A node over the whole screen, on a canvas of its own.
Node* FullScreenNode(const char* name)
{
    Node* canvas = Node::Create("C");
    canvas->AddComponent<Canvas>();
    Node* n = Node::Create(name, canvas);
    n->GetOrAddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    n->GetRect()->SetSizeDelta({0, 0});
    return n;
}

// A raw image over the whole screen showing tex; returns it.
RawImage* FullScreenRawImage(std::shared_ptr<Texture> tex)
{
    auto* raw = FullScreenNode("Raw")->AddComponent<RawImage>();
    raw->SetTexture(std::move(tex));
    return raw;
}

std::shared_ptr<Texture> SolidTexture(uint8_t r, uint8_t g, uint8_t b)
{
    auto tex = std::make_shared<Texture>(2, 2);
    for (size_t i = 0; i < tex->Pixels().size(); i += 4)
    {
        tex->Pixels()[i] = r;
        tex->Pixels()[i + 1] = g;
        tex->Pixels()[i + 2] = b;
        tex->Pixels()[i + 3] = 255;
    }
    return tex;
}

// The GL texture a canvas frame left bound on unit 0: the last batch's sprite texture.
GLuint BoundTexture()
{
    GLint name = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
}
} // namespace

TEST(GlRenderer, DirtyTextureUploadsAtMostOncePerFrameAndDrawsItsPixels)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    Testing::Runtime rt(64, 64);
    GlRenderer* r = UseNewRenderer(rt, *gl);
    ASSERT_NE(r, nullptr);

    auto tex = std::make_shared<Texture>(2, 2);
    tex->linearFilter = false;
    FullScreenRawImage(tex);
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

// Glyph atlases are coverage (one byte a texel): a glyph draws as white at that coverage
// times the text's colour, with the background showing through the holes of its outline,
// and a glyph rasterised after the atlas went up sends only its own box.
TEST(GlRenderer, TextDrawsItsCoverageInItsColour)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    Testing::Runtime rt(64, 64);
    GlRenderer* r = UseNewRenderer(rt, *gl);
    ASSERT_NE(r, nullptr);
    Node* canvas = Node::Create("C");
    canvas->AddComponent<Canvas>();
    auto fill = [&](const char* name)
    {
        Node* n = Node::Create(name, canvas);
        n->GetOrAddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
        n->GetRect()->SetSizeDelta({0, 0});
        return n;
    };
    fill("Blue")->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    auto* text = fill("Label")->AddComponent<Text>();
    text->SetFont(FontLibrary::BuiltinFont());
    text->SetFontSize(40);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor({1, 0, 0, 1});
    text->SetText("O");
    rt.Step(1);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(px, w, h));
    ASSERT_EQ(w, 64);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4]; };
    // Down the middle column: ink, the hole (the blue behind), ink again.
    auto ink = [](const uint8_t* p) { return p[0] >= 250 && p[1] <= 5 && p[2] <= 5; };
    auto bare = [](const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 255; };
    EXPECT_TRUE(bare(at(0, 0)));
    int first = -1, last = -1;
    for (int y = 0; y < 64; ++y)
        if (ink(at(32, y))) (first < 0 ? first : last) = y;
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first);
    bool hole = false;
    for (int y = first; y < last; ++y)
        hole = hole || bare(at(32, y));
    EXPECT_TRUE(hole) << "the inside of the O is drawn";

    // A full block (from the fallback face): the new glyph's box goes up alone, a byte a
    // texel: no more than the 64 x 64 screen it fits in (a band of the atlas's rows would be
    // 1024 bytes a row).
    text->SetText("\u2588");
    rt.Step(1);
    EXPECT_EQ(r->LastUploads(), 1);
    EXPECT_GT(r->LastUploadedBytes(), 0u);
    EXPECT_LT(r->LastUploadedBytes(), 64u * 64u);
    ASSERT_TRUE(r->ReadPixels(px, w, h));
    EXPECT_TRUE(ink(at(32, 32)));
    EXPECT_EQ(at(32, 32)[0], 255);
}

// A glyph atlas keeps no pixels on the CPU, only where its glyphs lie: once drawn, nothing
// of it is held beyond its GL copy, and a copy made again (every glyph re-uploaded, or a
// renderer that never had one: GL storage lost) draws the same pixels from its glyphs
// rasterised anew.
TEST(GlRenderer, GlyphAtlasesKeepNoPixelsAndAreMadeAgainFromTheirGlyphs)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    auto* font = dynamic_cast<TrueTypeFont*>(FontLibrary::BuiltinFont().get());
    ASSERT_NE(font, nullptr);
    // A label drawn on a new renderer of the runtime; its pixels.
    auto drawLabel = [&](Testing::Runtime& runtime, GlRenderer*& renderer, std::vector<uint8_t>& px)
    {
        renderer = UseNewRenderer(runtime, *gl);
        ASSERT_NE(renderer, nullptr);
        auto* text = FullScreenNode("Label")->AddComponent<Text>();
        text->SetFont(FontLibrary::BuiltinFont());
        text->SetFontSize(30);
        text->SetAlignment(TextAnchor::MiddleCenter);
        text->SetText("Ag\u1ec7");
        runtime.Step(1);
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(px, w, h));
    };
    Testing::Runtime rt(64, 64);
    GlRenderer* r = nullptr;
    std::vector<uint8_t> first, px;
    ASSERT_NO_FATAL_FAILURE(drawLabel(rt, r, first));
    const Texture& atlas = *font->Atlas();
    EXPECT_TRUE(atlas.Pixels().empty());
    EXPECT_EQ(atlas.BoxBytes(), 0u) << "the boxes that went up are let go";
    ASSERT_NE(std::count(first.begin(), first.end(), uint8_t{255}), 0) << "the text shows";

    font->ReuploadAllGlyphs();
    rt.Step(1);
    EXPECT_EQ(r->LastUploads(), 1);
    EXPECT_EQ(r->LastUploadedBytes(), atlas.PixelBytes()) << "the whole atlas, once";
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(px, w, h));
    EXPECT_EQ(px, first);

    Testing::Runtime other(64, 64);
    GlRenderer* r2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(drawLabel(other, r2, px));
    EXPECT_EQ(px, first);
    EXPECT_TRUE(atlas.Pixels().empty());
}

// A texture that dies on the CPU side leaves every renderer that drew it: each frees its
// own GL copy at the start of its next frame, on its own context. A renderer that goes
// away frees the copies it still holds, while their textures live on.
TEST(GlRenderer, FreedTexturesReleaseTheirGlCopyAtTheNextFrame)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    Testing::Runtime rt(64, 64);
    auto first = MakeRenderer(*gl);
    auto second = MakeRenderer(*gl);
    ASSERT_TRUE(first && second);
    auto tex = SolidTexture(255, 0, 0);
    RawImage* raw = FullScreenRawImage(tex);
    rt.GetWorld().UpdateLayout();

    first->RenderFrame(rt.GetWorld());
    GLuint firstName = BoundTexture();
    second->RenderFrame(rt.GetWorld());
    GLuint secondName = BoundTexture();
    ASSERT_NE(firstName, 0u);
    ASSERT_NE(secondName, firstName); // each renderer holds its own copy
    EXPECT_EQ(first->GpuTextureCount(), 1u);
    EXPECT_EQ(second->GpuTextureCount(), 1u);

    raw->SetTexture(nullptr);
    tex.reset(); // the last owner: the texture dies between frames, no GL call from here
    EXPECT_TRUE(glIsTexture(firstName));
    EXPECT_TRUE(glIsTexture(secondName));
    first->RenderFrame(rt.GetWorld());
    EXPECT_EQ(first->LastReleasedTextures(), 1);
    EXPECT_EQ(first->GpuTextureCount(), 0u);
    EXPECT_FALSE(glIsTexture(firstName));
    EXPECT_TRUE(glIsTexture(secondName)); // until the second renderer's next frame
    second->RenderFrame(rt.GetWorld());
    EXPECT_EQ(second->LastReleasedTextures(), 1);
    EXPECT_FALSE(glIsTexture(secondName));
    first->RenderFrame(rt.GetWorld());
    EXPECT_EQ(first->LastReleasedTextures(), 0);

    // The renderer goes: its copies go with it; the texture outlives it unharmed.
    auto kept = SolidTexture(0, 0, 255);
    raw->SetTexture(kept);
    second->RenderFrame(rt.GetWorld());
    GLuint keptName = BoundTexture();
    ASSERT_TRUE(glIsTexture(keptName));
    second.reset();
    EXPECT_FALSE(glIsTexture(keptName));
    first->RenderFrame(rt.GetWorld()); // still draws it, from its own copy
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(first->ReadPixels(px, w, h));
    EXPECT_EQ(px[(32 * 64 + 32) * 4 + 2], 255);
}

// A pass joins the frame before the canvases with its own GL drawer, and the canvases draw
// over it unchanged; a pass with no drawer is skipped with one log line, not once a frame.
TEST(GlRenderer, PassesJoinBeforeTheCanvasesWithTheirOwnDrawer)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    struct Backdrop final : RenderPass
    {
        Backdrop() : RenderPass("Backdrop") {}
        bool Prepare(World&, const FrameInfo&) override { return true; }
        int DrawCount() const override { return 1; }
    };
    struct Undrawable final : RenderPass
    {
        Undrawable() : RenderPass("Undrawable") {}
        bool Prepare(World&, const FrameInfo&) override { return true; }
        int DrawCount() const override { return 1; }
    };
    // Fills the target green: what a 3D view under the canvases would do.
    struct BackdropDrawer final : GlPassDrawer
    {
        int Draw(RenderPass&, GlFrame&) override
        {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            return 1;
        }
    };
    Testing::Runtime rt(64, 64);
    GlRenderer* r = UseNewRenderer(rt, *gl);
    ASSERT_NE(r, nullptr);
    r->InsertPass(std::make_unique<Backdrop>(), CanvasPass::kName);
    r->SetDrawer<Backdrop>(std::make_unique<BackdropDrawer>());
    r->InsertPass(std::make_unique<Undrawable>(), CanvasPass::kName);
    // A red square over the left half only.
    RawImage* raw = FullScreenRawImage(SolidTexture(255, 0, 0));
    raw->GetRect()->SetAnchors({0, 0}, {0.5f, 1});

    KidGameTavlo::Testing::LogCapture logs;
    rt.Step(2);
    EXPECT_EQ(logs.Count("no GL drawer for the pass Undrawable"), 1);
    EXPECT_EQ(r->LastDrawCalls(), 1 + 1);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(px, w, h));
    const uint8_t* left = &px[(32 * 64 + 8) * 4];
    const uint8_t* right = &px[(32 * 64 + 56) * 4];
    EXPECT_EQ(std::vector<int>(left, left + 3), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(std::vector<int>(right, right + 3), (std::vector<int>{0, 255, 0}));
}

// The checking builds read glGetError after each pass: a pass that raises one is reported
// once, naming the pass and (through the driver's debug messages) the call; the next frame
// without it reports nothing.
TEST(GlRenderer, AGlErrorInAPassIsReportedWithThePassAndTheCall)
{
    if (!kGlErrorChecks) GTEST_SKIP() << "this build does not check GL errors";
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    struct Faulty final : RenderPass
    {
        Faulty() : RenderPass("Faulty") {}
        bool Prepare(World&, const FrameInfo&) override { return true; }
        int DrawCount() const override { return 1; }
    };
    struct FaultyDrawer final : GlPassDrawer
    {
        bool raise = true;
        int Draw(RenderPass&, GlFrame& frame) override
        {
            if (raise) glEnable(0x7FFF); // no such capability: GL_INVALID_ENUM
            glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
            return 0;
        }
    };
    Testing::Runtime rt(64, 64);
    GlRenderer* r = UseNewRenderer(rt, *gl);
    ASSERT_NE(r, nullptr);
    r->InsertPass(std::make_unique<Faulty>(), CanvasPass::kName);
    auto drawer = std::make_unique<FaultyDrawer>();
    FaultyDrawer* faulty = drawer.get();
    r->SetDrawer<Faulty>(std::move(drawer));

    KidGameTavlo::Testing::LogCapture logs;
    const int before = RenderFaultCount();
    rt.Step(1);
    EXPECT_EQ(RenderFaultCount() - before, 1);
    EXPECT_EQ(logs.Count("GL_INVALID_ENUM after the pass Faulty"), 1);
    EXPECT_TRUE(logs.Contains("glEnable")) << "the driver's message names the call";
    faulty->raise = false;
    rt.Step(2);
    EXPECT_EQ(RenderFaultCount() - before, 1);
    AcceptRenderFaults(RenderFaultCount() - before);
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
    // Shut down between lookups: cached answers stand, a new one starts fontconfig again.
    ReleaseFontconfig();
    EXPECT_EQ(FindFontWithFontconfig("DejaVu Sans")->regularPath, dejavu->regularPath);
    ReleaseFontconfig();
    EXPECT_TRUE(FindFontWithFontconfig("DEJAVU SANS").has_value());
    EXPECT_FALSE(FindFontWithFontconfig("Tavlo Another Missing Family").has_value());
    ReleaseFontconfig();
}

// A static texture whose GL copy is gone (a lost context, another renderer) makes its pixels
// again from its source, uploads them and lets them go again; a source that gives the wrong
// bytes leaves it released, drawn white, with one log line.
TEST(GlRenderer, AReleasedTextureMakesItsPixelsAgainFromItsSource)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    struct Case
    {
        const char* name;
        size_t sourceBytes;
        int green; // at the centre once drawn again
        int warnings;
    };
    for (const Case& c : {Case{"the right bytes", 2 * 2 * 4, 200, 0}, Case{"too few bytes", 3, 255, 2}})
    {
        SCOPED_TRACE(c.name);
        Testing::Runtime rt(64, 64);
        GlRenderer* r = UseNewRenderer(rt, *gl);
        ASSERT_NE(r, nullptr);
        auto atlas = SolidTexture(20, 200, 90);
        atlas->usage = TextureUsage::Static;
        int made = 0;
        atlas->SetPixelSource(
            [&]
            {
                ++made;
                std::vector<uint8_t> px(c.sourceBytes, 255);
                for (size_t i = 0; i + 3 < px.size(); i += 4)
                    px[i] = 20, px[i + 1] = 200, px[i + 2] = 90;
                return px;
            });
        FullScreenRawImage(atlas);
        rt.Step(1);
        ASSERT_TRUE(atlas->PixelsReleased());
        KidGameTavlo::Testing::LogCapture logs;
        r->DeviceLost();
        ASSERT_TRUE(r->DeviceRestored());
        rt.Step(1);
        rt.Step(1);
        EXPECT_EQ(made, 1) << "made once, at the first frame that samples it";
        EXPECT_TRUE(atlas->PixelsReleased());
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(r->ReadPixels(px, w, h));
        EXPECT_EQ(px[(32 * 64 + 32) * 4 + 1], c.green);
        EXPECT_EQ(logs.WarningsAndErrors(), c.warnings) << logs.Dump();
    }
}

// A static texture (a sprite atlas) lets its CPU pixels go once it is uploaded and draws on
// from its GL copy; a dynamic one keeps them for its writers. A second renderer that meets
// the released texture draws it white (with a log line) instead of reading freed pixels.
TEST(GlRenderer, StaticTexturesReleaseTheirPixelsAfterTheUpload)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    Testing::Runtime rt(64, 64);
    GlRenderer* r = UseNewRenderer(rt, *gl);
    ASSERT_NE(r, nullptr);
    auto atlas = SolidTexture(20, 200, 90);
    atlas->usage = TextureUsage::Static;
    auto painting = SolidTexture(200, 20, 20);
    RawImage* raw = FullScreenRawImage(atlas);
    rt.Step(1);
    EXPECT_TRUE(atlas->PixelsReleased());
    EXPECT_TRUE(std::as_const(*atlas).Pixels().empty());
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    for (int frame = 0; frame < 2; ++frame)
    {
        rt.Step(1);
        EXPECT_EQ(r->LastUploads(), 0);
        ASSERT_TRUE(r->ReadPixels(px, w, h));
        EXPECT_EQ(px[(32 * 64 + 32) * 4 + 1], 200) << frame;
    }
    raw->SetTexture(painting);
    rt.Step(1);
    EXPECT_FALSE(painting->PixelsReleased());
    EXPECT_EQ(std::as_const(*painting).Pixels().size(), 2u * 2u * 4u);

    raw->SetTexture(atlas);
    Testing::Runtime other(64, 64);
    auto second = MakeRenderer(*gl);
    ASSERT_NE(second, nullptr);
    GlRenderer* r2 = second.get();
    other.SetRenderer(std::move(second));
    FullScreenRawImage(atlas);
    other.Step(1);
    ASSERT_TRUE(r2->ReadPixels(px, w, h));
    EXPECT_EQ(px[(32 * 64 + 32) * 4], 255); // white
}

// An atlas held as ETC2 blocks draws what the decoder beside the encoder says, texel for
// texel: uploaded compressed where the context takes ETC2 (Mesa decodes the blocks: a check of
// the bit layout against another decoder), decoded to RGBA on the way up where it does not.
// Either way the blocks go after the upload.
TEST(GlRenderer, Etc2AtlasesDrawWhatTheirBlocksHold)
{
    OffscreenGl* gl = SharedOffscreenGl(64, 64);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    const PixelImage source = ReadPng(std::string(TAVLO_TEST_RESOURCES) + "/Sprites/atlas_0.png");
    ASSERT_FALSE(source.Empty());
    for (bool compressed : {true, false})
    {
        Testing::Runtime rt(64, 64);
        GlRenderer* r = UseNewRenderer(rt, *gl);
        ASSERT_NE(r, nullptr);
        if (!std::getenv("TAVLO_TEXTURES"))
        {
            EXPECT_FALSE(r->TakesEtc2()) << "llvmpipe decompresses ETC2 inside: RGBA serves it better";
        }
        if (compressed && !r->Etc2Offered()) continue;
        r->SetTakesEtc2(compressed);
        // A 64 x 64 crop of the menu's atlas, premultiplied as atlases are.
        auto atlas = std::make_shared<Texture>(64, 64, "atlas");
        atlas->usage = TextureUsage::Static;
        atlas->premultiplied = true;
        atlas->linearFilter = false;
        for (int y = 0; y < 64; ++y)
            std::memcpy(atlas->Pixels().data() + static_cast<size_t>(y) * 64 * 4,
                        source.rgba.data() + (static_cast<size_t>(y + 40) * source.width + 40) * 4, 64 * 4);
        PremultiplyAlpha(atlas->Pixels().data(), atlas->Pixels().data(), atlas->Pixels().size());
        atlas->MarkDirty();
        atlas->CompressEtc2();
        const std::vector<uint8_t> expected =
            DecodeEtc2Rgba(atlas->Etc2Blocks().data(), atlas->Etc2Blocks().size(), 64, 64);
        FullScreenRawImage(atlas);
        rt.Step(1);
        EXPECT_EQ(r->LastUploadedBytes(), compressed ? Etc2Bytes(64, 64) : 64u * 64u * 4u);
        EXPECT_FALSE(atlas->HasEtc2());
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(r->ReadPixels(px, w, h));
        ASSERT_EQ(px.size(), expected.size());
        int worst = 0;
        for (size_t i = 0; i < px.size(); ++i)
            if (i % 4 != 3) worst = std::max(worst, std::abs(int(px[i]) - int(expected[i])));
        EXPECT_LE(worst, 1) << (compressed ? "uploaded as ETC2" : "decoded to RGBA"); // over black
    }
}

TEST(GlRenderer, Etc2IsChosenOnlyWhereItIsOfferedAndRenderedOnAGpu)
{
    struct Case
    {
        bool offered;
        const char* renderer;
        const char* forced;
        bool chosen;
    } cases[] = {
        {true, "Mali-G52", "", true},
        {true, "Adreno (TM) 610", "", true},
        {false, "Mali-G52", "", false},
        {true, "llvmpipe (LLVM 15.0.6, 256 bits)", "", false},
        {true, "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", "", false},
        {true, "llvmpipe (LLVM 15.0.6, 256 bits)", "etc2", true},
        {false, "llvmpipe", "etc2", false},
        {true, "Mali-G52", "rgba", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlTextureCache::ChooseEtc2(c.offered, c.renderer, c.forced), c.chosen)
            << c.renderer << " offered " << c.offered << " forced '" << c.forced << "'";
}
