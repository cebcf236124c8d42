// The 3D stage context: camera borrowing and exact restore, toy lighting, materials, mesh
// tracking, the star mesh, the face, bursts and Dispose.
#include "Core/Kid3DStageContext.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Tests/Support/RuntimeFixture.h"
#include "Tests/Support/VecExpect.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Core::Kid3DStageContext;

using KidGameTavlo::Tests::ExpectVecNear;

namespace
{
// An empty behaviour that lends its routines to the bursts, so the tests can count the ones
// running on it.
class Runner final : public Behaviour
{
};

// Each test compares the live meshes and materials with the counts taken here, so anything a
// context makes and does not release shows up as a difference.
class StageContextTest : public KidGameTavlo::Testing::RuntimeTest
{
protected:
    void SetUp() override
    {
        // The render settings are shared by the whole process, so they are reset before and after
        // each test to keep one test's lighting out of the next.
        RenderSettings::Reset();
        Primitives::DefaultMaterial(); // shared for the whole run, made at first use
        // Counted after the default material exists. Taken earlier, its creation on first use
        // would look like a leak of one material.
        meshes = Mesh::LiveCount();
        materials = Material::LiveCount();
    }
    void TearDown() override { RenderSettings::Reset(); }

    // Counts matching descendants at any depth, without the start node itself. A child that is no
    // longer alive is skipped together with everything below it.
    int CountNamed(const Node* under, const std::string& name)
    {
        int n = 0;
        for (auto& c : under->Children())
            if (c->IsAlive()) n += (c->Name() == name) + CountNamed(c.get(), name);
        return n;
    }
    // The runner sits on a node of its own outside the context's world root, so it survives
    // Dispose.
    Runner* MakeRunner() { return Node::Create("Game")->AddComponent<Runner>(); }
    int meshes = 0, materials = 0;
};

} // namespace

// The camera and ambient values set first differ from those the context applies, so a value that
// is not restored cannot pass by chance.
TEST_F(StageContextTest, TwoConfigurationsThenDisposeRestoreTheStateBeforeTheFirst)
{
    Node* camNode = Node::Create("Main Camera");
    Camera* cam = camNode->AddComponent<Camera>();
    cam->SetMainTag(true);
    cam->fieldOfView = 55;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 300;
    cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    cam->clearFlags = CameraClearFlags::Depth;
    camNode->SetPosition({1, 2, 3});
    camNode->SetRotation(Quat::Euler(10, 20, 0));
    // Read back from the node, not computed again, because the restore is compared for exact
    // equality at the end.
    Quat rot = camNode->Rotation();
    RenderSettings::Current().ambientMode = AmbientMode::Flat;
    RenderSettings::Current().ambientSkyColor = {0.3f, 0.3f, 0.3f, 1};

    Kid3DStageContext stage("ToySlide3D_World", nullptr);
    EXPECT_EQ(stage.Camera3D(), nullptr);
    // The lighting changes before any camera is configured, yet the flat ambient mode has to come
    // back. The ambient state must therefore be kept before this call overwrites it, not at the
    // first ConfigureCamera.
    stage.SetupToyLighting({0.82f, 0.93f, 1, 1}, {0.96f, 0.94f, 0.88f, 1}, {0.56f, 0.72f, 0.5f, 1});
    EXPECT_EQ(stage.ConfigureCamera({0.4f, 6.4f, -15.2f}, {0.2f, 2.55f, 0.1f}, 42, {0.56f, 0.85f, 1, 1}),
              cam);
    EXPECT_EQ(stage.Camera3D(), cam);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.2f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 120);
    // The camera looks along target minus position, here (-0.2, -3.85, 15.3) before it is
    // normalised.
    ExpectVecNear(camNode->Forward(), (Vec3{0.2f, 2.55f, 0.1f} - Vec3{0.4f, 6.4f, -15.2f}).Normalized());
    EXPECT_NEAR(camNode->Right().y, 0, 1e-5f) << "world up keeps the horizon level";
    // A second configuration must not replace the kept state: if it did, Dispose would give back a
    // field of view of 42 instead of 55.
    stage.ConfigureCamera({0.4f, 6.9f, -16.8f}, {0.2f, 2.8f, 0.1f}, 40, {0.66f, 0.86f, 1, 1});
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    stage.Dispose();

    EXPECT_FLOAT_EQ(cam->fieldOfView, 55);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 300);
    EXPECT_EQ(cam->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
    ExpectVecNear(camNode->Position(), {1, 2, 3}, 1e-6f);
    EXPECT_EQ(camNode->Rotation(), rot);
    EXPECT_EQ(RenderSettings::Current().ambientMode, AmbientMode::Flat);
    EXPECT_EQ(RenderSettings::Current().ambientSkyColor, (Color{0.3f, 0.3f, 0.3f, 1}));
}

