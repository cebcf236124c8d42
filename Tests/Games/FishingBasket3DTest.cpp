// Fishing Basket through the real shell: the level table, the pond's two themes, the start of
// the swim paths and the creature colours; mount and unmount (backdrop, camera and ambient
// light given back exactly, nothing 3D left behind); the release rules by real drags at the
// drawn creatures' screen points; several fingers each holding their own creature; the
// basket places; one completion per level; the hint; a level load in the middle of a catch;
// and a play-through of all six levels by real drags that ends with a restart on the same data.
//
// Sections of this file, in order:
//   Fixture                          node counting and the game fixture
//   The pond and its creatures       the level table, themes, swim paths and colours
//   Mount and unmount                the world shown and everything given back
//   Catches and releases             release rules, returns, empty presses, two fingers
//   The basket and the level's end   basket places, the last arc, the toast
//   Hint, level loads and the stage  the hint sweep, a load mid-catch, touch stage arithmetic
//   Play-through                     every level by drags, then a restart
#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"
#include "Tests/Games/GameTestFixture.h"

#include "Core/Kid3DTouchStage.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Scene3D/Light.h"
#include "Engine/Scene3D/Material.h"
#include "Engine/Scene3D/Mesh.h"
#include "Engine/Scene3D/Primitives.h"
#include "Engine/UI/Graphic.h"
#include "Tests/Support/VecExpect.h"

#include <cmath>

namespace KidGameTavlo::Tests
{
using Engine::Vec2;
using Engine::Vec3;
using Games::FishingBasket3D::FishingBasket3DGame;
using Games::FishingBasket3D::SeaActor;
using Games::FishingBasket3D::SeaCreatureKind;

// --- Fixture ---

namespace
{
constexpr Vec3 PC = FishingBasket3DGame::PondCenter;
constexpr Vec3 BC = FishingBasket3DGame::BasketCenter;

int CountChildrenStartingWith(const Engine::Node* node, const std::string& prefix)
{
    int n = 0;
    for (const auto& c : node->Children())
        n += c->IsAlive() && c->Name().rfind(prefix, 0) == 0;
    return n;
}

int CountNamedUnder(const Engine::Node* node, const std::string& name)
{
    int n = 0;
    for (const auto& c : node->Children())
        if (c->IsAlive()) n += (c->Name() == name) + CountNamedUnder(c.get(), name);
    return n;
}
} // namespace

class FishingBasket3DTest : public OneGameTest<FishingBasket3DGame>
{
protected:
    FishingBasket3DTest() : OneGameTest("06_Game") {}

    // Where the world point is drawn.
    Vec2 ScreenOf(FishingBasket3DGame* game, Vec3 world)
    {
        Vec2 s;
        EXPECT_TRUE(game->ScreenPointOf(world, s));
        return s;
    }

    // The creature farthest from all others now, so that a press on it cannot pick another.
    SeaActor& Loneliest(FishingBasket3DGame* game)
    {
        const auto& c = game->Creatures();
        size_t best = 0;
        float bestGap = -1;
        for (size_t i = 0; i < c.size(); ++i)
        {
            float gap = 1e9f;
            for (size_t j = 0; j < c.size(); ++j)
                if (j != i)
                    gap = std::min(gap, Vec3::Distance(c[i]->root->Position(), c[j]->root->Position()));
            if (gap > bestGap) bestGap = gap, best = i;
        }
        return *c[best];
    }

    // A finger presses where the actor is drawn now; true when that picked up it (not another).
    bool PressOn(FishingBasket3DGame* game, const SeaActor& actor, int pointer = 0)
    {
        rt->Press(ScreenOf(game, actor.root->Position()), pointer);
        return actor.heldBy == pointer;
    }

    // The pressing finger slides to the screen point of a point on the drag plane and keeps
    // still there until the creature has caught up with it.
    void SlideTo(FishingBasket3DGame* game, Vec2 from, Vec3 onPlane, int pointer = 0)
    {
        const Vec2 to = ScreenOf(game, onPlane);
        for (int i = 1; i <= 10; ++i)
            rt->Move(Vec2::Lerp(from, to, static_cast<float>(i) / 10), pointer);
        rt->StepSeconds(0.6);
    }

    // A whole drag of the actor from where it is drawn to a point of the drag plane, let go
    // there. False when the press did not pick it up.
    bool DragTo(FishingBasket3DGame* game, const SeaActor& actor, Vec3 onPlane, int pointer = 0)
    {
        const Vec2 from = ScreenOf(game, actor.root->Position());
        rt->Press(from, pointer);
        if (actor.heldBy != pointer) return false;
        SlideTo(game, from, onPlane, pointer);
        rt->Release(ScreenOf(game, onPlane), pointer);
        return true;
    }

