// Connect the Dots through the real shell, by real pointer events at screen positions: the
// board and dot layout, the pick-up radius, the corridor, the 0.1 step limit and the snap,
// no jumping ahead, a lifted finger and a second finger, the closing segment, a curve's
// sub-segments in the live and frozen ribbons, the pictures of every level, hints and the
// single completion; the candy ribbon's mesh on its own; and a play-through of all fifteen
// levels by drags along each path that ends with a restart on the same data.
#include "ConnectDots/ConnectDotsGame.h"
#include "ConnectDots/GlossyPathRibbon.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace KidGameTavlo::Tests
{
using ConnectDots::ConnectDotsGame;
using ConnectDots::GlossyPathRibbon;
using Engine::Color;
using Engine::Vec2;

namespace
{
const char* const GameId = "01_ConnectDots";

// Compares each axis on its own, so a diagonal error may be slightly larger than the tolerance.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The tolerance is half of one 8-bit step, about 0.002: enough for rounding to the nearest value
// and no more.
void ExpectColor(Color actual, Color expected)
{
    // Vertex colours hold 8 bits a channel.
    EXPECT_NEAR(actual.r, expected.r, 0.5f / 255);
    EXPECT_NEAR(actual.g, expected.g, 0.5f / 255);
    EXPECT_NEAR(actual.b, expected.b, 0.5f / 255);
    EXPECT_NEAR(actual.a, expected.a, 0.5f / 255);
}

// Moves each channel, alpha included, by the share k of its distance to 1. With k = 0.24 a channel
// of 0.36 becomes 0.36 + 0.64 * 0.24 = 0.5136.
Color TowardsWhite(Color c, float k)
{
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a + (1 - c.a) * k};
}

Vec2 At(const Engine::VertexHelper& vh, int i)
{
    const auto& p = vh.vertices[static_cast<size_t>(i)].position;
    return {p.x, p.y};
}
} // namespace

// --- The ribbon on its own ---

class GlossyRibbonTest : public ::testing::Test
{
protected:
    // Builds the smallest tree the ribbon needs, a canvas with one child, so its mesh can be
    // tested without launching the game.
    void SetUp() override
    {
        Engine::Node* canvas = Engine::Node::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::Node* node = Engine::Node::Create("Ribbon", canvas);
        node->AddComponent<Engine::RectTransform>();
        ribbon = node->AddComponent<GlossyPathRibbon>();
    }

    // Asks the ribbon for its mesh directly, with no frame in between. A new helper is used each
    // time, so vertices of an earlier curve cannot be counted.
    Engine::VertexHelper Mesh() const
    {
        Engine::VertexHelper vh;
        ribbon->OnPopulateMesh(vh);
        return vh;
    }

    // Members are constructed before SetUp runs, so the runtime already exists when the nodes are
    // created.
    Engine::Testing::Runtime rt;
    GlossyPathRibbon* ribbon = nullptr;
};

