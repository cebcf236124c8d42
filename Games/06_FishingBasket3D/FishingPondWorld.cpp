// Fishing Basket's world, rebuilt under the level root on every level load: the bank, the pond
// bed with its ring of pebbles and the see-through water, lily pads with flowers or corals,
// rising bubbles, the woven basket with its gold halo and drop arrow, and the six kinds of sea
// creature built from the stage context's primitives. Positions are local to the named parent
// (the level root sits at the world origin); rotations are Euler angles in degrees.
#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/MeshRenderer.h"

#include <cmath>
#include <string>

namespace KidGameTavlo::Games::FishingBasket3D
{
using namespace Engine;
using MaterialPtr = Core::Kid3DStageContext::MaterialPtr;

namespace
{
// One full turn in radians. The rings below use TwoPi * i / count, which stops one step short of
// the full turn, so the last item never lands on the first.
constexpr float TwoPi = 2 * kPi;

Color Rgb(float r, float g, float b)
{
    return {r, g, b, 1};
}
} // namespace

// Forwards straight to the stage without a null check, so each builder tests _stage before its
// first call.
Node* FishingBasket3DGame::Prim(PrimitiveType type, const std::string& name, Node* parent, Vec3 pos,
                                Vec3 scale, const MaterialPtr& mat)
{
    return _stage->CreatePrimitive(type, name, parent, pos, scale, mat);
}

MaterialPtr FishingBasket3DGame::Glossy(Color c, float smoothness, float metallic)
{
    return _stage->CreateGlossyMat(c, smoothness, metallic);
}

// --- Pond ---

void FishingBasket3DGame::BuildPondWorld(const PondLevelSpec& levelRow)
{
    // Without a level root or a stage nothing is built and the members keep their values. Bubbles
    // are appended to _bubbles and the list is not cleared here, so it has to be empty before a
    // rebuild.
    Node* root = _levelRoot.Get();
    if (!root || !_stage) return;
    const Vec3 pc = PondCenter, bc = BasketCenter;
    const MaterialPtr bank = Glossy(levelRow.bankColor, 0.36f, 0);
    const MaterialPtr bed = Glossy(levelRow.pondBedColor, 0.45f, 0);
    const MaterialPtr water = _stage->CreateTransparentMat(levelRow.waterColor, 0.96f);
    const MaterialPtr pebbleA = Glossy(Rgb(0.8f, 0.72f, 0.62f), 0.52f, 0);
    const MaterialPtr pebbleB = Glossy(Rgb(0.68f, 0.62f, 0.56f), 0.52f, 0);
    const MaterialPtr pad = Glossy(Rgb(0.76f, 0.52f, 0.28f), 0.48f, 0);

    // The ground and the bed (flush with it) have nothing below them to shade: they only
    // receive shadows, which keeps the two biggest shapes out of the shadow map.
    for (Node* floor :
         {Prim(PrimitiveType::Cube, "Ground", root, {0.5f, -0.58f, 0}, {44, 0.8f, 34}, bank),
          Prim(PrimitiveType::Cylinder, "PondBed", root, {pc.x, -0.52f, pc.z}, {8.2f, 0.35f, 6.2f}, bed)})
        floor->GetComponent<MeshRenderer>()->castShadows = false;

    // The ring radii, 4.18 by 3.16, are a little over half the water's 8.15 by 6.15 scale, so the
    // pebbles follow the shoreline. The count is even, which lets the two materials alternate all
    // the way round: pebble 25 takes pebbleB and its neighbour 0 takes pebbleA.
    for (int i = 0; i < 26; ++i)
    {
        const float a = TwoPi * static_cast<float>(i) / 26;
        // Width cycles through 0.72, 0.88 and 1.04, and the height above the ground follows the
        // same cycle of three.
        const float w = 0.72f + 0.16f * static_cast<float>(i % 3);
        Node* pebble =
            Prim(PrimitiveType::Sphere, "Pebble_" + std::to_string(i), root,
                 {pc.x + 4.18f * std::cos(a), 0.06f + 0.05f * static_cast<float>(i % 3),
                  pc.z + 3.16f * std::sin(a)},
                 {w, 0.42f + 0.1f * static_cast<float>(i % 2), 0.88f * w}, i % 2 == 0 ? pebbleA : pebbleB);
        // Each pebble is narrower in z than in x, so this yaw visibly changes its outline and
        // breaks up the repetition.
        pebble->SetLocalEulerAngles({0, 28.0f * static_cast<float>(i), 0});
    }

    // Slightly smaller than the bed's 8.2 by 6.2, which keeps the rim of the water inside it. The
    // node is kept in _waterSurface so that it can be reached after the build.
    _waterSurface = Prim(PrimitiveType::Cylinder, "WaterSurface3D", root, {pc.x, 0.12f, pc.z},
                         {8.15f, 0.04f, 6.15f}, water);
    Prim(PrimitiveType::Cylinder, "BasketPad", root, {bc.x, -0.06f, bc.z}, {3.35f, 0.22f, 3.35f}, pad);

    // The two themes exclude each other, and both place three decorations at fixed spots.
    if (levelRow.coralTheme)
    {
        // One material per coral, matched by index, so this array and the spots must keep the same
        // length as the loop count.
        const MaterialPtr corals[3] = {Glossy(Rgb(1, 0.42f, 0.62f), 0.78f, 0.02f),
                                       Glossy(Rgb(1, 0.56f, 0.22f), 0.78f, 0.02f),
                                       Glossy(Rgb(0.7f, 0.44f, 0.98f), 0.78f, 0.02f)};
        const Vec3 spots[3] = {{-4.5f, -0.1f, 1.9f}, {-4.3f, -0.1f, -1.8f}, {1.1f, -0.1f, 2.1f}};
        for (int i = 0; i < 3; ++i)
        {
            // An empty group node holds the spot, so the three branches below use offsets from the
            // coral's own foot. The side branches get opposite z angles and lean away from the
            // middle one.
            Node* coral = Node::Create("Coral_" + std::to_string(i), root);
            coral->SetLocalPosition(spots[i]);
            Prim(PrimitiveType::Capsule, "B1", coral, {0, 0.42f, 0}, {0.28f, 0.48f, 0.28f}, corals[i]);
            Prim(PrimitiveType::Capsule, "B2", coral, {0.28f, 0.36f, 0.1f}, {0.22f, 0.38f, 0.22f}, corals[i])
                ->SetLocalEulerAngles({0, 0, -26});
            Prim(PrimitiveType::Capsule, "B3", coral, {-0.24f, 0.34f, -0.1f}, {0.22f, 0.36f, 0.22f},
                 corals[i])
                ->SetLocalEulerAngles({0, 0, 24});
        }
    }
    else
    {
        const MaterialPtr lily = Glossy(Rgb(0.28f, 0.78f, 0.34f), 0.72f, 0);
        const MaterialPtr petal = Glossy(Rgb(1, 0.52f, 0.74f), 0.84f, 0);
        const MaterialPtr core = Glossy(Rgb(1, 0.84f, 0.16f), 0.84f, 0);
        const Vec3 spots[3] = {{-4.2f, 0.16f, 1.8f}, {-4, 0.16f, -1.7f}, {1.1f, 0.16f, 2}};
        for (int i = 0; i < 3; ++i)
        {
            // The pad is itself the scaled primitive, so its children inherit 1.15 across and only
            // 0.04 in height. Changing the pad's scale reshapes the flower too.
            Node* lilyPad = Prim(PrimitiveType::Cylinder, "LilyPad_" + std::to_string(i), root, spots[i],
                                 {1.15f, 0.04f, 1.15f}, lily);
            if (i == 1) continue; // the middle pad carries no flower
            // In the flattened pad's space: they come out as low flat blobs.
            for (int j = 0; j < 5; ++j)
            {
                // 1.2566371 is a fifth of a full turn in radians, which spaces the five petals
                // evenly.
                const float a = 1.2566371f * static_cast<float>(j);
                // The large y values undo the pad's flattening: 2.2 * 0.04 puts a petal 0.088
                // above the pad's centre, and 0.22 * 1.15 puts it about 0.25 out from the middle.
                Prim(PrimitiveType::Sphere, "Petal_" + std::to_string(j), lilyPad,
                     {0.22f * std::cos(a), 2.2f, 0.22f * std::sin(a)}, {0.22f, 2.2f, 0.22f}, petal);
            }
            // At 2.6 * 0.04 = 0.104 the core sits just above the petals' 0.088, so it shows in the
            // middle of the flower.
            Prim(PrimitiveType::Sphere, "Core", lilyPad, {0, 2.6f, 0}, {0.18f, 2, 0.18f}, core);
        }
    }

    const MaterialPtr bubbleMat = _stage->CreateTransparentMat({0.84f, 0.98f, 1, 0.72f}, 0.98f);
    for (int i = 0; i < 10; ++i)
    {
        // Distance cycles through 1, 1.9 and 2.8 while the angle advances 1.9 radians, about 109
        // degrees, per bubble. Together they scatter the bubbles without random numbers, so every
        // build gives the same layout.
        const float f = 1 + 0.9f * static_cast<float>(i % 3);
        const float a = 1.9f * static_cast<float>(i);
        // The 0.7 squashes the circle to suit the oval pond. The farthest bubble is at most 2.8
        // away in x and 1.96 in z, well inside the water, and all start below its surface at 0.12.
        const Vec3 basePos{pc.x + f * std::cos(a), -0.25f, pc.z + 0.7f * f * std::sin(a)};
        Node* bubble = Prim(PrimitiveType::Sphere, "Bubble_" + std::to_string(i), root, basePos,
                            Vec3::One() * 0.14f, bubbleMat);
        // The start position is stored with the node, so it is still known once the bubble has
        // moved. The last value grows by 0.17 per bubble, from 0 to 1.53, so no two records share
        // it.
        _bubbles.push_back(
            {bubble, basePos, 0.42f + 0.14f * static_cast<float>(i % 3), 0.17f * static_cast<float>(i)});
    }
}

// --- Basket ---

void FishingBasket3DGame::BuildCatchBasket3D()
{
    // Fills _basketRoot, _basketHalo and _basketArrow, and leaves all three as they were when the
    // level root or the stage is absent. _starMesh must already be set, because the arrow's head
    // uses it.
    Node* root = _levelRoot.Get();
    if (!root || !_stage) return;
    Node* basket = Node::Create("CatchBasket3D", root);
    basket->SetLocalPosition(BasketCenter);
    _basketRoot = basket;

    const MaterialPtr light = Glossy(Rgb(0.9f, 0.64f, 0.28f), 0.62f, 0.04f);
    const MaterialPtr dark = Glossy(Rgb(0.74f, 0.46f, 0.16f), 0.7f, 0.04f);
    const MaterialPtr innerWater = Glossy(Rgb(0.22f, 0.78f, 0.96f), 0.94f, 0.04f);
    // Goes to the stage directly because Glossy has no parameter for the extra colour passed last.
    // The halo and the arrow share this material.
    const MaterialPtr gold =
        _stage->CreateGlossyMat(Rgb(1, 0.84f, 0.16f), 0.92f, 0.22f, Color{0.45f, 0.34f, 0.04f, 1});

    // The three tiers widen from 2.1 through 2.42 to 2.68, which gives the basket its outward
    // flare.
    Prim(PrimitiveType::Cylinder, "Base", basket, {0, 0.28f, 0}, {2.1f, 0.28f, 2.1f}, light);
    Prim(PrimitiveType::Cylinder, "Mid", basket, {0, 0.68f, 0}, {2.42f, 0.34f, 2.42f}, dark);
    Prim(PrimitiveType::Cylinder, "Upper", basket, {0, 1.04f, 0}, {2.68f, 0.24f, 2.68f}, light);
    // Narrower than the upper tier and just below the bead centres at 1.34, so the rim frames it.
    Prim(PrimitiveType::Cylinder, "InnerWater", basket, {0, 1.29f, 0}, {2.36f, 0.04f, 2.36f}, innerWater);

    // The bead ring's radius of 1.32 is close to half the upper tier's 2.68, which places the
    // beads along its edge.
    for (int i = 0; i < 16; ++i)
    {
        const float a = TwoPi * static_cast<float>(i) / 16;
        const float c = std::cos(a), s = std::sin(a);
        Prim(PrimitiveType::Sphere, "RimBead_" + std::to_string(i), basket, {1.32f * c, 1.34f, 1.32f * s},
             {0.46f, 0.34f, 0.46f}, i % 2 == 1 ? light : dark);
        // Every second step adds a rib, so 8 ribs stand 45 degrees apart, each under a dark bead
        // and in the same dark material.
        if (i % 2 == 0)
            Prim(PrimitiveType::Capsule, "Rib_" + std::to_string(i), basket, {1.18f * c, 0.68f, 1.18f * s},
                 {0.18f, 0.54f, 0.18f}, dark);
    }

    // Grouping the beads under one node lets a single SetActive call show or hide the whole ring.
    // Its radius of 1.66 clears the rim beads, and as a child of the basket it moves with it.
    Node* halo = Node::Create("BasketTargetHalo", basket);
    for (int i = 0; i < 14; ++i)
    {
        const float a = TwoPi * static_cast<float>(i) / 14;
        Prim(PrimitiveType::Sphere, "H_" + std::to_string(i), halo,
             {1.66f * std::cos(a), 1.42f, 1.66f * std::sin(a)}, Vec3::One() * 0.22f, gold);
    }
    halo->SetActive(false);
    _basketHalo = halo;

    // A child of the level root, not of the basket, so moving or scaling the basket does not
    // affect it. No position is set here: whoever shows the arrow has to place it.
    Node* arrow = Node::Create("BasketDropArrow", root);
    Prim(PrimitiveType::Cylinder, "Stem", arrow, {0, 0.25f, 0}, {0.18f, 0.26f, 0.18f}, gold);
    Node* head = Node::Create("StarHead", arrow);
    head->SetLocalPosition({0, -0.12f, 0});
    head->SetLocalScale(Vec3::One() * 0.9f);
    // The star is not one of the primitive shapes, so its renderer is put together by hand from
    // the mesh and the shared gold.
    auto* star = head->AddComponent<MeshRenderer>();
    star->SetMesh(_starMesh);
    star->SetSharedMaterial(gold);
    arrow->SetActive(false);
    _basketArrow = arrow;
}

// --- Creatures ---

void FishingBasket3DGame::SpawnSwimmingCreatures(const PondLevelSpec& levelRow)
{
    // Appends one actor per entry of the level's creature list and does not clear _creatures, so
    // the list must be empty before a rebuild. An empty creature list simply adds nothing.
    Node* root = _levelRoot.Get();
    if (!root || !_stage) return;
    const Vec3 pc = PondCenter;
    // These three materials are made once and shared by all creatures of the level, so changing
    // one later would change every eye or cheek that uses it.
    const MaterialPtr white = Glossy(Rgb(1, 1, 1), 0.9f, 0);
    const MaterialPtr pupil = Glossy(Rgb(0.1f, 0.08f, 0.08f), 0.96f, 0.08f);
    const MaterialPtr blush = Glossy(Rgb(1, 0.56f, 0.72f), 0.65f, 0);

    for (size_t i = 0; i < levelRow.creatures.size(); ++i)
    {
        // The index drives everything that varies between creatures: phase, speed, path shape,
        // centre and colour variant. Two creatures of one kind therefore still differ, and the
        // same list always gives the same pond.
        const int idx = static_cast<int>(i);
        const bool odd = idx % 2 == 1;
        const SeaCreatureKind kind = levelRow.creatures[i];
        auto actor = std::make_shared<SeaActor>();
        // Root and kind must be set before the model is built, since the builder parents its parts
        // to the root and switches on the kind. The index keeps names unique when a kind repeats.
        actor->root =
            Node::Create("SeaCreature_" + std::to_string(idx) + "_" + SeaCreatureKindName(kind), root);
        actor->kind = kind;
        // A fallback only: each branch of the model builder writes its own baseScale.
        actor->baseScale = 1.05f;
        // 1.42 radians is about 81 degrees, which spreads the starting points round the pond.
        actor->phase = 1.42f * static_cast<float>(idx);
        // Cycles through 0.82, 0.98 and 1.14, so neighbours in the list drift apart instead of
        // swimming in step.
        actor->speedMul = 0.82f + 0.16f * static_cast<float>(idx % 3);
        actor->figureEight = odd;
        // Centres shift by -0.72, 0 or 0.72 in x. Even creatures sit 0.36 further along z on a
        // 1.75 by 1.67 path, odd ones 0.36 the other way on a 2.27 by 1.25 path. The largest reach
        // in x is 0.72 + 2.27 = 2.99, inside the water's half width of about 4.07. These are 2D
        // vectors, so their y holds the world z.
        actor->centerXZ = {pc.x + 0.72f * static_cast<float>(idx % 3 - 1), odd ? pc.z - 0.36f : pc.z + 0.36f};
        actor->radiusXZ = {odd ? 1.75f + 0.52f : 1.75f, odd ? 1.25f : 1.25f + 0.42f};

        BuildSeaCreature3DModel(*actor, idx, white, pupil, blush);
        Node* node = actor->root.Get();
        // Has to come after the model is built, because that call replaces baseScale; scaling
        // earlier would apply the 1.05 fallback to every kind.
        node->SetLocalScale(Vec3::One() * actor->baseScale);
        // Starts the creature on its own ellipse at its phase. Creature 0 has phase 0, so it
        // begins at pc.x - 0.72 + 1.75 = pc.x + 1.03 and pc.z + 0.36.
        node->SetPosition({actor->centerXZ.x + actor->radiusXZ.x * std::cos(actor->phase), 0.42f,
                           actor->centerXZ.y + actor->radiusXZ.y * std::sin(actor->phase)});
        _creatures.push_back(std::move(actor));
    }
}

void FishingBasket3DGame::BuildSeaCreature3DModel(SeaActor& actor, int idx, const MaterialPtr& whiteMat,
                                                  const MaterialPtr& pupilMat, const MaterialPtr& blushMat)
{
    // Builds the body around the root with the face towards +z and the tail towards -z, and
    // records the parts meant to move. Which handles are filled depends on the kind: octopus and
    // crab fill only animatedLimbs, shrimp and angel fish only tailPivot, puffer and clown fish
    // tailPivot and both fins. Code that moves them must allow for unset handles.
    Node* n = actor.root.Get();
    if (!n || !_stage) return;
    // Chooses between two colours for octopus, shrimp and angel fish. Puffer fish and crab have
    // one colour, and clown fish use the index itself.
    const bool even = idx % 2 == 0;
    auto sphere = [&](const char* name, Node* parent, Vec3 pos, Vec3 scale, const MaterialPtr& mat)
    { return Prim(PrimitiveType::Sphere, name, parent, pos, scale, mat); };
    // An empty node at the joint. Turning it swings the attached parts about the joint, where
    // turning a part itself would spin it about its own centre.
    auto pivot = [&](const char* name, Node* parent, Vec3 pos)
    {
        Node* p = Node::Create(name, parent);
        p->SetLocalPosition(pos);
        return p;
    };
    // Returns the node it was given, so a part can be created, turned and stored in one
    // expression.
    auto rotated = [](Node* node, Vec3 euler)
    {
        node->SetLocalEulerAngles(euler);
        return node;
    };

    switch (actor.kind)
    {
    case SeaCreatureKind::Octopus:
    {
        const Color c = even ? Rgb(0.66f, 0.38f, 0.98f) : Rgb(1, 0.42f, 0.72f);
        actor.bodyColor = c;
        actor.baseScale = 1.02f;
        const MaterialPtr body = Glossy(c, 0.88f, 0.04f);
        // Moves each channel 28 percent of the way to white, so it can never pass 1: a red of 0.66
        // becomes 0.66 + 0.34 * 0.28, about 0.755.
        const MaterialPtr tip = Glossy(
            {c.r + (1 - c.r) * 0.28f, c.g + (1 - c.g) * 0.28f, c.b + (1 - c.b) * 0.28f, 1}, 0.86f, 0.02f);
        Node* head = sphere("OctoHead", n, {0, 0.26f, 0}, {0.84f, 0.8f, 0.84f}, body);
        // All eight pivots share one spot under the head and differ only in yaw, 45 degrees apart.
        // Segment and tip are offset along the pivot's own z, so the yaw alone fans them out.
        for (int l = 0; l < 8; ++l)
        {
            Node* piv = rotated(pivot(("TentaclePiv_" + std::to_string(l)).c_str(), n, {0, -0.02f, 0}),
                                {22, 45.0f * static_cast<float>(l), 0});
            rotated(
                Prim(PrimitiveType::Capsule, "Seg1", piv, {0, -0.08f, 0.38f}, {0.18f, 0.26f, 0.18f}, body),
                {78, 0, 0});
            sphere("Tip", piv, {0, -0.1f, 0.64f}, Vec3::One() * 0.2f, tip);
            actor.animatedLimbs.emplace_back(piv);
        }
        // Octopus and puffer fish get their face from the stage, attached to the scaled body
        // sphere; the other kinds place their eyes by hand.
        _stage->AddKawaii3DFace(head, 0.5f, whiteMat, pupilMat, blushMat, nullptr, false);
        break;
    }
    case SeaCreatureKind::Shrimp:
    {
        const Color c = even ? Rgb(1, 0.44f, 0.28f) : Rgb(1, 0.56f, 0.44f);
        actor.bodyColor = c;
        actor.baseScale = 1.06f;
        const MaterialPtr body = Glossy(c, 0.9f, 0.05f);
        const MaterialPtr light = Glossy(Rgb(1, 0.9f, 0.82f), 0.86f, 0.02f);
        // Four overlapping spheres shrink towards the tail and alternate body and light materials,
        // which reads as a banded shell.
        sphere("Head", n, {0, 0.12f, 0.36f}, {0.46f, 0.46f, 0.56f}, body);
        sphere("Seg1", n, {0, 0.14f, 0.06f}, {0.44f, 0.44f, 0.42f}, light);
        sphere("Seg2", n, {0, 0.1f, -0.2f}, {0.4f, 0.38f, 0.38f}, body);
        sphere("Seg3", n, {0, 0.02f, -0.44f}, {0.32f, 0.3f, 0.34f}, light);
        Node* tail = pivot("TailPivot", n, {0, -0.02f, -0.56f});
        rotated(sphere("FanL", tail, {-0.14f, -0.04f, -0.18f}, {0.24f, 0.08f, 0.34f}, body), {-16, -24, 0});
        rotated(sphere("FanR", tail, {0.14f, -0.04f, -0.18f}, {0.24f, 0.08f, 0.34f}, body), {-16, 24, 0});
        actor.tailPivot = tail;
        // One pass per side: multiplying x offsets and yaw by s mirrors the antenna, eye and
        // cheek.
        for (float s : {-1.0f, 1.0f})
        {
            rotated(Prim(PrimitiveType::Capsule, "Antenna", n, {0.24f * s, 0.2f, 0.62f},
                         {0.05f, 0.44f, 0.05f}, body),
                    {70, 28 * s, 0});
            Node* eye = sphere("EyeW", n, {0.18f * s, 0.26f, 0.56f}, Vec3::One() * 0.18f, whiteMat);
            // Parented to the eye, so offset and size are fractions of its 0.18 scale: the pupil
            // comes out about 0.115 wide and 0.06 forward of the eye's centre.
            sphere("Pupil", eye, {0.14f * s, 0.08f, 0.34f}, Vec3::One() * 0.64f, pupilMat);
            sphere("Blush", n, {0.22f * s, 0.08f, 0.46f}, {0.1f, 0.07f, 0.1f}, blushMat);
        }
        break;
    }
    case SeaCreatureKind::PufferFish:
    {
        const Color c = Rgb(1, 0.8f, 0.22f);
        actor.bodyColor = c;
        actor.baseScale = 1.04f;
        const MaterialPtr body = Glossy(c, 0.88f, 0.04f);
        const MaterialPtr belly = Glossy(Rgb(1, 0.96f, 0.8f), 0.84f, 0);
        const MaterialPtr spike = Glossy(Rgb(0.96f, 0.58f, 0.14f), 0.86f, 0.04f);
        Node* puff = sphere("PuffBody", n, {0, 0.1f, 0}, {0.84f, 0.8f, 0.88f}, body);
        sphere("Belly", n, {0, -0.06f, 0.1f}, {0.68f, 0.56f, 0.72f}, belly);
        for (int l = 0; l < 8; ++l)
        {
            // The step is in degrees and std::cos takes radians, hence the conversion.
            const float a = 45.0f * static_cast<float>(l) * kDeg2Rad;
            // Spikes hang on the body sphere and inherit its uneven scale, so the ring becomes a
            // slight oval: 0.46 * 0.84 is about 0.39 in x and 0.46 * 0.88 about 0.40 in z.
            sphere(("Spike_" + std::to_string(l)).c_str(), puff,
                   {0.46f * std::cos(a), 0.24f, 0.46f * std::sin(a)}, Vec3::One() * 0.15f, spike);
        }
        Node* tail = pivot("TailPivot", n, {0, 0.1f, -0.42f});
        sphere("Tail", tail, {0, 0, -0.18f}, {0.12f, 0.3f, 0.3f}, spike);
        actor.tailPivot = tail;
        // The fin handles point at the spheres themselves, not at pivots, so rotating them turns
        // the fins about their own centres.
        actor.finL = sphere("FinL", n, {-0.46f, 0.06f, 0.06f}, {0.26f, 0.1f, 0.22f}, spike);
        actor.finR = sphere("FinR", n, {0.46f, 0.06f, 0.06f}, {0.26f, 0.1f, 0.22f}, spike);
        _stage->AddKawaii3DFace(puff, 0.5f, whiteMat, pupilMat, blushMat, spike, false);
        break;
    }
    case SeaCreatureKind::Crab:
    {
        const Color c = Rgb(0.96f, 0.26f, 0.24f);
        actor.bodyColor = c;
        actor.baseScale = 1.0f;
        const MaterialPtr shell = Glossy(c, 0.9f, 0.06f);
        const MaterialPtr belly = Glossy(Rgb(1, 0.72f, 0.52f), 0.76f, 0.02f);
        sphere("Shell", n, {0, 0.12f, 0}, {0.96f, 0.52f, 0.76f}, shell);
        sphere("Belly", n, {0, 0.04f, 0.18f}, {0.62f, 0.3f, 0.44f}, belly);
        for (float k : {-1.0f, 1.0f})
        {
            Node* claw = pivot(k < 0 ? "ClawL" : "ClawR", n, {0.44f * k, 0.18f, 0.26f});
            rotated(Prim(PrimitiveType::Capsule, "Arm", claw, {0.14f * k, 0.12f, 0.18f},
                         {0.14f, 0.24f, 0.14f}, shell),
                    {55, 22 * k, 0});
            sphere("Pincer", claw, {0.24f * k, 0.26f, 0.38f}, {0.32f, 0.26f, 0.34f}, shell);
            // The left claw is added first, so limb 0 is left and limb 1 is right. The legs are
            // not recorded, so they only follow the body.
            actor.animatedLimbs.emplace_back(claw);
            for (int l = 0; l < 3; ++l)
                rotated(Prim(PrimitiveType::Capsule, ("Leg_" + std::to_string(l)).c_str(), n,
                             {0.54f * k, 0.02f, 0.2f * static_cast<float>(l) - 0.22f}, {0.1f, 0.22f, 0.1f},
                             shell),
                        {0, 0, 62 * k});
            Prim(PrimitiveType::Cylinder, "Stalk", n, {0.24f * k, 0.42f, 0.22f}, {0.08f, 0.16f, 0.08f},
                 shell);
            Node* eye = sphere("EyeW", n, {0.24f * k, 0.56f, 0.24f}, Vec3::One() * 0.24f, whiteMat);
            sphere("Pupil", eye, {0, 0.04f, 0.36f}, Vec3::One() * 0.62f, pupilMat);
            // The x offset is not multiplied by k, so the highlight falls on the same side of both
            // eyes, as from a single light.
            sphere("Sparkle", eye, {-0.16f, 0.22f, 0.48f}, Vec3::One() * 0.24f, whiteMat);
            sphere("Blush", n, {0.3f * k, 0.16f, 0.34f}, {0.14f, 0.08f, 0.08f}, blushMat);
        }
        break;
    }
    case SeaCreatureKind::AngelFish:
    {
        const Color c = even ? Rgb(0.2f, 0.78f, 1) : Rgb(1, 0.42f, 0.66f);
        actor.bodyColor = c;
        actor.baseScale = 1.04f;
        const MaterialPtr body = Glossy(c, 0.92f, 0.06f);
        const MaterialPtr gold = Glossy(Rgb(1, 0.84f, 0.16f), 0.88f, 0.05f);
        const MaterialPtr white = Glossy(Rgb(1, 1, 1), 0.86f, 0.02f);
        sphere("Body", n, {0, 0.16f, 0}, {0.36f, 0.86f, 0.96f}, body);
        // Both stripes are 0.39 wide against the body's 0.36, so they stand out at the sides
        // instead of vanishing inside it.
        sphere("Stripe1", n, {0, 0.16f, 0.12f}, {0.39f, 0.82f, 0.16f}, white);
        sphere("Stripe2", n, {0, 0.16f, -0.14f}, {0.39f, 0.76f, 0.14f}, gold);
        rotated(sphere("TopFin", n, {0, 0.64f, -0.14f}, {0.1f, 0.52f, 0.44f}, gold), {-28, 0, 0});
        rotated(sphere("BotFin", n, {0, -0.24f, -0.14f}, {0.1f, 0.42f, 0.4f}, gold), {28, 0, 0});
        Node* tail = pivot("TailPivot", n, {0, 0.16f, -0.46f});
        sphere("Tail", tail, {0, 0, -0.22f}, {0.1f, 0.52f, 0.36f}, gold);
        actor.tailPivot = tail;
        for (float s : {-1.0f, 1.0f})
        {
            Node* eye = sphere("EyeW", n, {0.16f * s, 0.24f, 0.34f}, Vec3::One() * 0.2f, whiteMat);
            sphere("Pupil", eye, {0.22f * s, 0.04f, 0.28f}, Vec3::One() * 0.62f, pupilMat);
            sphere("Blush", n, {0.18f * s, 0.08f, 0.3f}, {0.08f, 0.07f, 0.12f}, blushMat);
        }
        break;
    }
    // Sharing this branch with default means an unexpected kind still gets a complete model. The
    // double modulo keeps the colour index within 0 to 5 even for a negative idx: 7 gives 1, and
    // -1 gives 5. FishColors therefore needs at least six entries.
    case SeaCreatureKind::ClownFish:
    default:
    {
        // Clown fish, and any unknown kind.
        const Color c = FishColors[((idx % 6) + 6) % 6];
        actor.bodyColor = c;
        actor.baseScale = 1.06f;
        const MaterialPtr body = Glossy(c, 0.9f, 0.05f);
        // Keeps 45 percent of the body colour and takes 55 percent of the yellow, so the fins vary
        // with the fish yet stand out from it.
        const MaterialPtr fin = Glossy(Color::Lerp(c, {1, 0.86f, 0.18f, 1}, 0.55f), 0.86f, 0.05f);
        const MaterialPtr stripe = Glossy(Rgb(1, 0.98f, 0.92f), 0.85f, 0.02f);
        sphere("Body", n, {0, 0, 0}, {0.62f, 0.68f, 1.18f}, body);
        // Slightly larger than the body in x and y but short in z, so it surfaces as a band all
        // the way round.
        sphere("Stripe", n, {0, 0, 0.06f}, {0.65f, 0.7f, 0.24f}, stripe);
        rotated(sphere("DorsalFin", n, {0, 0.36f, -0.06f}, {0.12f, 0.34f, 0.5f}, fin), {-18, 0, 0});
        Node* tail = pivot("TailPivot", n, {0, 0, -0.52f});
        // Both lobes hang on one pivot with mirrored offsets and angles, so the forked tail swings
        // as a unit.
        rotated(sphere("TailTop", tail, {0, 0.14f, -0.26f}, {0.12f, 0.34f, 0.44f}, fin), {26, 0, 0});
        rotated(sphere("TailBot", tail, {0, -0.14f, -0.26f}, {0.12f, 0.34f, 0.44f}, fin), {-26, 0, 0});
        actor.tailPivot = tail;
        actor.finL = sphere("FinL", n, {-0.34f, -0.06f, 0.12f}, {0.32f, 0.1f, 0.24f}, fin);
        actor.finR = sphere("FinR", n, {0.34f, -0.06f, 0.12f}, {0.32f, 0.1f, 0.24f}, fin);
        for (float s : {-1.0f, 1.0f})
        {
            Node* eye = sphere("EyeW", n, {0.23f * s, 0.12f, 0.38f}, Vec3::One() * 0.22f, whiteMat);
            sphere("Pupil", eye, {0.2f * s, 0.05f, 0.3f}, Vec3::One() * 0.62f, pupilMat);
            sphere("Sparkle", eye, {0.28f * s, 0.24f, 0.42f}, Vec3::One() * 0.24f, whiteMat);
            sphere("Blush", n, {0.26f * s, -0.06f, 0.34f}, {0.1f, 0.08f, 0.14f}, blushMat);
        }
        // 0.59 is half the body's length of 1.18, which puts the lips right at the tip of the
        // nose.
        sphere("Lips", n, {0, -0.06f, 0.59f}, {0.16f, 0.11f, 0.1f}, fin);
        break;
    }
    }
}
} // namespace KidGameTavlo::Games::FishingBasket3D
