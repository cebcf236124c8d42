// 3D Toy Slide through the real shell: the stage it borrows and gives back, the level table's
// wrapping, the scenery and slots, the tap and swipe truth table at the toys' screen points
// (through the camera's world-to-screen conversion), several toys at once, the HUD, the ride's
// edge cases (a long frame, the splash colours, stars collected again, pit balls that settle
// back, bursts that go with the level), hints, the automation hook, and a play-through of all
// seven levels by real taps and swipes that ends with a restart on the same data.
//
// Sections of this file, in order:
//   Fixture                     colour comparison, the camera's state, the game fixture
//   The stage and the levels    the borrowed stage, level wrapping, scenery and slots
//   Taps and swipes             the truth table, several toys, the level's end, long frames
//   Effects                     splashes, stars, pit balls and what a level load takes along
//   Hints and the play-through  hints, the automation hook, every level then a restart
#include "Games/05_ToySlide3D/ToySlide3DGame.h"
#include "Tests/Games/GameTestFixture.h"

#include "Core/KidAudioService.h"
#include "Engine/Scene3D/Light.h"
#include "Engine/Scene3D/Material.h"
#include "Engine/Scene3D/Mesh.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/Scene3D/Primitives.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Support/VecExpect.h"

#include <cmath>

namespace KidGameTavlo::Tests
{
using Engine::Vec2;
using Engine::Vec3;
using Games::ToySlide3D::SlideShape;
using Games::ToySlide3D::ToyKind;
using Games::ToySlide3D::ToySlide3DGame;

// --- Fixture ---

namespace
{
bool SameColor(Engine::Color a, Engine::Color b)
{
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

// Everything the camera borrow must give back.
struct CameraState
{
    bool ortho;
    float size, fov, nearZ, farZ;
    Vec3 pos;
    Engine::Quat rot;
    Engine::CameraClearFlags clear;
    Engine::Color bg;
    Engine::AmbientMode ambientMode;
    Engine::Color sky, equator, ground;

    static CameraState Of(const Engine::Camera* c)
    {
        const auto& rs = Engine::RenderSettings::Current();
        return {c->orthographic,          c->orthographicSize, c->fieldOfView,
                c->nearClipPlane,         c->farClipPlane,     c->GetNode()->Position(),
                c->GetNode()->Rotation(), c->clearFlags,       c->backgroundColor,
                rs.ambientMode,           rs.ambientSkyColor,  rs.ambientEquatorColor,
                rs.ambientGroundColor};
    }
    void ExpectEq(const CameraState& o) const
    {
        EXPECT_EQ(ortho, o.ortho);
        EXPECT_EQ(size, o.size);
        EXPECT_EQ(fov, o.fov);
        EXPECT_EQ(nearZ, o.nearZ);
        EXPECT_EQ(farZ, o.farZ);
        ExpectVecNear(pos, o.pos, 1e-5f, "camera position");
        EXPECT_NEAR(std::abs(rot.x * o.rot.x + rot.y * o.rot.y + rot.z * o.rot.z + rot.w * o.rot.w), 1,
                    1e-5f);
        EXPECT_EQ(clear, o.clear);
        EXPECT_EQ(bg, o.bg);
        EXPECT_EQ(ambientMode, o.ambientMode);
        EXPECT_EQ(sky, o.sky);
        EXPECT_EQ(equator, o.equator);
        EXPECT_EQ(ground, o.ground);
    }
};
} // namespace

class ToySlide3DTest : public OneGameTest<ToySlide3DGame>
{
protected:
    ToySlide3DTest() : OneGameTest("05_Game") {}

