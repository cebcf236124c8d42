// The Toy Slide's centre lines, moving frame, chute and rail meshes and tower, checked at
// sample points against values worked out by hand from the shape formulas.
#include "Games/05_ToySlide3D/SlideGeometry.h"
#include "Core/Kid3DStageContext.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Games/05_ToySlide3D/ToySlide3DGame.h"
#include "Tests/Support/RuntimeFixture.h"
#include "Tests/Support/VecExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KidGameTavlo::Engine;
using namespace KidGameTavlo::Games::ToySlide3D;
using G = SlideGeometry;

using KidGameTavlo::Tests::ExpectVecNear;

namespace
{
// The clamping and frame checks loop over this list, so a new shape is covered by them only once
// it is added here.
const SlideShape kAll[] = {SlideShape::ClassicCurve, SlideShape::DoubleWave, SlideShape::SpiralCorkscrew,
                           SlideShape::VerticalLoop, SlideShape::WideSnakeS, SlideShape::TwinHelixSwirl,
                           SlideShape::MegaLoopWave};

} // namespace

// Compares the centre line with single points of each formula, chosen where the sines are easy to
// work out: starts, ends, middles and loop quarters. The joins between sections and values of t
// outside 0 to 1 are checked after the table.
TEST(SlideGeometry, CentreLinesAtHandWorkedPoints)
{
    struct Case
    {
        SlideShape shape;
        float t;
        Vec3 want;
    };
    // 1.05 pi, the angle at which both spirals begin. The depth radius is a little smaller than
    // the x radius, by 0.92 or 0.9, so the turns are slightly flattened.
    const float s189 = std::sin(3.2986722f), c189 = std::cos(3.2986722f); // 189 degrees
    // ClassicCurve at 0.5 is halfway between the heights 4.2 and 0.92, which is 2.56, less a dip
    // of 0.65. VerticalLoop runs its circle from t = 0.28 to 0.76 around (-0.1, 2.65) with radius
    // 1.4, while z drifts from -0.52 to 0.52. So t = 0.4 is a quarter turn, with z = -0.52 + 1.04
    // / 4 = -0.26, and t = 0.52 is the top, at 2.65 + 1.4 = 4.05.
    const Case cases[] = {
        {SlideShape::ClassicCurve, 0, {-3.35f, 4.2f, 0}},
        {SlideShape::ClassicCurve, 0.5f, {0, 2.56f - 0.65f, -0.75f}},
        {SlideShape::ClassicCurve, 1, {3.35f, 0.92f, 0}},
        {SlideShape::DoubleWave, 0.5f, {0, 2.63f - 0.38f, -0.55f * std::sin(0.75f * kPi)}},
        {SlideShape::DoubleWave, 1, {3.35f, 0.96f, 0.55f}}, // -0.55 sin(1.5 pi): ends 0.55 behind the centre
        {SlideShape::WideSnakeS, 0.5f, {0, 2.585f - 0.35f, -1.45f}},
        {SlideShape::WideSnakeS, 1, {3.35f, 0.92f, 0}},
        {SlideShape::SpiralCorkscrew, 0, {-0.35f + 2.35f * c189, 5.15f, 0.92f * 2.35f * s189}},
        {SlideShape::SpiralCorkscrew, 0.78f, {-0.07281065f, 1.4504743f, 1.8625171f}},
        {SlideShape::SpiralCorkscrew, 1, {3.45f, 0.92f, 0}},
        {SlideShape::TwinHelixSwirl, 0, {-0.35f + 2.25f * c189, 5.25f, 0.9f * 2.25f * s189}},
        {SlideShape::TwinHelixSwirl, 1, {3.45f, 0.95f, 0}},
        {SlideShape::VerticalLoop, 0.28f, {-0.1f, 1.25f, -0.52f}},
        {SlideShape::VerticalLoop, 0.52f, {-0.1f, 4.05f, 0}}, // the loop top
        {SlideShape::VerticalLoop, 0.76f, {-0.1f, 1.25f, 0.52f}},
        {SlideShape::VerticalLoop, 0.4f, {-0.1f + 1.4f, 2.65f, -0.26f}}, // a quarter: the right side
        {SlideShape::VerticalLoop, 1, {3.45f, 0.95f, 0}},
        {SlideShape::MegaLoopWave, 0.24f, {-0.65f, 1.33f, -0.5f}},
        {SlideShape::MegaLoopWave, 0.45f, {-0.65f, 3.97f, -0.01f}},
        {SlideShape::MegaLoopWave, 1, {3.45f, 0.96f, 0}},
        {static_cast<SlideShape>(9), 0.45f, {-0.65f, 3.97f, -0.01f}}, // unknown: drawn as the mega loop
        {static_cast<SlideShape>(-1), 0.24f, {-0.65f, 1.33f, -0.5f}},
    };
    for (const Case& c : cases)
        ExpectVecNear(G::EvalSlidePoint(c.shape, c.t), c.want, 2e-4f, SlideShapeName(c.shape));
    // The spirals' run-outs start where the turns end.
    ExpectVecNear(G::EvalSlidePoint(SlideShape::SpiralCorkscrew, 0.7799f),
                  G::EvalSlidePoint(SlideShape::SpiralCorkscrew, 0.78f), 0.01f);
    // This shape leaves its turns at 0.82, not 0.78. A step of 0.0001 in t may move the point by
    // less than 0.01, so a gap between the two formulas would show.
    ExpectVecNear(G::EvalSlidePoint(SlideShape::TwinHelixSwirl, 0.8199f),
                  G::EvalSlidePoint(SlideShape::TwinHelixSwirl, 0.82f), 0.01f);
    for (SlideShape s : kAll)
    {
        // Compared exactly, not within a tolerance: t is clamped first, so both calls evaluate the
        // same point.
        EXPECT_EQ(G::EvalSlidePoint(s, -0.5f), G::EvalSlidePoint(s, 0)) << SlideShapeName(s);
        EXPECT_EQ(G::EvalSlidePoint(s, 7), G::EvalSlidePoint(s, 1)) << SlideShapeName(s);
    }
}