TEST_F(GlossyRibbonTest, AStraightPairHasTenBandsThreeStripsAndFourCaps)
{
    const Color c{0.98f, 0.36f, 0.3f, 1};
    const std::array<Vec2, 2> pts{Vec2{0, 0}, Vec2{100, 0}};
    ribbon->SetCurve(pts, c, 32);
    const Engine::VertexHelper vh = Mesh();
    // Two points with 10 bands each give 20 vertices, and four caps of 12 give 48. One segment has
    // 7 band pairs of 2 triangles, which is 14, and each cap has 10, so 54 triangles in total.
    ASSERT_EQ(vh.VertexCount(), 20 + 48);
    EXPECT_EQ(vh.indices.size(), 54u * 3);

    // The shades are made by scaling each channel differently, so the outline is a darker and
    // slightly shifted hue: red 0.34 * 0.98 = 0.333, green 0.24 * 0.36 = 0.086.
    const Color dark{0.34f * c.r, 0.24f * c.g, 0.3f * c.b, 1};
    const Color mid{0.68f * c.r, 0.64f * c.g, 0.72f * c.b, 1};
    // One colour per band across the ribbon: dark outline at both edges, the mid shade inside it,
    // then the body. The brightest band is number 5, which lies off the centre line and makes the
    // shine.
    const std::array<Color, 10> bands{
        dark, dark, mid, c, TowardsWhite(c, 0.24f), TowardsWhite(c, 0.84f), TowardsWhite(c, 0.18f),
        mid,  dark, dark};
    // Vertices are stored point by point, so band k of point i is vertex 10 * i + k. Offsets are
    // multiples of half the thickness, here 16.
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 10; ++k)
        {
            SCOPED_TRACE("point " + std::to_string(i) + " band " + std::to_string(k));
            // The normal of a travel along +x is +y: positive offsets lie left of it.
            ExpectNear(At(vh, 10 * i + k), {100.0f * i, 16 * GlossyPathRibbon::BandOffsets[k]});
            ExpectColor(vh.vertices[static_cast<size_t>(10 * i + k)].color, bands[static_cast<size_t>(k)]);
        }
    // A plain number next to the table lookup above: 16 * 0.34 = 5.44. The loop uses the ribbon's
    // own offsets on both sides and would not notice a change in them.
    EXPECT_NEAR(At(vh, 5).y, 5.44f, 1e-4f);

    // Strips 0-1, 2-7 and 8-9 only: no triangle spans a hairline gap.
    for (size_t t = 0; t < 42; t += 3)
    {
        // The strip triangles come first, 14 of them or 42 indices. The remainder by 10 turns a
        // vertex back into its band.
        std::array<int, 3> bandsOf{};
        for (int v = 0; v < 3; ++v)
            bandsOf[static_cast<size_t>(v)] = static_cast<int>(vh.indices[t + static_cast<size_t>(v)]) % 10;
        const int lo = *std::min_element(bandsOf.begin(), bandsOf.end());
        const int hi = *std::max_element(bandsOf.begin(), bandsOf.end());
        // A triangle may join neighbouring bands only. The lower band must not be 1 or 7, because
        // 1-2 and 7-8 are the two gaps.
        EXPECT_EQ(hi - lo, 1);
        EXPECT_NE(lo, 1);
        EXPECT_NE(lo, 7);
    }

    // Caps: start (outward -x) dark r 18.56 then colour c r 15.04, then the same at the end.
    struct Cap
    {
        // The direction points outwards, away from the ribbon, so the half circle closes the end
        // instead of covering the body.
        Vec2 center, dir;
        float radius;
        Color color;
    };
    // The radii follow from the half thickness of 16: 16 * 1.16 = 18.56 reaches the outer edge of
    // the outline, and 16 * 0.94 = 15.04 is the coloured cap inside it.
    const std::array<Cap, 4> caps{Cap{{0, 0}, {-1, 0}, 18.56f, dark}, Cap{{0, 0}, {-1, 0}, 15.04f, c},
                                  Cap{{100, 0}, {1, 0}, 18.56f, dark}, Cap{{100, 0}, {1, 0}, 15.04f, c}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE("cap " + std::to_string(k));
        const Cap& cap = caps[static_cast<size_t>(k)];
        // Caps follow the 20 strip vertices with 12 each, so cap 2, the first one at the far end,
        // begins at 44.
        const int base = 20 + 12 * k;
        ExpectNear(At(vh, base), cap.center);
        // Vertex 0 of a cap is the centre and 1 to 11 are the rim, so 6 is the middle and points
        // straight outwards. Rim vertex 1 is a quarter turn away: for the start cap that is (0,
        // 18.56).
        ExpectNear(At(vh, base + 6), cap.center + cap.dir * cap.radius); // theta = 0
        ExpectNear(At(vh, base + 1), cap.center + Vec2{cap.dir.y, -cap.dir.x} * cap.radius);
        for (int v = 0; v < 12; ++v)
            ExpectColor(vh.vertices[static_cast<size_t>(base + v)].color, cap.color);
    }
}

TEST_F(GlossyRibbonTest, ACurveOfTwentyThreePointsStaysWithinItsLimits)
{
    std::vector<Vec2> pts;
    for (int i = 0; i <= 22; ++i)
    {
        // Half a circle of radius 120 in 22 equal steps, walked counter-clockwise. This is the
        // number of points a finished curve has in the game.
        const float a = 3.14159265f * static_cast<float>(i) / 22.0f;
        pts.push_back({120 * std::cos(a), 120 * std::sin(a)});
    }
    const Color c{0.16f, 0.64f, 0.98f, 1};
    ribbon->SetCurve(pts, c, 32);
    const Engine::VertexHelper vh = Mesh();
    ASSERT_EQ(vh.VertexCount(), 230 + 48);
    // 22 segments of 14 triangles plus 40 for the caps make 348 triangles.
    EXPECT_EQ(vh.indices.size(), static_cast<size_t>(14 * 22 + 40) * 3);
    for (uint32_t index : vh.indices)
        ASSERT_LT(index, static_cast<uint32_t>(vh.VertexCount()));
    // Every point's bands lie on its normal (the averaged tangent), so strips of neighbouring
    // points share their edge: the body bands keep their distance from the centre of the arc.
    for (int i = 1; i < 22; ++i)
        for (int k = 0; k < 10; ++k)
            EXPECT_NEAR(At(vh, 10 * i + k).Length(), 120 - 16 * GlossyPathRibbon::BandOffsets[k], 0.05f)
                << i << " " << k;
    // Vertex 35 is band 5 of point 3, so the shine keeps its place along the curve.
    ExpectColor(vh.vertices[35].color, TowardsWhite(c, 0.84f));
}

