// The slide shapes drawn on the GL path: every shape's tour shot shows the level's sky and
// its chute colour, and a mount, ten level loads and an unmount leave no mesh, material or
// GL mesh behind.
//
// TAVLO_KEEP_SHOTS=1 also writes the shots to the temporary folder for looking at.
#include "Core/Kid3DStageContext.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Primitives.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/05_ToySlide3D/SlideGeometry.h"
#include "Games/05_ToySlide3D/SlideShapeTourShots.h"
#include "Games/05_ToySlide3D/ToySlide3DGame.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace KidGameTavlo::Engine;
using namespace KidGameTavlo::Games::ToySlide3D;

namespace
{
bool HaveGl()
{
    return SharedOffscreenGl(64, 64) != nullptr;
}

int Near(const uint8_t* p, Color c)
{
    int worst = 0;
    const float ch[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        worst = std::max(worst, std::abs(int(p[i]) - int(std::lround(ch[i] * 255))));
    return worst;
}
} // namespace

TEST(Slide3DRender, EveryShapeShowsItsSkyAndChute)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    RegisterSlideShapeTourShots();
    const auto& rows = ToySlide3DGame::Levels();
    for (size_t level = 0; level < rows.size(); ++level)
    {
        std::string name =
            "toyslide_shape_" + std::to_string(level + 1) + "_" + SlideShapeName(rows[level].shape);
        const TourShot* shot = TourRegistry::Shared().Find(name);
        ASSERT_NE(shot, nullptr) << name;
        PixelImage img;
        ASSERT_TRUE(RenderTourShot(*shot, img));
        RenderSettings::Reset();
        if (std::getenv("TAVLO_KEEP_SHOTS"))
            WritePng((std::filesystem::temp_directory_path() / (name + ".png")).string(), img);
        EXPECT_LE(Near(&img.rgba[(20 * img.width + 20) * 4], rows[level].skyColor), 3) << name;
        // Chute pixels: lit surfaces near the chute colour (shading varies: a loose match).
        int chute = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            chute += Near(&img.rgba[i], rows[level].chuteColor) < 40;
        EXPECT_GT(chute, 3000) << name;
    }
}

TEST(Slide3DRender, TenLevelLoadsAndAnUnmountLeaveNothingBehind)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    OffscreenGl* gl = SharedOffscreenGl(640, 360);
    ASSERT_NE(gl, nullptr);
    Primitives::DefaultMaterial(); // shared for the whole run, made at first use
    int meshes = Mesh::LiveCount(), materials = Material::LiveCount();
    Testing::Runtime rt(640, 360);
    auto renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer->Init(gl->Dialect()));
    renderer->SetFramebuffer(gl->Framebuffer());
    GlRenderer* r = renderer.get();
    rt.SetRenderer(std::move(renderer));
    ASSERT_NE(r->Pass3D(), nullptr);
    {
        KidGameTavlo::Core::Kid3DStageContext stage("ToySlide3D_World", nullptr);
        stage.SetupToyLighting({0.82f, 0.93f, 1, 1}, {0.96f, 0.94f, 0.88f, 1}, {0.56f, 0.72f, 0.5f, 1});
        auto star = stage.Build3DStarMesh(0.44f, 0.2f, 0.14f);
        Node* levelRoot = nullptr;
        for (int load = 0; load < 10; ++load)
        {
            if (levelRoot) World::Destroy(levelRoot);
            levelRoot = BuildSlideShapeStage(stage, load);
            rt.Step(1);
            EXPECT_GE(r->Pass3D()->GeneratedGpuMeshCount(), 2);
        }
        stage.Dispose();
    }
    rt.Step(1); // the pass frees the released meshes' buffers at the start of its frame
    EXPECT_EQ(Mesh::LiveCount(), meshes);
    EXPECT_EQ(Material::LiveCount(), materials);
    EXPECT_EQ(r->Pass3D()->GeneratedGpuMeshCount(), 0);
    EXPECT_EQ(r->Pass3D()->LastDrawCalls(), 0) << "no camera work after the world is gone";
    RenderSettings::Reset();
}