    // The screen point of a toy as drawn: its position through the game's camera.
    Vec2 ToyPoint(ToySlide3DGame* game, int toy) const
    {
        Vec2 screen;
        EXPECT_TRUE(game->WorldToScreen(game->Toys()[static_cast<size_t>(toy)]->root->Position(), screen));
        return screen;
    }
    Vec2 WorldPoint(ToySlide3DGame* game, Vec3 world) const
    {
        Vec2 screen;
        EXPECT_TRUE(game->WorldToScreen(world, screen));
        return screen;
    }
    // A finger there lands on the game's own touch surface (nothing of the chrome above it).
    bool OnStage(ToySlide3DGame* game, Vec2 screen) const
    {
        Engine::Graphic* hit = rt->GetWorld().Events().RaycastFirst(screen);
        return hit && hit->GetNode() == game->GetNode();
    }
    Engine::Node* WorldRoot() const { return Named(ToySlide3DGame::WorldRootName); }
    int CountUnderWorld(const std::string& name) const
    {
        Engine::Node* root = WorldRoot();
        int n = 0;
        for (int i = 0; root && i < root->ChildCount(); ++i)
            n += root->Child(i)->Name() == name;
        return n;
    }
    bool StepUntilLanded(ToySlide3DGame* game, int count, double seconds = 6)
    {
        return StepUntil([&] { return game->LandedCount() >= count; }, seconds);
    }
};

// --- The stage and the levels ---

TEST_F(ToySlide3DTest, TheStageIsBorrowedAndGivenBackExactly)
{
    // The shell made its camera at start-up: orthographic, clearing to the pale sky.
    Engine::Camera* cam = Engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetNode()->Name(), "Main Camera");
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->backgroundColor, (Engine::Color{0.86f, 0.96f, 1, 1}));
    cam->GetNode()->SetPosition({1, 2, -10});
    for (auto type : {Engine::PrimitiveType::Sphere, Engine::PrimitiveType::Cube,
                      Engine::PrimitiveType::Cylinder, Engine::PrimitiveType::Capsule})
        Engine::Primitives::Get(type); // the shared built-ins are made at first use and stay
    Engine::Primitives::DefaultMaterial();
    const CameraState before = CameraState::Of(cam);
    const int meshes = Engine::Mesh::LiveCount(), materials = Engine::Material::LiveCount();

    // A chrome of its own, so that it outlives the game's unmount.
    const Core::KidGameDescriptor* desc = app->FindGame("05_Game");
    ASSERT_NE(desc, nullptr);
    Engine::RectTransform* chromeRect = Core::KidUiFactory::CreateRect("Chrome_Test", app->RootCanvasNode());
    auto* chrome = chromeRect->GetNode()->AddComponent<Core::KidGameChrome>();
    chrome->Build(app, desc, app->RootCanvas(), {});
    auto* game = dynamic_cast<ToySlide3DGame*>(desc->CreateGame());
    ASSERT_NE(game, nullptr);
    game->Mount(chrome, app, desc, 0);
    rt->Step();
    Engine::Image* backdrop = chrome->GetNode()->Find("Backdrop")->GetComponent<Engine::Image>();
    EXPECT_FALSE(backdrop->Enabled());
    // The transparent surface over the whole stage takes the touches.
    auto* surface = game->GetNode()->GetComponent<Engine::Image>();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetColor().a, 0);
    EXPECT_TRUE(surface->RaycastTarget());
    EXPECT_EQ(game->GetNode()->Parent(), chrome->PlayStage()->GetNode());
    EXPECT_FALSE(cam->orthographic);
    EXPECT_EQ(cam->fieldOfView, 42);
    EXPECT_EQ(cam->backgroundColor, ToySlide3DGame::Levels()[0].skyColor);
    ExpectVecNear(cam->GetNode()->Position(), {0.4f, 6.4f, -15.2f}, 1e-5f, "plain camera");
    ASSERT_NE(WorldRoot(), nullptr);
    EXPECT_NE(WorldRoot()->Find("SunKeyLight"), nullptr);

    game->LoadLevel(1); // the spiral: further back and higher
    ExpectVecNear(cam->GetNode()->Position(), {0.4f, 6.9f, -16.8f}, 1e-5f, "spiral camera");
    EXPECT_EQ(cam->backgroundColor, ToySlide3DGame::Levels()[1].skyColor);
    game->LaunchNextToyForTest();
    rt->StepSeconds(0.7); // a ride with stars collected and bursts flying

    game->Unmount();
    EXPECT_TRUE(backdrop->Enabled());
    before.ExpectEq(CameraState::Of(cam));
    EXPECT_EQ(WorldRoot(), nullptr);
    rt->Step();
    EXPECT_EQ(Engine::Mesh::LiveCount(), meshes);
    EXPECT_EQ(Engine::Material::LiveCount(), materials);
    EXPECT_EQ(Named(ToySlide3DGame::NodeName), nullptr);
}

