// The CPU half of the 3D frame: camera pick, culling, draw order, lights and the shadow box.
#include "Engine/Render/Render3D.h"
#include "Engine/Scene3D/Light.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/Scene3D/Primitives.h"
#include "Tests/Support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace KidGameTavlo::Engine;

namespace
{
class Render3DTest : public KidGameTavlo::Testing::RuntimeTest
{
protected:
    void SetUp() override { RenderSettings::Reset(); }
    void TearDown() override { RenderSettings::Reset(); }

    Camera* AddCamera()
    {
        Node* n = Node::Create("Main Camera");
        Camera* c = n->AddComponent<Camera>();
        c->SetMainTag(true);
        c->nearClipPlane = 0.2f;
        c->farClipPlane = 120;
        c->fieldOfView = 42;
        n->SetPosition({0, 6, -15});
        n->LookAt({0, 2, 0});
        return c;
    }
    Node* Ball(const char* name, Vec3 pos, std::shared_ptr<Material> mat = nullptr)
    {
        Node* n = Primitives::Create(PrimitiveType::Sphere, name);
        n->SetPosition(pos);
        if (mat) n->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
        return n;
    }
    Light* Sun(bool shadows)
    {
        Node* n = Node::Create("Sun");
        n->SetLocalEulerAngles({48, -34, 0});
        Light* l = n->AddComponent<Light>();
        l->intensity = 1.02f;
        l->shadows = shadows ? LightShadows::Soft : LightShadows::None;
        l->shadowStrength = 0.34f;
        return l;
    }
    Render3D r;
};
} // namespace

TEST_F(Render3DTest, NoCameraMeansNo3DView)
{
    Ball("B", {0, 0, 0});
    EXPECT_FALSE(r.Build(world()));
    EXPECT_TRUE(r.Frame().opaque.empty());
    Camera* cam = AddCamera();
    EXPECT_TRUE(r.Build(world()));
    EXPECT_EQ(r.Frame().opaque.size(), 1u);
    cam->SetEnabled(false);
    EXPECT_FALSE(r.Build(world()));
}

TEST_F(Render3DTest, CullsOutsideAndSortsOpaqueFrontToBackTransparentBackToFront)
{
    AddCamera();
    auto glass = std::make_shared<Material>();
    glass->SetFloat("_Surface", 1);
    Ball("Far", {0, 2, 20});
    Ball("Near", {0, 2, -5});
    Ball("Mid", {0, 2, 5});
    Ball("Behind", {0, 6, -30}); // behind the camera
    Ball("Aside", {60, 2, 0});   // far off to the side
    Ball("GlassNear", {1, 2, -4}, glass);
    Ball("GlassFar", {1, 2, 10}, glass);
    Node* hidden = Ball("Inactive", {0, 2, 0});
    hidden->SetActive(false);
    ASSERT_TRUE(r.Build(world()));
    const Frame3D& f = r.Frame();
    EXPECT_EQ(f.culled, 2);
    ASSERT_EQ(f.opaque.size(), 3u);
    EXPECT_LT(f.opaque[0].depth, f.opaque[1].depth);
    EXPECT_LT(f.opaque[1].depth, f.opaque[2].depth);
    ASSERT_EQ(f.transparent.size(), 2u);
    EXPECT_GT(f.transparent[0].depth, f.transparent[1].depth);
    EXPECT_TRUE(f.opaque[0].cullBack); // a built-in primitive, not mirrored
}

TEST_F(Render3DTest, BadTransformsAndEmptyMeshesDrawNothingAndNoNaN)
{
    AddCamera();
    Ball("Zero", {0, 2, 0})->SetLocalScale({0, 0, 0});
    Ball("Flat", {1, 2, 0})->SetLocalScale({1, 0, 1});
    Ball("Mirrored", {-1, 2, 0})->SetLocalScale({-1, 1, 1});
    float nan = std::numeric_limits<float>::quiet_NaN();
    Ball("NaN", {nan, 0, 0});
    Node* empty = Node::Create("Empty");
    auto* er = empty->AddComponent<MeshRenderer>();
    er->SetMesh(std::make_shared<Mesh>("NoTriangles"));
    er->SetSharedMaterial(Primitives::DefaultMaterial());
    ASSERT_TRUE(r.Build(world()));
    const Frame3D& f = r.Frame();
    EXPECT_EQ(f.rejected, 1);
    for (const Draw3D& d : f.opaque)
    {
        for (float v : d.model.m)
            ASSERT_TRUE(std::isfinite(v));
        for (float v : d.normalMatrix)
            ASSERT_TRUE(std::isfinite(v));
        if (d.model(0, 0) < 0)
        {
            EXPECT_FALSE(d.cullBack) << "a mirrored mesh is drawn two-sided";
        }
    }
    EXPECT_EQ(f.opaque.size(), 3u);
}