    // Drags creatures into the basket from where they are drawn until the level is won and
    // the celebration shows (false when it takes too long).
    bool WinByDrags(FishingBasket3DGame* game)
    {
        for (int attempt = 0; attempt < 40 && !game->IsCompleted(); ++attempt)
        {
            for (const auto& actor : game->Creatures())
                if (!actor->inBasket && !actor->returningToPond)
                {
                    // The press may pick a nearer creature: whichever it is goes in.
                    const Vec2 from = ScreenOf(game, actor->root->Position());
                    rt->Press(from);
                    SlideTo(game, from, BC + Vec3{0, FishingBasket3DGame::DragPlaneY - BC.y, 0});
                    rt->Release(ScreenOf(game, BC));
                    break;
                }
            rt->StepSeconds(0.4); // the arc lands
        }
        return StepUntil([&] { return Chrome()->IsCelebrationVisible(); }, 3);
    }
};

// --- The pond and its creatures ---

TEST_F(FishingBasket3DTest, LevelTableWrapsWhenPlayedAndClampsWhenShown)
{
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(FishingBasket3DGame::StaticLevelCount(), 6);
    struct Case
    {
        int asked, loaded;
        int creatures;
    };
    for (Case c : {Case{6, 0, 4}, Case{-1, 5, 7}, Case{3, 3, 6}, Case{13, 1, 5}})
    {
        SCOPED_TRACE(c.asked);
        game->LoadLevel(c.asked);
        EXPECT_EQ(game->LevelIndex(), c.loaded);
        EXPECT_EQ(Chrome()->CurrentLevel(), c.loaded);
        EXPECT_EQ(game->TotalFish(), c.creatures);
        EXPECT_EQ(game->CounterText()->GetText(), "0 / " + std::to_string(c.creatures));
        ASSERT_NE(game->LevelRoot(), nullptr);
        EXPECT_EQ(game->LevelRoot()->Name(), "PondLevel_" + std::to_string(c.loaded));
        EXPECT_EQ(CountChildrenStartingWith(game->Stage()->WorldRoot(), "PondLevel_"), 1)
            << "the old one is gone";
        EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_06");
        EXPECT_EQ(Chrome()->CurrentPrompt().en,
                  "Catch the 3D fish, octopus, shrimp & crabs into the basket!");
    }
    EXPECT_EQ(FishingBasket3DGame::GetStaticLevelTitle(-3).vi, "Ao Cá Vàng 3D");
    EXPECT_EQ(FishingBasket3DGame::GetStaticLevelTitle(99).en, "Grand Ocean Catch 3D");
    EXPECT_EQ(FishingBasket3DGame::GetStaticLevelThumb(1), "food_fishcookie");
    EXPECT_EQ(FishingBasket3DGame::GetStaticLevelThumb(99), "card_06");
    EXPECT_EQ(speech->calls.back().text, "Bé bắt cá, bạch tuộc, tôm cua 3D rồi thả vào rổ nhé!");
    // The camera of every level.
    const Engine::Camera* cam = game->StageCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    ExpectVecNear(cam->GetNode()->Position(), {0.45f, 8.6f, -8.8f});
    EXPECT_EQ(cam->backgroundColor, (Engine::Color{0.54f, 0.86f, 1, 1}));
}

TEST_F(FishingBasket3DTest, CoralLevelsHaveCoralsAndTheOthersThreePadsWithTwoFlowers)
{
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < 6; ++level)
    {
        SCOPED_TRACE(level);
        game->LoadLevel(level);
        Engine::Node* root = game->LevelRoot();
        const bool coral = FishingBasket3DGame::Levels()[static_cast<size_t>(level)].coralTheme;
        EXPECT_EQ(coral, level >= 3);
        EXPECT_EQ(CountChildrenStartingWith(root, "Coral_"), coral ? 3 : 0);
        EXPECT_EQ(CountChildrenStartingWith(root, "LilyPad_"), coral ? 0 : 3);
        EXPECT_EQ(CountChildrenStartingWith(root, "Pebble_"), 26);
        EXPECT_EQ(CountChildrenStartingWith(root, "Bubble_"), 10);
        EXPECT_EQ(game->Bubbles().size(), 10u);
        if (!coral)
            for (int pad = 0; pad < 3; ++pad)
            {
                Engine::Node* lily = root->Find("LilyPad_" + std::to_string(pad));
                EXPECT_EQ(CountChildrenStartingWith(lily, "Petal_"), pad == 1 ? 0 : 5) << pad;
                EXPECT_EQ(lily->FindQuiet("Core") != nullptr, pad != 1) << pad;
            }
        Engine::Node* basket = game->BasketRoot();
        ASSERT_NE(basket, nullptr);
        EXPECT_EQ(CountChildrenStartingWith(basket, "RimBead_"), 16);
        EXPECT_EQ(CountChildrenStartingWith(basket, "Rib_"), 8);
        EXPECT_FALSE(game->BasketHalo()->ActiveSelf());
        EXPECT_FALSE(game->BasketArrow()->ActiveSelf());
    }
}