TEST_F(ToySlide3DTest, LeavingThroughTheShellGivesTheCameraBack)
{
    Engine::Camera* cam = Engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const CameraState before = CameraState::Of(cam);
    ToySlide3DGame* game = LaunchLevel(5);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Engine::Camera::AllCameras(&rt->GetWorld()).size(), 1u) << "no second camera";
    game->LaunchNextToyForTest();
    rt->StepSeconds(1);
    ASSERT_TRUE(rt->Tap(Named("HomeBtn")));
    rt->Step(2);
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    before.ExpectEq(CameraState::Of(cam));
    EXPECT_EQ(WorldRoot(), nullptr);
}

TEST_F(ToySlide3DTest, LevelsWrapAndTitlesClamp)
{
    ToySlide3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(ToySlide3DGame::StaticLevelCount(), 7);
    struct Case
    {
        int requested, row;
    } cases[] = {{7, 0}, {-1, 6}, {15, 1}, {3, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        game->LoadLevel(c.requested);
        EXPECT_EQ(game->LevelIndex(), c.row);
        EXPECT_NE(Named("SlideLevel_" + std::to_string(c.row)), nullptr);
        EXPECT_EQ(game->TotalToys(),
                  static_cast<int>(ToySlide3DGame::Levels()[static_cast<size_t>(c.row)].toys.size()));
        EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_05");
    }
    EXPECT_EQ(WorldRoot()->ChildCount(), 3) << "two lights and one level root";
    EXPECT_EQ(ToySlide3DGame::GetStaticLevelTitle(9).en, "Mega Loop & Wave Finale");
    EXPECT_EQ(ToySlide3DGame::GetStaticLevelTitle(-2).vi, "Cầu trượt Cầu Vồng");
    EXPECT_EQ(ToySlide3DGame::GetStaticLevelThumb(5), "card_05");
    EXPECT_EQ(Chrome()->CurrentPrompt().en, "Tap or swipe the cute 3D toy to zoom down the slide!");
}

TEST_F(ToySlide3DTest, SceneryStarsToysAndSlots)
{
    ToySlide3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < 7; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        const auto& levelRow = ToySlide3DGame::Levels()[static_cast<size_t>(level)];
        // Water: a surface and no balls; a ball pit: 24 balls and no surface.
        EXPECT_EQ(game->WaterSurface() != nullptr, levelRow.waterPool);
        EXPECT_EQ(game->PoolBalls().size(), levelRow.waterPool ? 0u : 24u);
        EXPECT_EQ(game->Clouds().size(), 3u);
        // Stars 0.68 above the centre line along the chute's up (towards the loop centre).
        const bool curly =
            ToySlide3DGame::IsSpiralShape(levelRow.shape) || ToySlide3DGame::IsLoopShape(levelRow.shape);
        ASSERT_EQ(game->SlideStars().size(), curly ? 4u : 3u);
        for (const auto& star : game->SlideStars())
        {
            Vec3 p, f, u;
            ToySlide3DGame::EvalSlideFrame(levelRow.shape, star.slideT, p, f, u);
            const float off = (star.tr->Position() - p).Length();
            EXPECT_NEAR(off, 0.68f, 0.101f); // plus the idle bob of at most 0.1
            EXPECT_GT(Vec3::Dot((star.tr->Position() - p).Normalized(), u), 0.999f);
        }
        ASSERT_EQ(game->TotalToys(), static_cast<int>(levelRow.toys.size()));
        for (int i = 0; i < game->TotalToys(); ++i)
        {
            const auto& toy = *game->Toys()[static_cast<size_t>(i)];
            EXPECT_EQ(toy.root->Name(),
                      "Toy_" + std::to_string(i) + "_" + ToyKindName(levelRow.toys[static_cast<size_t>(i)]));
            ExpectVecNear(toy.restPos, ToySlide3DGame::GetWaitingSlotPosition(levelRow.shape, i), 1e-6f,
                          "slot");
            EXPECT_FLOAT_EQ(toy.phase, 1.1f * static_cast<float>(i));
            EXPECT_NE(Testing::FindNamed(toy.visual.Get(), "EyeWhite"), nullptr);
        }
    }
    // Six toys: slots 4 and 5 share the back of the deck.
    const Vec3 deck = ToySlide3DGame::GetDeckCenter(SlideShape::TwinHelixSwirl);
    const Vec3 s4 = ToySlide3DGame::GetWaitingSlotPosition(SlideShape::TwinHelixSwirl, 4);
    const Vec3 s5 = ToySlide3DGame::GetWaitingSlotPosition(SlideShape::TwinHelixSwirl, 5);
    EXPECT_FLOAT_EQ(s4.x, deck.x - 1.35f);
    EXPECT_FLOAT_EQ(s5.x, deck.x - 1.35f);
    EXPECT_FLOAT_EQ(s4.z, -0.25f);
    EXPECT_FLOAT_EQ(s5.z, 0.35f);
    EXPECT_FLOAT_EQ(s4.y, deck.y + 0.54f);
    // Landing slots: the middle, then the ring; a total below 2 counts as 1.
    ExpectVecNear(ToySlide3DGame::GetLandingSlotPosition(0, 6),
                  {4.85f + 0.35f * std::cos(0.4f), 0.68f, 0.82f * 0.35f * std::sin(0.4f)}, 1e-5f,
                  "first landing");
    const float a = 2 * Engine::kPi + 0.4f;
    ExpectVecNear(ToySlide3DGame::GetLandingSlotPosition(1, 1),
                  {4.85f + 1.15f * std::cos(a), 0.68f, 0.82f * 1.15f * std::sin(a)}, 1e-4f, "total 1");
    ExpectVecNear(ToySlide3DGame::GetLandingSlotPosition(1, 0), ToySlide3DGame::GetLandingSlotPosition(1, 1),
                  1e-6f, "total 0");
    // The frog's accent is its green; a kind outside the table is a beach ball.
    game->LoadLevel(4);
    EXPECT_TRUE(SameColor(game->Toys()[0]->accentColor, {0.4f, 0.86f, 0.34f, 1}));
    Engine::Node* holder = Engine::Node::Create("Holder", game->LevelRoot());
    EXPECT_TRUE(
        SameColor(game->BuildCute3DToyModel(holder, static_cast<ToyKind>(42), nullptr, nullptr, nullptr),
                  {0.24f, 0.76f, 1, 1}));
    EXPECT_NE(holder->FindQuiet("Ball/Band1"), nullptr);
}

