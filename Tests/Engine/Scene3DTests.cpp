// 3D scene conventions: Euler order and handedness against hand-made matrices, parenting,
// the camera's projections and screen conversions, meshes and the built-in primitives.
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Scene3D/Mesh.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/Scene3D/Primitives.h"
#include "Tests/Support/RuntimeFixture.h"
#include "Tests/Support/VecExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KidGameTavlo::Engine;

using KidGameTavlo::Tests::ExpectVecNear;

namespace
{
// Row-major 3 x 3 rotations of a left-handed, y-up space (positive angles turn +z towards
// +x about y, +y towards +z about x, +x towards +y about z), written out by hand.
struct M3
{
    float m[3][3];
    M3 operator*(const M3& o) const
    {
        M3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
};
M3 Rx(float deg)
{
    float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
M3 Ry(float deg)
{
    float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
M3 Rz(float deg)
{
    float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

bool Finite(Vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

TEST(Math3D, EulerIsZThenXThenYAgainstHandMadeMatrices)
{
    const Vec3 cases[] = {{30, 0, 0},   {0, 45, 0},   {0, 0, 60},    {48, -34, 0},
                          {28, 138, 0}, {10, 20, 30}, {-75, 200, 95}};
    for (Vec3 e : cases)
    {
        M3 want = Ry(e.y) * Rx(e.x) * Rz(e.z); // applied to column vectors: z first, y last
        Mat4 got = Mat4::TRS({}, Quat::Euler(e), Vec3::One());
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(got(i, j), want.m[i][j], 1e-5)
                    << e.x << "," << e.y << "," << e.z << " at " << i << j;
    }
    // Handedness: +x cross +y is +z (away from a camera looking along +z); a positive turn
    // about y takes forward to the right; about x it tips forward down; about z it takes
    // right to up.
    ExpectVecNear(Vec3::Cross(Vec3::Right(), Vec3::Up()), Vec3::Forward());
    ExpectVecNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), {1, 0, 0});
    ExpectVecNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), {0, -1, 0});
    ExpectVecNear(Quat::Euler(0, 0, 90) * Vec3::Right(), {0, 1, 0});
}

TEST(Math3D, LookRotationKeepsUpAndSurvivesParallelUp)
{
    Quat q = Quat::LookRotation({1, 0, 1}, Vec3::Up());
    ExpectVecNear(q * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
    EXPECT_NEAR((q * Vec3::Up()).y, 1, 1e-5);
    for (Vec3 dir : {Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, -5, 0}})
    {
        Quat s = Quat::LookRotation(dir, Vec3::Up());
        Vec3 f = s * Vec3::Forward();
        ASSERT_TRUE(Finite(f));
        ExpectVecNear(f, dir.Normalized());
    }
}

class Camera3DTest : public KidGameTavlo::Testing::RuntimeTest
{
protected:
    Camera* MakeCamera(Vec3 pos, Vec3 target, float fov = 42)
    {
        Node* n = Node::Create("Main Camera");
        Camera* c = n->AddComponent<Camera>();
        c->SetMainTag(true);
        c->fieldOfView = fov;
        c->nearClipPlane = 0.2f;
        c->farClipPlane = 120;
        n->SetPosition(pos);
        n->LookAt(target);
        return c;
    }
};

TEST_F(Camera3DTest, ScreenPointsAndRaysAgree)
{
    struct Case
    {
        Vec3 pos, target;
        bool ortho;
    };
    const Case cases[] = {
        {{0.4f, 6.4f, -15.2f}, {0.2f, 2.55f, 0.1f}, false},
        {{0.45f, 8.6f, -8.8f}, {0.45f, 0.15f, 0.05f}, false},
        {{0, 10, 0}, {0, 0, 0}, false}, // straight down: the world up is parallel to the view
        {{0, -3, 0}, {0, 5, 0}, false}, // straight up
        {{2, 1, -6}, {2, 1, 0}, true},
    };
    const Vec3 points[] = {{0, 0, 0}, {1.5f, 2, 0.5f}, {-3.35f, 4.2f, 0}, {4.85f, 0.68f, 0.3f}};
    for (const Case& c : cases)
    {
        Camera* cam = MakeCamera(c.pos, c.target);
        cam->orthographic = c.ortho;
        cam->orthographicSize = 6;
        // The look target is drawn at the middle of the screen.
        Vec3 mid = cam->WorldToScreenPoint(c.target);
        EXPECT_NEAR(mid.x, 960, 0.05f);
        EXPECT_NEAR(mid.y, 540, 0.05f);
        EXPECT_NEAR(mid.z, (c.target - c.pos).Length(), 1e-3f);
        for (Vec3 p : points)
        {
            Vec3 s = cam->WorldToScreenPoint(p);
            ASSERT_TRUE(Finite(s));
            // A tap where the point is drawn gives a ray through it.
            Ray r = cam->ScreenPointToRay(s.xy());
            ASSERT_TRUE(Finite(r.origin) && Finite(r.direction));
            EXPECT_NEAR(r.direction.Length(), 1, 1e-5f);
            float along = Vec3::Dot(p - r.origin, r.direction);
            EXPECT_LT((r.GetPoint(along) - p).Length(), 2e-3f);
            // And back from screen and depth to the world.
            ExpectVecNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
        }
        World::Destroy(cam->GetNode());
    }
}

TEST_F(Camera3DTest, PerspectiveNumbersAndBadSettingsStayFinite)
{
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, 90);
    // fov 90 at 16:9: a point at depth 10 and height 10 sits on the top edge.
    Vec3 top = cam->WorldToScreenPoint({0, 10, 0});
    EXPECT_NEAR(top.y, 1080, 0.1f);
    Vec3 right = cam->WorldToScreenPoint({10 * 16.0f / 9.0f, 0, 0});
    EXPECT_NEAR(right.x, 1920, 0.1f);
    // Behind the camera: negative depth, still finite.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0);
    cam->fieldOfView = 0;
    cam->nearClipPlane = 5;
    cam->farClipPlane = 5;
    Ray r = cam->ScreenPointToRay({100, 100});
    EXPECT_TRUE(Finite(r.origin) && Finite(r.direction));
    cam->GetNode()->SetPosition({0, 0, 0}); // at the point it looks at: keeps its rotation
    cam->GetNode()->LookAt({0, 0, 0});
    EXPECT_TRUE(Finite(cam->WorldToScreenPoint({1, 1, 1})));
}

TEST_F(Camera3DTest, MainCameraIsTheTaggedEnabledOne)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    Node* a = Node::Create("A");
    Camera* plain = a->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::ForRendering(&world()), plain);
    Camera* main = MakeCamera({0, 0, -5}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(), main);
    EXPECT_EQ(Camera::ForRendering(&world()), main);
    main->GetNode()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    World::Destroy(a);
    EXPECT_EQ(Camera::ForRendering(&world()), nullptr);
}