TEST_F(GlossyRibbonTest, DegenerateInputDrawsSafely)
{
    const Color c{1, 0.72f, 0.08f, 1};
    // Two identical points: tangent (1, 0), normal (0, 1), both caps face +x.
    const std::array<Vec2, 2> same{Vec2{5, 5}, Vec2{5, 5}};
    // The asked thickness of 4 is raised to 8, so the half thickness below is 4 and the outline
    // reaches 4 * 1.16 = 4.64.
    ribbon->SetCurve(same, c, 4);
    EXPECT_EQ(ribbon->Thickness(), 8); // at least 8
    Engine::VertexHelper vh = Mesh();
    ASSERT_EQ(vh.VertexCount(), 68);
    ExpectNear(At(vh, 9), {5, 5 + 4 * 1.16f});
    // Even caps are the dark ones with radius 4.64, odd ones the coloured with 4 * 0.94 = 3.76. A
    // travel of zero length has no direction of its own, so the fallback keeps the division by its
    // length out of the mesh.
    for (int k = 0; k < 4; ++k)
        ExpectNear(At(vh, 20 + 12 * k + 6), {5 + (k % 2 == 0 ? 4.64f : 3.76f), 5});

    // One point draws nothing, yet the version must still rise, or the mesh of the previous curve
    // could stay on screen.
    const uint64_t before = ribbon->MeshVersion();
    const std::array<Vec2, 1> one{Vec2{1, 1}};
    ribbon->SetCurve(one, c, 32);
    EXPECT_GT(ribbon->MeshVersion(), before);
    EXPECT_EQ(Mesh().VertexCount(), 0);
    ribbon->SetCurve({}, c, 32);
    EXPECT_EQ(Mesh().VertexCount(), 0);
    EXPECT_EQ(Mesh().indices.size(), 0u);
}

// --- The game ---

class ConnectDotsTest : public OneGameTest<ConnectDotsGame>
{
protected:
    ConnectDotsTest() : OneGameTest(GameId) {}

    // Pointer events take screen positions while the distances in these tests are drawing units,
    // so points are converted at the last moment.
    static Vec2 Screen(ConnectDotsGame* game, Vec2 local) { return game->LocalToScreen(local); }
    // Taken from the level table and not from the dot nodes, so it still works after the dots have
    // gone at the end of a level.
    static Vec2 DotLocal(ConnectDotsGame* game, int dot)
    {
        return ConnectDotsGame::NormToLocal(
            ConnectDotsGame::Levels()[static_cast<size_t>(game->LevelIndex())].pts[static_cast<size_t>(dot)]);
    }
    // The point of the active segment at t, moved by offset drawing units.
    static Vec2 OnSegment(ConnectDotsGame* game, float t, Vec2 offset = {})
    {
        // The offset is added before the conversion, so it is measured in drawing units whatever
        // the screen scale is.
        return Screen(game, game->EvalSegmentLocal(game->ActiveSegmentIndex(), t) + offset);
    }
    // A unit normal of the (straight) active segment.
    static Vec2 SegmentNormal(ConnectDotsGame* game)
    {
        const int seg = game->ActiveSegmentIndex();
        const Vec2 d = game->EvalSegmentLocal(seg, 1) - game->EvalSegmentLocal(seg, 0);
        // The direction turned a quarter to the left and divided by its length. It uses the
        // straight line between the ends, which is why it fits straight segments only.
        return Vec2{-d.y, d.x} / d.Length();
    }

    // Presses at the tip, follows the active segment in steps of 0.05 until it is done and
    // lifts the finger.
    static void TraceSegment(Engine::Testing::Runtime& runtime, ConnectDotsGame* game, int pointerId = 0)
    {
        // Remembered because finishing a segment moves the active index on. The loop stops there,
        // so the same finger does not run on into the next segment.
        const int seg = game->ActiveSegmentIndex();
        runtime.Press(Screen(game, game->GetCurrentTipLocal()), pointerId);
        Vec2 last = Screen(game, game->GetCurrentTipLocal());
        // Starts one step beyond the present progress, so a half-drawn segment can be continued.
        // Steps of 0.05 stay under the limit of 0.1 a move, and the bound just above 1 keeps the
        // last step in spite of rounding.
        for (float t = game->ActiveSegmentProgress() + 0.05f;
             t < 1.0001f && game->ActiveSegmentIndex() == seg && !game->IsCompleted(); t += 0.05f)
        {
            last = OnSegment(game, t);
            runtime.Move(last, pointerId);
        }
        // Lifts at the last position used, so the release adds no movement of its own.
        runtime.Release(last, pointerId);
    }
};