TEST_F(FishingBasket3DTest, CreaturesStartOnTheirPathsInTheirColours)
{
    FishingBasket3DGame* game = LaunchLevel(2); // Octopus, ClownFish, Octopus, PufferFish, Shrimp
    ASSERT_NE(game, nullptr);
    const auto& c = game->Creatures();
    ASSERT_EQ(c.size(), 5u);
    // Creature 0 (even, phase 0) before the first frame of swimming moved it.
    game->LoadLevel(2);
    ExpectVecNear(c[0]->root->Position(), {PC.x - 0.72f + 1.75f, 0.42f, PC.z + 0.36f});
    EXPECT_FLOAT_EQ(c[0]->root->LocalScale().x, 1.02f);
    EXPECT_EQ(c[0]->root->Name(), "SeaCreature_0_Octopus");
    EXPECT_EQ(c[4]->root->Name(), "SeaCreature_4_Shrimp");
    // Both octopuses here are even (0, 2): both purple.
    EXPECT_EQ(c[0]->bodyColor, (Engine::Color{0.66f, 0.38f, 0.98f, 1}));
    EXPECT_EQ(c[2]->bodyColor, c[0]->bodyColor);
    EXPECT_EQ(c[0]->animatedLimbs.size(), 8u);
    EXPECT_EQ(c[1]->bodyColor, FishingBasket3DGame::FishColors[1])
        << "by spawn index, not by clown fish count";
    EXPECT_FLOAT_EQ(c[3]->root->LocalScale().x, 1.04f);
    EXPECT_TRUE(c[3]->finL && c[3]->finR && c[3]->tailPivot);
    EXPECT_TRUE(c[1]->figureEight);
    EXPECT_FALSE(c[2]->figureEight);
    game->LoadLevel(5); // Octopus, Shrimp, Crab, PufferFish, AngelFish, ClownFish, Octopus
    EXPECT_EQ(c[2]->animatedLimbs.size(), 2u) << "the crab's two claws";
    EXPECT_EQ(c[4]->bodyColor, (Engine::Color{0.2f, 0.78f, 1, 1})) << "an even angel fish is blue";
    EXPECT_EQ(c[5]->bodyColor, FishingBasket3DGame::FishColors[5]);
    game->LoadLevel(1); // Shrimp, ClownFish, Shrimp, AngelFish, ClownFish
    EXPECT_EQ(c[1]->bodyColor, FishingBasket3DGame::FishColors[1]);
    EXPECT_EQ(c[4]->bodyColor, FishingBasket3DGame::FishColors[4]);
    EXPECT_EQ(c[3]->bodyColor, (Engine::Color{1, 0.42f, 0.66f, 1})) << "an odd angel fish is pink";
    EXPECT_EQ(c[0]->bodyColor, (Engine::Color{1, 0.44f, 0.28f, 1}));
    EXPECT_EQ(c[2]->bodyColor, c[0]->bodyColor);
    // They swim: a second later every one has moved and stays in the pond.
    std::vector<Vec3> before;
    for (const auto& a : c)
        before.push_back(a->root->Position());
    rt->StepSeconds(1);
    for (size_t i = 0; i < c.size(); ++i)
    {
        const Vec3 p = c[i]->root->Position();
        EXPECT_GT(Vec3::Distance(p, before[i]), 0.2f) << i;
        EXPECT_LT(std::abs(p.x - PC.x), 4.0f) << i;
        EXPECT_LT(std::abs(p.z - PC.z), 3.0f) << i;
    }
}