TEST_F(StageContextTest, DisposeRestoresAnOrthographic2DCameraExactly)
{
    Node* camNode = Node::Create("UICam");
    Camera* cam = camNode->AddComponent<Camera>(); // not tagged: taken as "any camera"
    cam->orthographic = true;
    cam->orthographicSize = 540;
    cam->backgroundColor = {0, 0, 0, 0};
    camNode->SetPosition({960, 540, -10});
    {
        // The context is disposed and then destroyed at the end of this block. The checks come
        // after both, so the destructor must leave the restored camera alone.
        Kid3DStageContext stage("FishingBasket3D_World", nullptr);
        EXPECT_EQ(
            stage.ConfigureCamera({0.45f, 8.6f, -8.8f}, {0.45f, 0.15f, 0.05f}, 40, {0.58f, 0.87f, 1, 1}),
            cam);
        EXPECT_FALSE(cam->orthographic);
        stage.Dispose();
    }
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->orthographicSize, 540);
    EXPECT_EQ(camNode->Position(), (Vec3{960, 540, -10}));
    // The rotation was never set, so it has to return to exactly identity after the context has
    // turned the camera towards its target.
    EXPECT_EQ(camNode->Rotation(), Quat::Identity());
    EXPECT_EQ(cam->backgroundColor, (Color{0, 0, 0, 0}));
    // Borrowing an untagged camera must not leave it tagged as the main one.
    EXPECT_FALSE(cam->IsMainTag());
}

// A camera the context had to make does not hang below its world root, so Dispose leaves it for
// whatever comes next in the scene.
TEST_F(StageContextTest, WithoutACameraOneIsMadeAndLeftInTheScene)
{
    Kid3DStageContext stage("W", nullptr);
    Camera* cam = stage.ConfigureCamera({0, 5, -10}, {0, 0, 0}, 42, {0.5f, 0.8f, 1, 1});
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetNode()->Name(), "Main Camera");
    EXPECT_TRUE(cam->IsMainTag());
    stage.Dispose();
    EXPECT_NE(rt.Find("Main Camera"), nullptr);
    // Disposing a context that never configured the camera skips the restore and still
    // releases everything.
    Kid3DStageContext other("W2", nullptr);
    other.CreateGlossyMat({1, 0, 0, 1}, 0.5f, 0);
    other.Dispose();
    // The count is back at the start value although this context never had a camera: releasing
    // materials does not depend on the camera restore.
    EXPECT_EQ(Material::LiveCount(), materials);
    EXPECT_TRUE(cam->IsAlive());
}