TEST_F(ConnectDotsTest, TheHouseBoardPlacesFiveDotsAndClosesBackAtDotOne)
{
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(ConnectDotsGame::StaticLevelCount(), 15);
    // Level numbers out of range are clamped: 99 gives the last level and -3 the first.
    EXPECT_EQ(ConnectDotsGame::GetStaticLevelThumb(99), "cd_15_star_thumb");
    EXPECT_EQ(ConnectDotsGame::GetStaticLevelTitle(-3).en, "Cozy House");
    EXPECT_EQ(game->ArtFrame()->Size().x, 736);
    EXPECT_EQ(Named("DotBoard")->GetRect()->Size().x, 1280);
    EXPECT_EQ(Named("DotBoard")->GetRect()->Size().y, 780);

    // Positions are shares of the 736 square, measured from its centre with y upwards: 0.4 * 736 =
    // 294.4, 0.32 * 736 = 235.52, 0.06 * 736 = 44.16 and 0.36 * 736 = 264.96.
    const std::array<Vec2, 5> expected{Vec2{0, 294.4f}, Vec2{235.52f, 44.16f}, Vec2{235.52f, -264.96f},
                                       Vec2{-235.52f, -264.96f}, Vec2{-235.52f, 44.16f}};
    ASSERT_EQ(game->DotRects().size(), 5u);
    for (size_t k = 0; k < 5; ++k)
    {
        Engine::RectTransform* dot = game->DotRects()[k].Get();
        EXPECT_EQ(dot->GetNode()->Name(), "Dot_" + std::to_string(k + 1));
        ExpectNear(dot->AnchoredPosition(), expected[k]);
        EXPECT_EQ(dot->Size().x, 82);
        EXPECT_EQ(dot->GetNode()->Find("Num")->GetComponent<Engine::Text>()->GetText(),
                  std::to_string(k + 1));
        EXPECT_EQ(dot->GetNode()->Find("Num")->GetComponent<Engine::Text>()->FontSize(), 38);
    }
    // Green marks a dot already reached, yellow the one to draw to, and slightly transparent white
    // the dots still waiting.
    ExpectColor(game->DotImages()[0]->GetColor(), {0.44f, 0.86f, 0.5f, 1});
    ExpectColor(game->DotImages()[1]->GetColor(), {1, 0.84f, 0.24f, 1});
    ExpectColor(game->DotImages()[2]->GetColor(), {1, 1, 1, 0.96f});
    EXPECT_EQ(game->Pearls().size(), 8u);
    ASSERT_FALSE(speech->calls.empty());
    EXPECT_EQ(speech->calls.back().text, "Bé kéo từ chấm sáng nối dần theo hàng chấm nhé!");

    // Four segments, then the fifth runs from dot 5 back to dot 1, which is already green.
    for (int seg = 0; seg < 4; ++seg)
        game->CompleteCurrentSegment();
    // The target wraps round: after dot 4 comes (4 + 1) % 5 = 0.
    EXPECT_EQ(game->GetStartDotIndex(), 4);
    EXPECT_EQ(game->GetTargetDotIndex(), 0);
    ExpectNear(game->EvalSegmentLocal(4, 1), expected[0]);
    // Being the target again does not turn it yellow; a reached dot stays green.
    ExpectColor(game->DotImages()[0]->GetColor(), {0.44f, 0.86f, 0.5f, 1});
    EXPECT_FALSE(game->IsCompleted());
    // The closing segment is drawn by a real finger, so it shows that a drag can end on the dot
    // where the picture began.
    TraceSegment(*rt, game);
    EXPECT_TRUE(game->IsCompleted());
    // One past the last segment, which is how a finished level reads.
    EXPECT_EQ(game->ActiveSegmentIndex(), 5);
    // The frozen ribbons are looked up by path below the frame, where they still exist after the
    // finish.
    for (int seg = 0; seg < 5; ++seg)
        EXPECT_NE(game->ArtFrame()->GetNode()->Find("Lines/Seg_" + std::to_string(seg)), nullptr) << seg;
}

TEST_F(ConnectDotsTest, CurvesAreQuadraticAndBigLevelsUseSmallerDots)
{
    ConnectDotsGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    // At the middle of a quadratic curve the ends weigh a quarter each and the control point a
    // half, so this value pins down the control point as well.
    ExpectNear(game->EvalSegmentLocal(0, 0.5f), {158.24f, 117.76f});
    EXPECT_TRUE(game->HasCurveControl(0));
    EXPECT_FALSE(game->HasCurveControl(1));
    // An index before the first segment is answered with false.
    EXPECT_FALSE(game->HasCurveControl(-1));
    EXPECT_FALSE(game->HasCurveControl(5));

    struct Case
    {
        int level, dots, pearls;
        float dotSize;
        int numberSize;
    };
    // Seven dots still get the large size and eight get the small one, so levels 5 and 9 stand on
    // either side of the change.
    for (const Case& c : {Case{0, 5, 8, 82, 38}, Case{5, 7, 8, 82, 38}, Case{9, 8, 6, 68, 32},
                          Case{13, 9, 6, 68, 32}, Case{14, 10, 6, 68, 32}})
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game->LoadLevel(c.level);
        rt->Step();
        ASSERT_EQ(game->DotRects().size(), static_cast<size_t>(c.dots));
        // Eight pearls stand at 1/9 to 8/9 of the segment and six at 1/7 to 6/7, so none of them
        // lies on a dot.
        EXPECT_EQ(game->Pearls().size(), static_cast<size_t>(c.pearls));
        EXPECT_EQ(game->DotRects()[0]->Size().x, c.dotSize);
        EXPECT_EQ(game->DotRects()[0]->GetNode()->Find("Num")->GetComponent<Engine::Text>()->FontSize(),
                  c.numberSize);
        // Pearls evenly spaced in t along segment 0.
        for (size_t i = 0; i < game->Pearls().size(); ++i)
            ExpectNear(
                game->Pearls()[i]->AnchoredPosition(),
                game->EvalSegmentLocal(0, static_cast<float>(i + 1) / static_cast<float>(c.pearls + 1)));
    }
}