TEST_F(FishingBasket3DTest, OddAndEvenOctopusesDiffer)
{
    // No level has an octopus at an odd index, so the model is built directly on one.
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    auto white = game->Stage()->CreateGlossyMat({1, 1, 1, 1}, 0.9f, 0);
    Engine::Color colours[2];
    for (int idx = 0; idx < 2; ++idx)
    {
        SeaActor actor;
        actor.kind = SeaCreatureKind::Octopus;
        actor.root = Engine::Node::Create("Probe", game->LevelRoot());
        game->BuildSeaCreature3DModel(actor, idx, white, white, white);
        colours[idx] = actor.bodyColor;
        EXPECT_EQ(CountNamedUnder(actor.root.Get(), "EyeWhite"), 2);
        EXPECT_EQ(CountNamedUnder(actor.root.Get(), "Nose"), 0);
    }
    EXPECT_EQ(colours[0], (Engine::Color{0.66f, 0.38f, 0.98f, 1}));
    EXPECT_EQ(colours[1], (Engine::Color{1, 0.42f, 0.72f, 1}));
}

// --- Mount and unmount ---

TEST_F(FishingBasket3DTest, MountingShowsTheWorldAndLeavingGivesEverythingBack)
{
    // Without a camera in the world the game's own goes again at unmount. A 2D camera that
    // was there before (the shell's start-up camera, here replaced by one with a turn and an
    // orthographic size of its own) is borrowed and given back exactly.
    for (const bool ownCamera : {false, true})
    {
        SCOPED_TRACE(ownCamera ? "with an orthographic camera" : "without a camera");
        BootShell();
        if (Engine::Camera* shellCamera = Engine::Camera::Main())
            Engine::World::Destroy(shellCamera->GetNode());
        Engine::Camera* cam = nullptr;
        if (ownCamera)
        {
            Engine::Node* n = Engine::Node::Create("Main Camera");
            cam = n->AddComponent<Engine::Camera>();
            cam->SetMainTag(true);
            cam->orthographic = true;
            cam->orthographicSize = 5.4f;
            cam->backgroundColor = {0.86f, 0.96f, 1, 1};
            n->SetPosition({0, 0, -10});
            n->SetRotation(Engine::Quat::Euler(0, 15, 0));
        }
        ASSERT_EQ(Engine::Camera::Main(), cam);
        const Vec3 pos = cam ? cam->GetNode()->Position() : Vec3{};
        const Engine::Quat rot = cam ? cam->GetNode()->Rotation() : Engine::Quat{};
        const Engine::RenderSettings ambient = Engine::RenderSettings::Current();
        // The shared unit primitives and default material are made at first use, for the run.
        for (auto type : {Engine::PrimitiveType::Sphere, Engine::PrimitiveType::Capsule,
                          Engine::PrimitiveType::Cylinder, Engine::PrimitiveType::Cube})
            Engine::Primitives::Get(type);
        Engine::Primitives::DefaultMaterial();
        const int meshes = Engine::Mesh::LiveCount(), materials = Engine::Material::LiveCount();

        FishingBasket3DGame* game = LaunchLevel(3);
        ASSERT_NE(game, nullptr);
        EXPECT_FALSE(Chrome()->GetNode()->Find("Backdrop")->GetComponent<Engine::Image>()->Enabled());
        auto* touch = game->GetNode()->GetComponent<Engine::Image>();
        ASSERT_NE(touch, nullptr);
        EXPECT_EQ(touch->GetColor().a, 0);
        EXPECT_TRUE(touch->RaycastTarget());
        // A touch in the empty middle of the stage reaches the game's own rectangle.
        Vec2 centre;
        ASSERT_TRUE(Engine::Testing::Runtime::ScreenPointOf(game->GetNode(), centre));
        Engine::Graphic* hit = rt->GetWorld().Events().RaycastFirst(centre);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->GetNode(), game->GetNode());
        EXPECT_EQ(Engine::RenderSettings::Current().ambientMode, Engine::AmbientMode::Trilight);
        EXPECT_NE(Named("FishingBasket3D_World"), nullptr);
        EXPECT_NE(Named("SunKeyLight"), nullptr);
        ASSERT_NE(game->StageCamera(), nullptr);
        if (cam)
        {
            EXPECT_EQ(game->StageCamera(), cam);
        }
        EXPECT_FALSE(game->StageCamera()->orthographic);
        EXPECT_EQ(game->StageCamera()->backgroundColor, (Engine::Color{0.46f, 0.84f, 0.99f, 1}));
        // Catches and bursts in flight, a second level, then home.
        game->CatchOneFishForTest();
        rt->StepSeconds(0.2);
        game->LoadLevel(4);
        game->CatchOneFishForTest();
        rt->StepSeconds(0.4);
        ASSERT_TRUE(rt->Tap(Named("HomeBtn")));
        rt->Step(2);
        EXPECT_EQ(app->ActiveMiniGame(), nullptr);
        EXPECT_EQ(Named("FishingBasket3D_World"), nullptr);
        EXPECT_EQ(Named("Game_06_FishingBasket3D"), nullptr);
        EXPECT_EQ(Engine::Camera::Main(), cam);
        EXPECT_EQ(Engine::Camera::AllCameras(&rt->GetWorld()).size(), cam ? 1u : 0u);
        if (cam)
        {
            ExpectVecNear(cam->GetNode()->Position(), pos, 0);
            EXPECT_EQ(cam->GetNode()->Rotation().y, rot.y);
            EXPECT_EQ(cam->GetNode()->Rotation().w, rot.w);
            EXPECT_TRUE(cam->orthographic);
            EXPECT_EQ(cam->orthographicSize, 5.4f);
            EXPECT_EQ(cam->fieldOfView, 60);
            EXPECT_EQ(cam->nearClipPlane, 0.3f);
            EXPECT_EQ(cam->farClipPlane, 1000);
            EXPECT_EQ(cam->backgroundColor, (Engine::Color{0.86f, 0.96f, 1, 1}));
            EXPECT_EQ(cam->clearFlags, Engine::CameraClearFlags::SolidColor);
        }
        const Engine::RenderSettings& now = Engine::RenderSettings::Current();
        EXPECT_EQ(now.ambientMode, ambient.ambientMode);
        EXPECT_EQ(now.ambientSkyColor, ambient.ambientSkyColor);
        EXPECT_EQ(now.ambientEquatorColor, ambient.ambientEquatorColor);
        EXPECT_EQ(now.ambientGroundColor, ambient.ambientGroundColor);
        EXPECT_EQ(Engine::Mesh::LiveCount(), meshes) << "the star mesh is released";
        EXPECT_EQ(Engine::Material::LiveCount(), materials) << "every material of the game is released";
        // The next game gets its backdrop back (a new chrome).
        app->LaunchGame("04_Game", 0);
        rt->Step();
        EXPECT_TRUE(Chrome()->GetNode()->Find("Backdrop")->GetComponent<Engine::Image>()->Enabled());
    }
}