// The frame's forward comes from the difference of two nearby points on the line, and up is built
// at right angles to it. The meshes are laid out along these axes, so a frame that is not unit
// length would stretch the chute.
TEST(SlideGeometry, FramesAreUnitAndUpFollowsTheLoop)
{
    // The values 0, 0.004 and 1 are within 0.008 of an end, where one of the two sample points
    // would fall outside the line and is held at the end.
    for (SlideShape s : kAll)
        for (float t : {0.0f, 0.004f, 0.3f, 0.52f, 0.9f, 1.0f})
        {
            Vec3 p, f, u;
            G::EvalSlideFrame(s, t, p, f, u);
            EXPECT_NEAR(f.Length(), 1, 1e-4f) << SlideShapeName(s) << " t " << t;
            EXPECT_NEAR(u.Length(), 1, 1e-4f) << SlideShapeName(s) << " t " << t;
            EXPECT_NEAR(Vec3::Dot(f, u), 0, 1e-4f);
        }
    Vec3 p, f, u;
    G::EvalSlideFrame(SlideShape::VerticalLoop, 0.52f, p, f, u);
    // Inside the loop, up points to the circle's centre, so at the top it is straight down. A
    // frame built from world up would have the chute the right way round here.
    ExpectVecNear(u, {0, -1, 0}, 0.01f, "upside down at the loop top");
    EXPECT_LT(f.x, -0.9f) << "running right to left over the top";
    // At t = 1 the difference is one-sided: P(1) - P(0.992).
    G::EvalSlideFrame(SlideShape::ClassicCurve, 1, p, f, u);
    Vec3 want =
        (G::EvalSlidePoint(SlideShape::ClassicCurve, 1) - G::EvalSlidePoint(SlideShape::ClassicCurve, 0.992f))
            .Normalized();
    ExpectVecNear(f, want, 1e-5f);
    // Heading +x on a level stretch gives up = +y: the plain shapes' last stretch is close.
    EXPECT_GT(u.y, 0.95f);
    // The deck stands to the left of the slide's start. TwinHelixSwirl starts at x = -0.35 + 2.25
    // cos 189° = -2.57 and height 5.25; its deck is at -4.2 and 0.1 lower.
    ExpectVecNear(G::GetDeckCenter(SlideShape::TwinHelixSwirl), {-4.2f, 5.15f, 0});
    ExpectVecNear(G::GetDeckCenter(SlideShape::MegaLoopWave), {-5.05f, 4.95f, 0});
    ExpectVecNear(G::GetDeckCenter(SlideShape::WideSnakeS), {-4.95f, 4.08f, 0});
}