TEST_F(ConnectDotsTest, APressOutsideThePickupRadiusDoesNothingAndADragInsideStartsSilently)
{
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // The radius is measured from the tip of the ribbon, which is at dot 1 while nothing has been
    // drawn.
    const Vec2 tip = game->GetCurrentTipLocal();
    const int pickups = CountPlaysContaining("Pickup");
    game->TriggerHint();
    ASSERT_TRUE(Chrome()->IsHintVisible());

    // Two units beyond the distance accepted below: no drawing starts, and the hint stays for the
    // child who missed.
    rt->Press(Screen(game, tip + Vec2{-136, 0}));
    EXPECT_FALSE(game->IsDrawing());
    EXPECT_TRUE(Chrome()->IsHintVisible());
    // The same finger slides inside the radius and the drawing starts late. The hint goes away,
    // but the pick-up sound belongs to a press and is not played.
    rt->Move(Screen(game, tip + Vec2{-134, 0}));
    EXPECT_TRUE(game->IsDrawing());
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickups);
    rt->Release(Screen(game, tip + Vec2{-134, 0}));
    EXPECT_FALSE(game->IsDrawing());

    // A press inside the radius, this time from below the tip, starts at once and with the sound.
    rt->Press(Screen(game, tip + Vec2{0, -134}));
    EXPECT_TRUE(game->IsDrawing());
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickups + 1);
    rt->Release(Screen(game, tip + Vec2{0, -134}));
}

TEST_F(ConnectDotsTest, TheRibbonFollowsAtMostATenthAMoveAndNeverJumpsAhead)
{
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // The finger runs twice as fast as the ribbon may follow, so each move below shows the limit
    // and not the finger's position.
    rt->Press(OnSegment(game, 0));
    // Straight at the target in fifths of the segment: each move gains 0.1 at most.
    rt->Move(OnSegment(game, 0.2f));
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.1f, 1e-5f);
    rt->Move(OnSegment(game, 0.4f));
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.2f, 1e-5f);
    // The live ribbon is drawn at once, from dot 1 to the tip.
    ASSERT_TRUE(game->LiveRibbon()->GetNode()->ActiveSelf());
    // A straight segment needs three points however long it is. The last one must be the tip, or
    // the ribbon would trail behind the drawing head.
    ASSERT_EQ(game->LiveRibbon()->Points().size(), 3u);
    ExpectNear(game->LiveRibbon()->Points().back(), game->GetCurrentTipLocal());
    ExpectNear(game->DrawHead()->AnchoredPosition(), game->GetCurrentTipLocal());
    // Going back does not undo the ribbon.
    rt->Move(OnSegment(game, 0.05f));
    // Progress never shrinks, so a shaky finger cannot rub out what is drawn.
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.2f, 1e-5f);

    // Dot 3 (two ahead) is out of the corridor of this segment: refused, nothing taken away.
    const int segs = game->ActiveSegmentIndex();
    // Dot 3 lies 44.16 + 264.96 = 309.12 below the end of this segment, far outside the corridor
    // of 155.
    rt->Move(Screen(game, DotLocal(game, 2)));
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.2f, 1e-5f);
    EXPECT_EQ(game->ActiveSegmentIndex(), segs);
    rt->Release(Screen(game, DotLocal(game, 2)));
}

TEST_F(ConnectDotsTest, TheCorridorIs155UnitsEitherSideOfTheSegment)
{
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    rt->Press(OnSegment(game, 0));
    rt->Move(OnSegment(game, 0.1f));
    ASSERT_NEAR(game->ActiveSegmentProgress(), 0.1f, 1e-5f);
    const Vec2 n = SegmentNormal(game);
    // The offset is at right angles to the segment, so the position along it stays 0.15 and only
    // the distance from the line decides.
    rt->Move(OnSegment(game, 0.15f, n * 156));
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.1f, 1e-5f); // waits
    // The other side has the same limit.
    rt->Move(OnSegment(game, 0.15f, n * -156));
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.1f, 1e-5f);
    // Still the same press: leaving the corridor pauses the ribbon but does not end the drawing.
    rt->Move(OnSegment(game, 0.15f, n * 154));
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.15f, 0.01f); // follows again
    rt->Release(OnSegment(game, 0.15f, n * 154));
}

TEST_F(ConnectDotsTest, TheTargetSnapsWithin38FromProgress078ElseTheSegmentEndsAt094)
{
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // Moving beside the target along the normal changes the distance to the dot without moving the
    // finger back along the segment.
    const Vec2 n = SegmentNormal(game);
    const Vec2 target = DotLocal(game, 1);
    const int ok0 = CountPlays("KG_Ok_0");

    // Progress 0.7: a touch on the target dot is only a step.
    game->AdvanceProgressForTest(0.7f);
    rt->Press(Screen(game, game->GetCurrentTipLocal()));
    // The finger is right on the target, but the progress before the move is 0.7, below 0.78, so
    // it counts as one step to 0.8. Without this rule a child could skip the end of a line.
    rt->Move(Screen(game, target));
    EXPECT_EQ(game->ActiveSegmentIndex(), 0);
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.8f, 1e-5f);
    // 39 beside the target: a step, no snap.
    rt->Move(Screen(game, target + n * 39));
    EXPECT_EQ(game->ActiveSegmentIndex(), 0);
    EXPECT_NEAR(game->ActiveSegmentProgress(), 0.9f, 1e-5f);
    // 37 beside it: done at once.
    rt->Move(Screen(game, target + n * 37));
    EXPECT_EQ(game->ActiveSegmentIndex(), 1);
    EXPECT_EQ(game->ActiveSegmentProgress(), 0);
    // The chime follows the segment number, so segment 0 plays KG_Ok_0 and segment 1 plays
    // KG_Ok_1.
    EXPECT_EQ(CountPlays("KG_Ok_0"), ok0 + 1);
    EXPECT_NE(Named("Seg_0"), nullptr);
    EXPECT_NE(Named("DotSpk"), nullptr);
    rt->Release(Screen(game, target + n * 37));

    // Without the snap the segment ends when the progress reaches 0.94.
    game->AdvanceProgressForTest(0.93f);
    // 0.93 is just short of the end; adding 0.02 gives 0.95, past 0.94, and the segment closes
    // without a snap.
    EXPECT_EQ(game->ActiveSegmentIndex(), 1);
    game->AdvanceProgressForTest(0.02f);
    EXPECT_EQ(game->ActiveSegmentIndex(), 2);
    EXPECT_EQ(CountPlays("KG_Ok_1"), 1);
}

