// The 3D showcase rendered offscreen (EGL surfaceless, llvmpipe) against the committed
// reference Tests/Render/Reference/showcase_3d.png, with the 2D showcase's tolerance: alpha
// dropped; a pixel differs when r, g or b is more than 24 levels off; at most 0.5 % of the
// pixels may differ and the mean absolute difference stays within 1.5 levels.
//
// TAVLO_UPDATE_REFERENCE=1 rewrites the reference from this run (then look at it!).
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Scene3D/Light.h"
#include "Engine/Scene3D/Mesh.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/Scene3D/Primitives.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Tests/Render/ReferenceImage.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using namespace KidGameTavlo::Engine;

namespace
{
const std::string kReference = std::string(TAVLO_SOURCE_DIR) + "/Tests/Render/Reference/showcase_3d.png";

bool HaveGl()
{
    return SharedOffscreenGl(64, 64) != nullptr;
}

std::array<int, 3> At(const PixelImage& img, int x, int yFromTop)
{
    const uint8_t* p = &img.rgba[(static_cast<size_t>(yFromTop) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

int Luma(std::array<int, 3> c)
{
    return (c[0] * 3 + c[1] * 6 + c[2]) / 10;
}
} // namespace

TEST(Screenshot3D, ShowcaseMatchesReference)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    RegisterEngineTourShots();
    const TourShot* shot = TourRegistry::Shared().Find("engine_showcase_3d");
    ASSERT_NE(shot, nullptr);
    PixelImage actual;
    ASSERT_TRUE(RenderTourShot(*shot, actual));
    RenderSettings::Reset();
    ASSERT_EQ(actual.width, 1920);
    ASSERT_EQ(actual.height, 1080);
    KidGameTavlo::Tests::ExpectMatchesReference(actual, kReference, "tavlo_showcase_3d_actual.png");
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;

    // Probes independent of the reference: the sky is the camera's clear colour
    // (0.56, 0.85, 1); the 2D panel is drawn over the 3D picture; the ground is green.
    auto sky = At(actual, 40, 200);
    EXPECT_NEAR(sky[0], 143, 3);
    EXPECT_NEAR(sky[1], 217, 3);
    EXPECT_NEAR(sky[2], 255, 3);
    auto panel = At(actual, 960, 40);
    EXPECT_GT(panel[0], 230) << "the panel's cream colour over the sky";
    auto ground = At(actual, 960, 1000);
    EXPECT_GT(ground[1], ground[0] + 40);
}

// A box on the ground under a light slanting towards +z, seen from straight above: the
// ground just past the box's foot is in shadow (no gap: no peter-panning), the ground in
// front of it is lit and evenly so (no acne), and the shadow's edge is a smooth ramp a few
// pixels wide rather than a jagged step.
TEST(Screenshot3D, ShadowsTouchTheirCasterWithSoftEdgesAndNoAcne)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    struct Probes
    {
        Vec2 foot, farInShadow, litA, litB, litC;
        std::vector<Vec2> acrossEdge;
    } probes;
    TourShot shot{"shadow_probe",
                  [&probes](Testing::Runtime&)
                  {
                      RenderSettings::Current().ambientMode = AmbientMode::Flat;
                      RenderSettings::Current().ambientSkyColor = {0.35f, 0.35f, 0.35f, 1};
                      Node* camNode = Node::Create("Cam");
                      auto* cam = camNode->AddComponent<Camera>();
                      cam->SetMainTag(true);
                      cam->nearClipPlane = 0.2f;
                      cam->farClipPlane = 100;
                      cam->orthographic = true; // no perspective: the box hides none of the ground
                      cam->orthographicSize = 6;
                      camNode->SetPosition({0, 14, 0});
                      camNode->LookAt({0, 0, 0}); // straight down: the parallel-up case
                      Node* sun = Node::Create("Sun");
                      sun->SetLocalEulerAngles({45, 0, 0});
                      Light* l = sun->AddComponent<Light>();
                      l->shadows = LightShadows::Soft;
                      l->shadowStrength = 1;
                      Node* ground = Primitives::Create(PrimitiveType::Cube, "Ground");
                      ground->SetPosition({0, -0.5f, 0});
                      ground->SetLocalScale({40, 1, 40});
                      Node* box = Primitives::Create(PrimitiveType::Cube, "Box");
                      box->SetPosition({0, 1, 0});
                      box->SetLocalScale({2, 2, 2});
                      // The box spans z -1..1 and is 2 tall: its shadow covers z 1..3.
                      auto screen = [cam](Vec3 p) { return cam->WorldToScreenPoint(p).xy(); };
                      probes.foot = screen({0, 0, 1.08f});
                      probes.farInShadow = screen({0, 0, 2.6f});
                      probes.litA = screen({0, 0, -2.5f});
                      probes.litB = screen({-3, 0, -3.5f});
                      probes.litC = screen({2.5f, 0, -4.5f});
                      for (float x = 0.6f; x <= 1.4f; x += 0.02f)
                          probes.acrossEdge.push_back(screen({x, 0, 2}));
                  },
                  800, 600};
    PixelImage img;
    ASSERT_TRUE(RenderTourShot(shot, img));
    RenderSettings::Reset();
    if (std::getenv("TAVLO_KEEP_SHOTS"))
        WritePng((std::filesystem::temp_directory_path() / "tavlo_shadow_probe.png").string(), img);
    auto luma = [&](Vec2 s) { return Luma(At(img, int(s.x), img.height - 1 - int(s.y))); };
    int lit = luma(probes.litA);
    EXPECT_LE(std::abs(lit - luma(probes.litB)), 2) << "the lit ground is not even";
    EXPECT_LE(std::abs(lit - luma(probes.litC)), 2) << "the lit ground is not even";
    EXPECT_LT(luma(probes.foot), lit - 40) << "no shadow right at the foot of the box";
    EXPECT_LT(luma(probes.farInShadow), lit - 40);
    // Across the shadow's side edge (x = 1): a monotonic ramp with at least two steps in
    // between the shadow and the light.
    int inBetween = 0, previous = -1;
    int dark = luma(probes.acrossEdge.front()), light = luma(probes.acrossEdge.back());
    EXPECT_LT(dark, light - 40);
    for (Vec2 p : probes.acrossEdge)
    {
        int v = luma(p);
        EXPECT_GE(v, previous - 2) << "the edge is not a smooth ramp";
        previous = v;
        if (v > dark + 8 && v < light - 8) ++inBetween;
    }
    EXPECT_GE(inBetween, 2) << "a hard, aliased shadow edge";
}

// Frame to frame on llvmpipe: the scene is drawn straight into the offscreen target (no
// copy); a still scene reuses its shadow map and looks the same; a caster that moves makes
// the map be drawn again, and its shadow moves with it. Only what a caster reaches over
// reads the map, and nothing does once the light casts no shadows.
TEST(Screenshot3D, StillScenesReuseTheShadowMapAndMovedCastersRedrawIt)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    OffscreenGl* gl = SharedOffscreenGl(320, 240);
    ASSERT_NE(gl, nullptr);
    Testing::Runtime rt(320, 240);
    auto renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer->Init(gl->Dialect()));
    renderer->SetFramebuffer(gl->Framebuffer());
    GlRenderer* r = renderer.get();
    rt.SetRenderer(std::move(renderer));
    ASSERT_NE(r->Pass3D(), nullptr);

    RenderSettings::Current().ambientMode = AmbientMode::Flat;
    RenderSettings::Current().ambientSkyColor = {0.35f, 0.35f, 0.35f, 1};
    Node* camNode = Node::Create("Cam");
    auto* cam = camNode->AddComponent<Camera>();
    cam->SetMainTag(true);
    cam->orthographic = true;
    cam->orthographicSize = 6;
    camNode->SetPosition({0, 14, 0});
    camNode->LookAt({0, 0, 0});
    Node* sun = Node::Create("Sun");
    sun->SetLocalEulerAngles({45, 0, 0});
    Light* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Soft;
    light->shadowStrength = 1;
    Node* ground = Primitives::Create(PrimitiveType::Cube, "Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->SetLocalScale({40, 1, 40});
    Node* box = Primitives::Create(PrimitiveType::Cube, "Box");
    box->SetPosition({-2, 1, 0});
    box->SetLocalScale({2, 2, 2});
    // Up towards the light, out of every caster's reach; its shadow falls near (4, 0, 1).
    Node* ball = Primitives::Create(PrimitiveType::Sphere, "Ball");
    ball->SetPosition({4, 5, -4});
    // The box's shadow covers z 1..3 behind it (x -3..-1 here, x 1..3 once moved).
    Vec2 left = cam->WorldToScreenPoint({-2, 0, 2}).xy(), right = cam->WorldToScreenPoint({2, 0, 2}).xy();
    auto frame = [&]
    {
        rt.Step(1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(r->ReadPixels(rgba, w, h));
        return rgba;
    };
    auto luma = [](const std::vector<uint8_t>& img, Vec2 s)
    {
        size_t i = (static_cast<size_t>(239 - int(s.y)) * 320 + static_cast<size_t>(s.x)) * 4;
        return Luma({img[i], img[i + 1], img[i + 2]});
    };

    std::vector<uint8_t> first = frame();
    EXPECT_EQ(r->Pass3D()->LastShadowReuses(), 0);
    EXPECT_FALSE(r->Pass3D()->CopiesIntoTarget()) << "drawn straight into the target";
    EXPECT_LT(luma(first, left), luma(first, right) - 40) << "the shadow behind the box";
    EXPECT_EQ(r->Pass3D()->LastShadowedDraws(), 2)
        << "the ground and the box on it read the shadow map; the ball that nothing reaches does not";

    std::vector<uint8_t> still = frame();
    EXPECT_EQ(r->Pass3D()->LastShadowReuses(), 1) << "nothing moved: the map is reused";
    EXPECT_EQ(still, first);

    box->SetPosition({2, 1, 0});
    std::vector<uint8_t> moved = frame();
    EXPECT_EQ(r->Pass3D()->LastShadowReuses(), 0) << "a caster moved: the map is drawn again";
    EXPECT_GT(luma(moved, left), luma(moved, right) + 40) << "the shadow moved with the box";

    light->shadows = LightShadows::None;
    std::vector<uint8_t> unshadowed = frame();
    EXPECT_EQ(r->Pass3D()->LastShadowedDraws(), 0) << "no shadows: every draw without the taps";
    EXPECT_NEAR(luma(unshadowed, left), luma(unshadowed, right), 2) << "no shadow drawn at all";
    RenderSettings::Reset();
}

// A page's framebuffer is RGB (no alpha) and single-sampled: a multisampled 3D view may not be
// blitted straight into it (GL refuses a multisampled blit into another format). It resolves
// into a target of its own first, and the scene arrives as it does in an RGBA target.
TEST(Screenshot3D, AMultisampledSceneReachesATargetOfAnotherFormat)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    OffscreenGl* gl = SharedOffscreenGl(160, 120);
    ASSERT_NE(gl, nullptr);
    GLuint fbo = 0, color = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 160, 120);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    Testing::Runtime rt(160, 120);
    auto renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer->Init(gl->Dialect()));
    renderer->SetFramebuffer(fbo);
    GlRenderer* r = renderer.get();
    rt.SetRenderer(std::move(renderer));
    ASSERT_NE(r->Pass3D(), nullptr);
    r->Pass3D()->requestedSamples = 4;

    Node* camNode = Node::Create("Cam");
    auto* cam = camNode->AddComponent<Camera>();
    cam->SetMainTag(true);
    cam->backgroundColor = {0, 0, 1, 1};
    camNode->SetPosition({0, 0, -5});
    camNode->LookAt({0, 0, 0});
    Node* sun = Node::Create("Sun");
    sun->SetLocalEulerAngles({30, 0, 0});
    sun->AddComponent<Light>();
    Node* box = Primitives::Create(PrimitiveType::Cube, "Box");
    box->SetLocalScale({2, 2, 2});
    auto red = std::make_shared<Material>();
    red->SetColor({1, 0, 0, 1});
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(red);

    rt.Step(1);
    EXPECT_TRUE(r->Pass3D()->CopiesIntoTarget()) << "multisampled: resolved, then copied in";
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(rgba, w, h));
    auto at = [&](int x, int y)
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> centre = at(80, 60), corner = at(4, 4);
    EXPECT_GT(centre[0], 100) << "the red box in the middle";
    EXPECT_LT(centre[2], 60);
    EXPECT_GT(corner[2], 200) << "the camera's blue around it";
    EXPECT_LT(corner[0], 40);

    r->SetFramebuffer(0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
}

