// 3D Fishing Basket (game 06): seen from above at a steep angle, an oval pond lies on the left
// of a grassy or sandy bank and a woven basket stands on a round pad to the right. Cute 3D sea
// creatures (clown fish, octopuses, shrimps, puffer fish, crabs, angel fish) swim loops in the
// pond; the child presses on one to pick it up, drags it through the air and lets it go over
// the basket: it arcs in, the basket bounces and the counter goes up. Let go anywhere else, it
// hops back into the pond. The level is won when every creature is in the basket.
//
// The shell creates the game on the node "Game_06_FishingBasket3D" and mounts it into the
// chrome's play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount).
// The game's node is a transparent rectangle over the stage that takes the touches
// (Core/Kid3DTouchStage.h); the chrome's backdrop is off while the game runs so the 3D view
// shows through. The 3D world comes from a Core::Kid3DStageContext:
//
//   FishingBasket3D_World          (top level, owned by the stage context)
//     SunKeyLight, SkyFillLight
//     PondLevel_<n>                rebuilt on every level load (FishingPondWorld.cpp)
//       Ground, PondBed, Pebble_<i>, WaterSurface3D, BasketPad,
//       Coral_<i> or LilyPad_<i>, Bubble_<i>,
//       CatchBasket3D (Base, Mid, Upper, InnerWater, RimBead_<i>, Rib_<i>, BasketTargetHalo),
//       BasketDropArrow (Stem, StarHead),
//       SeaCreature_<idx>_<Kind>   one per creature, its parts under it
//     BurstStar3D, Splash3D        short-lived burst particles
//
// Touches. Every finger may hold a creature of its own (a toddler's second finger neither
// drops nor steers the first one's catch):
//
//   press   nearest free swimming creature within 2.05 of the finger's ray -> held by it
//   drag    its target = the finger's point on the plane y = 2.25, clamped to the scene
//   release over the basket (x, z within 3.1 of it, or x >= 2.05) -> arc into the basket;
//           elsewhere -> hop back into the pond
//
// A creature goes swimming -> held -> in the basket, or held -> returning -> swimming. A level
// goes loaded -> caught one by one -> completed once, after the last arc has landed.
#pragma once

#include "Core/Kid3DStageContext.h"
#include "Core/KidMiniGame.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Routine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Camera;
class Node;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::FishingBasket3D
{
enum class SeaCreatureKind : int32_t
{
    ClownFish = 0,
    Octopus = 1,
    Shrimp = 2,
    PufferFish = 3,
    Crab = 4,
    AngelFish = 5
};
// The enumeration's name ("ClownFish", ...); "ClownFish" for an unknown value (which also
// builds as a clown fish).
const char* SeaCreatureKindName(SeaCreatureKind kind);

// One row of the level table.
struct PondLevelSpec
{
    std::string vi;
    std::string en;
    // Sprite key that pictures the level in the level grid.
    std::string thumbKey;
    Engine::Color skyColor;
    Engine::Color bankColor;
    Engine::Color pondBedColor;
    // Its alpha is how much of the pond bed shows through.
    Engine::Color waterColor;
    // Corals instead of lily pads.
    bool coralTheme = false;
    // Angular speed factor of swimming.
    float swimSpeed = 0;
    // In spawn order.
    std::vector<SeaCreatureKind> creatures;
};

// One creature of a level. The nodes belong to the scene; the record only refers to them.
class SeaActor
{
public:
    Engine::Ref<Engine::Node> root;       // under the level root, moved in world space
    Engine::Ref<Engine::Node> tailPivot;  // swung by the tail animation (may be empty)
    Engine::Ref<Engine::Node> finL, finR; // flapped by the fin animation (may be empty)
    // Octopus tentacle pivots or crab claw pivots.
    std::vector<Engine::Ref<Engine::Node>> animatedLimbs;
    SeaCreatureKind kind = SeaCreatureKind::ClownFish;
    Engine::Color bodyColor;
    float baseScale = 1.05f;
    float phase = 0;    // radians; 1.42 x spawn index
    float speedMul = 1; // 0.82 + 0.16 x (index mod 3)
    Engine::Vec2 centerXZ;
    Engine::Vec2 radiusXZ; // half-axes of the swim path
    bool figureEight = false;
    bool inBasket = false;
    bool returningToPond = false;
    Engine::Vec3 basketRestPos;
    float basketAngle = 0; // degrees
    // The pointer that holds it, none while it is not held.
    std::optional<int> heldBy;
    // Where the holding finger points, on the drag plane.
    Engine::Vec3 dragTargetWorld;

