// A GL context that loses every object (a browser taking a page's WebGL context away, a GPU
// reset), on the offscreen context: the renderer lets go of everything it made, draws nothing
// while the context is gone, and once it is back makes it all again from what the CPU holds
// (static atlases decode their files again) and draws the same picture, in a 2D game and in
// the 3D Toy Slide.
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Testing/Runtime.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Render/ImageDifference.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace KidGameTavlo::Engine;

namespace
{
class DeviceLossGlTest : public KidGameTavlo::Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(KidGameTavlo::Tests::GameTest::MakeResources(true));
        NewRuntime(960, 540);
    }
    void TearDown() override { TearDownShell(); }

    // The world as it stands (no time passes) drawn when its picture changed or the renderer
    // has to draw it anew, as the frame loops do, and read back.
    bool Draw(GlRenderer& r, PixelImage& out)
    {
        r.RenderFrameIfChanged(rt->GetWorld(), false);
        out.rgba.clear();
        return r.ReadPixels(out.rgba, out.width, out.height);
    }
};
} // namespace

TEST_F(DeviceLossGlTest, GamesDrawTheSamePictureOnceTheContextIsBack)
{
    OffscreenGl* gl = SharedOffscreenGl(960, 540);
    if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    auto renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer->Init(gl->Dialect()));
    renderer->SetFramebuffer(gl->Framebuffer());
    renderer->SetKeepFrame(true); // the kept frame goes with the context too
    GlRenderer* r = renderer.get();
    rt->SetRenderer(std::move(renderer));
    ASSERT_TRUE(rt->Boot(KidGameTavlo::Core::MainSceneName));
    KidGameTavlo::Core::KidGameApp* app = KidGameTavlo::Core::KidGameApp::Instance();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(r->Pass3D(), nullptr);

    struct Case
    {
        const char* name;
        const char* game;
        bool is3D;
    };
    for (const Case& c : {Case{"Bubble Pop", "15_Game", false}, Case{"Toy Slide", "05_Game", true}})
    {
        SCOPED_TRACE(c.name);
        app->LaunchGame(c.game, 0);
        rt->StepSeconds(2.0);
        PixelImage before, after;
        ASSERT_TRUE(Draw(*r, before));
        const size_t textures = r->GpuTextureCount();
        const int meshes = r->Pass3D()->GpuMeshCount();
        ASSERT_GT(textures, 0u);
        EXPECT_EQ(Resources::AtlasPixelBytesHeld(), 0u) << "the atlases drawn let their pixels go";
        if (c.is3D)
        {
            EXPECT_GT(meshes, 0);
        }

        KidGameTavlo::Testing::LogCapture logs;
        r->DeviceLost();
        EXPECT_TRUE(r->DeviceIsLost());
        EXPECT_EQ(r->GpuTextureCount(), 0u);
        EXPECT_EQ(r->Pass3D()->GpuMeshCount(), 0);
        PixelImage nothing;
        EXPECT_FALSE(Draw(*r, nothing)) << "nothing is drawn while the context is gone";
        // What a lost context's framebuffer holds is gone too.
        glBindFramebuffer(GL_FRAMEBUFFER, gl->Framebuffer());
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);

        ASSERT_TRUE(r->DeviceRestored());
        EXPECT_FALSE(r->DeviceIsLost());
        ASSERT_TRUE(Draw(*r, after));
        ASSERT_EQ(after.width, before.width);
        const KidGameTavlo::Tests::ImageDifference d = KidGameTavlo::Tests::CompareImages(before, after);
        EXPECT_TRUE(d.Agrees()) << d.differingFraction << " of the pixels differ, mean " << d.meanAbs;
        if (std::getenv("TAVLO_KEEP_SHOTS"))
        {
            const auto dir = std::filesystem::temp_directory_path();
            WritePng((dir / (std::string("device_loss_") + c.game + "_before.png")).string(), before);
            WritePng((dir / (std::string("device_loss_") + c.game + "_after.png")).string(), after);
        }
        EXPECT_EQ(r->GpuTextureCount(), textures);
        EXPECT_EQ(r->Pass3D()->GpuMeshCount(), meshes);
        EXPECT_EQ(Resources::AtlasPixelBytesHeld(), 0u) << "decoded again, uploaded, let go again";
        EXPECT_FALSE(logs.Contains("draws white")) << logs.Dump();
        EXPECT_EQ(logs.Count("cannot"), 0) << logs.Dump();
    }
}