TEST_F(StageContextTest, ToyLightingAndTheTwoMaterials)
{
    Kid3DStageContext stage("W", nullptr);
    stage.SetupToyLighting({0.84f, 0.94f, 1, 1}, {0.95f, 0.95f, 0.9f, 1}, {0.44f, 0.68f, 0.62f, 1});
    const RenderSettings& rs = RenderSettings::Current();
    EXPECT_EQ(rs.ambientMode, AmbientMode::Trilight);
    EXPECT_EQ(rs.ambientGroundColor, (Color{0.44f, 0.68f, 0.62f, 1}));
    Node* key = stage.WorldRoot()->Find("SunKeyLight");
    Node* fill = stage.WorldRoot()->Find("SkyFillLight");
    ASSERT_TRUE(key && fill);
    Light* sun = key->GetComponent<Light>();
    EXPECT_EQ(sun->shadows, LightShadows::Soft);
    EXPECT_FLOAT_EQ(sun->shadowStrength, 0.34f);
    EXPECT_FLOAT_EQ(sun->intensity, 1.02f);
    // Euler angles read back between 0 and 360, so a yaw of -34 degrees appears as 326.
    ExpectVecNear(key->LocalEulerAngles(), {48, 360 - 34, 0}, 1e-3f);
    EXPECT_EQ(fill->GetComponent<Light>()->shadows, LightShadows::None);
    EXPECT_FLOAT_EQ(fill->GetComponent<Light>()->intensity, 0.44f);

    auto gloss = stage.CreateGlossyMat({1, 0.82f, 0.12f, 1}, 0.92f, 0.22f, Color{0.32f, 0.22f, 0.02f, 1});
    SurfaceParams g = gloss->Resolve();
    EXPECT_FLOAT_EQ(g.smoothness, 0.92f);
    EXPECT_FLOAT_EQ(g.metallic, 0.22f);
    EXPECT_FLOAT_EQ(g.emission.r, 0.32f);
    EXPECT_FALSE(g.transparent);
    // Without an emission colour the keyword stays off. The returned handle is dropped at once,
    // but the context still tracks the material.
    EXPECT_FALSE(stage.CreateGlossyMat({1, 1, 1, 1}, 0.5f, 0)->IsKeywordEnabled("_EMISSION"));
    auto water = stage.CreateTransparentMat({0.24f, 0.84f, 0.98f, 0.68f}, 0.96f);
    SurfaceParams w = water->Resolve();
    EXPECT_TRUE(w.transparent);
    EXPECT_FLOAT_EQ(w.baseColor.a, 0.68f);
    EXPECT_EQ(water->renderQueue, 3000);
    EXPECT_EQ(water->GetTag("RenderType"), "Transparent");
    // Three materials: the glossy one with emission, the glossy one made only for the keyword
    // check, and the water.
    EXPECT_EQ(stage.RuntimeMaterials().size(), 3u);
    stage.Dispose();
}

