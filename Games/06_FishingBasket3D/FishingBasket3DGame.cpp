// Fishing Basket: mount and unmount, level flow, the counter, the per-frame motion, the
// touches, the catch and return routines, the hint and the test hooks. The level table is FishingLevels.cpp.
// The world itself is built in FishingPondWorld.cpp.
#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"

#include "Core/Kid3DTouchStage.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KidGameTavlo::Games::FishingBasket3D
{
using namespace Engine;
using Core::Kid3DTouchStage;
using Core::KidUiFactory;

namespace
{
const Core::KidBilingual Prompt("Bé bắt cá, bạch tuộc, tôm cua 3D rồi thả vào rổ nhé!",
                                "Catch the 3D fish, octopus, shrimp & crabs into the basket!");
constexpr Color PickBurstColor{0.54f, 0.92f, 1, 1};
constexpr Color SplashColor{0.45f, 0.92f, 1, 1};
constexpr Color StarBurstColor{1, 0.84f, 0.16f, 1};

// Runs the game's bursts apart from its level routines (see _burstRunner).
class FishingBurstRunner final : public Behaviour
{
};

// The fractional part, for the bubbles' cycles.
double Frac(double v)
{
    // Floor, not truncation, keeps the result in 0..1 for negative input too: 2.75 gives 0.75 and
    // -0.25 also gives 0.75.
    return v - std::floor(v);
}

// Degrees kept small before they become a float: the clock runs for hours.
float WrapDegrees(double deg)
{
    // The wrap happens in double, before the narrowing. At 42 degrees per second, ten hours make
    // 1,512,000 degrees, where neighbouring floats are 0.125 apart and a slow turn would visibly
    // step.
    return static_cast<float>(std::fmod(deg, 360.0));
}

// --- How each kind moves ---
// One row of kMotions per kind: a new creature adds its row here (and its model in
// FishingPondWorld.cpp). Angles in degrees; rates in radians per second of the game clock,
// "held" while a finger carries the creature; heights in world units above the pond bed.

// Every creature's tail (where it has one) and side fins.
constexpr double kTailRate = 11, kHeldTailRate = 22;           // rad/s
constexpr float kTailSwing = 20, kHeldTailSwing = 32;          // degrees either way
constexpr double kFinRateShare = 0.8;                          // of the tail's rate
constexpr float kFinFlap = 18, kFinSpread = 25, kFinTilt = 15; // degrees

// A limb's local Euler angles: limb of limbCount, at time t (s).
using LimbPose = Vec3 (*)(int limb, int limbCount, double t, bool held, float phase);

// A crab's two claws open and close, mirrored.
Vec3 ClawPose(int limb, int, double t, bool held, float phase)
{
    constexpr double kRate = 7, kHeldRate = 18;         // rad/s
    constexpr float kSwing = 18;                        // degrees either way
    constexpr float kLift = 20, kTurn = 24, kTilt = 12; // degrees at rest
    // Limb 0 takes the negative side and any other limb the positive one, so the spawned order of
    // the claw pivots decides which claw is which.
    const float side = limb == 0 ? -1.0f : 1.0f;
    const float m = kSwing * static_cast<float>(std::sin(t * (held ? kHeldRate : kRate) + phase));
    // With m between -18 and 18, the pitch runs from -38 to -2 degrees. The roll is 12 + m / 2, so
    // 3 to 21 degrees before the sign: it never crosses zero, and the claws stay mirrored through
    // the whole swing.
    return {m - kLift, kTurn * side, (kTilt + 0.5f * m) * side};
}

// An octopus's arms, spread round its body, wave one after another.
Vec3 TentaclePose(int limb, int limbCount, double t, bool held, float phase)
{
    constexpr double kRate = 7.5, kHeldRate = 16; // rad/s
    constexpr double kArmLag = 0.8;               // rad from one arm to the next
    constexpr float kSwing = 20, kDroop = 22;     // degrees
    // Each arm runs 0.8 rad ahead of the one before it in the same sine, which makes the wave
    // travel round the body instead of all arms moving together.
    const float m = static_cast<float>(std::sin(kArmLag * limb + t * (held ? kHeldRate : kRate) + phase));
    // The pitch stays between 2 and 42 degrees. The yaw shares out the full circle, so eight arms
    // would stand 45 degrees apart. limbCount is a divisor here and must not be 0; AnimateCreature
    // calls this only from its loop over existing limbs.
    return {kSwing * m + kDroop, 360.0f * static_cast<float>(limb) / static_cast<float>(limbCount), 0};
}

// Constant data shared by all creatures of a kind. What differs between two creatures of the same
// kind (phase, speed, path) is kept in SeaActor.
struct CreatureMotion
{
    SeaCreatureKind kind;
    const char* name;
    // 0: the tail swings side to side; else it nods up and down, by this share of the swing.
    float tailNod;
    // The pose of its animated limbs (none: nullptr).
    LimbPose limbs;
    // Its scale while held (a puffer fish puffs up), reached at kPuffRate.
    float heldScale;
    // Swimming: the bob's rate (rad/s) and height, and the height it swims at.
    double bobRate;
    float bobHeight;
    float swimHeight;
};
constexpr float kPuffRate = 10; // share of the way per second

// Rows are found by their kind field, so their order is free except for the first one, which
// MotionOf hands out for a kind without a row.
constexpr CreatureMotion kMotions[] = {
    // kind, name, tail nod, limbs, scale held, bob rate (rad/s), bob height, swim height
    {SeaCreatureKind::ClownFish, "ClownFish", 0, nullptr, 1, 2.8, 0.08f, 0.4f},
    {SeaCreatureKind::Octopus, "Octopus", 0, &TentaclePose, 1, 3.6, 0.14f, 0.48f},
    {SeaCreatureKind::Shrimp, "Shrimp", 0.75f, nullptr, 1, 2.8, 0.08f, 0.4f},
    {SeaCreatureKind::PufferFish, "PufferFish", 0, nullptr, 1.24f, 2.8, 0.08f, 0.4f},
    {SeaCreatureKind::Crab, "Crab", 0, &ClawPose, 1, 2.8, 0.08f, 0.4f},
    {SeaCreatureKind::AngelFish, "AngelFish", 0, nullptr, 1, 2.8, 0.08f, 0.4f},
};

// The kind's row; the clown fish's for an unknown value (which also builds as one).
const CreatureMotion& MotionOf(SeaCreatureKind kind)
{
    // The reference points into the constant table, so callers may keep it as long as they like.
    for (const CreatureMotion& m : kMotions)
        if (m.kind == kind) return m;
    return kMotions[0];
}
} // namespace

const Color FishingBasket3DGame::FishColors[6] = {
    {1, 0.52f, 0.14f, 1}, {1, 0.34f, 0.56f, 1},     {0.2f, 0.76f, 1, 1},
    {1, 0.8f, 0.14f, 1},  {0.68f, 0.42f, 0.98f, 1}, {0.26f, 0.86f, 0.56f, 1},
};

const char* SeaCreatureKindName(SeaCreatureKind kind)
{
    return MotionOf(kind).name;
}

// --- Mount and unmount ---

void FishingBasket3DGame::Build(Node* root)
{
    Kid3DTouchStage::CoverPlayStage(Chrome(), root->GetRect());
    BuildHudOverlay(root);
    // Must be asked before the stage context is created below, as that may add a camera of its
    // own. OnUnmount passes the answer on to decide about the camera's removal.
    _hadCameraAtMount = Kid3DTouchStage::WorldHasCamera();
    Core::KidGameApp* app = App();
    _stage =
        std::make_unique<Core::Kid3DStageContext>("FishingBasket3D_World", app ? app->AssetsPtr() : nullptr);
    _stage->SetupToyLighting({0.84f, 0.94f, 1, 1}, {0.95f, 0.95f, 0.9f, 1}, {0.44f, 0.68f, 0.62f, 1});
    _starMesh = _stage->Build3DStarMesh(0.42f, 0.19f, 0.14f);
    // A separate component on purpose: StopAllRoutines in LoadLevel stops the game's own routines
    // and leaves the ones started on this runner alone.
    _burstRunner = root->AddComponent<FishingBurstRunner>();
}

void FishingBasket3DGame::BuildHudOverlay(Node* parent)
{
    Image* pill = KidUiFactory::CreatePanel("FishCounterPill", parent, Sprite("ui_rounded_rect"),
                                            {1, 0.97f, 0.86f, 0.95f}, true, Color{0.18f, 0.7f, 0.96f, 1}, 4);
    pill->GetRect()->SetAnchoredAt(RectPoint::TopRight, {-28, -18}, {204, 76}, RectPoint::TopRight);
    // Lets a touch on the counter pass through to the game's rectangle, so a creature under it can
    // still be picked up.
    pill->SetRaycastTarget(false);

    Core::KidSprite fish = Sprite("cd_07_fish_full");
    Image* icon = KidUiFactory::CreateImage("FishIcon", pill->GetNode(),
                                            {.sprite = fish ? fish : Sprite("ui_icon_star")});
    icon->GetRect()->SetAnchoredAt(RectPoint::Left, {40, 0}, {54, 54});

    // The text is only a placeholder; UpdateHud writes the real numbers at the end of every level
    // load.
    Text* count = KidUiFactory::CreateText("Count", pill->GetNode(), "0 / 4", 34, {0.1f, 0.42f, 0.68f, 1},
                                           TextAnchor::MiddleCenter, FontStyle::Bold, false);
    count->GetRect()->SetAnchorsAndOffsets({0.36f, 0}, {0.96f, 1});
    _counterText = count;
}

void FishingBasket3DGame::OnUnmount()
{
    Kid3DTouchStage::UncoverPlayStage(Chrome());
    _creatures.clear();
    _bubbles.clear();
    if (_stage)
    {
        // The camera is fetched while the context is still whole, because it is needed again after
        // Dispose. The order is camera, Dispose, camera removal, and only then the release of the
        // context itself.
        Camera* cam = _stage->Camera3D();
        _stage->Dispose();
        Kid3DTouchStage::RemoveCameraMadeForGame(_hadCameraAtMount, cam);
    }
    _stage.reset();
    _starMesh.reset();
}

// --- Level flow ---

void FishingBasket3DGame::LoadLevel(int levelIndex)
{
    // Comes first because routines hold their own reference to a creature and outlive the clearing
    // of the list. A completion still waiting out its delay would otherwise show its toast and
    // finish screen over the new level.
    StopAllRoutines();
    const PondLevelSpec& levelRow = EnterLevel(levelIndex);
    // Count and flag are reset before UpdateHud runs and before any touch can arrive; a stale
    // _completed would make OnPointerDown refuse every press.
    _caughtCount = 0;
    _completed = false;
    _creatures.clear();
    _bubbles.clear();
    _waterSurface.Reset();
    _basketRoot.Reset();
    _basketHalo.Reset();
    _basketArrow.Reset();
    if (Node* old = _levelRoot.Get()) World::Destroy(old);
    _levelRoot.Reset();
    // Without a stage the old level is cleared away and nothing is built. Update then returns at
    // once, because _levelRoot stays empty.
    if (!_stage) return;
    _levelRoot = Node::Create("PondLevel_" + std::to_string(LevelIndex()), _stage->WorldRoot());
    _stage->ConfigureCamera({0.45f, 8.6f, -8.8f}, {0.45f, 0.15f, 0.05f}, 40, levelRow.skyColor);

    // The creatures must be spawned before UpdateHud, since TotalFish is simply the size of
    // _creatures; the other way round the counter would read "0 / 0".
    BuildPondWorld(levelRow);
    BuildCatchBasket3D();
    SpawnSwimmingCreatures(levelRow);
    UpdateHud();

    AnnounceLevel(Prompt, "game_06");
}

void FishingBasket3DGame::UpdateHud()
{
    if (Text* text = _counterText.Get())
        text->SetText(std::to_string(_caughtCount) + " / " + std::to_string(TotalFish()));
}

Camera* FishingBasket3DGame::StageCamera() const
{
    return _stage ? _stage->Camera3D() : nullptr;
}

// Without a camera the output is left untouched. Behind the camera it is written but the result is
// false, so callers must check the result before using the point.
bool FishingBasket3DGame::ScreenPointOf(Vec3 world, Vec2& screen) const
{
    const Camera* cam = StageCamera();
    if (!cam) return false;
    const Vec3 s = cam->WorldToScreenPoint(world);
    screen = s.xy();
    return s.z > 0;
}

// The pointer is borrowed from _creatures and is good only until the list is cleared by a level
// load or unmount.
SeaActor* FishingBasket3DGame::HeldActor() const
{
    for (const auto& actor : _creatures)
        if (actor->IsHeld()) return actor.get();
    return nullptr;
}

int FishingBasket3DGame::HeldCount() const
{
    return static_cast<int>(
        std::count_if(_creatures.begin(), _creatures.end(), [](const auto& a) { return a->IsHeld(); }));
}

// Returns shared ownership, so the caller's record stays valid whatever happens to the list. A
// creature that is not held has an empty heldBy, which equals no pointer id, not even 0.
std::shared_ptr<SeaActor> FishingBasket3DGame::HeldBy(int pointerId) const
{
    for (const auto& actor : _creatures)
        if (actor->heldBy == pointerId) return actor;
    return nullptr;
}

// --- Frame ---

void FishingBasket3DGame::Update()
{
    if (!_levelRoot) return;
    // Positions are computed straight from this clock instead of being summed up per frame, so
    // cycles do not drift with the frame rate. Both time values ignore the game's time scale.
    const double t = Time::RealtimeSinceStartup();
    const float dt = Time::UnscaledDeltaTime();
    const Vec3 pc = PondCenter;

    if (Node* water = _waterSurface.Get())
        water->SetLocalPosition({pc.x, 0.12f + 0.02f * static_cast<float>(std::sin(2.4 * t)), pc.z});

    // Each bubble rises from under the bed, swells and vanishes at the top, and starts again.
    for (const Bubble3D& b : _bubbles)
        if (Node* n = b.tr.Get())
        {
            const float a = static_cast<float>(Frac(t * b.speed + b.phase));
            // Here a is the share of the current rise, from 0 to just under 1: the height goes
            // from -0.35 to 0.40 and passes 0.025 halfway. The phase also shifts the sideways
            // sway, so bubbles do not sway in step.
            n->SetLocalPosition({b.basePos.x + 0.12f * static_cast<float>(std::sin(3.5 * t + 6.0 * b.phase)),
                                 0.75f * a - 0.35f, b.basePos.z});
            // The half sine is 0 at both ends and 0.18 in the middle, so the jump from the top
            // back to the bottom happens while the bubble has no size.
            const float s = 0.18f * std::sin(kPi * a);
            n->SetLocalScale({s, s, s});
        }

    for (const auto& actor : _creatures)
        AnimateCreature(*actor, t, dt);

    // One flag for all fingers: halo and arrow stay on until the last held creature is let go.
    const bool held = HeldActor() != nullptr;
    if (Node* halo = _basketHalo.Get())
    {
        if (halo->ActiveSelf() != held) halo->SetActive(held);
        if (held)
        {
            const float s = 1 + 0.1f * static_cast<float>(std::sin(7 * t));
            halo->SetLocalScale({s, 1, s});
        }
    }
    if (Node* arrow = _basketArrow.Get())
    {
        if (arrow->ActiveSelf() != held) arrow->SetActive(held);
        if (held)
        {
            arrow->SetPosition(BasketCenter +
                               Vec3{0, 2.75f + 0.24f * static_cast<float>(std::sin(6.5 * t)), 0});
            // The turn is added to the current rotation, which keeps whatever orientation the
            // arrow was built with. Multiplying on the right turns it about its own axis, 120
            // degrees per second.
            arrow->SetLocalRotation(arrow->LocalRotation() * Quat::Euler(0, 120 * dt, 0));
        }
    }
}

// Tail, fins and limbs move in every state. After that exactly one state decides the position,
// tested in this order: held, in the basket, returning, swimming. A new state needs its place in
// that chain and an early return, or swimming would pull the creature away.
void FishingBasket3DGame::AnimateCreature(SeaActor& actor, double t, float dt)
{
    Node* node = actor.root.Get();
    if (!node) return;
    const bool held = actor.IsHeld();
    const CreatureMotion& motion = MotionOf(actor.kind);
    const double l = t * (held ? kHeldTailRate : kTailRate);

    if (Node* tail = actor.tailPivot.Get())
    {
        const float m = (held ? kHeldTailSwing : kTailSwing) * static_cast<float>(std::sin(l + actor.phase));
        // The nod replaces the sideways swing rather than adding to it. The shrimp's 0.75 gives 15
        // degrees either way, and 24 while held.
        tail->SetLocalEulerAngles(motion.tailNod != 0 ? Vec3{motion.tailNod * m, 0, 0} : Vec3{0, m, 0});
    }
    const float flap = kFinFlap * static_cast<float>(std::sin(kFinRateShare * l + actor.phase));
    // Spread plus flap lies between 7 and 43 degrees, so a fin never folds through the body; the
    // right fin uses the same values with opposite signs.
    if (Node* fin = actor.finL.Get()) fin->SetLocalEulerAngles({0, kFinSpread + flap, -kFinTilt});
    if (Node* fin = actor.finR.Get()) fin->SetLocalEulerAngles({0, -kFinSpread - flap, kFinTilt});

    const int limbCount = static_cast<int>(actor.animatedLimbs.size());
    if (motion.limbs)
        for (int i = 0; i < limbCount; ++i)
            if (Node* limb = actor.animatedLimbs[static_cast<size_t>(i)].Get())
                limb->SetLocalEulerAngles(motion.limbs(i, limbCount, t, held, actor.phase));

    // Kinds with a held scale of 1 are skipped, so their scale is left to the routines. The basket
    // test keeps this easing from undoing the shrinking done by ArcIntoBasketCo.
    if (motion.heldScale != 1 && !actor.inBasket)
    {
        const float target = actor.baseScale * (held ? motion.heldScale : 1);
        float s = node->LocalScale().x;
        // Closes a share of the gap each frame: at 60 frames per second that is 10 / 60, a sixth.
        // The clamp makes a frame longer than 0.1 s land on the target instead of overshooting.
        s += (target - s) * Mathf::Clamp01(kPuffRate * dt);
        node->SetLocalScale({s, s, s});
    }

    if (held)
    {
        const Vec3 p = node->Position();
        // The creature trails the finger's target by a share of the gap, 0.3 at 60 frames per
        // second, and reaches it outright in a frame longer than 1/18 s. OnPointerUp judges this
        // trailing position, not the finger's.
        node->SetPosition(p + (actor.dragTargetWorld - p) * Mathf::Clamp01(18 * dt));
        // A happy wriggle facing right.
        node->SetRotation(Quat::Euler(10 * static_cast<float>(std::sin(14 * t)),
                                      90 + 16 * static_cast<float>(std::sin(16 * t)),
                                      10 * static_cast<float>(std::cos(15 * t))));
        return;
    }
    if (actor.inBasket)
    {
        // inBasket is set when the drop starts, so this also runs during the arc. The flight shows
        // only if ArcIntoBasketCo writes its position later in the same frame.
        node->SetPosition(actor.basketRestPos +
                          Vec3{0, 0.06f * static_cast<float>(std::sin(4.5 * t + actor.phase)), 0});
        node->SetRotation(Quat::Euler(0, WrapDegrees(42 * t + actor.basketAngle), 0));
        return;
    }
    if (actor.returningToPond) return; // the return routine moves it

    // Swimming: glide towards the point of the loop (or figure eight) for now, facing the
    // point a little further along it.
    const double freq = motion.bobRate;
    const float amp = motion.bobHeight;
    const float base = motion.swimHeight;
    // The angle depends on the clock alone, so the path point keeps moving while a creature is
    // held or returning. Afterwards it glides to wherever the point is by then.
    const double theta = t * CurrentLevel().swimSpeed * actor.speedMul + actor.phase;
    auto pathPoint = [&](double th)
    {
        const float x = actor.centerXZ.x + actor.radiusXZ.x * static_cast<float>(std::cos(th));
        // The y members of these 2D vectors hold world z. In the figure eight, z swings twice for
        // each swing of x, which crosses the path at the centre; it is also flattened to 0.72 of
        // the half-axis.
        const float z = actor.centerXZ.y +
                        (actor.figureEight ? 0.72f * actor.radiusXZ.y * static_cast<float>(std::sin(2 * th))
                                           : actor.radiusXZ.y * static_cast<float>(std::sin(th)));
        return Vec2{x, z};
    };
    const Vec2 here = pathPoint(theta);
    // The heading comes from two points of the ideal path, 0.06 rad apart, and not from the eased
    // position, so it stays steady while the creature is still catching up.
    const Vec2 ahead = pathPoint(theta + 0.06);
    const Vec3 target{here.x, base + amp * static_cast<float>(std::sin(t * freq + actor.phase)), here.y};
    const float follow = Mathf::Clamp01(8 * dt);
    const Vec3 p = node->Position();
    node->SetPosition(p + (target - p) * follow);
    const Vec3 d{ahead.x - here.x, 0, ahead.y - here.y};
    // Below about 0.003 units between the two points there is no usable direction, and normalizing
    // could divide by zero; the old heading is kept.
    if (d.SqrLength() > 0.00001f)
        node->SetRotation(
            Quat::Slerp(node->Rotation(), Quat::LookRotation(d.Normalized(), Vec3::Up()), follow));
}

// --- Touches ---

void FishingBasket3DGame::OnPointerDown(PointerEventData& e)
{
    OnPointerDown(e.position, e.pointerId);
}

void FishingBasket3DGame::OnInitializePotentialDrag(PointerEventData& e)
{
    // The creature follows the finger from its first move.
    e.useDragThreshold = false;
}

void FishingBasket3DGame::OnDrag(PointerEventData& e)
{
    OnDrag(e.position, e.pointerId);
}

void FishingBasket3DGame::OnPointerUp(PointerEventData& e)
{
    OnPointerUp(e.pointerId);
}

void FishingBasket3DGame::OnPointerDown(Vec2 screen, int pointerId)
{
    const Camera* cam = StageCamera();
    // A pointer holds one creature at most: a second press with the same id is ignored until it is
    // released.
    if (_completed || !cam || HeldBy(pointerId)) return;
    const Ray ray = cam->ScreenPointToRay(screen);
    std::shared_ptr<SeaActor> best;
    // Serves as both the limit and the best so far. The comparison is strict, so a creature
    // exactly at the radius is not picked, and of two equally near ones the earlier spawned wins.
    float bestDistance = PickRadius;
    for (const auto& actor : _creatures)
    {
        Node* node = actor->root.Get();
        // A returning creature cannot be picked, because ReturnCreatureToPondCo is still writing
        // its position. The null test here is also what allows best->root to be used below without
        // another one.
        if (!node || actor->inBasket || actor->returningToPond || actor->IsHeld()) continue;
        const float d = Kid3DTouchStage::DistanceRayToPoint(ray, node->Position());
        if (d < bestDistance)
        {
            best = actor;
            bestDistance = d;
        }
    }
    if (!best) return;

    if (Core::KidGameChrome* chrome = Chrome()) chrome->HideHint();
    best->heldBy = pointerId;
    if (Core::KidAudioService* audio = Audio()) audio->PlayPickup();
    const Vec3 at = best->root->Position();
    Burst(at + Vec3{0, 0.25f, 0}, PickBurstColor, 10, 3.8f, false);
    Vec3 hit;
    // When the ray misses the plane, the creature is simply lifted straight up from where it is to
    // the drag height.
    best->dragTargetWorld =
        TryRaycastPlane(screen, DragPlaneY, hit) ? ClampDragPoint(hit) : Vec3{at.x, DragPlaneY, at.z};
}

void FishingBasket3DGame::OnDrag(Vec2 screen, int pointerId)
{
    if (_completed) return;
    std::shared_ptr<SeaActor> actor = HeldBy(pointerId);
    Vec3 hit;
    // If the ray misses the plane, the last target stands and the creature waits there.
    if (actor && TryRaycastPlane(screen, DragPlaneY, hit)) actor->dragTargetWorld = ClampDragPoint(hit);
}

void FishingBasket3DGame::OnPointerUp(int pointerId)
{
    // Even after completion a held creature is let go of (it cannot complete the level twice).
    std::shared_ptr<SeaActor> actor = HeldBy(pointerId);
    if (!actor) return;
    // Cleared before either outcome, because the held state comes first in AnimateCreature and
    // would keep dragging the creature against the routine.
    actor->heldBy.reset();
    Node* node = actor->root.Get();
    if (!node) return;
    const Vec3 p = node->Position();
    const float dx = p.x - BasketCenter.x, dz = p.z - BasketCenter.z;
    // Two ways to be generous: the circle round the basket reaches left to x = 1.15 at the
    // basket's z, and everything from x = 2.05 on counts whatever its z.
    if (std::sqrt(dx * dx + dz * dz) <= BasketDropRadius || p.x >= BasketSideX)
        DropCreatureIntoBasket(actor);
    else
        StartRoutine(ReturnCreatureToPondCo(actor));
}

bool FishingBasket3DGame::TryRaycastPlane(Vec2 screenPos, float planeY, Vec3& hitPoint) const
{
    return Kid3DTouchStage::TryRaycastPlane(StageCamera(), screenPos, planeY, hitPoint);
}

Vec3 FishingBasket3DGame::ClampDragPoint(Vec3 pt)
{
    return {Mathf::Clamp(pt.x, -5.8f, 5.8f), DragPlaneY, Mathf::Clamp(pt.z, -3.2f, 3.2f)};
}

// --- Catch and return ---

Vec3 FishingBasket3DGame::BasketRestPosition(int n, float restHeight)
{
    // The first catch lies near the middle, the next ones cycle through three rings: 0.56, 0.74
    // and 0.38 for n = 1, 2 and 3. Odd places sit 0.06 higher, so with the default height n = 0
    // rests at y = 1.56 and n = 1 at 1.62.
    const float r = n == 0 ? 0.18f : std::min(0.76f, 0.38f + 0.18f * static_cast<float>(n % 3));
    const float a = BasketRestAngle(n) * kDeg2Rad;
    const Vec3 bc = BasketCenter;
    return {bc.x + r * std::cos(a), bc.y + restHeight + 0.06f * static_cast<float>(n % 2),
            bc.z + r * std::sin(a)};
}

float FishingBasket3DGame::BasketRestAngle(int n)
{
    // Steps of 1.45 rad, converted to degrees: n = 0 gives about 17 and n = 1 about 100. The step
    // does not divide the circle evenly, so later catches fall between earlier ones.
    return (0.3f + 1.45f * static_cast<float>(n)) / kDeg2Rad;
}

void FishingBasket3DGame::DropCreatureIntoBasket(const std::shared_ptr<SeaActor>& actor)
{
    // Keeps a creature from being counted twice.
    if (!actor || actor->inBasket) return;
    // Taken before the increment, as places are 0-based. The number travels with the arc, so a
    // second catch made during the flight changes neither this creature's place nor its sound.
    const int n = _caughtCount;
    actor->inBasket = true;
    actor->heldBy.reset();
    ++_caughtCount;
    UpdateHud();
    actor->basketRestPos = BasketRestPosition(n);
    actor->basketAngle = BasketRestAngle(n);
    StartRoutine(ArcIntoBasketCo(actor, n));
}

// The pointer is taken by value so that the routine itself keeps the record alive across its
// waits; a reference could dangle after a level load.
Routine FishingBasket3DGame::ArcIntoBasketCo(std::shared_ptr<SeaActor> actor, int soundIndex)
{
    Node* node = actor->root.Get();
    if (!node) co_return;
    const Vec3 start = node->Position();
    const Vec3 end = actor->basketRestPos;
    const float base = actor->baseScale;
    float e = 0;
    for (;;)
    {
        // Looked up again after every wait, since the node may have been destroyed in the
        // meantime.
        node = actor->root.Get();
        if (!node) co_return;
        const float t = Mathf::Clamp01(e / ArcSeconds);
        // A straight line plus a half sine that is 0 at both ends and adds 1.25 halfway, so the
        // arc starts and ends exactly on its points.
        node->SetPosition(Vec3::Lerp(start, end, t) + Vec3{0, 1.25f * std::sin(kPi * t), 0});
        const float s = Mathf::Lerp(1.08f * base, 0.72f * base, t);
        node->SetLocalScale({s, s, s});
        co_await NextFrame{};
        e += Time::UnscaledDeltaTime();
        if (e >= ArcSeconds) break;
    }
    node = actor->root.Get();
    if (!node) co_return;
    // The loop leaves before drawing t = 1, so the final position and size are set here.
    node->SetPosition(end);
    node->SetLocalScale(Vec3::One() * (0.72f * base));
    if (Core::KidAudioService* audio = Audio()) audio->PlaySuccess(soundIndex);
    Burst(BasketCenter + Vec3{0, 1.35f, 0}, SplashColor, 10, 4, false);
    Burst(BasketCenter + Vec3{0, 1.55f, 0}, StarBurstColor, 9, 4.2f, true);
    StartRoutine(BounceBasketCo());

    // The first arc to land after the last catch was counted completes the level.
    if (_caughtCount < TotalFish() || _completed) co_return;
    // Set before the wait: another arc landing within the delay then stops at the test above, and
    // new presses are already refused.
    _completed = true;
    co_await WaitSeconds{CompleteDelaySeconds};
    if (Core::KidGameChrome* chrome = Chrome())
    {
        chrome->ShowToast("★  " + GetStaticLevelTitle(LevelIndex()).Get(Language()) + "!  ★", ToastSeconds);
        chrome->ShowLevelCompleted();
    }
}

Routine FishingBasket3DGame::BounceBasketCo()
{
    float e = 0;
    for (;;)
    {
        Node* basket = _basketRoot.Get();
        if (!basket) co_return;
        const float a = Mathf::Clamp01(e / BounceSeconds);
        // One full sine that fades out. At a = 0.25, b is 0.135: the basket is 1.135 wide and
        // about 0.91 high. At a = 0.75, b is -0.045 and it is slightly narrow and tall.
        const float b = 0.18f * (1 - a) * std::sin(2 * kPi * a);
        basket->SetLocalScale({1 + b, 1 - 0.7f * b, 1 + b});
        co_await NextFrame{};
        e += Time::UnscaledDeltaTime();
        if (e >= BounceSeconds) break;
    }
    if (Node* basket = _basketRoot.Get()) basket->SetLocalScale(Vec3::One());
}

Routine FishingBasket3DGame::ReturnCreatureToPondCo(std::shared_ptr<SeaActor> actor)
{
    Node* node = actor->root.Get();
    if (!node) co_return;
    // Blocks both picking and swimming until the hop ends. Only the end of this routine clears it,
    // so code that stops routines without dropping the creatures must clear it itself.
    actor->returningToPond = true;
    const Vec3 start = node->Position();
    const Vec3 pc = PondCenter;
    // The landing point is the release point pulled into the pond: x from -4.05 to 0.95, z from
    // -1.75 to 2.05. A release at x = 1.1 therefore lands at 0.95.
    const Vec3 target{Mathf::Clamp(start.x, pc.x - 2.6f, pc.x + 2.4f), 0.42f,
                      Mathf::Clamp(start.z, pc.z - 1.9f, pc.z + 1.9f)};
    float e = 0;
    for (;;)
    {
        node = actor->root.Get();
        if (!node) co_return;
        const float t = Mathf::Clamp01(e / ReturnSeconds);
        node->SetPosition(Vec3::Lerp(start, target, t) + Vec3{0, 0.45f * std::sin(kPi * t), 0});
        node->SetLocalScale(Vec3::One() * actor->baseScale);
        co_await NextFrame{};
        e += Time::UnscaledDeltaTime();
        if (e >= ReturnSeconds) break;
    }
    if (Node* n = actor->root.Get()) n->SetPosition(target);
    Burst(target + Vec3{0, 0.2f, 0}, PickBurstColor, 8, 3, false);
    if (Core::KidAudioService* audio = Audio()) audio->PlayPop();
    // From here it glides back onto its swim path.
    actor->returningToPond = false;
}

void FishingBasket3DGame::Burst(Vec3 at, Color color, int count, float speed, bool stars)
{
    if (_stage) _stage->Spawn3DBurst(_burstRunner.Get(), at, color, count, speed, stars, _starMesh);
}

// --- Hint and test hooks ---

void FishingBasket3DGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    const Camera* cam = StageCamera();
    if (_completed || !cam || !chrome) return;
    // Shows the first uncaught creature in spawn order, and where it is at this moment; the hint
    // does not follow it as it swims on.
    for (const auto& actor : _creatures)
        if (!actor->inBasket && actor->root)
        {
            chrome->ShowDragHint(Kid3DTouchStage::OverlayPointOf(cam, actor->root->Position()),
                                 Kid3DTouchStage::OverlayPointOf(cam, BasketCenter + Vec3{0, 1.25f, 0}),
                                 HintSeconds);
            return;
        }
}