TEST_F(Render3DTest, LightsAmbientAndTheShadowBoxCoverReceiversAndCasters)
{
    AddCamera();
    RenderSettings::Current().ambientMode = AmbientMode::Trilight;
    RenderSettings::Current().ambientSkyColor = {0.82f, 0.93f, 1, 1};
    RenderSettings::Current().ambientGroundColor = {0.56f, 0.72f, 0.5f, 1};
    Node* fill = Node::Create("Fill");
    fill->SetLocalEulerAngles({28, 138, 0});
    fill->AddComponent<Light>()->intensity = 0.44f;
    Light* sun = Sun(true); // enabled second, still light 0: it casts the shadows
    Node* ground = Primitives::Create(PrimitiveType::Cube, "Ground");
    ground->SetPosition({0, -0.5f, 6});
    ground->SetLocalScale({95, 1, 75});
    Node* toy = Ball("Toy", {-4, 5, 0});
    ASSERT_TRUE(r.Build(world()));
    const Frame3D& f = r.Frame();
    ASSERT_EQ(f.lightCount, 2);
    EXPECT_NEAR(f.lights[0].direction.y, sun->Direction().y, 1e-6f);
    EXPECT_NEAR(f.lights[0].intensity, 1.02f, 1e-5f);
    EXPECT_NEAR(f.ambientGround.g, 0.72f, 1e-6f);
    ASSERT_TRUE(f.shadows);
    EXPECT_NEAR(f.shadowStrength, 0.34f, 1e-6f);
    EXPECT_GT(f.shadowTexelWorld, 0);
    // The toy and the spot under it along the light are both inside the shadow box.
    auto inBox = [&](Vec3 p)
    {
        Vec4 c = f.lightViewProjection * Vec4{p.x, p.y, p.z, 1};
        return std::fabs(c.x) <= 1 && std::fabs(c.y) <= 1 && std::fabs(c.z) <= 1;
    };
    EXPECT_TRUE(inBox(toy->Position()));
    Vec3 d = f.lights[0].direction;
    Vec3 shadowSpot = toy->Position() + d * (-toy->Position().y / d.y);
    EXPECT_TRUE(inBox(shadowSpot));
    // The far corner of the huge ground is not: the box follows the view, not the ground.
    EXPECT_FALSE(inBox({47, 0, 43}));

    sun->shadowStrength = 0;
    ASSERT_TRUE(r.Build(world()));
    EXPECT_FALSE(r.Frame().shadows);
}

// Round primitives draw at the level of detail of the circle their outline approximates:
// turning a stretched ball or changing a cylinder's height keeps its level (a world box
// would grow with both), a long capsule follows its caps (stretched), not its length, and size on screen
// still picks the level: a big near ball at the full mesh, a far small one at the coarsest.
TEST_F(Render3DTest, RoundPrimitivesTakeTheDetailOfTheirOutlineNotTheirBox)
{
    AddCamera();
    struct Case
    {
        PrimitiveType type;
        Vec3 scale, euler;
    };
    // Pairs at the same place that must draw the same mesh.
    const Case pairs[][2] = {
        {{PrimitiveType::Sphere, {1.2f, 0.3f, 0.5f}, {0, 0, 0}},
         {PrimitiveType::Sphere, {1.2f, 0.3f, 0.5f}, {0, 45, 30}}},
        {{PrimitiveType::Cylinder, {1, 0.05f, 1}, {0, 0, 0}},
         {PrimitiveType::Cylinder, {1, 3, 1}, {0, 30, 0}}},
        {{PrimitiveType::Sphere, {1.5f, 1.5f, 1.5f}, {0, 0, 0}},
         {PrimitiveType::Capsule, {0.3f, 1.5f, 0.3f}, {0, 0, 0}}},
    };
    Node* last = nullptr;
    // The level of detail the one primitive in view draws at (-1: another mesh).
    auto levelOf = [&](const Case& c)
    {
        if (last) last->SetActive(false);
        last = Primitives::Create(c.type, "Round");
        last->SetPosition({0, 2, 6});
        last->SetLocalScale(c.scale);
        last->SetLocalEulerAngles(c.euler);
        EXPECT_TRUE(r.Build(world()));
        EXPECT_EQ(r.Frame().opaque.size(), 1u);
        for (int level = 0; level < Primitives::kDetailLevels && !r.Frame().opaque.empty(); ++level)
            if (r.Frame().opaque[0].mesh == Primitives::AtDetail(Primitives::Get(c.type).get(), level))
                return level;
        return -1;
    };
    for (const auto& pair : pairs)
    {
        int a = levelOf(pair[0]);
        EXPECT_GT(a, 0) << "coarser than the full mesh at this size";
        EXPECT_EQ(levelOf(pair[1]), a)
            << "scale " << pair[1].scale.x << " " << pair[1].scale.y << " " << pair[1].scale.z;
    }
    EXPECT_EQ(levelOf({PrimitiveType::Sphere, {14, 14, 14}, {0, 0, 0}}), 0);
    EXPECT_EQ(levelOf({PrimitiveType::Sphere, {0.05f, 0.05f, 0.05f}, {0, 0, 0}}),
              Primitives::kDetailLevels - 1);

    // Below full resolution scale the level follows the pixels rendered: coarser at 60 %,
    // the same again back at full scale.
    const Case ball{PrimitiveType::Sphere, {1, 1, 1}, {0, 0, 0}};
    const int full = levelOf(ball);
    r.resolutionScale = 0.6f;
    EXPECT_GT(levelOf(ball), full);
    r.resolutionScale = 1;
    EXPECT_EQ(levelOf(ball), full);
}
