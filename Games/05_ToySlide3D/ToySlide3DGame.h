// 3D Toy Slide (game 05): a tower with a colourful slide stands in a meadow and cute 3D toys
// wait in a queue on its deck. The child taps or swipes the toy at the top (or presses the big
// orange button) and the toy hops into the chute, rides down collecting the golden stars that
// hang over it and lands in a ball pit or a water pool. The level is won when every toy has
// landed. Tapping a sliding toy makes it spin in a star burst; tapping a landed one makes it
// hop.
//
// The shell creates the game on the node "Game_05_ToySlide3D" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The 3D
// picture comes from the main camera, which the game borrows through its Kid3DStageContext:
// the chrome's backdrop is switched off and the game's own node is a transparent image over
// the whole stage that takes the touches (Core/Kid3DTouchStage.h), so the top bar, the
// header and the game's HUD draw over the 3D view. At unmount the backdrop, the camera and
// the ambient light are given back.
//
// Files: this header and ToySlide3DGame.cpp (level table, screen overlay, launch and queue,
// input, hints, automation), ToySlideScenery.cpp (meadow, landing area, stars, arrow, toys,
// slots), ToySlideRide.cpp (the ride, hops, squash, jiggle, idle motion), SlideGeometry.*
// (centre lines, chute and rail meshes, tower).
//
// World tree (under the stage's root "ToySlide3D_World"):
//   SunKeyLight, SkyFillLight
//   SlideLevel_<n>               rebuilt by every LoadLevel
//     Ground, hills, Sun3D, Cloud_<i>, Tree_<i>; Deck, posts, Ladder, SlideChute3D,
//     SlideRails3D, supports; LandingPool (Rim_<i>, PoolFloor, WaterSurface | PitBall_<i>);
//     SlideStar_<i>, BeaconArrow3D; Toy_<i>_<Kind> (Visual: the model with its face)
//   BurstStar3D / Splash3D       particles of short bursts
//
// A toy:  waiting --launch--> sliding (hop in 0.24 s, slide, arc out 0.44 s) --> landed
// A level: loaded --launches--> every toy landed --0.55 s--> toast, celebration
#pragma once

#include "Core/Kid3DStageContext.h"
#include "Core/KidMiniGame.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene3D/Camera.h"
#include "Games/05_ToySlide3D/SlideGeometry.h"
#include "Games/05_ToySlide3D/SlideLevels.h"