namespace
{
// A ground, two boxes that stand still, a ball that moves (or stands) as `at` says for each
// frame and a small one that always moves, drawn offscreen at 320 x 240; returns every
// frame's pixels.
std::vector<std::vector<uint8_t>> DrawBoxRun(int frames, const std::function<Vec3(int)>& at,
                                             const std::function<void(Gl3DPass&, int)>& before)
{
    std::vector<std::vector<uint8_t>> out;
    OffscreenGl* gl = SharedOffscreenGl(320, 240);
    if (!gl) return out;
    Testing::Runtime rt(320, 240);
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(gl->Dialect())) return out;
    renderer->SetFramebuffer(gl->Framebuffer());
    GlRenderer* r = renderer.get();
    rt.SetRenderer(std::move(renderer));
    if (!r->Pass3D()) return out;
    Node* camNode = Node::Create("Cam");
    auto* cam = camNode->AddComponent<Camera>();
    cam->SetMainTag(true);
    camNode->SetPosition({0, 9, -12});
    camNode->LookAt({0, 0, 0});
    Node* sun = Node::Create("Sun");
    sun->SetLocalEulerAngles({50, 30, 0});
    Light* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Soft;
    light->shadowStrength = 1;
    Node* ground = Primitives::Create(PrimitiveType::Cube, "Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->SetLocalScale({20, 1, 20});
    for (float x : {-3.0f, 3.0f})
    {
        Node* still = Primitives::Create(PrimitiveType::Cube, "Still");
        still->SetPosition({x, 1, 2});
        still->SetLocalScale({1.5f, 2, 1.5f});
    }
    Node* mover = Primitives::Create(PrimitiveType::Sphere, "Mover");
    Node* bee = Primitives::Create(PrimitiveType::Sphere, "Bee");
    bee->SetLocalScale({0.4f, 0.4f, 0.4f});
    for (int i = 0; i < frames; ++i)
    {
        mover->SetPosition(at(i));
        bee->SetPosition({4.0f - 0.1f * static_cast<float>(i), 2.5f, -2});
        before(*r->Pass3D(), i);
        rt.Step(1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        r->ReadPixels(rgba, w, h);
        out.push_back(std::move(rgba));
    }
    return out;
}
} // namespace

// The shadows of what stands still, kept from frame to frame with only the moving caster
// drawn over them, give the very pixels of drawing every caster every frame: while the ball
// moves (over the static boxes' shadows too), once it has stood still long enough to join
// them while the other ball goes on, and when it moves off again.
TEST(Screenshot3D, StaticShadowsWithTheMovingCasterOverThemMatchDrawingEveryCaster)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    constexpr int kFrames = 70;
    auto at = [](int i)
    {
        const int t = i < 25 ? i : i < 55 ? 25 : i - 30; // moves, stands 30 frames, moves again
        return Vec3{-4.0f + 0.3f * static_cast<float>(t), 1.2f, 1.0f};
    };
    std::vector<int> moving(kFrames), redraws(kFrames);
    auto split = DrawBoxRun(kFrames, at,
                            [&](Gl3DPass& p, int i)
                            {
                                if (i > 0)
                                {
                                    moving[i - 1] = p.LastMovingCasters();
                                    redraws[i - 1] = p.LastShadowRedraws();
                                }
                            });
    auto whole = DrawBoxRun(kFrames, at, [](Gl3DPass& p, int) { p.splitShadowCasters = false; });
    ASSERT_EQ(split.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(whole.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i)
        EXPECT_TRUE(split[i] == whole[i]) << "frame " << i;
    EXPECT_EQ(redraws[0], 1) << "the first frame draws the static casters";
    EXPECT_EQ(moving[10], 2) << "only the two balls are drawn each frame while they move";
    EXPECT_EQ(redraws[10], 0);
    int settledAt = -1;
    for (int i = 25; i < 55 && settledAt < 0; ++i)
        if (redraws[i]) settledAt = i;
    EXPECT_GT(settledAt, 25) << "the ball that stood still joins the static casters";
    EXPECT_EQ(moving[settledAt + 1], 1);
    EXPECT_EQ(redraws[56], 1) << "it moves off again: the static casters are drawn without it";
}

// Below full scale the view renders into a smaller target of its own, upscaled with a filter:
// the same picture, a little softer; one filtered shadow tap and half the shadow map.
TEST(Screenshot3D, AReducedScaleUpscalesTheSamePicture)
{
    if (!HaveGl()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
    auto at = [](int) { return Vec3{0, 1.2f, 1}; };
    auto full = DrawBoxRun(1, at, [](Gl3DPass&, int) {});
    float scale = 0;
    int taps = 0, map = 0;
    bool copies = false;
    auto reduced = DrawBoxRun(2, at,
                              [&](Gl3DPass& p, int i)
                              {
                                  p.forcedScale = 0.6f;
                                  if (i == 1)
                                  {
                                      scale = p.LastScale();
                                      taps = p.LastShadowTaps();
                                      map = p.ShadowMapSize();
                                      copies = p.CopiesIntoTarget();
                                  }
                              });
    ASSERT_EQ(full.size(), 1u);
    ASSERT_EQ(reduced.size(), 2u);
    EXPECT_FLOAT_EQ(scale, 0.6f);
    EXPECT_TRUE(copies);
    EXPECT_EQ(taps, 4);
    EXPECT_EQ(map, Gl3DPass::kShadowMapSize / 2);
    const std::vector<uint8_t>& a = full[0];
    const std::vector<uint8_t>& b = reduced[1];
    ASSERT_EQ(a.size(), b.size());
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a[i]) - int(b[i]));
    EXPECT_LT(sum / (static_cast<double>(a.size()) * 0.75), 4.0) << "the same picture, upscaled";
}