// --- Catches and releases ---

TEST_F(FishingBasket3DTest, ReleaseRulesByRealDrags)
{
    // Where a creature is let go of, as a table: the point on the drag plane the finger
    // ends on, and whether it lands in the basket.
    struct Case
    {
        const char* name;
        Vec3 drop; // on the drag plane
        bool caught;
    } cases[] = {
        {"over the basket", {BC.x, 2.25f, BC.z}, true},
        {"within 3.1 of the basket, left of x 2.05", {1.5f, 2.25f, -1.2f}, true},
        {"at x 2.1 far from the basket", {2.1f, 2.25f, 3.2f}, true},
        {"over the pond", {PC.x, 2.25f, PC.z}, false},
        {"beyond the left edge", {-9, 2.25f, 0}, false},
    };
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        game->LoadLevel(0);
        rt->StepSeconds(0.5);
        const SeaActor& actor = Loneliest(game);
        const int pops = CountPlaysContaining("Pop"), pickups = CountPlays("Pickup");
        const int chimes = CountPlays("KG_Ok_0");
        const Vec2 from = ScreenOf(game, actor.root->Position());
        rt->Press(from);
        ASSERT_TRUE(actor.IsHeld());
        EXPECT_EQ(CountPlays("Pickup"), pickups + 1);
        EXPECT_TRUE(game->BasketHalo()->ActiveSelf());
        EXPECT_TRUE(game->BasketArrow()->ActiveSelf());
        SlideTo(game, from, c.drop);
        const Vec3 target = FishingBasket3DGame::ClampDragPoint(c.drop);
        ExpectVecNear(actor.root->Position(), target, 0.01f); // it follows the finger on the plane
        rt->Release(ScreenOf(game, c.drop));
        EXPECT_FALSE(actor.IsHeld());
        EXPECT_FALSE(game->BasketHalo()->ActiveSelf());
        EXPECT_EQ(actor.inBasket, c.caught);
        EXPECT_EQ(game->CaughtCount(), c.caught ? 1 : 0);
        EXPECT_EQ(actor.returningToPond, !c.caught);
        rt->StepSeconds(0.5);
        if (c.caught)
        {
            EXPECT_EQ(game->CounterText()->GetText(), "1 / 4");
            EXPECT_EQ(CountPlays("KG_Ok_0"), chimes + 1);
            ExpectVecNear(actor.basketRestPos, FishingBasket3DGame::BasketRestPosition(0));
            EXPECT_NEAR(actor.root->Position().x, actor.basketRestPos.x, 1e-4f);
            EXPECT_NEAR(actor.root->LocalScale().x, 0.72f * actor.baseScale, 1e-5f);
            game->LoadLevel(0);
            EXPECT_EQ(game->CaughtCount(), 0);
        }
        else
        {
            EXPECT_FALSE(actor.returningToPond) << "back to swimming after 0.28 s";
            EXPECT_EQ(CountPlaysContaining("Pop"), pops + 1);
            EXPECT_EQ(game->CounterText()->GetText(), "0 / 4") << "nothing is taken away or given";
        }
    }
}

