/*
 * Computes the path of a toy slide from its shape and builds the 3D slide around it. One curve,
 * with t running from 0 at the top to 1 at the bottom, is the source for everything that follows
 * the track: a moving frame is derived from it, outlines are swept along that frame into the chute
 * and rail meshes, and support posts stand under points on it. The deck, tower and ladder are
 * placed from a separate deck centre that has to agree with where each curve starts. The functions
 * keep no state between calls; materials, meshes and primitives are made through the stage passed
 * in.
 */
#include "Games/05_ToySlide3D/SlideGeometry.h"

#include "Core/Kid3DStageContext.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/Mesh.h"
#include "Engine/Scene3D/MeshRenderer.h"

#include <cmath>
#include <string>
#include <vector>

namespace KidGameTavlo::Games::ToySlide3D
{
using Engine::Color;
using Engine::Node;
using Engine::PrimitiveType;
using Engine::Vec2;
using Engine::Vec3;
using Engine::Mathf::Lerp;

namespace
{
constexpr float kPi = Engine::kPi;

// Cross-section outlines, (across, up) in the chute's frame; across runs to the rider's right.
const Vec2 kChuteProfile[12] = {{-0.7f, 0.34f},  {-0.52f, 0.05f}, {-0.24f, -0.02f}, {0, -0.04f},
                                {0.24f, -0.02f}, {0.52f, 0.05f},  {0.7f, 0.34f},    {0.74f, 0.08f},
                                {0.42f, -0.18f}, {0, -0.22f},     {-0.42f, -0.18f}, {-0.74f, 0.08f}};
// The left rail only; the right one is its mirror image. The ring encloses the chute's lip at
// (-0.7, 0.34), and its points run clockwise like the chute's, so both outlines suit the same
// triangle winding.
const Vec2 kRailProfile[5] = {
    {-0.84f, 0.4f}, {-0.7f, 0.46f}, {-0.58f, 0.34f}, {-0.7f, 0.14f}, {-0.84f, 0.22f}};

// A vector of length 0.00001 or less normalises to zero.
Vec3 Normalise(Vec3 v)
{
    float l = v.Length();
    return l > 0.00001f ? v / l : Vec3{};
}
} // namespace

bool SlideGeometry::IsSpiralShape(SlideShape sh)
{
    return sh == SlideShape::SpiralCorkscrew || sh == SlideShape::TwinHelixSwirl;
}

bool SlideGeometry::IsLoopShape(SlideShape sh)
{
    return sh == SlideShape::VerticalLoop || sh == SlideShape::MegaLoopWave;
}

int SlideGeometry::SegmentCount(SlideShape sh)
{
    // Turning tracks need shorter pieces to look round: the circle of VerticalLoop spans 0.48 of
    // t, about 40 of 84 segments or 9 degrees each, where 46 would give about 16 degrees.
    return IsSpiralShape(sh) || IsLoopShape(sh) ? 84 : 46;
}

// Piecewise curves must meet at their joints, so a change to one branch's end means changing the
// next branch's start. Sine terms that vanish at both ends of a piece bend it without moving its
// end points.
Vec3 SlideGeometry::EvalSlidePoint(SlideShape shape, float t)
{
    // NaN and both infinities become 0, the top of the slide; finite values outside 0..1 are
    // clamped to the nearer end.
    t = Engine::Mathf::Clamp01(std::isfinite(t) ? t : 0.0f);
    switch (shape)
    {
    case SlideShape::ClassicCurve:
        // The sag is deepest halfway: at t = 0.5 the straight line is at 2.56 and the point at
        // 1.91.
        return {Lerp(-3.35f, 3.35f, t), Lerp(4.2f, 0.92f, t) - 0.65f * std::sin(kPi * t),
                -0.75f * std::sin(kPi * t)};
    case SlideShape::DoubleWave:
        return {Lerp(-3.35f, 3.35f, t),
                Lerp(4.3f, 0.96f, t) + 0.38f * std::sin(3 * kPi * t) * std::sin(kPi * t),
                -0.55f * std::sin(1.5f * kPi * t)};
    case SlideShape::WideSnakeS:
        return {Lerp(-3.35f, 3.35f, t), Lerp(4.25f, 0.92f, t) - 0.35f * std::sin(kPi * t),
                1.45f * std::sin(3 * kPi * t) * std::sin(kPi * t)};
    case SlideShape::SpiralCorkscrew:
        if (t < 0.78f)
        {
            float u = t / 0.78f;
            // Turns through 7.853982 radians, 1.25 turns, while the radius shrinks, the centre
            // drifts and the height falls evenly. The 0.92 flattens the helix slightly along z.
            float angle = 3.2986722f - 7.853982f * u;
            float r = Lerp(2.35f, 2.05f, u), c = Lerp(-0.35f, 0.25f, u);
            return {c + r * std::cos(angle), Lerp(5.15f, 1.45f, u), 0.92f * r * std::sin(angle)};
        }
        else
        {
            float v = (t - 0.78f) / 0.22f;
            // The straight run-out starts at the helix's end, written out as numbers that match it
            // to about 0.003. They must be recomputed when angle, radius, centre or height above
            // change.
            return {Lerp(-0.07281065f, 3.45f, v), Lerp(1.4504743f, 0.92f, v), Lerp(1.8625171f, 0, v)};
        }
    case SlideShape::TwinHelixSwirl:
        if (t < 0.82f)
        {
            float u = t / 0.82f;
            // The same construction with 12.252211 radians, or 1.95 turns; the run-out below again
            // starts from its written-out end point.
            float angle = 3.2986722f - 12.252211f * u;
            float r = Lerp(2.25f, 1.9f, u), c = Lerp(-0.35f, 0.4f, u);
            return {c + r * std::cos(angle), Lerp(5.25f, 1.42f, u), 0.9f * r * std::sin(angle)};
        }
        else
        {
            float v = (t - 0.82f) / 0.18f;
            return {Lerp(-1.29175f, 3.45f, v), Lerp(1.4204671f, 0.95f, v), Lerp(-0.77861893f, 0, v)};
        }
    case SlideShape::VerticalLoop:
        if (t < 0.28f)
        {
            float u = t / 0.28f;
            // The power makes the drop steeper at the top: halfway, at u = 0.5, the height is
            // about 2.75 instead of the 3.1 of a straight line.
            return {Lerp(-3.45f, -0.1f, u), Lerp(4.95f, 1.25f, std::pow(u, 0.75f)), Lerp(-0.45f, -0.52f, u)};
        }
        if (t <= 0.76f)
        {
            float a = (t - 0.28f) / 0.48f;
            // The angle starts at -90 degrees, the lowest point, where 2.65 - 1.4 = 1.25 meets the
            // end of the drop. During the full turn z moves from -0.52 to 0.52, so the way out
            // passes beside the way in instead of through it.
            float th = 2 * kPi * a - kPi / 2;
            return {-0.1f + 1.4f * std::cos(th), 2.65f + 1.4f * std::sin(th), Lerp(-0.52f, 0.52f, a)};
        }
        else
        {
            float w = (t - 0.76f) / 0.24f;
            return {Lerp(-0.1f, 3.45f, w), Lerp(1.25f, 0.95f, w) + 0.16f * std::sin(kPi * w),
                    Lerp(0.52f, 0, w)};
        }
    case SlideShape::MegaLoopWave:
        break;
    }
    // MegaLoopWave and any other value.
    if (t < 0.24f)
    {
        float u = t / 0.24f;
        return {Lerp(-3.45f, -0.65f, u), Lerp(5, 1.33f, std::pow(u, 0.75f)), -0.5f};
    }
    if (t <= 0.66f)
    {
        float a = (t - 0.24f) / 0.42f;
        // As in VerticalLoop, with radius 1.32: the lowest point is 2.65 - 1.32 = 1.33, the height
        // at which the drop ends and the wave begins.
        float th = 2 * kPi * a - kPi / 2;
        return {-0.65f + 1.32f * std::cos(th), 2.65f + 1.32f * std::sin(th), Lerp(-0.5f, 0.48f, a)};
    }
    float w = (t - 0.66f) / 0.34f;
    return {Lerp(-0.65f, 3.45f, w), Lerp(1.33f, 0.96f, w) + 0.42f * std::sin(2 * kPi * w) * std::sin(kPi * w),
            Lerp(0.48f, 0, w)};
}

// Gives a position and two perpendicular unit directions. World up serves on open track but would
// flip the rider's side inside a loop, so there up is taken from the loop's centre.
void SlideGeometry::EvalSlideFrame(SlideShape shape, float t, Vec3& pos, Vec3& fwd, Vec3& up)
{
    pos = EvalSlidePoint(shape, t);
    // The direction comes from two samples 0.008 either side of t, which also rounds off the
    // corners at the joints. At the ends one sample is held at 0 or 1, making the difference
    // one-sided.
    fwd = Normalise(EvalSlidePoint(shape, std::min(t + 0.008f, 1.0f)) -
                    EvalSlidePoint(shape, std::max(t - 0.008f, 0.0f)));
    if (fwd.SqrLength() < 0.00001f) fwd = {1, 0, 0};
    bool inLoop = false;
    float a = 0;
    // The window is 0.02 wider on each side than the loop itself. There a clamps to 0 or 1, the
    // angle means the lowest point and inward is straight up, the same as on open track, so the
    // frame does not jump at the handover.
    if (shape == SlideShape::VerticalLoop && t >= 0.26f && t <= 0.78f)
    {
        inLoop = true;
        a = Engine::Mathf::Clamp01((t - 0.28f) / 0.48f);
    }
    else if (shape == SlideShape::MegaLoopWave && t >= 0.22f && t <= 0.68f)
    {
        inLoop = true;
        a = Engine::Mathf::Clamp01((t - 0.24f) / 0.42f);
    }
    if (inLoop)
    {
        float th = 2 * kPi * a - kPi / 2;
        Vec3 inward = Normalise({-std::cos(th), -std::sin(th), 0});
        Vec3 side = Normalise(Vec3::Cross(inward, fwd));
        // The loop drifts along z, so inward is not quite perpendicular to fwd; the second cross
        // product removes the part along fwd. At the top of the loop up points down, leaving the
        // rider inside the ring.
        up = Normalise(Vec3::Cross(fwd, side));
        return;
    }
    Vec3 side = Normalise(Vec3::Cross({0, 1, 0}, fwd));
    // Straight up or down, fwd has no cross product with world up; without a substitute side, up
    // would be zero and the swept outline would collapse.
    if (side.SqrLength() < 0.0001f) side = {0, 0, 1};
    up = Normalise(Vec3::Cross(fwd, side));
}

// Must stay in step with EvalSlidePoint: half of the deck's 3.3 width puts its edge just past the
// curve's first point. ClassicCurve, for example, has its edge at -4.95 + 1.65 = -3.3 and starts
// at -3.35.
Vec3 SlideGeometry::GetDeckCenter(SlideShape shape)
{
    if (IsSpiralShape(shape)) return {-4.2f, 5.15f, 0};
    if (IsLoopShape(shape)) return {-5.05f, 4.95f, 0};
    return {-4.95f, 4.08f, 0};
}

// Sweeps a closed outline along the track: n + 1 rings of m points, neighbouring rings joined by
// two triangles per side, the two ends left open. ClassicCurve's chute has 12 * 47 = 564 vertices.
// The rails take two passes into one mesh.
std::shared_ptr<Engine::Mesh> SlideGeometry::BuildSlideChuteMesh(Core::Kid3DStageContext& stage,
                                                                 SlideShape shape, bool isRails)
{
    const int n = SegmentCount(shape);
    const Vec2* profile = isRails ? kRailProfile : kChuteProfile;
    const int m = isRails ? 5 : 12;
    const int passes = isRails ? 2 : 1;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> triangles;
    vertices.reserve(static_cast<size_t>(passes * m * (n + 1)));
    triangles.reserve(static_cast<size_t>(passes * n * m * 6));
    for (int pass = 0; pass < passes; ++pass)
    {
        // Indices of the second rail start after the first rail's vertices; without this offset
        // its triangles would join the first rail's points.
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (int j = 0; j <= n; ++j)
        {
            Vec3 pos, fwd, up;
            EvalSlideFrame(shape, static_cast<float>(j) / static_cast<float>(n), pos, fwd, up);
            Vec3 right = Normalise(Vec3::Cross(up, fwd));
            if (right.SqrLength() < 0.0001f) right = {0, 0, 1};
            for (int k = 0; k < m; ++k)
            {
                // The second pass mirrors the outline across the track, which reverses its turning
                // direction. The triangle order below is reversed too, so both rails face
                // outwards.
                float p = pass == 0 ? profile[k].x : -profile[k].x;
                vertices.push_back(pos + right * p + up * profile[k].y);
            }
        }
        auto index = [&](int j, int k) { return base + static_cast<uint32_t>(j * m + k); };
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < m; ++k)
            {
                // Wraps the last outline point back to the first, closing the ring. For the
                // chute's k = 11 in ring 0 the corners are a = 11, b = 23, c = 12, d = 0.
                int k1 = (k + 1) % m;
                uint32_t a = index(j, k), b = index(j + 1, k), c = index(j + 1, k1), d = index(j, k1);
                if (pass == 0)
                    triangles.insert(triangles.end(), {a, c, b, a, d, c});
                else
                    triangles.insert(triangles.end(), {a, b, c, a, c, d});
            }
    }
    auto mesh = std::make_shared<Engine::Mesh>(isRails ? "SlideRails3D" : "SlideChute3D");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return stage.TrackMesh(mesh);
}