// --- Taps and swipes ---

// Press at the next toy's screen point, maybe move, release: when does it launch?
TEST_F(ToySlide3DTest, TapAndSwipeTruthTable)
{
    ToySlide3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    struct Row
    {
        const char* what;
        Vec2 move; // from the press; zero: no move
        int launchedAfterMove;
        int launchedAfterRelease;
    } rows[] = {
        {"tap", {0, 0}, 0, 1},
        {"35 right", {35, 0}, 1, 1},
        {"34 right", {34, 0}, 0, 1},
        {"35 down", {0, -35}, 1, 1},
        {"35 left", {-35, 0}, 0, 1},
        {"35 up", {0, 35}, 0, 1},
        {"long swipe", {160, -90}, 1, 1},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        game->LoadLevel(0);
        rt->Step();
        const Vec2 p = ToyPoint(game, 0);
        ASSERT_TRUE(OnStage(game, p));
        const int pickups = CountPlaysContaining("Pickup");
        rt->Press(p);
        if (r.move.x != 0 || r.move.y != 0) rt->Move(p + r.move);
        EXPECT_EQ(game->NextToyIndex(), r.launchedAfterMove);
        rt->Release(p + r.move);
        EXPECT_EQ(game->NextToyIndex(), r.launchedAfterRelease);
        EXPECT_TRUE(game->Toys()[0]->sliding);
        EXPECT_EQ(CountPlaysContaining("Pickup"), pickups + 1);
    }
    // Near the deck but not on the toy also counts as the top; the far meadow does not.
    game->LoadLevel(0);
    rt->Step();
    const Vec2 deck =
        WorldPoint(game, ToySlide3DGame::GetDeckCenter(SlideShape::ClassicCurve) + Vec3{-1, -1.5f, 0});
    ASSERT_TRUE(OnStage(game, deck));
    rt->Tap(deck);
    EXPECT_EQ(game->NextToyIndex(), 1);
    const Vec2 far = WorldPoint(game, {7.5f, 0.5f, 3});
    ASSERT_TRUE(OnStage(game, far));
    rt->Tap(far);
    rt->Drag(far, far + Vec2{200, -100});
    EXPECT_EQ(game->NextToyIndex(), 1);
}