TEST_F(ConnectDotsTest, ALiftedFingerKeepsTheProgressAndOnlyTheDrawingFingerCounts)
{
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    rt->Press(OnSegment(game, 0));
    // Eight moves up to 0.4. The bound of 0.42 leaves room for the rounding that adds up in t.
    for (float t = 0.05f; t < 0.42f; t += 0.05f)
        rt->Move(OnSegment(game, t));
    const float kept = game->ActiveSegmentProgress();
    ASSERT_GT(kept, 0.35f);
    rt->Release(OnSegment(game, 0.4f));
    EXPECT_FALSE(game->IsDrawing());
    EXPECT_EQ(game->ActiveSegmentProgress(), kept);
    // A second without a finger must not let the ribbon shrink or grow.
    rt->StepSeconds(1);
    EXPECT_EQ(game->ActiveSegmentProgress(), kept);

    // Finger 0 draws again from the tip; finger 1 near the tip neither draws nor stops it.
    rt->Press(Screen(game, game->GetCurrentTipLocal()), 0);
    ASSERT_TRUE(game->IsDrawing());
    // The second finger goes down right on the tip, where it would start a drawing if finger 0
    // were not already holding it.
    rt->Press(Screen(game, game->GetCurrentTipLocal()), 1);
    rt->Move(OnSegment(game, kept + 0.08f), 1);
    EXPECT_EQ(game->ActiveSegmentProgress(), kept);
    rt->Release(OnSegment(game, kept + 0.08f), 1);
    // Lifting the second finger must not end the drawing of the first.
    EXPECT_TRUE(game->IsDrawing());
    rt->Move(OnSegment(game, kept + 0.05f), 0);
    EXPECT_NEAR(game->ActiveSegmentProgress(), kept + 0.05f, 0.01f);
    rt->Release(OnSegment(game, kept + 0.05f), 0);
}

TEST_F(ConnectDotsTest, ACurveIsDrawnInSubSegmentsAndFrozenAtTwentyThreePoints)
{
    ConnectDotsGame* game = LaunchLevel(1); // segment 0 curved, segment 1 straight
    ASSERT_NE(game, nullptr);
    // Nothing is drawn yet, so the live ribbon is hidden and not merely empty.
    EXPECT_FALSE(game->LiveRibbon()->GetNode()->ActiveSelf());
    game->AdvanceProgressForTest(0.015f);
    EXPECT_FALSE(game->LiveRibbon()->GetNode()->ActiveSelf()); // not yet past 0.015
    struct Case
    {
        float progress;
        size_t points;
    };
    // A whole curve has 22 pieces, and a part gets its share: 0.48 * 22 = 10.56 gives 11 pieces or
    // 12 points, and 0.9 * 22 = 19.8 gives 20 pieces or 21 points. A very short part still gets 3
    // pieces, so 0.05 has 4 points.
    for (const Case& c : {Case{0.05f, 4}, Case{0.48f, 12}, Case{0.9f, 21}})
    {
        // The hook adds to the progress, so the difference is passed to land on the wanted value.
        game->AdvanceProgressForTest(c.progress - game->ActiveSegmentProgress());
        ASSERT_TRUE(game->LiveRibbon()->GetNode()->ActiveSelf());
        const auto& pts = game->LiveRibbon()->Points();
        ASSERT_EQ(pts.size(), c.points) << c.progress;
        ExpectNear(pts.front(), game->EvalSegmentLocal(0, 0));
        ExpectNear(pts.back(), game->EvalSegmentLocal(0, c.progress));
        // The points are spread evenly in t from the start to the tip, so the second one lies one
        // piece along the curve.
        ExpectNear(pts[1], game->EvalSegmentLocal(0, c.progress / static_cast<float>(c.points - 1)));
        EXPECT_EQ(game->LiveRibbon()->CandyColor(), (Color{0.16f, 0.64f, 0.98f, 1}));
        EXPECT_EQ(game->LiveRibbon()->Thickness(), 32);
        // Pearls the ribbon has passed are gone.
        for (size_t i = 0; i < game->Pearls().size(); ++i)
            EXPECT_EQ(game->Pearls()[i]->GetNode()->ActiveSelf(), (i + 1) / 9.0f > c.progress + 0.04f) << i;
    }
    game->CompleteCurrentSegment();
    game->AdvanceProgressForTest(0.5f);
    EXPECT_EQ(game->LiveRibbon()->Points().size(), 3u); // straight: three points
    game->CompleteCurrentSegment();

    auto* seg0 = Named("Seg_0")->GetComponent<GlossyPathRibbon>();
    auto* seg1 = Named("Seg_1")->GetComponent<GlossyPathRibbon>();
    // Frozen ribbons cover the whole segment again, whatever number of points the live one had
    // last. Point 11 of 23 is the middle of the curve, t = 0.5.
    ASSERT_EQ(seg0->Points().size(), 23u);
    ExpectNear(seg0->Points()[11], {158.24f, 117.76f});
    ASSERT_EQ(seg1->Points().size(), 3u);
    ExpectNear(seg1->Points()[1], game->EvalSegmentLocal(1, 0.5f));
}