TEST_F(FishingBasket3DTest, AReturnLandsClampedIntoThePond)
{
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    rt->StepSeconds(0.5);
    SeaActor& actor = Loneliest(game);
    ASSERT_TRUE(PressOn(game, actor));
    const Vec2 from = ScreenOf(game, actor.root->Position());
    SlideTo(game, from, {-5.8f, 2.25f, 3});
    // Let go: the return runs for 0.28 s; the frame after it the creature is at the clamped
    // point, before the swimming glide has carried it far.
    game->OnPointerUp(0);
    Vec3 landed;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            landed = actor.root->Position();
            return !actor.returningToPond;
        },
        1));
    ExpectVecNear(landed, {PC.x - 2.6f, 0.42f, PC.z + 1.9f}, 1e-4f);
}

TEST_F(FishingBasket3DTest, PressesOnNothingOrOnACaughtCreaturePickNothing)
{
    FishingBasket3DGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    rt->StepSeconds(0.5);
    // Far from every creature: the bank below the pond.
    rt->Press(ScreenOf(game, {PC.x, 0, -4.5f}));
    EXPECT_EQ(game->HeldActor(), nullptr);
    rt->Release(ScreenOf(game, {PC.x, 0, -4.5f}));
    const SeaActor& first = Loneliest(game);
    ASSERT_TRUE(DragTo(game, first, {BC.x, 2.25f, BC.z}));
    rt->StepSeconds(0.6);
    ASSERT_TRUE(first.inBasket);
    // The basket is far from the pond: only caught creatures are near the press.
    const int pickups = CountPlays("Pickup");
    rt->Press(ScreenOf(game, first.root->Position()));
    EXPECT_EQ(game->HeldActor(), nullptr);
    EXPECT_EQ(CountPlays("Pickup"), pickups);
    rt->Release(ScreenOf(game, first.root->Position()));
    EXPECT_EQ(game->CaughtCount(), 1);
}

TEST_F(FishingBasket3DTest, TwoFingersHoldTwoCreaturesEachFollowingItsOwn)
{
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    rt->StepSeconds(0.5);
    // Two creatures far enough apart that each finger is nearest to its own.
    const auto& c = game->Creatures();
    size_t a = 0, b = 1;
    float best = 0;
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
        {
            const float d = Vec3::Distance(c[i]->root->Position(), c[j]->root->Position());
            if (d > best) best = d, a = i, b = j;
        }
    ASSERT_GT(best, 1.5f);
    ASSERT_TRUE(PressOn(game, *c[a], 0));
    ASSERT_TRUE(PressOn(game, *c[b], 1));
    EXPECT_EQ(game->HeldCount(), 2);
    // Finger 1 to the pond's far left, finger 0 over the basket.
    const Vec2 from0 = ScreenOf(game, c[a]->dragTargetWorld), from1 = ScreenOf(game, c[b]->dragTargetWorld);
    const Vec3 basket{BC.x, 2.25f, BC.z}, left{-4.5f, 2.25f, 0.5f};
    for (int i = 1; i <= 10; ++i)
    {
        const float t = static_cast<float>(i) / 10;
        rt->GetWorld().Events().InjectMove(0, Vec2::Lerp(from0, ScreenOf(game, basket), t));
        rt->GetWorld().Events().InjectMove(1, Vec2::Lerp(from1, ScreenOf(game, left), t));
        rt->Step();
    }
    rt->StepSeconds(0.6);
    ExpectVecNear(c[a]->root->Position(), basket, 0.01f);
    ExpectVecNear(c[b]->root->Position(), left, 0.01f);
    // Lifting finger 1 lets go of its own creature only.
    rt->Release(ScreenOf(game, left), 1);
    EXPECT_TRUE(c[a]->IsHeld());
    EXPECT_TRUE(c[b]->returningToPond);
    EXPECT_EQ(game->CaughtCount(), 0);
    rt->Release(ScreenOf(game, basket), 0);
    EXPECT_TRUE(c[a]->inBasket);
    EXPECT_EQ(game->CaughtCount(), 1);
    EXPECT_EQ(game->HeldCount(), 0);
}

// --- The basket and the level's end ---