    bool IsHeld() const { return heldBy.has_value(); }
};

// One rising bubble of the pond.
struct Bubble3D
{
    Engine::Ref<Engine::Node> tr;
    Engine::Vec3 basePos;
    float speed = 0; // cycles per second
    float phase = 0; // cycle offset
};

class FishingBasket3DGame final : public Core::KidMiniGame<FishingBasket3DGame, PondLevelSpec>,
                                  public Engine::IPointerDownHandler,
                                  public Engine::IInitializePotentialDragHandler,
                                  public Engine::IDragHandler,
                                  public Engine::IPointerUpHandler
{
public:
    static constexpr const char* NodeName = "Game_06_FishingBasket3D";
    static constexpr Engine::Vec3 PondCenter{-1.45f, 0, 0.15f};
    static constexpr Engine::Vec3 BasketCenter{4.25f, 0.1f, -0.15f};
    // Height of the plane a held creature is dragged on.
    static constexpr float DragPlaneY = 2.25f;
    // A press picks the nearest creature closer than this to its ray.
    static constexpr float PickRadius = 2.05f;
    // A release this close to the basket (x and z), or at x >= BasketSideX, is a catch.
    static constexpr float BasketDropRadius = 3.1f;
    static constexpr float BasketSideX = 2.05f;
    static constexpr float ArcSeconds = 0.34f;
    static constexpr float BounceSeconds = 0.34f;
    static constexpr float ReturnSeconds = 0.28f;
    static constexpr float CompleteDelaySeconds = 0.55f;
    static constexpr float ToastSeconds = 1.3f;
    static constexpr float HintSeconds = 3.2f;
    // The clown fish colours, by spawn index.
    static const Engine::Color FishColors[6];

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;
    bool IsIdleNudgeHeld() const override { return _completed; }

    // --- Frame: water, bubbles, swimming, held creatures, halo and arrow ---
    void Update() override;

    // --- Pointer input (the transparent stage rectangle's events) ---
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    // The same, by screen position in pixels (origin bottom-left) and pointer id.
    void OnPointerDown(Engine::Vec2 screen, int pointerId = 0);
    void OnDrag(Engine::Vec2 screen, int pointerId = 0);
    void OnPointerUp(int pointerId = 0);

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<PondLevelSpec>& Levels();

    // --- Read access for tests and tools ---
    int CaughtCount() const { return _caughtCount; }
    int TotalFish() const { return static_cast<int>(_creatures.size()); }
    bool IsCompleted() const { return _completed; }
    const std::vector<std::shared_ptr<SeaActor>>& Creatures() const { return _creatures; }
    const std::vector<Bubble3D>& Bubbles() const { return _bubbles; }
    // The first creature held by a finger, null when none is.
    SeaActor* HeldActor() const;
    int HeldCount() const;
    Engine::Node* LevelRoot() const { return _levelRoot.Get(); }
    Engine::Node* BasketRoot() const { return _basketRoot.Get(); }
    Engine::Node* BasketHalo() const { return _basketHalo.Get(); }
    Engine::Node* BasketArrow() const { return _basketArrow.Get(); }
    Engine::Node* WaterSurface() const { return _waterSurface.Get(); }
    Engine::Text* CounterText() const { return _counterText.Get(); }
    Core::Kid3DStageContext* Stage() const { return _stage.get(); }
    Engine::Camera* StageCamera() const;
    // Where a world point is drawn, in screen pixels (origin bottom-left); false without a
    // camera or behind it.
    bool ScreenPointOf(Engine::Vec3 world, Engine::Vec2& screen) const;

    // --- Own operations (public so that tests can drive them directly) ---
    // Catches the first creature neither in the basket nor held (with its arc); false when
    // completed or none is left.
    bool CatchOneFishForTest();
    void DropCreatureIntoBasket(const std::shared_ptr<SeaActor>& actor);
    void UpdateHud();
    // The camera's ray through screenPos meets y = planeY in front of it.
    bool TryRaycastPlane(Engine::Vec2 screenPos, float planeY, Engine::Vec3& hitPoint) const;
    // Inside the scene's drag box, on the drag plane.
    static Engine::Vec3 ClampDragPoint(Engine::Vec3 pt);
    // The basket place of the n-th catch (0-based) at the height BC.y + restHeight + 0.06 (n mod 2),
    // and its heading in degrees.
    static Engine::Vec3 BasketRestPosition(int n, float restHeight = 1.46f);
    static float BasketRestAngle(int n);

    // --- The world (FishingPondWorld.cpp) ---
    void BuildPondWorld(const PondLevelSpec& levelRow);
    void BuildCatchBasket3D();
    void SpawnSwimmingCreatures(const PondLevelSpec& levelRow);
    void BuildSeaCreature3DModel(SeaActor& actor, int idx,
                                 const Core::Kid3DStageContext::MaterialPtr& whiteMat,
                                 const Core::Kid3DStageContext::MaterialPtr& pupilMat,
                                 const Core::Kid3DStageContext::MaterialPtr& blushMat);

private:
    // Backdrop off, the touch rectangle, the counter, the stage context with its lights and
    // star mesh.
    void Build(Engine::Node* root) override;
    void OnUnmount() override;
    void BuildHudOverlay(Engine::Node* parent);
    // A primitive of the stage context (no collision shape).
    Engine::Node* Prim(Engine::PrimitiveType type, const std::string& name, Engine::Node* parent,
                       Engine::Vec3 pos, Engine::Vec3 scale, const Core::Kid3DStageContext::MaterialPtr& mat);
    Core::Kid3DStageContext::MaterialPtr Glossy(Engine::Color c, float smoothness, float metallic);
    void Burst(Engine::Vec3 at, Engine::Color color, int count, float speed, bool stars);
    void AnimateCreature(SeaActor& actor, double t, float dt);
    std::shared_ptr<SeaActor> HeldBy(int pointerId) const;

    Engine::Routine ArcIntoBasketCo(std::shared_ptr<SeaActor> actor, int soundIndex);
    Engine::Routine ReturnCreatureToPondCo(std::shared_ptr<SeaActor> actor);
    Engine::Routine BounceBasketCo();

    std::unique_ptr<Core::Kid3DStageContext> _stage;
    // Runs the bursts: they are not the level's routines, so a level load (which stops
    // those) never leaves particles frozen in the air; each ends by itself after 0.65 s.
    Engine::Ref<Engine::Behaviour> _burstRunner;
    Engine::Ref<Engine::Node> _levelRoot;
    Core::Kid3DStageContext::MeshPtr _starMesh;
    // In spawn order.
    std::vector<std::shared_ptr<SeaActor>> _creatures;
    std::vector<Bubble3D> _bubbles;
    Engine::Ref<Engine::Node> _waterSurface, _basketRoot, _basketHalo, _basketArrow;
    Engine::Ref<Engine::Text> _counterText;
    int _caughtCount = 0;
    bool _completed = false;
    // The world had a camera before the game came (else the stage context makes one, which
    // goes again at unmount).
    bool _hadCameraAtMount = false;
};
} // namespace KidGameTavlo::Games::FishingBasket3D