TEST_F(ConnectDotsTest, TheLastSegmentRevealsThePictureAndCompletesOnce)
{
    ConnectDotsGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    // This picture has four segments. They are drawn by drags, so the finish is reached through
    // the pointer path and not through a test hook.
    for (int seg = 0; seg < 4; ++seg)
        TraceSegment(*rt, game);
    ASSERT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->RevealImage()->GetNode()->ActiveSelf());
    // The finished picture takes the place of the outline, and the dots and lines give way so that
    // nothing covers it.
    EXPECT_FALSE(game->GhostImage()->GetNode()->ActiveSelf());
    EXPECT_EQ(Named("Dots"), nullptr);
    EXPECT_EQ(Named("Lines"), nullptr);
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted(GameId, 2));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
    EXPECT_EQ(Chrome()->GetNode()->Find("Toast/ToastText")->GetComponent<Engine::Text>()->GetText(),
              "★  Cánh diều bay!  ★");
    // The pop settles at exactly full size.
    rt->StepSeconds(0.5);
    // Compared exactly: the animation has to end on 1 itself, not on a value close to it.
    EXPECT_EQ(game->RevealImage()->GetNode()->LocalScale().x, 1);

    // Nothing more to hint, draw or finish.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // Dot 1 is where a fresh level would start, so a game that forgot it was finished would begin
    // drawing here.
    rt->Press(Screen(game, DotLocal(game, 0)));
    EXPECT_FALSE(game->IsDrawing());
    rt->Release(Screen(game, DotLocal(game, 0)));
    // Reports success on a finished level without playing the finish again.
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);

    // A replay starts the level afresh.
    game->ReplayLevel();
    rt->Step();
    EXPECT_FALSE(game->IsCompleted());
    EXPECT_EQ(game->ActiveSegmentIndex(), 0);
    EXPECT_TRUE(game->GhostImage()->GetNode()->ActiveSelf());
    EXPECT_FALSE(game->RevealImage()->GetNode()->ActiveSelf());
    // The ribbons of the previous round are gone, so a new round does not start on top of old
    // lines.
    EXPECT_EQ(Named("Seg_0"), nullptr);
}

TEST_F(ConnectDotsTest, EffectsEndByThemselves)
{
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    game->AdvanceProgressForTest(0.16f); // one trail sparkle
    EXPECT_NE(Named("TrailSpk"), nullptr);
    game->CompleteCurrentSegment(); // eight burst stars
    // The star at the tip, one trail sparkle and eight burst stars make ten.
    EXPECT_EQ(game->ArtFrame()->GetNode()->Find("Sparkles")->ChildCount(), 1 + 1 + 8);
    rt->StepSeconds(0.5);
    EXPECT_EQ(Named("TrailSpk"), nullptr);
    EXPECT_EQ(Named("DotSpk"), nullptr);
    // Only the effects remove themselves; the tip star belongs to the board and stays.
    EXPECT_EQ(game->ArtFrame()->GetNode()->Find("Sparkles")->ChildCount(), 1); // the tip star
}

TEST_F(ConnectDotsTest, EveryLevelShowsItsOutlineAndFinishedPicture)
{
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < ConnectDotsGame::StaticLevelCount(); ++level)
    {
        const auto& row = ConnectDotsGame::Levels()[static_cast<size_t>(level)];
        SCOPED_TRACE(row.en);
        game->LoadLevel(level);
        // Both sprites must exist first, because two missing ones would compare as equal.
        ASSERT_NE(SpriteOf(row.outlineKey), nullptr);
        ASSERT_NE(SpriteOf(row.fullKey), nullptr);
        EXPECT_EQ(game->GhostImage()->GetSprite(), SpriteOf(row.outlineKey));
        EXPECT_EQ(game->RevealImage()->GetSprite(), SpriteOf(row.fullKey));
        EXPECT_EQ(game->DotImages()[0]->GetSprite(), SpriteOf("ui_3d_dot_orb"));
        EXPECT_NE(game->DotRects()[0]->GetNode()->Find("Gloss"), nullptr);
    }
}