TEST_F(ToySlide3DTest, TappingToysOnTheSlideAndInThePit)
{
    ToySlide3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->LaunchNextToyForTest());
    rt->StepSeconds(0.6);
    const auto& rider = *game->Toys()[0];
    ASSERT_TRUE(rider.sliding);
    const int pops = CountPlaysContaining("Pop");
    const int bursts = CountUnderWorld("BurstStar3D");
    Vec2 p = ToyPoint(game, 0);
    ASSERT_TRUE(OnStage(game, p));
    rt->Tap(p);
    EXPECT_EQ(game->NextToyIndex(), 1) << "tapping a rider launches nothing";
    EXPECT_GT(rider.spinBoost, 0.9f);
    EXPECT_EQ(CountPlaysContaining("Pop"), pops + 1);
    EXPECT_EQ(CountUnderWorld("BurstStar3D"), bursts + 8);
    // Tapped again while it still spins: the boost starts over at 1.
    rt->Step(6);
    const float decayed = rider.spinBoost;
    rt->Tap(ToyPoint(game, 0));
    EXPECT_GT(rider.spinBoost, decayed);
    EXPECT_EQ(game->NextToyIndex(), 1);

    // Landed: a tap makes it hop and brings it back to rest.
    ASSERT_TRUE(StepUntilLanded(game, 1));
    rt->StepSeconds(0.5);
    const Vec3 rest = rider.restPos;
    rt->Press(ToyPoint(game, 0));
    rt->StepSeconds(0.15);
    EXPECT_GT(rider.root->Position().y, rest.y + 0.3f);
    rt->Release(ToyPoint(game, 0));
    rt->StepSeconds(0.4);
    EXPECT_LT(std::abs(rider.root->Position().y - rest.y), 0.1f); // only the idle bob
    EXPECT_EQ(game->NextToyIndex(), 1);
}

TEST_F(ToySlide3DTest, TwoQuickLaunchesLandInTheirOwnSlotsAndTheHudFollows)
{
    ToySlide3DGame* game = LaunchLevel(0); // four toys
    ASSERT_NE(game, nullptr);
    Engine::Node* button = game->SlideNowButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(game->CounterText()->GetText(), "0 / 4");
    EXPECT_EQ(game->SlideNowLabel()->GetText(), "Trượt nào!  ▼");
    ASSERT_TRUE(rt->Tap(button));
    ASSERT_TRUE(rt->Tap(button));
    EXPECT_EQ(game->NextToyIndex(), 2);
    EXPECT_TRUE(game->Toys()[0]->sliding && game->Toys()[1]->sliding);
    // The queue hops forward: toy 2 comes to slot 0.
    rt->StepSeconds(0.4);
    ExpectVecNear(game->Toys()[2]->restPos,
                  ToySlide3DGame::GetWaitingSlotPosition(SlideShape::ClassicCurve, 0), 1e-6f, "queue");
    ASSERT_TRUE(StepUntilLanded(game, 2));
    for (int i = 0; i < 2; ++i)
        ExpectVecNear(game->Toys()[static_cast<size_t>(i)]->restPos,
                      ToySlide3DGame::GetLandingSlotPosition(i, 4), 1e-6f, "landing slot");
    EXPECT_EQ(game->CounterText()->GetText(), "2 / 4");
    // The last two: button and arrow go at the last launch, while the toys still ride.
    ASSERT_TRUE(rt->Tap(button));
    ASSERT_TRUE(rt->Tap(button));
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_FALSE(game->BeaconArrow()->ActiveSelf());
    EXPECT_TRUE(game->Toys()[3]->sliding);
    EXPECT_FALSE(game->LaunchNextToyForTest()) << "none left";
    EXPECT_FALSE(game->IsCompleted());

    // English: the label and the counter follow.
    ASSERT_TRUE(rt->Tap(Named("LangBtn")));
    EXPECT_EQ(game->SlideNowLabel()->GetText(), "Slide Down!  ▼");
}

TEST_F(ToySlide3DTest, TheLevelEndsOnlyWhenTheLastToyHasLanded)
{
    ToySlide3DGame* game = LaunchLevel(1); // five toys
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(game->LaunchNextToyForTest());
        rt->Step(3);
    }
    ASSERT_TRUE(StepUntilLanded(game, 4));
    EXPECT_EQ(game->CounterText()->GetText(), "4 / 5");
    EXPECT_FALSE(game->IsCompleted());
    ASSERT_TRUE(StepUntilLanded(game, 5, 1));
    EXPECT_EQ(game->CounterText()->GetText(), "5 / 5");
    EXPECT_TRUE(game->IsCompleted());
    // 0.55 s later: the toast with the level's title, then the celebration, once.
    rt->StepSeconds(0.5);
    EXPECT_FALSE(Chrome()->IsCelebrationVisible());
    rt->StepSeconds(0.1);
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(Chrome()->IsToastVisible());
    Engine::Node* toast = Named("Toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetComponentsInChildren<Engine::Text>()[0]->GetText(), "★  Cầu trượt Xoắn Ốc 3D!  ★");
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("05_Game", 1));
    // Touches after the end do nothing.
    rt->Tap(ToyPoint(game, 0));
    EXPECT_FALSE(game->LaunchNextToyForTest());
}