TEST_F(FishingBasket3DTest, BasketPlacesAndTheLowerAutoCompletePlaces)
{
    FishingBasket3DGame* game = LaunchLevel(5);
    ASSERT_NE(game, nullptr);
    // The seventh catch (n = 6) rests at radius min(0.76, 0.38 + 0.18 (6 mod 3)) = 0.38.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(game->CatchOneFishForTest());
    EXPECT_FALSE(game->CatchOneFishForTest()) << "none left";
    const SeaActor& seventh = *game->Creatures()[6];
    const float a = 0.3f + 1.45f * 6;
    ExpectVecNear(seventh.basketRestPos,
                  {BC.x + 0.38f * std::cos(a), BC.y + 1.46f, BC.z + 0.38f * std::sin(a)});
    EXPECT_NEAR(seventh.basketAngle, a * 180 / Engine::kPi, 1e-3f);
    ExpectVecNear(game->Creatures()[0]->basketRestPos,
                  {BC.x + 0.18f * std::cos(0.3f), BC.y + 1.46f, BC.z + 0.18f * std::sin(0.3f)});
    EXPECT_NEAR(game->Creatures()[1]->basketRestPos.y, BC.y + 1.52f, 1e-5f);
    EXPECT_NEAR(Vec2::Distance({game->Creatures()[5]->basketRestPos.x, game->Creatures()[5]->basketRestPos.z},
                               {BC.x, BC.z}),
                0.74f, 1e-4f);
    // The test hook sets the same places 0.02 lower.
    game->LoadLevel(5);
    ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
    for (int i = 0; i < 7; ++i)
    {
        const SeaActor& actor = *game->Creatures()[static_cast<size_t>(i)];
        EXPECT_TRUE(actor.inBasket);
        EXPECT_NEAR(actor.basketRestPos.y, BC.y + 1.44f + 0.06f * static_cast<float>(i % 2), 1e-5f) << i;
        ExpectVecNear(actor.root->Position(), actor.basketRestPos);
        EXPECT_FLOAT_EQ(actor.root->LocalScale().x, 0.72f * actor.baseScale);
    }
    EXPECT_EQ(game->CounterText()->GetText(), "7 / 7");
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest()) << "already complete";
}

TEST_F(FishingBasket3DTest, TheLastArcCompletesOnceAfterAPauseWithAToast)
{
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    const int finishes = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    // All four in the air at once.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(game->CatchOneFishForTest());
    EXPECT_EQ(game->CaughtCount(), 4);
    EXPECT_FALSE(game->IsCompleted()) << "not before an arc lands";
    ASSERT_TRUE(StepUntil([&] { return game->IsCompleted(); }, 1));
    const double landedAt = rt->Now();
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(CountPlays("KG_Ok_" + std::to_string(step)), 1) << step;
    ASSERT_TRUE(StepUntil([&] { return Chrome()->IsCelebrationVisible(); }, 1));
    EXPECT_NEAR(rt->Now() - landedAt, FishingBasket3DGame::CompleteDelaySeconds, 1.5 / 60);
    EXPECT_TRUE(Chrome()->IsToastVisible());
    EXPECT_NE(Named("Toast"), nullptr);
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("06_Game", 0));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishes + 1);
    // Nothing more to catch, press or hint; a creature held at completion time still goes in.
    EXPECT_FALSE(game->CatchOneFishForTest());
    game->OnPointerDown(ScreenOf(game, game->Creatures()[0]->root->Position()), 3);
    EXPECT_EQ(game->HeldActor(), nullptr);
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    rt->StepSeconds(2);
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishes + 1) << "once";
}

TEST_F(FishingBasket3DTest, TheToastNamesTheLevelInTheCurrentLanguage)
{
    FishingBasket3DGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    app->SetLanguage(Core::KidLanguage::English);
    for (int i = 0; i < 5; ++i)
        game->CatchOneFishForTest();
    ASSERT_TRUE(StepUntil([&] { return Chrome()->IsToastVisible(); }, 2));
    Engine::Node* toast = Named("Toast");
    ASSERT_NE(toast, nullptr);
    const auto texts = toast->GetComponentsInChildren<Engine::Text>();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front()->GetText(), "★  Shrimp & Fish Pond!  ★");
}

// --- Hint, level loads and the stage ---