TEST_F(StageContextTest, StarMeshFaceAndPrimitives)
{
    Kid3DStageContext stage("W", nullptr);
    auto star = stage.Build3DStarMesh(0.44f, 0.2f, 0.14f);
    EXPECT_EQ(star->Name(), "Star3D");
    // Twenty triangles with three corners of their own each make 60 vertices, so none are shared.
    // Ten rim points, outer and inner in turn, each give one front and one back triangle.
    EXPECT_EQ(star->VertexCount(), 60);
    EXPECT_EQ(star->TriangleCount(), 20);
    ExpectVecNear(star->Vertices()[0], {0, 0, 0.14f}); // front apex
    ExpectVecNear(star->Vertices()[2], {0, 0.44f, 0}); // rim 0, straight up
    // Rim points are 36 degrees apart, starting from straight up at 0.5 pi. The next one is at 0.7
    // pi on the inner radius, about (-0.118, 0.162).
    ExpectVecNear(star->Vertices()[1], {0.2f * std::cos(0.7f * kPi), 0.2f * std::sin(0.7f * kPi), 0});
    ExpectVecNear(star->Vertices()[3], {0, 0, -0.14f}); // back apex
    EXPECT_EQ(stage.RuntimeMeshes().size(), 1u);
    // A null mesh is handed straight back and not tracked, so the list keeps its single star.
    EXPECT_EQ(stage.TrackMesh(nullptr), nullptr);
    EXPECT_EQ(stage.RuntimeMeshes().size(), 1u);

    auto mat = stage.CreateGlossyMat({1, 0.86f, 0.18f, 1}, 0.88f, 0.04f);
    Node* head = stage.CreatePrimitive(PrimitiveType::Sphere, "Head", stage.WorldRoot(), {0, 0.5f, 0.16f},
                                       Vec3::One() * 0.6f, mat, false);
    EXPECT_EQ(head->Parent(), stage.WorldRoot());
    ExpectVecNear(head->LocalPosition(), {0, 0.5f, 0.16f});
    EXPECT_EQ(head->GetComponent<MeshRenderer>()->SharedMaterial(), mat);
    EXPECT_EQ(head->GetComponent<MeshRenderer>()->GetMesh(), Primitives::Get(PrimitiveType::Sphere));
    // The last argument chooses between a beak and a nose. The parts are counted at any depth, so
    // the counts do not fix which part is the parent of which.
    stage.AddKawaii3DFace(head, 0.5f, mat, mat, mat, mat, true);
    EXPECT_EQ(CountNamed(head, "EyeWhite"), 2);
    EXPECT_EQ(CountNamed(head, "Pupil"), 2);
    EXPECT_EQ(CountNamed(head, "Sparkle"), 2);
    EXPECT_EQ(CountNamed(head, "Blush"), 2);
    Node* beak = head->Find("Beak");
    ASSERT_NE(beak, nullptr);
    ExpectVecNear(beak->LocalPosition(), {0, -0.03f, 0.49f});
    ExpectVecNear(beak->LocalScale(), {0.22f, 0.12f, 0.23f});
    // The position in the child list is part of the check: the first part made has to be the eye
    // on the negative x side.
    ExpectVecNear(head->Child(0)->LocalPosition(), {-0.17f, 0.07f, 0.42f}); // the left eye first
    Node* other =
        stage.CreatePrimitive(PrimitiveType::Sphere, "Other", stage.WorldRoot(), {}, Vec3::One(), mat);
    stage.AddKawaii3DFace(other, 0.5f, mat, mat, mat, mat, false);
    EXPECT_NE(other->FindQuiet("Nose"), nullptr);
    Node* plain =
        stage.CreatePrimitive(PrimitiveType::Sphere, "Plain", stage.WorldRoot(), {}, Vec3::One(), mat);
    stage.AddKawaii3DFace(plain, 0.5f, mat, mat, mat, nullptr, false);
    // A null fourth material is accepted and leaves four direct children. ChildCount does not look
    // deeper, unlike CountNamed.
    EXPECT_EQ(plain->ChildCount(), 4);
    stage.Dispose();
}