// Every test gets a new stage, so counts of its runtime meshes and materials start without those
// of another test.
class SlideMeshTest : public KidGameTavlo::Testing::RuntimeTest
{
protected:
    KidGameTavlo::Core::Kid3DStageContext stage{"ToySlide3D_World", nullptr};
    void TearDown() override { stage.Dispose(); }
};

TEST_F(SlideMeshTest, ChuteAndRailMeshesHaveTheirSizesAndFollowTheFrame)
{
    struct Case
    {
        SlideShape shape;
        bool rails;
        int vertices, triangles;
    };
    // The chute has 12 points per ring and the rails 5 in each of two passes. ClassicCurve has 47
    // rings: 47 * 12 = 564 vertices and 46 * 12 * 2 = 1104 triangles, or 47 * 10 = 470 and 46 * 10
    // * 2 = 920 for rails. The other two shapes have 85 rings, so 85 * 12 = 1020 and 85 * 10 =
    // 850.
    const Case cases[] = {{SlideShape::ClassicCurve, false, 564, 1104},
                          {SlideShape::ClassicCurve, true, 470, 920},
                          {SlideShape::SpiralCorkscrew, false, 1020, 2016},
                          {SlideShape::VerticalLoop, true, 850, 1680}};
    for (const Case& c : cases)
    {
        auto m = G::BuildSlideChuteMesh(stage, c.shape, c.rails);
        EXPECT_EQ(m->Name(), c.rails ? "SlideRails3D" : "SlideChute3D");
        EXPECT_EQ(m->VertexCount(), c.vertices);
        EXPECT_EQ(m->TriangleCount(), c.triangles);
        EXPECT_EQ(m->Normals().size(), m->Vertices().size());
        EXPECT_GT(m->GetBounds().extents.x, 3);
    }
    // One per case: each build registers its mesh with the stage. Check this before the builds
    // below add more.
    EXPECT_EQ(stage.RuntimeMeshes().size(), 4u);

    // The chute's bottom point (0, -0.04) of ring j lies 0.04 under the centre line along up;
    // the lips (-0.7, 0.34) and (0.7, 0.34) straddle it left and right.
    auto chute = G::BuildSlideChuteMesh(stage, SlideShape::VerticalLoop, false);
    const auto& v = chute->Vertices();
    // From the first ring to the last. Ring 40 is at t = 0.476, close to the loop top, where an
    // offset along world up instead of the frame's up would be wrong.
    for (int j : {0, 20, 40, 84})
    {
        Vec3 p, f, u;
        G::EvalSlideFrame(SlideShape::VerticalLoop, static_cast<float>(j) / 84, p, f, u);
        ExpectVecNear(v[static_cast<size_t>(j * 12 + 3)], p - u * 0.04f, 1e-4f, "bottom");
        // Averaging the two lips cancels their sideways offsets of -0.7 and 0.7 and leaves only
        // the 0.34 along up.
        Vec3 mid = (v[static_cast<size_t>(j * 12)] + v[static_cast<size_t>(j * 12 + 6)]) * 0.5f;
        ExpectVecNear(mid, p + u * 0.34f, 1e-4f, "lips");
        EXPECT_NEAR((v[static_cast<size_t>(j * 12)] - v[static_cast<size_t>(j * 12 + 6)]).Length(), 1.4f,
                    1e-4f);
    }
    // Ring 0 of ClassicCurve by hand: P(0) = (-3.35, 4.2, 0), P(0.008) below, so
    // fwd = normalise(0.0536, -0.042575, -0.0188475); side = normalise(fwd.z, 0, -fwd.x);
    // up = fwd x side; right = up x fwd.
    auto classic = G::BuildSlideChuteMesh(stage, SlideShape::ClassicCurve, false);
    // P(0.008) - P(0), written out: x is 6.7 * 0.008 and the fall in y is 3.28 * 0.008 = 0.02624
    // plus the dip. The line cannot be sampled before t = 0, so the difference is one-sided.
    Vec3 fwd = Vec3{0.0536f, 4.2f - 0.02624f - 0.65f * std::sin(0.008f * kPi) - 4.2f,
                    -0.75f * std::sin(0.008f * kPi)}
                   .Normalized();
    // Level and at right angles to fwd. For fwd = +x it is -z, and fwd x side then gives +y; with
    // the factors swapped, up would point down.
    Vec3 side = Vec3{fwd.z, 0, -fwd.x}.Normalized();
    Vec3 up = Vec3::Cross(fwd, side).Normalized();
    Vec3 right = Vec3::Cross(up, fwd).Normalized();
    ExpectVecNear(classic->Vertices()[0], Vec3{-3.35f, 4.2f, 0} + right * -0.7f + up * 0.34f, 2e-4f,
                  "ring 0 point 0");
    // Rails: pass 1 mirrors pass 0 across the chute's middle plane.
    auto rails = G::BuildSlideChuteMesh(stage, SlideShape::ClassicCurve, true);
    const auto& r = rails->Vertices();
    // 235 is 47 rings of 5 points, the size of one pass, so vertex i and vertex i + 235 are the
    // same point on the two rails.
    for (size_t i = 0; i < 235; ++i)
    {
        int j = static_cast<int>(i / 5);
        Vec3 p, f, u;
        G::EvalSlideFrame(SlideShape::ClassicCurve, static_cast<float>(j) / 46, p, f, u);
        Vec3 mid = (r[i] + r[i + 235]) * 0.5f;
        // Cross(u, f) is the sideways axis. The midpoint of a mirrored pair must have no part
        // along it, or one rail would stand farther out than the other.
        ASSERT_NEAR(Vec3::Dot(mid - p, Vec3::Cross(u, f)), 0, 1e-4f) << i;
    }
    EXPECT_EQ(rails->Triangles()[0], 0u);
    EXPECT_EQ(rails->Triangles()[1], 6u); // (a, c, b): c = ring 1 point 1
    EXPECT_EQ(rails->Triangles()[2], 5u);
    // 920 * 3 / 2 = 1380 is where the second pass starts in the index list. Mirroring turns a
    // triangle's winding round, so this pass uses the opposite order to keep its faces outward.
    EXPECT_EQ(rails->Triangles()[920 * 3 / 2 + 1], 240u); // pass 1 (a, b, c): b = 235 + 5
}

