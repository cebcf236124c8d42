// 3D Toy Slide: everything a level holds besides the slide itself (the meadow with hills, sun,
// clouds and trees; the ball pit or water pool at the foot of the slide; the golden stars over
// the chute and the star arrow over the next toy; the toys and their models) and the two slot
// layouts, where toys wait and where they land.
#include "Core/Kid3DStageContext.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Games/05_ToySlide3D/ToySlide3DGame.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KidGameTavlo::Games::ToySlide3D
{
using namespace Engine;
using MaterialPtr = Core::Kid3DStageContext::MaterialPtr;

namespace
{
constexpr float kTwoPi = 2 * kPi;

// For meshes that are not engine primitives, which here means the shared star mesh. Mesh and
// material come in by value and are moved into the renderer, so a caller that passes its own
// pointer keeps it and several nodes can share one mesh and one material.
Node* MeshNode(const std::string& name, Node* parent, std::shared_ptr<Mesh> mesh, MaterialPtr mat)
{
    Node* n = Node::Create(name, parent);
    auto* r = n->AddComponent<MeshRenderer>();
    r->SetMesh(std::move(mesh));
    r->SetSharedMaterial(std::move(mat));
    return n;
}
} // namespace

// --- Slots ---

Vec3 ToySlide3DGame::GetWaitingSlotPosition(SlideShape shape, int slotIndex)
{
    // The row runs backwards from the slide in steps of 0.66 and stops at the back limit. Relative
    // to the deck centre x is 0.85, 0.19, -0.47 and -1.13 for slots 0 to 3; slot 4 would be at
    // -1.79 and is held at -1.35. Past that point only the side of the zig-zag still differs, so
    // slots 4 and 6 are the same spot.
    const Vec3 deck = GetDeckCenter(shape);
    const float k = static_cast<float>(slotIndex);
    return {std::max(deck.x - 1.35f, deck.x + 0.85f - 0.66f * k), deck.y + 0.54f,
            slotIndex % 2 == 0 ? -0.25f : 0.35f};
}

Vec3 ToySlide3DGame::GetLandingSlotPosition(int order, int total)
{
    // Order 0 stays close to the centre, the others go on the wider ring. With four toys, order 0
    // lands at about x 5.17, z 0.11 and order 1, a quarter turn further, at about x 4.40, z 0.87.
    // The ride passes the launch order, so toys that ride at the same time still aim for different
    // slots.
    const float r = order == 0 ? 0.35f : 1.15f;
    // The max keeps a total of 0 from dividing by zero.
    const float a = kTwoPi * static_cast<float>(order) / static_cast<float>(std::max(total, 1)) + 0.4f;
    // 4.85 is also the x of the LandingPool node; change both together or the toys land beside the
    // pool. The factor 0.82 flattens the ring in depth, as it does for the pit balls.
    return {4.85f + r * std::cos(a), 0.68f, 0.82f * r * std::sin(a)};
}

// --- Meadow ---

void ToySlide3DGame::BuildEnvironment(const SlideLevelSpec& levelRow)
{
    Node* root = _levelRoot.Get();
    if (!root || !_stage) return;
    Core::Kid3DStageContext& st = *_stage;
    // A blend of 35 % towards a fixed green, so the hills follow each level's ground colour and
    // still stand out from it.
    const Color hillColor = Color::Lerp(levelRow.groundColor, {0.26f, 0.72f, 0.36f, 1}, 0.35f);
    auto ground = st.CreateGlossyMat(levelRow.groundColor, 0.35f, 0);
    auto hill = st.CreateGlossyMat(hillColor, 0.35f, 0);
    auto cloud = st.CreateGlossyMat({1, 1, 1, 1}, 0.55f, 0, Color{0.18f, 0.18f, 0.2f, 1});
    auto sun = st.CreateGlossyMat({1, 0.88f, 0.24f, 1}, 0.85f, 0, Color{0.55f, 0.42f, 0.05f, 1});
    auto trunk = st.CreateGlossyMat({0.62f, 0.38f, 0.2f, 1}, 0.4f, 0);
    auto leaves = st.CreateGlossyMat({0.28f, 0.78f, 0.34f, 1}, 0.55f, 0);

    // The ground has nothing below it to shade: it only receives shadows, which keeps the
    // biggest shape out of the shadow map.
    st.CreatePrimitive(PrimitiveType::Cube, "Ground", root, {0, -0.5f, 6}, {95, 1, 75}, ground)
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
    // The hill centres lie below the ground's surface, so only their upper parts rise out of the
    // meadow as low domes.
    st.CreatePrimitive(PrimitiveType::Sphere, "HillLeft", root, {-8.5f, -1.6f, 10.5f}, {14, 6.5f, 8}, hill);
    st.CreatePrimitive(PrimitiveType::Sphere, "HillRight", root, {8.2f, -1.8f, 11.5f}, {15, 6, 8}, hill);
    st.CreatePrimitive(PrimitiveType::Sphere, "HillMid", root, {0.5f, -2.2f, 13}, {17, 6.2f, 7}, hill);
    st.CreatePrimitive(PrimitiveType::Sphere, "Sun3D", root, {7.4f, 7.2f, 9.5f}, Vec3::One() * 1.85f, sun);

    // These are only starting places: Update drifts each cloud to the right and puts it back at x
    // = -14 once it passes 14, keeping its height and depth.
    const Vec3 cloudAt[3] = {{-7.6f, 6.8f, 7.5f}, {-0.6f, 7.4f, 8.2f}, {4.5f, 6.6f, 7.8f}};
    for (int i = 0; i < 3; ++i)
    {
        Node* c = Node::Create("Cloud_" + std::to_string(i), root);
        c->SetLocalPosition(cloudAt[i]);
        st.CreatePrimitive(PrimitiveType::Sphere, "P1", c, {0, 0, 0}, {1.8f, 1.05f, 1}, cloud);
        st.CreatePrimitive(PrimitiveType::Sphere, "P2", c, {-0.85f, -0.15f, 0}, {1.25f, 0.82f, 0.85f}, cloud);
        st.CreatePrimitive(PrimitiveType::Sphere, "P3", c, {0.85f, -0.12f, 0}, {1.3f, 0.86f, 0.85f}, cloud);
        // The index in this list sets the drift speed, 0.28 + 0.08 * i units per second, so the
        // clouds do not move in step. The puffs are children of the cloud node, so moving that one
        // node is enough.
        _clouds.emplace_back(c);
    }

    const Vec3 treeAt[3] = {{-8.4f, 0, 4.2f}, {8.4f, 0, 4.5f}, {-2.4f, 0, 6.4f}};
    for (int i = 0; i < 3; ++i)
    {
        Node* t = Node::Create("Tree_" + std::to_string(i), root);
        t->SetLocalPosition(treeAt[i]);
        st.CreatePrimitive(PrimitiveType::Cylinder, "Trunk", t, {0, 1, 0}, {0.42f, 1, 0.42f}, trunk);
        st.CreatePrimitive(PrimitiveType::Sphere, "Crown1", t, {0, 2.35f, 0}, Vec3::One() * 1.95f, leaves);
        st.CreatePrimitive(PrimitiveType::Sphere, "Crown2", t, {0.65f, 2, -0.25f}, Vec3::One() * 1.3f,
                           leaves);
    }
}

// --- Landing area ---

void ToySlide3DGame::BuildLandingPool(const SlideLevelSpec& levelRow)
{
    Node* root = _levelRoot.Get();
    if (!root || !_stage) return;
    Core::Kid3DStageContext& st = *_stage;
    const bool water = levelRow.waterPool;
    Node* pool = Node::Create("LandingPool", root);
    // Everything below is placed relative to this node, while the landing slots are world
    // positions that contain the same 4.85.
    pool->SetLocalPosition({4.85f, 0, 0});
    auto rim =
        st.CreateGlossyMat(water ? Color{1, 0.5f, 0.34f, 1} : Color{0.28f, 0.68f, 0.98f, 1}, 0.82f, 0.04f);
    auto floor =
        st.CreateGlossyMat(water ? Color{0.14f, 0.64f, 0.88f, 1} : Color{1, 0.94f, 0.72f, 1}, 0.65f, 0);
    // One sphere every 20 degrees on an oval of 2.15 by about 1.83. Neighbours are at most about
    // 0.75 apart, less than their width scale of 0.95, which lets them read as one closed rim.
    for (int i = 0; i < 18; ++i)
    {
        const float a = kTwoPi * static_cast<float>(i) / 18;
        st.CreatePrimitive(PrimitiveType::Sphere, "Rim_" + std::to_string(i), pool,
                           {2.15f * std::cos(a), 0.34f, 0.85f * 2.15f * std::sin(a)}, {0.95f, 0.72f, 0.95f},
                           rim);
    }
    st.CreatePrimitive(PrimitiveType::Cylinder, "PoolFloor", pool, {0, 0.08f, 0}, {4.1f, 0.08f, 3.5f}, floor);

    if (water)
    {
        auto surface = st.CreateTransparentMat({0.24f, 0.84f, 0.98f, 0.68f}, 0.96f);
        // Update writes this node's whole local position every frame, with 0.36 as the middle of
        // the swell. A new water level therefore has to be set there too, or it is lost at the
        // first frame.
        _waterSurface = st.CreatePrimitive(PrimitiveType::Cylinder, "WaterSurface", pool, {0, 0.36f, 0},
                                           {4, 0.04f, 3.4f}, surface);
        // A water level adds no balls, so the landing code finds none to jiggle from this pool.
        return;
    }
    const Color ballColors[6] = {{1, 0.36f, 0.44f, 1},     {1, 0.82f, 0.16f, 1},     {0.28f, 0.78f, 0.98f, 1},
                                 {0.42f, 0.88f, 0.44f, 1}, {0.84f, 0.44f, 0.98f, 1}, {1, 0.56f, 0.22f, 1}};
    MaterialPtr balls[6];
    for (int m = 0; m < 6; ++m)
        balls[m] = st.CreateGlossyMat(ballColors[m], 0.92f, 0.05f);
    for (int i = 0; i < PitBallCount; ++i)
    {
        // A turn of about 137.5 degrees per ball, with a distance that grows as the square root of
        // the index, spreads the balls evenly over the disc without visible rows. Ball 0 lies in
        // the middle, ball 6 at 1.68 * sqrt(6 / 24) = 0.84 and ball 23 at about 1.64, well inside
        // the rim at 2.15.
        const float a = 2.39996f * static_cast<float>(i);
        const float d = 1.68f * std::sqrt(static_cast<float>(i) / PitBallCount);
        // Odd balls lie 0.08 higher than even ones, which keeps the surface of the pit uneven.
        const Vec3 at{d * std::cos(a), 0.28f + 0.08f * static_cast<float>(i % 2), 0.82f * d * std::sin(a)};
        _poolBalls.emplace_back(st.CreatePrimitive(PrimitiveType::Sphere, "PitBall_" + std::to_string(i),
                                                   pool, at, Vec3::One() * 0.44f, balls[i % 6]));
        // Must stay in step with _poolBalls: JiggleBallCo reads both lists with one index. The
        // value is a local position under the pool, because the jiggle writes it back with
        // SetLocalPosition.
        _poolBallRest.push_back(at);
    }
}

// --- Stars and arrow ---

void ToySlide3DGame::SpawnCollectibleSlideStars(const SlideLevelSpec& levelRow)
{
    Node* root = _levelRoot.Get();
    if (!root || !_stage) return;
    auto starMat = _stage->CreateGlossyMat({1, 0.82f, 0.12f, 1}, 0.92f, 0.22f, Color{0.32f, 0.22f, 0.02f, 1});
    const bool far = IsSpiralShape(levelRow.shape) || IsLoopShape(levelRow.shape);
    // Centre-line parameters between 0 and 1, in rising order. The ride collects a star 0.03
    // before its parameter, so the one at 0.24 goes at 0.21. It walks the list from the front, so
    // if a long frame passes two stars at once their rising sounds still come in riding order.
    const std::vector<float> params =
        far ? std::vector<float>{0.18f, 0.40f, 0.58f, 0.82f} : std::vector<float>{0.24f, 0.52f, 0.78f};
    for (size_t i = 0; i < params.size(); ++i)
    {
        Vec3 pos, fwd, up;
        EvalSlideFrame(levelRow.shape, params[i], pos, fwd, up);
        Node* star = MeshNode("SlideStar_" + std::to_string(i), root, _starMesh, starMat);
        // The same height above the centre line that Update uses as the middle of its bobbing, so
        // the star does not jump at the first frame.
        star->SetPosition(pos + up * StarHeight);
        _slideStars.push_back({star, params[i], false});
    }

    // No position is set here: Update holds the arrow about 1.42 above the resting place of the
    // next toy and turns it for as long as it is active. The star hangs below the stem and so
    // forms the tip that points at the toy.
    Node* arrow = Node::Create("BeaconArrow3D", root);
    _stage->CreatePrimitive(PrimitiveType::Cylinder, "Stem", arrow, {0, 0.24f, 0}, {0.16f, 0.24f, 0.16f},
                            starMat);
    Node* head = MeshNode("StarHead", arrow, _starMesh, starMat);
    head->SetLocalPosition({0, -0.08f, 0});
    head->SetLocalScale(Vec3::One() * 0.78f);
    _beaconArrow = arrow;
}

// --- Toys ---

void ToySlide3DGame::SpawnWaitingToys(const SlideLevelSpec& levelRow)
{
    Node* root = _levelRoot.Get();
    if (!root || !_stage) return;
    // The face materials are made once and shared by every toy of the level; a change to one of
    // them shows on all toys.
    auto white = _stage->CreateGlossyMat({1, 1, 1, 1}, 0.85f, 0);
    auto pupil = _stage->CreateGlossyMat({0.12f, 0.08f, 0.08f, 1}, 0.96f, 0.08f);
    auto blush = _stage->CreateGlossyMat({1, 0.56f, 0.7f, 1}, 0.65f, 0);
    // The order of this list is the launch order: _nextToyIdx indexes _toys directly, and the
    // queue slot comes from the same index.
    for (size_t i = 0; i < levelRow.toys.size(); ++i)
    {
        const ToyKind kind = levelRow.toys[i];
        const Vec3 slot = GetWaitingSlotPosition(levelRow.shape, static_cast<int>(i));
        Node* toyNode = Node::Create("Toy_" + std::to_string(i) + "_" + ToyKindName(kind), root);
        toyNode->SetPosition(slot);
        toyNode->SetRotation(Quat::Euler(0, 115, 0));
        // The model hangs on a node of its own so that the landing squash can scale it while the
        // hops and the idle bob move the root, without either disturbing the other.
        Node* visual = Node::Create("Visual", toyNode);
        auto toy = std::make_shared<ToyActor>();
        toy->root = toyNode;
        toy->visual = visual;
        toy->kind = kind;
        toy->accentColor = BuildCute3DToyModel(visual, kind, white, pupil, blush);
        // Update places every toy that is not sliding from restPos, so without this the toy would
        // leave its slot at the first frame.
        toy->restPos = slot;
        // Shifts the idle bob from toy to toy, for example 3.3 radians for the fourth, so that the
        // queue does not bob in unison. The next toy to launch ignores it while it waits.
        toy->phase = 1.1f * static_cast<float>(i);
        _toys.push_back(std::move(toy));
    }
}

// Builds the model around the local origin with +z as its front, the direction the ride points
// down the chute. The returned colour is the main body colour, which tints the landing burst in a
// ball pit.
Color ToySlide3DGame::BuildCute3DToyModel(Node* parent, ToyKind kind, MaterialPtr white, MaterialPtr pupil,
                                          MaterialPtr blush)
{
    if (!parent || !_stage) return Color::White();
    Core::Kid3DStageContext& st = *_stage;
    // The material is taken by value, so moving it on leaves the caller's pointer intact and one
    // body material can serve several parts.
    auto sphere = [&](const char* name, Node* under, Vec3 at, Vec3 scale, MaterialPtr mat)
    { return st.CreatePrimitive(PrimitiveType::Sphere, name, under, at, scale, std::move(mat)); };
    auto face = [&](Node* head, MaterialPtr nose, bool beak)
    { st.AddKawaii3DFace(head, 0.5f, white, pupil, blush, std::move(nose), beak); };
    const Vec3 one = Vec3::One();

    switch (kind)
    {
    case ToyKind::Duck:
    {
        const Color c{1, 0.86f, 0.18f, 1};
        auto body = st.CreateGlossyMat(c, 0.88f, 0.04f);
        auto beak = st.CreateGlossyMat({1, 0.5f, 0.14f, 1}, 0.84f, 0.04f);
        sphere("Body", parent, {0, 0.05f, -0.05f}, {0.76f, 0.62f, 0.9f}, body);
        Node* head = sphere("Head", parent, {0, 0.5f, 0.16f}, one * 0.6f, body);
        sphere("WingL", parent, {-0.38f, 0.08f, -0.06f}, {0.18f, 0.34f, 0.48f}, body);
        sphere("WingR", parent, {0.38f, 0.08f, -0.06f}, {0.18f, 0.34f, 0.48f}, body);
        face(head, beak, true);
        return c;
    }
    case ToyKind::Bear:
    {
        const Color c{0.8f, 0.52f, 0.28f, 1};
        auto body = st.CreateGlossyMat(c, 0.72f, 0.02f);
        auto belly = st.CreateGlossyMat({0.98f, 0.86f, 0.7f, 1}, 0.68f, 0);
        sphere("Body", parent, {0, 0.06f, 0}, {0.74f, 0.68f, 0.68f}, body);
        sphere("Belly", parent, {0, 0.05f, 0.24f}, {0.46f, 0.44f, 0.28f}, belly);
        Node* head = sphere("Head", parent, {0, 0.56f, 0.04f}, one * 0.66f, body);
        // Ears are children of the head, so their offsets and sizes are multiplied by the head's
        // scale: 0.38 becomes about 0.25 and 0.32 about 0.21. Resizing the head carries them
        // along.
        sphere("EarL", head, {-0.38f, 0.4f, 0}, one * 0.32f, body);
        sphere("EarR", head, {0.38f, 0.4f, 0}, one * 0.32f, body);
        face(head, pupil, false);
        return c;
    }
    case ToyKind::Bunny:
    {
        const Color c{1, 0.76f, 0.88f, 1};
        auto body = st.CreateGlossyMat(c, 0.8f, 0.02f);
        auto nose = st.CreateGlossyMat({1, 0.46f, 0.68f, 1}, 0.78f, 0);
        sphere("Body", parent, {0, 0.06f, 0}, {0.68f, 0.66f, 0.68f}, body);
        Node* head = sphere("Head", parent, {0, 0.54f, 0.04f}, one * 0.62f, body);
        st.CreatePrimitive(PrimitiveType::Capsule, "EarL", head, {-0.22f, 0.64f, -0.02f},
                           {0.24f, 0.46f, 0.18f}, body);
        st.CreatePrimitive(PrimitiveType::Capsule, "EarR", head, {0.22f, 0.64f, -0.02f},
                           {0.24f, 0.46f, 0.18f}, body);
        sphere("Tail", parent, {0, 0.02f, -0.38f}, one * 0.26f, white);
        face(head, nose, false);
        return c;
    }
    case ToyKind::Kitty:
    {
        const Color c{1, 0.66f, 0.28f, 1};
        auto body = st.CreateGlossyMat(c, 0.82f, 0.03f);
        auto nose = st.CreateGlossyMat({1, 0.44f, 0.62f, 1}, 0.8f, 0);
        sphere("Body", parent, {0, 0.06f, 0}, {0.68f, 0.64f, 0.72f}, body);
        Node* head = sphere("Head", parent, {0, 0.54f, 0.06f}, one * 0.64f, body);
        // Mirrored x offsets need mirrored roll angles as well, 22 here and -22 for the other ear,
        // or the ears would lean the same way.
        st.CreatePrimitive(PrimitiveType::Cube, "EarL", head, {-0.32f, 0.42f, 0}, {0.26f, 0.3f, 0.16f}, body)
            ->SetLocalEulerAngles({0, 0, 22});
        st.CreatePrimitive(PrimitiveType::Cube, "EarR", head, {0.32f, 0.42f, 0}, {0.26f, 0.3f, 0.16f}, body)
            ->SetLocalEulerAngles({0, 0, -22});
        face(head, nose, false);
        return c;
    }
    case ToyKind::Penguin:
    {
        const Color c{0.24f, 0.44f, 0.78f, 1};
        auto body = st.CreateGlossyMat(c, 0.86f, 0.05f);
        auto beak = st.CreateGlossyMat({1, 0.64f, 0.12f, 1}, 0.84f, 0.04f);
        sphere("Body", parent, {0, 0.16f, 0}, {0.72f, 0.86f, 0.68f}, body);
        sphere("Belly", parent, {0, 0.12f, 0.18f}, {0.52f, 0.66f, 0.44f}, white);
        Node* head = sphere("Head", parent, {0, 0.58f, 0.04f}, one * 0.56f, body);
        face(head, beak, true);
        return c;
    }
    case ToyKind::Frog:
    {
        const Color c{0.4f, 0.86f, 0.34f, 1};
        auto body = st.CreateGlossyMat(c, 0.88f, 0.04f);
        auto belly = st.CreateGlossyMat({0.84f, 0.98f, 0.68f, 1}, 0.75f, 0);
        sphere("Body", parent, {0, 0.12f, 0}, {0.76f, 0.6f, 0.76f}, body);
        sphere("Belly", parent, {0, 0.08f, 0.22f}, {0.52f, 0.42f, 0.34f}, belly);
        // The only head with an uneven scale; whatever is placed under it is flattened in the same
        // proportions.
        Node* head = sphere("Head", parent, {0, 0.46f, 0.06f}, {0.68f, 0.52f, 0.62f}, body);
        face(head, nullptr, false);
        return c;
    }
    // Leaves the switch for the shared code below. There is no default label, so a compiler that
    // checks enum switches can point out a kind without a case; until it gets one, it is drawn as
    // the ball.
    case ToyKind::BeachBall:
        break;
    }
    // The beach ball, and any value outside the enumeration.
    const Color c{0.24f, 0.76f, 1, 1};
    auto blue = st.CreateGlossyMat(c, 0.94f, 0.06f);
    auto band = st.CreateGlossyMat({1, 0.4f, 0.5f, 1}, 0.94f, 0.06f);
    auto cap = st.CreateGlossyMat({1, 0.86f, 0.18f, 1}, 0.94f, 0.06f);
    Node* ball = sphere("Ball", parent, {0, 0.28f, 0}, one * 0.84f, blue);
    // Just wider than the ball (1.02) but much flatter (0.42), so it breaks through only near the
    // equator, as a stripe about 9 % of the ball's height. At a width of 1 or less it would vanish
    // inside the ball.
    sphere("Band1", ball, {0, 0, 0}, {1.02f, 0.42f, 1.02f}, band);
    sphere("Cap", ball, {0, 0.42f, 0}, one * 0.34f, cap);
    face(ball, nullptr, false);
    return c;
}
} // namespace KidGameTavlo::Games::ToySlide3D