// A burst makes its particles at once and moves them in one routine on the runner. Each case runs
// until that routine has ended, so the counts of the next start from zero.
TEST_F(StageContextTest, BurstsFlyShrinkAndGo)
{
    Kid3DStageContext stage("W", nullptr);
    Runner* runner = MakeRunner();
    auto star = stage.Build3DStarMesh(0.44f, 0.2f, 0.14f);
    struct Case
    {
        int count;
        bool starShape;
        bool withMesh;
        const char* name;
        float size;
    };
    // The star shape needs both the flag and a mesh; lacking either one, the burst falls back to
    // spheres. The last case has no particles but still has to start and end its routine.
    const Case cases[] = {{8, true, true, "BurstStar3D", 0.65f},
                          {6, true, false, "Splash3D", 0.26f}, // no star mesh: spheres, sphere size
                          {10, false, true, "Splash3D", 0.26f},
                          {0, true, true, "BurstStar3D", 0.65f}};
    for (const Case& c : cases)
    {
        stage.Spawn3DBurst(runner, {1, 2, 3}, {1, 0.86f, 0.22f, 1}, c.count, 3.8f, c.starShape,
                           c.withMesh ? star : nullptr);
        EXPECT_EQ(CountNamed(stage.WorldRoot(), c.name), c.count) << c.name;
        // One routine moves the whole burst, whatever the number of particles, and it runs for a
        // count of zero as well.
        EXPECT_EQ(runner->RunningRoutineCount(), 1);
        if (c.count > 0)
        {
            Node* p = stage.WorldRoot()->Find(c.name);
            // The first step ran at once with this frame's time step.
            float dt = Time::UnscaledDeltaTime();
            // The fraction of the 0.65 s life that has passed. The size falls with one minus its
            // square, slowly at first: a step of 1/60 s leaves about 0.9993 of it, half the life
            // still 0.75.
            float a = dt / 0.65f;
            EXPECT_NEAR(p->LocalScale().x, (1 - a * a) * c.size, 1e-4f);
            rt.Step(10);
            // The burst starts at height 2, so after ten more frames a particle must still be
            // above its starting point.
            EXPECT_GT(p->Position().y, 2) << "thrown upwards";
        }
        rt.StepSeconds(0.65);
        EXPECT_EQ(runner->RunningRoutineCount(), 0) << "ends after 0.65 s";
        // Destroyed nodes go at a flush, so one is forced before the tree is counted.
        world().FlushDestroyed();
        EXPECT_EQ(CountNamed(stage.WorldRoot(), c.name), 0);
    }
    // One material per burst, tracked (the star mesh's material count: 4 bursts).
    EXPECT_EQ(stage.RuntimeMaterials().size(), 4u);
    // Without a runner, or after the root is gone: nothing.
    stage.Spawn3DBurst(nullptr, {}, {1, 1, 1, 1}, 5, 3, false, nullptr);
    // A burst without a runner has to return before it makes its material, or the list would hold
    // five.
    EXPECT_EQ(stage.RuntimeMaterials().size(), 4u);
    stage.Dispose();
    // The runner is still alive here, so it is the missing world root alone that stops this burst.
    stage.Spawn3DBurst(runner, {}, {1, 1, 1, 1}, 5, 3, false, nullptr);
    EXPECT_EQ(runner->RunningRoutineCount(), 0);
}

// Star, extra and mat are still held by the test when the counts are compared. Dispose therefore
// has to release the resources themselves, not just drop its own references to them.
TEST_F(StageContextTest, NothingMadeThroughTheContextOutlivesDispose)
{
    auto stage = std::make_unique<Kid3DStageContext>("ToySlide3D_World", nullptr);
    stage->SetupToyLighting({0.82f, 0.93f, 1, 1}, {0.96f, 0.94f, 0.88f, 1}, {0.56f, 0.72f, 0.5f, 1});
    auto star = stage->Build3DStarMesh(0.44f, 0.2f, 0.14f);
    // A mesh made outside the context is handed over by tracking it, and Dispose releases it like
    // the ones the context built.
    auto extra = stage->TrackMesh(std::make_shared<Mesh>("SlideChute3D"));
    auto mat = stage->CreateGlossyMat({1, 0, 0, 1}, 0.5f, 0);
    Node* n = Node::Create("Star", stage->WorldRoot());
    n->AddComponent<MeshRenderer>()->SetMesh(star);
    stage->Spawn3DBurst(MakeRunner(), {}, {1, 1, 1, 1}, 4, 3, true, star);
    // Shows that the counters really rose, since otherwise the equal counts at the end would prove
    // nothing.
    EXPECT_GT(Mesh::LiveCount(), meshes);
    EXPECT_GT(Material::LiveCount(), materials);
    // The Ref turns false once its node is destroyed, where a plain pointer kept across Dispose
    // would dangle.
    Ref<Node> root = stage->WorldRoot();
    stage->Dispose();
    EXPECT_FALSE(root);
    EXPECT_EQ(stage->WorldRoot(), nullptr);
    EXPECT_TRUE(stage->RuntimeMaterials().empty());
    EXPECT_TRUE(stage->RuntimeMeshes().empty());
    // The shared pointer keeps the object in memory, so its state can still be asked for after the
    // release.
    EXPECT_TRUE(star->IsReleased());
    EXPECT_TRUE(mat->IsDestroyed());
    EXPECT_EQ(Mesh::LiveCount(), meshes);
    EXPECT_EQ(Material::LiveCount(), materials);
    rt.Step(60); // the burst routine finds its particles gone
}