// Builds one tower of each support kind and looks for its parts by name, then checks
// ClassicCurve's positions and a spiral band against worked values.
TEST_F(SlideMeshTest, StructureByShapeKind)
{
    struct Case
    {
        int level;
        int rungs;
        const char* supportA;
        const char* supportB;
    };
    const Case cases[] = {{0, 5, "MidSupport", "EndSupport"},
                          {1, 6, "SpiralCenterPillar", "SpiralDomeCap"},
                          {2, 6, "LoopSupportL", "LoopSupportR"}};
    for (const Case& c : cases)
    {
        const SlideLevelSpec& levelRow = ToySlide3DGame::Levels()[static_cast<size_t>(c.level)];
        Node* root = Node::Create("SlideLevel_" + std::to_string(c.level), stage.WorldRoot());
        size_t materialsBefore = stage.RuntimeMaterials().size();
        G::BuildSlideStructure(stage, root, levelRow);
        // Compared with the count before, because the stage keeps the materials of the towers
        // built earlier in the loop.
        EXPECT_EQ(stage.RuntimeMaterials().size(), materialsBefore + 6);
        for (const char* name :
             {"Deck", "Post_0", "Post_3", "RailPost_2", "Finial_1", "BackRail", "Ladder/RailL",
              "Ladder/RailR", "SlideChute3D", "SlideRails3D", c.supportA, c.supportB})
            EXPECT_NE(root->FindQuiet(name), nullptr) << name << " on level " << c.level;
        Node* ladder = root->Find("Ladder");
        int rungs = 0;
        // Counts the direct children whose name starts with "Rung_"; the two ladder rails are
        // children too and must not be counted.
        for (auto& ch : ladder->Children())
            rungs += ch->Name().rfind("Rung_", 0) == 0;
        EXPECT_EQ(rungs, c.rungs);
        EXPECT_EQ(root->FindQuiet("Rung_0"), nullptr) << "rungs are in the ladder";
        EXPECT_EQ(root->Find("SlideChute3D")->GetComponent<MeshRenderer>()->SharedMaterial()->color(),
                  levelRow.chuteColor);
        World::Destroy(root);
    }
    // ClassicCurve by hand: deck (-4.95, 4.08, 0), h = 2.04.
    Node* root = Node::Create("SlideLevel_0", stage.WorldRoot());
    G::BuildSlideStructure(stage, root, ToySlide3DGame::Levels()[0]);
    ExpectVecNear(root->Find("Deck")->LocalPosition(), {-4.95f, 4.08f, 0});
    // The posts stand 1.45 and 0.92 from the deck's centre: -4.95 + 1.45 = -3.5. Finial_2 is on
    // the opposite corner, at -4.95 - 1.45 = -6.4 and z = 0.92.
    ExpectVecNear(root->Find("Post_1")->LocalPosition(), {-3.5f, 2.04f, -0.92f});
    ExpectVecNear(root->Find("Post_1")->LocalScale(), {0.28f, 2.1f, 0.28f});
    ExpectVecNear(root->Find("Finial_2")->LocalPosition(), {-6.4f, 5.2f, 0.92f});
    ExpectVecNear(root->Find("Ladder")->LocalPosition(), {-7.03f, 2.04f, 0});
    // A lean of -16 degrees, read back in the range 0 to 360.
    ExpectVecNear(root->Find("Ladder")->LocalEulerAngles(), {0, 0, 344}, 1e-3f);
    ExpectVecNear(root->Find("Ladder/Rung_0")->LocalPosition(), {0, -1.59f, 0});
    // Five rungs at even steps: from -1.59 to 1.69 is 3.28, so 0.82 apart.
    ExpectVecNear(root->Find("Ladder/Rung_4")->LocalPosition(), {0, 1.69f, 0});
    ExpectVecNear(root->Find("Ladder/Rung_2")->LocalEulerAngles(), {90, 0, 0}, 1e-3f);
    ExpectVecNear(root->Find("Ladder/RailL")->LocalScale(), {0.16f, 2.29f, 0.16f});
    // MidSupport under P(0.48): x = -0.134, y = 2.6256 - 0.65 sin(0.48 pi), z = -0.75 sin(0.48 pi).
    float s = std::sin(0.48f * kPi), y = 2.6256f - 0.65f * s;
    ExpectVecNear(root->Find("MidSupport")->LocalPosition(), {-0.134f, y / 2, -0.75f * s});
    ExpectVecNear(root->Find("MidSupport")->LocalScale(), {0.28f, y / 2, 0.28f});
    Node* band = nullptr;
    Node* spiral = Node::Create("SlideLevel_1", stage.WorldRoot());
    G::BuildSlideStructure(stage, spiral, ToySlide3DGame::Levels()[1]);
    // Searched from the spiral's own root, since the ClassicCurve tower is still on the stage.
    band = spiral->Find("PillarBand_3");
    ExpectVecNear(band->LocalPosition(), {0, 0.65f + 3.15f, 0});
    EXPECT_EQ(band->GetComponent<MeshRenderer>()->SharedMaterial()->color(),
              ToySlide3DGame::Levels()[1].towerColor);
}