TEST_F(FishingBasket3DTest, TheHintSweepsFromTheFirstSwimmerToTheBasketAndAPressHidesIt)
{
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    rt->StepSeconds(0.5);
    game->CatchOneFishForTest(); // the first is in the basket: the hint starts at the second
    rt->StepSeconds(0.5);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    rt->Step();
    // The hand starts near the second creature's screen point.
    Engine::Node* hand = Named("HintHand");
    ASSERT_NE(hand, nullptr);
    Vec2 handAt;
    ASSERT_TRUE(Engine::Testing::Runtime::ScreenPointOf(hand, handAt));
    EXPECT_LT(Vec2::Distance(handAt, ScreenOf(game, game->Creatures()[1]->root->Position())), 160.0f);
    // Any pick-up hides it.
    rt->Press(ScreenOf(game, game->Creatures()[1]->root->Position()));
    ASSERT_NE(game->HeldActor(), nullptr);
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // Completed: nothing to point at.
    rt->Release(ScreenOf(game, game->Creatures()[1]->root->Position()));
    ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
}

TEST_F(FishingBasket3DTest, ALevelLoadInTheMiddleOfACatchDropsEverythingAndFreezesNothing)
{
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    rt->StepSeconds(0.5);
    ASSERT_TRUE(PressOn(game, Loneliest(game), 0)); // held, with its pick-up burst
    game->CatchOneFishForTest();                    // an arc in flight
    rt->Step(3);
    ASSERT_NE(Named("Splash3D"), nullptr);
    game->ReplayLevel();
    EXPECT_EQ(game->HeldActor(), nullptr);
    EXPECT_EQ(game->CaughtCount(), 0);
    EXPECT_FALSE(game->BasketHalo()->ActiveSelf());
    // The old finger's moves and release find nothing; the bursts still end by themselves.
    rt->Move(Vec2{960, 500}, 0);
    rt->Release(Vec2{960, 500}, 0);
    EXPECT_EQ(game->CaughtCount(), 0);
    rt->StepSeconds(1);
    EXPECT_EQ(Named("Splash3D"), nullptr);
    EXPECT_EQ(Named("BurstStar3D"), nullptr);
    EXPECT_EQ(game->BasketRoot()->LocalScale().x, 1);
    rt->StepSeconds(1);
    EXPECT_FALSE(game->IsCompleted());
}

TEST_F(FishingBasket3DTest, TouchStageArithmetic)
{
    FishingBasket3DGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    Engine::Ray ray{{0, 0, 0}, {0, 0, 1}};
    EXPECT_FLOAT_EQ(Core::Kid3DTouchStage::DistanceRayToPoint(ray, {3, 4, -10}), 5) << "behind counts too";
    Vec3 hit{1, 1, 1};
    EXPECT_FALSE(Core::Kid3DTouchStage::TryRaycastPlane(nullptr, {0, 0}, 0, hit));
    ExpectVecNear(hit, {});
    // The camera looks down: a plane above it is behind, the drag plane in front.
    EXPECT_FALSE(game->TryRaycastPlane({960, 540}, 20, hit));
    ExpectVecNear(hit, {});
    ASSERT_TRUE(game->TryRaycastPlane(ScreenOf(game, {1, 2.25f, -1}), 2.25f, hit));
    ExpectVecNear(hit, {1, 2.25f, -1}, 1e-3f);
    ExpectVecNear(FishingBasket3DGame::ClampDragPoint({-9, 7, 9}), {-5.8f, 2.25f, 3.2f});
    ExpectVecNear(FishingBasket3DGame::ClampDragPoint({9, 0, -9}), {5.8f, 2.25f, -3.2f});
}

// --- Play-through ---

TEST_F(FishingBasket3DTest, PlayThroughAllLevelsByDragsThenRestartKeepsProgress)
{
    FishingBasket3DGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("06_Game", game));
    ASSERT_EQ(game->LevelIndex(), 0);
    // A wrong move first: let go over the pond. It hops back; nothing is counted or taken.
    const SeaActor& first = Loneliest(game);
    const int pops = CountPlaysContaining("Pop");
    ASSERT_TRUE(DragTo(game, first, {PC.x - 1, 2.25f, PC.z}));
    EXPECT_TRUE(first.returningToPond);
    rt->StepSeconds(0.5);
    EXPECT_EQ(game->CaughtCount(), 0);
    EXPECT_EQ(CountPlaysContaining("Pop"), pops + 1);
    EXPECT_FALSE(first.inBasket);
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "06_Game", 6, [&] { return WinByDrags(game); },
        [&]
        {
            EXPECT_FALSE(game->IsCompleted());
            EXPECT_EQ(game->CaughtCount(), 0);
            EXPECT_EQ(game->CounterText()->GetText(), "0 / " + std::to_string(game->TotalFish()));
        }));
    ExpectEveryLevelKeptAfterRestart("06_Game", 6);
}
} // namespace KidGameTavlo::Tests