TEST_F(ConnectDotsTest, EveryPictureIsTheFigureItsDotsTrace)
{
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    // Alpha and darkness of a sprite at a point of the drawing area (local coordinates).
    auto texel = [](const Engine::Sprite& s, Vec2 local)
    {
        // Local points have their origin in the centre and y upwards, while pixels start at the
        // top left. The point (0, 294.4) becomes u = 0.5 and v = 0.5 - 0.4 = 0.1, near the top
        // edge.
        const float u = local.x / ConnectDotsGame::ArtSquareSize + 0.5f;
        const float v = 0.5f - local.y / ConnectDotsGame::ArtSquareSize;
        // Clamped so that a sample on the right or bottom edge reads the last pixel and not one of
        // a neighbouring sprite.
        const int x = std::clamp(static_cast<int>(u * static_cast<float>(s.width)), 0, s.width - 1);
        const int y = std::clamp(static_cast<int>(v * static_cast<float>(s.height)), 0, s.height - 1);
        // The sprite is a rectangle inside a larger texture, so its own corner is added and the
        // row length is the texture's. Each pixel has 4 bytes, with alpha at index 3.
        return &s.texture->Pixels()[(static_cast<size_t>(s.y + y) * s.texture->Width() + s.x + x) * 4];
    };
    ConnectDotsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < ConnectDotsGame::StaticLevelCount(); ++level)
    {
        const auto& row = ConnectDotsGame::Levels()[static_cast<size_t>(level)];
        SCOPED_TRACE(row.en);
        game->LoadLevel(level);
        const Engine::Sprite* full = SpriteOf(row.fullKey);
        const Engine::Sprite* outline = SpriteOf(row.outlineKey);
        ASSERT_NE(full, nullptr);
        ASSERT_NE(outline, nullptr);
        ASSERT_EQ(full->width, full->height); // drawn 1:1 over the square drawing area
        // There are as many segments as dots, because the last one returns to dot 1. Samples stay
        // away from the ends, where a corner could confuse the two sides.
        for (int seg = 0; seg < static_cast<int>(row.pts.size()); ++seg)
            for (float t : {0.25f, 0.5f, 0.75f})
            {
                // Across the path, 14 units to either side: the coloured figure on one side only.
                const Vec2 p = game->EvalSegmentLocal(seg, t);
                // The direction is taken from two points close around t, so it also holds on
                // curves, where the line between the dots would point elsewhere.
                const Vec2 d =
                    game->EvalSegmentLocal(seg, t + 0.01f) - game->EvalSegmentLocal(seg, t - 0.01f);
                const Vec2 n = Vec2{-d.y, d.x} / d.Length();
                const bool left = texel(*full, p + n * 14)[3] >= 128;
                const bool right = texel(*full, p - n * 14)[3] >= 128;
                // Just one side may be solid. Which one it is depends on the way round the dots
                // run, so no side is preferred.
                EXPECT_NE(left, right) << "segment " << seg << " at " << t;
                // The outline's ink runs under the path.
                bool ink = false;
                // Looks at 17 places across the path, from -8 to 8, and stops at the first that
                // holds ink, so the line may be drawn slightly to one side.
                for (float k = -8; k <= 8 && !ink; k += 1)
                {
                    const uint8_t* o = texel(*outline, p + n * k);
                    // Ink is a pixel at least half opaque whose brightest channel is below 170, so
                    // pale or coloured areas with one bright channel do not count.
                    ink = o[3] >= 128 && std::max({o[0], o[1], o[2]}) < 170;
                }
                EXPECT_TRUE(ink) << "segment " << seg << " at " << t;
            }
    }
}

TEST_F(ConnectDotsTest, PlayThroughAllLevelsByDragsThenRestartKeepsProgress)
{
    ConnectDotsGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu(GameId, game));
    // Plays one level and returns false at the first thing out of order. It returns a bool, so the
    // fatal test assertions, which need a void function, cannot be used inside.
    auto win = [&]
    {
        const int n =
            static_cast<int>(ConnectDotsGame::Levels()[static_cast<size_t>(game->LevelIndex())].pts.size());
        // A finger that starts on the next dot instead of the tip is refused.
        rt->Press(Screen(game, DotLocal(game, 1)));
        rt->Move(Screen(game, DotLocal(game, 1) + Vec2{4, 4}));
        rt->Release(Screen(game, DotLocal(game, 1) + Vec2{4, 4}));
        // The press on dot 2 must have left no trace, or the traces below would start from a wrong
        // state.
        if (game->ActiveSegmentProgress() != 0 || game->ActiveSegmentIndex() != 0) return false;
        for (int seg = 0; seg < n; ++seg)
        {
            // Checked before each trace, so a segment that was skipped or a level that finished
            // early is noticed at once.
            if (game->ActiveSegmentIndex() != seg || game->IsCompleted()) return false;
            TraceSegment(*rt, game);
        }
        return game->IsCompleted();
    };
    ASSERT_NO_FATAL_FAILURE(
        PlayEveryLevelLeavingTheCelebrationAlone(game, GameId, 15, win,
                                                 [&]
                                                 {
                                                     // A level must open unfinished and undrawn, whatever
                                                     // was played before it.
                                                     EXPECT_FALSE(game->IsCompleted());
                                                     EXPECT_EQ(game->ActiveSegmentIndex(), 0);
                                                     EXPECT_EQ(game->ActiveSegmentProgress(), 0);
                                                 }));
    ExpectEveryLevelKeptAfterRestart(GameId, 15);
}
} // namespace KidGameTavlo::Tests