TEST_F(Camera3DTest, ParentingKeepsOrDropsWorldValues)
{
    Node* parent = Node::Create("P");
    parent->SetPosition({1, 2, 3});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Node* kept = Node::Create("Kept");
    kept->SetPosition({4, 5, 6});
    kept->SetParent(parent, true);
    ExpectVecNear(kept->Position(), {4, 5, 6});
    Node* local = Node::Create("Local");
    local->SetPosition({1, 0, 0});
    local->SetParent(parent, false);
    ExpectVecNear(local->LocalPosition(), {1, 0, 0});
    // +x of the parent is world -z after the y turn; scale 2 doubles it.
    ExpectVecNear(local->Position(), {1, 2, 1});
    // The cached matrix follows a change of the parent.
    parent->SetPosition({0, 0, 0});
    ExpectVecNear(local->Position(), {0, 0, -2});
}

TEST(Mesh3D, PrimitivesHaveTheUnitSizesAndFaceOutward)
{
    struct Case
    {
        PrimitiveType type;
        Vec3 extents;
    };
    const Case cases[] = {{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                          {PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},
                          {PrimitiveType::Cylinder, {0.5f, 1, 0.5f}},
                          {PrimitiveType::Capsule, {0.5f, 1, 0.5f}}};
    for (const Case& c : cases)
    {
        const Mesh& m = *Primitives::Get(c.type);
        EXPECT_TRUE(m.IsBuiltin());
        ExpectVecNear(m.GetBounds().center, {0, 0, 0}, 1e-5f);
        ExpectVecNear(m.GetBounds().extents, c.extents, 1e-5f);
        ASSERT_GT(m.TriangleCount(), 0);
        const auto& v = m.Vertices();
        const auto& t = m.Triangles();
        for (size_t i = 0; i < t.size(); i += 3)
        {
            Vec3 face = Vec3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            Vec3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
            ASSERT_GT(Vec3::Dot(face, centroid), 0) << m.Name() << " triangle " << i / 3;
        }
        for (Vec3 n : m.Normals())
            ASSERT_NEAR(n.Length(), 1, 1e-4f) << m.Name();
    }
    // Shared: the same mesh every time, and it refuses to be released.
    EXPECT_EQ(Primitives::Get(PrimitiveType::Sphere), Primitives::Get(PrimitiveType::Sphere));
    Primitives::Get(PrimitiveType::Cube)->Release();
    EXPECT_FALSE(Primitives::Get(PrimitiveType::Cube)->IsReleased());
}

TEST(Mesh3D, BadDataIsDroppedAndNormalsStayFinite)
{
    KidGameTavlo::Testing::LogCapture logs;
    int live = Mesh::LiveCount();
    auto m = std::make_shared<Mesh>("Bad");
    EXPECT_EQ(Mesh::LiveCount(), live + 1);
    // A degenerate triangle (three points on a line), a good one, an index past the end and a
    // partial triple.
    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}});
    m->SetTriangles({0, 1, 2, 0, 3, 1, 0, 1, 9, 0, 1});
    EXPECT_EQ(m->TriangleCount(), 2);
    EXPECT_TRUE(logs.Contains("bad triangle"));
    m->RecalculateNormals();
    for (Vec3 n : m->Normals())
    {
        ASSERT_TRUE(Finite(n));
        EXPECT_NEAR(n.Length(), 1, 1e-5f);
    }
    // The good triangle (0, 3, 1) is clockwise seen from -z: its normal points at -z.
    ExpectVecNear(m->Normals()[3], {0, 0, -1});
    ExpectVecNear(m->Normals()[2], {0, 1, 0}); // only in the degenerate triangle: +y
    m->RecalculateBounds();
    ExpectVecNear(m->GetBounds().center, {1, 0.5f, 0});

    auto empty = std::make_shared<Mesh>("Empty");
    empty->RecalculateNormals();
    empty->RecalculateBounds();
    EXPECT_EQ(empty->TriangleCount(), 0);

    Mesh::TakeReleasedIds();
    uint32_t id = m->Id();
    m->Release();
    EXPECT_TRUE(m->IsReleased());
    EXPECT_EQ(m->VertexCount(), 0);
    EXPECT_EQ(Mesh::LiveCount(), live + 1); // "Empty" still lives
    empty.reset();
    EXPECT_EQ(Mesh::LiveCount(), live);
    std::vector<uint32_t> ids = Mesh::TakeReleasedIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], id);
}