TEST_F(ToySlide3DTest, ALongFrameStillLeavesFromTheChuteEnd)
{
    ToySlide3DGame* game = LaunchLevel(2); // the loop
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->LaunchNextToyForTest());
    Vec3 p, f, u;
    ToySlide3DGame::EvalSlideFrame(SlideShape::VerticalLoop, 1, p, f, u);
    const Vec3 chuteEnd = p + u * ToySlide3DGame::RideHeight;
    bool sawEnd = false;
    for (int frame = 0; frame < 20 && !game->Toys()[0]->landed; ++frame)
    {
        rt->Clock().Advance(0.4); // frames of 0.4 s
        rt->GetWorld().Step();
        sawEnd = sawEnd || (game->Toys()[0]->root->Position() - chuteEnd).Length() < 1e-4f;
    }
    EXPECT_TRUE(sawEnd);
    EXPECT_TRUE(game->Toys()[0]->landed);
    ExpectVecNear(game->Toys()[0]->restPos, ToySlide3DGame::GetLandingSlotPosition(0, 5), 1e-6f, "landing");
}

// --- Effects ---

TEST_F(ToySlide3DTest, SplashColoursStarsAndPitBalls)
{
    ToySlide3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    struct Case
    {
        int level;
        Engine::Color splash;
    } cases[] = {{4, {0.4f, 0.86f, 0.34f, 1}},
                 {3, {0.45f, 0.9f, 1, 1}}}; // a frog in the pit; a penguin in water
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        game->LoadLevel(c.level);
        ASSERT_TRUE(game->LaunchNextToyForTest());
        ASSERT_TRUE(StepUntilLanded(game, 1));
        Engine::Node* world = WorldRoot();
        int splashes = 0;
        for (int i = 0; i < world->ChildCount(); ++i)
            if (world->Child(i)->Name() == "Splash3D")
            {
                ++splashes;
                EXPECT_TRUE(SameColor(
                    world->Child(i)->GetComponent<Engine::MeshRenderer>()->SharedMaterial()->color(),
                    c.splash));
            }
        EXPECT_EQ(splashes, 14);
    }

    // Every ride collects every star again, with rising chimes.
    game->LoadLevel(0);
    ASSERT_TRUE(game->LaunchNextToyForTest());
    ASSERT_TRUE(StepUntilLanded(game, 1));
    for (const auto& star : game->SlideStars())
        EXPECT_FALSE(star.tr->ActiveSelf());
    const int chimes = CountPlaysContaining("KG_Ok_");
    ASSERT_TRUE(game->LaunchNextToyForTest());
    rt->StepSeconds(0.3); // the hop into the chute
    for (const auto& star : game->SlideStars())
        EXPECT_TRUE(star.tr->ActiveSelf()) << "shown again when the next ride starts";
    ASSERT_TRUE(StepUntilLanded(game, 2));
    EXPECT_EQ(CountPlaysContaining("KG_Ok_"), chimes + 3);

    // The last two land a frame apart: the balls they jiggle all settle back where they lay.
    ASSERT_TRUE(game->LaunchNextToyForTest());
    rt->Step();
    ASSERT_TRUE(game->LaunchNextToyForTest());
    ASSERT_TRUE(StepUntilLanded(game, 4));
    rt->StepSeconds(0.1);
    bool someMoved = false;
    for (const auto& ball : game->PoolBalls())
        someMoved = someMoved || ball->LocalPosition().y > 0.4f;
    EXPECT_TRUE(someMoved) << "jiggling";
    rt->StepSeconds(0.5);
    for (size_t i = 0; i < game->PoolBalls().size(); ++i)
    {
        const float a = 2.39996f * static_cast<float>(i), d = 1.68f * std::sqrt(static_cast<float>(i) / 24);
        ExpectVecNear(game->PoolBalls()[i]->LocalPosition(),
                      {d * std::cos(a), 0.28f + 0.08f * static_cast<float>(i % 2), 0.82f * d * std::sin(a)},
                      1e-5f, "ball " + std::to_string(i));
    }
}