#include <memory>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
class Text;
class Button;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ToySlide3D
{
using LevelSpec = SlideLevelSpec;

// One toy of the level, in launch order. The nodes belong to the level root.
class ToyActor
{
public:
    Engine::Ref<Engine::Node> root;   // positioned in world space
    Engine::Ref<Engine::Node> visual; // "Visual": the model; the landing squash scales it
    ToyKind kind = ToyKind::Duck;
    Engine::Color accentColor; // main body colour: the splash on a ball pit
    // Where the toy rests when nothing moves it: its queue slot, later its landing slot.
    Engine::Vec3 restPos;
    bool sliding = false;
    bool landed = false;
    float phase = 0;     // idle-bob phase, radians (index x 1.1)
    float spinBoost = 0; // 0..1: set to 1 by a tap during the ride, decays as it spins
};

// One collectible star over the chute.
struct SlideStar
{
    Engine::Ref<Engine::Node> tr;
    float slideT = 0;    // the centre-line parameter it hangs over
    bool popped = false; // collected during the current ride
};

class ToySlide3DGame final : public Core::KidMiniGame<ToySlide3DGame, SlideLevelSpec>,
                             public SlideGeometry,
                             public Engine::IPointerDownHandler,
                             public Engine::IDragHandler,
                             public Engine::IPointerUpHandler
{
public:
    static constexpr const char* NodeName = "Game_05_ToySlide3D";
    static constexpr const char* WorldRootName = "ToySlide3D_World";
    // Pointer picking: distance from the pointer's ray.
    static constexpr float SlidingToyPickRadius = 1.65f;
    static constexpr float LandedToyPickRadius = 1.35f;
    static constexpr float NextToyPickRadius = 3.0f;
    static constexpr float DeckPickRadius = 3.5f;
    // A press near the top launches once it has moved this far right or down (pixels).
    static constexpr float SwipePixels = 34;
    static constexpr float HintSeconds = 3.2f;
    static constexpr float CompletionPauseSeconds = 0.55f;
    static constexpr float ToastSeconds = 1.3f;
    // The toy rides this far above the centre line (on the chute floor).
    static constexpr float RideHeight = 0.42f;
    static constexpr float StarHeight = 0.68f;
    static constexpr float HopInSeconds = 0.24f;
    static constexpr float ExitArcSeconds = 0.44f;
    static constexpr float QueueHopSeconds = 0.28f;
    static constexpr float SquashSeconds = 0.36f;
    static constexpr float LandedHopSeconds = 0.38f;
    static constexpr float JiggleSeconds = 0.32f;
    static constexpr float JiggleRadius = 1.9f;
    static constexpr int PitBallCount = 24;

    // --- IKidMiniGame (the rest is the base's) ---
    // Stops every routine, drops the old level (rides in flight too), points the camera for
    // the level's shape and builds meadow, slide, landing area, stars and toys.
    void LoadLevel(int levelIndex) override;
    // A drag hint along the top of the slide, while a toy waits.
    void TriggerHint() override;
    // Lands every toy at once on the landing ring and completes the level.
    bool AutoCompleteCurrentLevelForTest() override;
    // The nudge waits while a toy rides and once the last one has landed.
    bool IsIdleNudgeHeld() const override { return _completed || _landedCount < _nextToyIdx; }

    // --- Frame: the idle motion of clouds, stars, toys, arrow and water ---
    void Update() override;

    // --- Pointer input on the stage (screen pixels) ---
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

    // --- Launch and queue ---
    // Sends the next waiting toy down the slide; false when completed or none is left.
    // Launches are not serialised: several toys may ride at once.
    bool LaunchNextToy();
    bool LaunchNextToyForTest() { return LaunchNextToy(); }
    // Every waiting toy hops to its new queue slot; the arrow shows while one waits.
    void AdvanceQueuePositions();
    // Counter "landed / toys", the button's label, the button shown while a toy waits.
    void UpdateHud();

    // --- Scenery and slots (ToySlideScenery.cpp) ---
    // Queue slot k on the deck: slot 0 next to the slide, later ones zig-zag backwards, all
    // from slot 4 on at the back.
    static Engine::Vec3 GetWaitingSlotPosition(SlideShape shape, int slotIndex);
    // Landing slot of the toy that landed order-th of total: the middle, then an oval ring.
    static Engine::Vec3 GetLandingSlotPosition(int order, int total);
    // The kind's model under parent with a cute face; returns its accent colour.
    Engine::Color BuildCute3DToyModel(Engine::Node* parent, ToyKind kind,
                                      Core::Kid3DStageContext::MaterialPtr white,
                                      Core::Kid3DStageContext::MaterialPtr pupil,
                                      Core::Kid3DStageContext::MaterialPtr blush);

    // --- Motion routines (ToySlideRide.cpp); each returns a routine the caller starts ---
    Engine::Routine SlideToyCo(std::shared_ptr<ToyActor> toy, int toyOrder);
    Engine::Routine HopToSlotCo(std::shared_ptr<ToyActor> toy, Engine::Vec3 targetPos);
    Engine::Routine SquashBounceCo(Engine::Ref<Engine::Node> vis);
    Engine::Routine HopLandedToyCo(std::shared_ptr<ToyActor> toy);
    Engine::Routine JiggleBallCo(int ballIndex);

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<SlideLevelSpec>& Levels();
    // The level's camera: field of view 42, the sky as clear colour, the spiral and loop
    // shapes seen from further back and higher.
    static void ConfigureLevelCamera(Core::Kid3DStageContext& stage, const SlideLevelSpec& levelRow);

    // --- Read access for tests and tools ---
    int LandedCount() const { return _landedCount; }
    int TotalToys() const { return static_cast<int>(_toys.size()); }
    int NextToyIndex() const { return _nextToyIdx; }
    bool IsCompleted() const { return _completed; }
    const std::vector<std::shared_ptr<ToyActor>>& Toys() const { return _toys; }
    const std::vector<SlideStar>& SlideStars() const { return _slideStars; }
    const std::vector<Engine::Ref<Engine::Node>>& Clouds() const { return _clouds; }
    const std::vector<Engine::Ref<Engine::Node>>& PoolBalls() const { return _poolBalls; }
    Engine::Node* BeaconArrow() const { return _beaconArrow.Get(); }
    Engine::Node* WaterSurface() const { return _waterSurface.Get(); }
    Engine::Node* LevelRoot() const { return _levelRoot.Get(); }
    Core::Kid3DStageContext* Stage() const { return _stage.get(); }
    Engine::Text* CounterText() const { return _counterText.Get(); }
    Engine::Node* SlideNowButton() const;
    Engine::Text* SlideNowLabel() const { return _slideNowLbl.Get(); }
    // The screen point (pixels) of a world point through the stage's camera; false without one.
    bool WorldToScreen(Engine::Vec3 world, Engine::Vec2& screen) const;

private:
    // Backdrop off, the transparent touch surface, the HUD, the stage context with its
    // lighting and the star mesh.
    void Build(Engine::Node* root) override;
    void ApplyTexts(Core::KidLanguage language) override;
    // Backdrop on again, the stage disposed (camera and ambient light given back).
    void OnUnmount() override;
    void BuildHudOverlay(Engine::RectTransform* parent);

    void BuildSlideStructure(const SlideLevelSpec& levelRow);
    void BuildEnvironment(const SlideLevelSpec& levelRow);
    void BuildLandingPool(const SlideLevelSpec& levelRow);
    void SpawnCollectibleSlideStars(const SlideLevelSpec& levelRow);
    void SpawnWaitingToys(const SlideLevelSpec& levelRow);
    // Burst particles live under the world root, not the level: once their routines are
    // stopped nothing would move or remove them, so they go with the routines.
    void StopRoutinesAndBursts();
    // The camera the stage points at the world; null before the first level.
    Engine::Camera* StageCamera() const;
    void SpawnBurst(Engine::Vec3 worldPos, Engine::Color color, int count, float speed, bool stars);

    std::unique_ptr<Core::Kid3DStageContext> _stage;
    Engine::Ref<Engine::Node> _levelRoot;
    Core::Kid3DStageContext::MeshPtr _starMesh;
    std::vector<std::shared_ptr<ToyActor>> _toys;
    std::vector<SlideStar> _slideStars;
    std::vector<Engine::Ref<Engine::Node>> _clouds;
    std::vector<Engine::Ref<Engine::Node>> _poolBalls;
    // Per pit ball: where it lies at rest and its running jiggle (a new jiggle replaces the
    // old one, so jiggles that overlap never leave a ball hanging in the air).
    std::vector<Engine::Vec3> _poolBallRest;
    std::vector<Engine::RoutineHandle> _poolBallJiggle;
    Engine::Ref<Engine::Node> _beaconArrow;
    Engine::Ref<Engine::Node> _waterSurface;
    Engine::Ref<Engine::Text> _counterText;
    Engine::Ref<Engine::Button> _slideNowBtn;
    Engine::Ref<Engine::Text> _slideNowLbl;
    int _nextToyIdx = 0;
    int _landedCount = 0;
    bool _completed = false;
    Engine::Vec2 _pointerDownPos;
    bool _pointerStartedNearTop = false;
};
} // namespace KidGameTavlo::Games::ToySlide3D