bool FishingBasket3DGame::CatchOneFishForTest()
{
    if (_completed) return false;
    for (const auto& actor : _creatures)
        if (!actor->inBasket && !actor->IsHeld())
        {
            DropCreatureIntoBasket(actor);
            return true;
        }
    return false;
}

bool FishingBasket3DGame::AutoCompleteCurrentLevelForTest()
{
    if (_completed) return true;
    // Ends arcs and hops in flight, which would otherwise keep moving creatures away from the
    // places set below.
    StopAllRoutines();
    for (size_t i = 0; i < _creatures.size(); ++i)
    {
        SeaActor& actor = *_creatures[i];
        // Places go by spawn index here, not by order of catch, so creatures already in the basket
        // may change places, but no two share one.
        const int n = static_cast<int>(i);
        actor.inBasket = true;
        actor.heldBy.reset();
        actor.returningToPond = false;
        actor.basketRestPos = BasketRestPosition(n, 1.44f);
        actor.basketAngle = BasketRestAngle(n);
        if (Node* node = actor.root.Get())
        {
            node->SetPosition(actor.basketRestPos);
            node->SetLocalScale(Vec3::One() * (0.72f * actor.baseScale));
        }
    }
    if (Node* basket = _basketRoot.Get()) basket->SetLocalScale(Vec3::One()); // a bounce cut short
    _caughtCount = TotalFish();
    // Completion is reported directly, without the delay and toast of a normal catch, so a caller
    // sees the finished state as soon as this returns.
    _completed = true;
    UpdateHud();
    if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
    return true;
}
} // namespace KidGameTavlo::Games::FishingBasket3D