TEST_F(ToySlide3DTest, ALevelLoadTakesRidesAndBurstsAlong)
{
    ToySlide3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->LaunchNextToyForTest());
    rt->StepSeconds(0.8); // a star collected: its burst is flying
    ASSERT_GT(CountUnderWorld("BurstStar3D"), 0);
    ASSERT_TRUE(rt->Tap(Named("ReplayBtn")));
    EXPECT_EQ(CountUnderWorld("BurstStar3D"), 0);
    EXPECT_EQ(game->NextToyIndex(), 0);
    EXPECT_EQ(game->LandedCount(), 0);
    EXPECT_FALSE(game->Toys()[0]->sliding);
    rt->StepSeconds(3);
    EXPECT_EQ(game->LandedCount(), 0) << "the old ride is gone";
    EXPECT_EQ(CountUnderWorld("SlideLevel_0"), 1);
}

// --- Hints and the play-through ---

TEST_F(ToySlide3DTest, HintsAndTheAutomationHook)
{
    ToySlide3DGame* game = LaunchLevel(3);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(rt->Tap(Named("HintBtn")));
    EXPECT_TRUE(Chrome()->IsHintVisible());
    rt->StepSeconds(3.3);
    EXPECT_FALSE(Chrome()->IsHintVisible()) << "3.2 s";
    game->TriggerHint();
    ASSERT_TRUE(Chrome()->IsHintVisible());
    rt->Tap(ToyPoint(game, 0)); // the launch hides it
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_EQ(game->NextToyIndex(), 1);

    // The hook on a level in flight: every toy on the landing ring, the counter full.
    ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_EQ(game->CounterText()->GetText(), "5 / 5");
    EXPECT_FALSE(game->SlideNowButton()->ActiveSelf());
    for (int i = 0; i < 5; ++i)
    {
        const auto& toy = *game->Toys()[static_cast<size_t>(i)];
        EXPECT_TRUE(toy.landed && !toy.sliding);
        ExpectVecNear(toy.restPos, ToySlide3DGame::GetLandingSlotPosition(i, 5), 1e-6f, "ring");
    }
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest()) << "already complete";
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible()) << "nothing to show once complete";
}

TEST_F(ToySlide3DTest, PlayThroughAllLevelsByTapsAndSwipesThenRestartKeepsProgress)
{
    ToySlide3DGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("05_Game", game));
    // Every toy of the level by a finger at its drawn place: taps and swipes by turns, one of
    // them after a tap on the far meadow that launches nothing and takes nothing away.
    auto win = [&]
    {
        const int total = game->TotalToys();
        for (int i = 0; i < total; ++i)
        {
            // The queue hop, and the last rider far enough down that a press on the next toy
            // is not taken for a tap on the rider.
            rt->StepSeconds(0.9);
            if (i == 1)
            {
                const int landed = game->LandedCount();
                rt->Tap(WorldPoint(game, {7.5f, 0.5f, 3}));
                if (game->NextToyIndex() != 1 || game->LandedCount() < landed) return false;
            }
            const Vec2 p = ToyPoint(game, i);
            if (!OnStage(game, p)) return false;
            if (i % 2 == 0)
                rt->Tap(p);
            else
                rt->Drag(p, p + Vec2{90, -60}, 6);
            if (game->NextToyIndex() != i + 1) return false;
        }
        return StepUntil([&] { return game->IsCompleted(); }, 8) &&
               StepUntil([&] { return Chrome()->IsCelebrationVisible(); }, 1);
    };
    ASSERT_NO_FATAL_FAILURE(
        PlayEveryLevelLeavingTheCelebrationAlone(game, "05_Game", 7, win,
                                                 [&]
                                                 {
                                                     EXPECT_FALSE(game->IsCompleted());
                                                     EXPECT_EQ(game->LandedCount(), 0);
                                                     EXPECT_EQ(game->NextToyIndex(), 0);
                                                     EXPECT_TRUE(game->SlideNowButton()->ActiveSelf());
                                                 }));
    ExpectEveryLevelKeptAfterRestart("05_Game", 7);
}
} // namespace KidGameTavlo::Tests