void SlideGeometry::BuildSlideStructure(Core::Kid3DStageContext& stage, Node* levelRoot,
                                        const SlideLevelSpec& levelRow)
{
    if (!levelRoot) return;
    const SlideShape shape = levelRow.shape;
    const Vec3 deck = GetDeckCenter(shape);
    // h is half the deck height: posts and ladder are centred on it and scaled from it, so they
    // follow the deck when GetDeckCenter changes.
    const float dx = deck.x, dy = deck.y, h = dy / 2;
    auto tower = stage.CreateGlossyMat(levelRow.towerColor, 0.72f, 0.05f);
    auto deckMat = stage.CreateGlossyMat({1, 0.9f, 0.62f, 1}, 0.62f, 0.02f);
    auto railA = stage.CreateGlossyMat(levelRow.railColor, 0.84f, 0.05f);
    auto white = stage.CreateGlossyMat({0.98f, 0.98f, 1, 1}, 0.78f, 0.04f);
    auto chute = stage.CreateGlossyMat(levelRow.chuteColor, 0.92f, 0.06f);
    auto railB = stage.CreateGlossyMat(levelRow.railColor, 0.86f, 0.06f);

    stage.CreatePrimitive(PrimitiveType::Cube, "Deck", levelRoot, {dx, dy, 0}, {3.3f, 0.28f, 2.3f}, deckMat);
    const Vec3 corners[4] = {
        {dx - 1.45f, h, -0.92f}, {dx + 1.45f, h, -0.92f}, {dx - 1.45f, h, 0.92f}, {dx + 1.45f, h, 0.92f}};
    for (int i = 0; i < 4; ++i)
    {
        const std::string idx = std::to_string(i);
        const float x = corners[i].x, z = corners[i].z;
        stage.CreatePrimitive(PrimitiveType::Cylinder, "Post_" + idx, levelRoot, {x, h, z},
                              {0.28f, h + 0.06f, 0.28f}, tower);
        stage.CreatePrimitive(PrimitiveType::Cylinder, "RailPost_" + idx, levelRoot, {x, dy + 0.58f, z},
                              {0.16f, 0.52f, 0.16f}, white);
        stage.CreatePrimitive(PrimitiveType::Sphere, "Finial_" + idx, levelRoot, {x, dy + 1.12f, z},
                              Vec3::One() * 0.34f, railA);
    }
    stage.CreatePrimitive(PrimitiveType::Cube, "BackRail", levelRoot, {dx, dy + 0.82f, 0.92f},
                          {2.9f, 0.18f, 0.14f}, railA);

    Node* ladder = Node::Create("Ladder", levelRoot);
    ladder->SetLocalPosition({dx - 2.08f, h, 0});
    // Tilts rails and rungs together, with the top towards the deck; their positions below are
    // relative to this node.
    ladder->SetLocalEulerAngles({0, 0, -16});
    stage.CreatePrimitive(PrimitiveType::Cylinder, "RailL", ladder, {0, 0, -0.56f}, {0.16f, h + 0.25f, 0.16f},
                          tower);
    stage.CreatePrimitive(PrimitiveType::Cylinder, "RailR", ladder, {0, 0, 0.56f}, {0.16f, h + 0.25f, 0.16f},
                          tower);
    // The extra rung suits the higher decks and keeps the spacing between about 0.82 and 0.87. The
    // step divides by rungs - 1, so there must be at least two.
    const int rungs = IsSpiralShape(shape) || IsLoopShape(shape) ? 6 : 5;
    for (int i = 0; i < rungs; ++i)
    {
        float y = Lerp(0.45f - h, h - 0.35f, static_cast<float>(i) / static_cast<float>(rungs - 1));
        stage
            .CreatePrimitive(PrimitiveType::Cylinder, "Rung_" + std::to_string(i), ladder, {0, y, 0},
                             {0.13f, 0.56f, 0.13f}, railA)
            ->SetLocalEulerAngles({90, 0, 0});
    }

    auto meshNode =
        [&](const char* name, std::shared_ptr<Engine::Mesh> mesh, std::shared_ptr<Engine::Material> mat)
    {
        // The node keeps its default transform because the vertices are already in levelRoot's
        // space. Chute and rails sample the same frames, so their edges line up.
        Node* n = Node::Create(name, levelRoot);
        auto* r = n->AddComponent<Engine::MeshRenderer>();
        r->SetMesh(std::move(mesh));
        r->SetSharedMaterial(std::move(mat));
    };
    meshNode("SlideChute3D", BuildSlideChuteMesh(stage, shape, false), chute);
    meshNode("SlideRails3D", BuildSlideChuteMesh(stage, shape, true), railB);

    // Position and y scale are both half the track's height at t, so the post runs from the ground
    // at y = 0 up to the track's centre line. MidSupport under ClassicCurve reaches about 1.98.
    auto support = [&](const char* name, float t, float width)
    {
        Vec3 p = EvalSlidePoint(shape, t);
        stage.CreatePrimitive(PrimitiveType::Cylinder, name, levelRoot, {p.x, p.y / 2, p.z},
                              {width, p.y / 2, width}, white);
    };
    if (IsSpiralShape(shape))
    {
        stage.CreatePrimitive(PrimitiveType::Cylinder, "SpiralCenterPillar", levelRoot, {0, 2.85f, 0},
                              {0.82f, 2.95f, 0.82f}, white);
        for (int j = 0; j < 5; ++j)
            stage.CreatePrimitive(PrimitiveType::Cylinder, "PillarBand_" + std::to_string(j), levelRoot,
                                  {0, 0.65f + 1.05f * static_cast<float>(j), 0}, {0.88f, 0.2f, 0.88f},
                                  j % 2 == 0 ? railB : tower);
        stage.CreatePrimitive(PrimitiveType::Sphere, "SpiralDomeCap", levelRoot, {0, 5.85f, 0},
                              Vec3::One() * 1.15f, railB);
    }
    else if (IsLoopShape(shape))
    {
        // Both values of t lie outside the loop section of either loop shape, so the posts stand
        // under the run in and the run out, not under the ring.
        support("LoopSupportL", 0.16f, 0.26f);
        support("LoopSupportR", 0.86f, 0.26f);
    }
    else
    {
        support("MidSupport", 0.48f, 0.28f);
        support("EndSupport", 0.9f, 0.26f);
    }
}
} // namespace KidGameTavlo::Games::ToySlide3D
