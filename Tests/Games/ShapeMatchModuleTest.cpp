// The Shape Match module on its own (no hub): data and catalog, layout, drops and the snap
// radius, hints, fingers, levels and their completion, the celebration, the sounds, the exit.
//
// Sections of this file, in order:
//   Fixture                         the module in the shell without the hub
//   Data and catalog                text fallbacks, clamped values, catalogs refused, no levels
//   Layout, levels and speech       the tray, level wrapping, the header, spoken names
//   Slots, drops and hints          slot sizes, the snap radius, the glow, misses, idle hints
//   Fingers                         a second finger, tap to lift and put down
//   Completion and the celebration  the parade, the callout, the celebration's timing
//   Sounds and the hint hand        synthesised clips, the hand's arc
//   Exit and reopening              the menu with nobody listening, opening twice
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Random.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/UI/Graphic.h"
#include "Games/02_ShapeMatch/ShapeMatchAudio.h"
#include "Games/02_ShapeMatch/ShapeMatchCelebrationView.h"
#include "Games/02_ShapeMatch/ShapeMatchHintGuide.h"
#include "Games/02_ShapeMatch/ShapeMatchUi.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Games/ShapeMatchTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KidGameTavlo::Tests
{
using namespace ShapeMatchTest;
using Engine::Vec2;

// --- Fixture ---

class ShapeMatchModuleTest : public Testing::ShellTestBase
{
protected:
    // The shell comes up first, then a 1920x1080 runtime. The fixed seed makes everything drawn
    // from Engine::Random, such as random balloon spots, repeat from run to run.
    void SetUp() override
    {
        SetUpShell(GameTest::MakeResources(false));
        NewRuntime(1920, 1080);
        Engine::Random::InitState(7);
    }
    // The controller is a component on a node of the runtime's world, so the fixture drops its
    // borrowed pointer before the shell is torn down.
    void TearDown() override
    {
        controller = nullptr;
        TearDownShell();
    }

    // The module opened in place with this catalog (none: the resource folder's, which
    // these tests leave without one).
    ShapeMatchController* Open(std::shared_ptr<ShapeMatchLevelCatalog> catalog,
                               std::shared_ptr<ShapeMatchLaunchOptions> options = nullptr)
    {
        // Does by hand what the hub would otherwise arrange: a root node, the controller on it,
        // and its registration as the running instance. The catalog override has to go in before
        // Initialize, which builds the starting level from it. The single step at the end gives
        // the new nodes one frame before a test reads them.
        Engine::Node* root = Engine::Node::Create(ShapeMatchEntry::RootNodeName);
        controller = root->AddComponent<ShapeMatchController>();
        ShapeMatchEntry::RegisterInstance(controller);
        if (catalog) controller->SetCatalogOverride(std::move(catalog));
        controller->Initialize(options ? options : std::make_shared<ShapeMatchLaunchOptions>());
        rt->Step();
        return controller;
    }

    // Looks the slot up afresh on each call, so it stays right after a level load has replaced the
    // slots.
    ShapeMatchSlotView* Slot(const std::string& id) const { return controller->FindSlotById(id); }
    // Drags the piece with pointer input to its own slot. The offset is counted in the same units
    // as the snap radius, so {0, radius + 3} lands just out of reach and the default lands on the
    // centre.
    void DropOnOwnSlot(const std::string& id, Vec2 offset = {})
    {
        DragPieceTo(*rt, PieceById(controller, id), ScreenNearSlot(controller, Slot(id), offset));
    }

    ShapeMatchController* controller = nullptr;
};

// --- Data and catalog ---

TEST(ShapeMatchData, TextsFallBackAndPieceValuesAreClamped)
{
    // An empty text in the asked language gives way to the other language. With both filled in,
    // the asked one is returned.
    const BilingualText onlyVi{"Ngôi nhà", ""}, onlyEn{"", "House"};
    EXPECT_EQ(onlyVi.Get(ShapeMatchLanguage::English), "Ngôi nhà");
    EXPECT_EQ(onlyEn.Get(ShapeMatchLanguage::Vietnamese), "House");
    EXPECT_EQ(BilingualText("Cá", "Fish").Get(ShapeMatchLanguage::English), "Fish");

    // Sizes are held between 0.18 and 0.56 of the height, so 0.05 becomes 0.18 and 0.9 becomes
    // 0.56. The snap multiplier has a floor of 1.05, which turns 0.5 into 1.05, while 2.0 passes
    // unchanged. The last row lies inside both limits and comes back as it was.
    struct Row
    {
        float size, snap, clampedSize, snapUsed;
    } rows[] = {{0.05f, 0.5f, 0.18f, 1.05f}, {0.9f, 2.0f, 0.56f, 2.0f}, {0.32f, 1.45f, 0.32f, 1.45f}};
    for (const Row& r : rows)
    {
        ShapeMatchPieceData piece;
        piece.sizeNormalizedHeight = r.size;
        piece.snapRadiusMultiplier = r.snap;
        EXPECT_FLOAT_EQ(piece.ClampedSize(), r.clampedSize) << r.size;
        EXPECT_FLOAT_EQ(piece.EffectiveSnapMultiplier(), r.snapUsed) << r.snap;
    }
}

TEST(ShapeMatchData, CatalogTextKeepsDefaultsAndRefusesWhatIsNoCatalog)
{
    // Valid JSON that is not an object and text that is not JSON at all both give null, and each
    // refusal logs one tagged line, hence two.
    Testing::LogCapture log;
    EXPECT_EQ(ShapeMatchLevelCatalog::FromJson("[1, 2]"), nullptr);
    EXPECT_EQ(ShapeMatchLevelCatalog::FromJson("{ not json"), nullptr);
    EXPECT_EQ(log.Count("[ShapeMatch]"), 2);

    // Counts how often the catalog asks for a picture, to show when the lookups happen and not
    // only what they return.
    int lookups = 0;
    // The bare 3 among the levels and the 7 among the pieces are not objects. They are dropped
    // without spoiling their neighbours, which leaves one level with one piece.
    auto catalog = ShapeMatchLevelCatalog::FromJson(
        R"({"levels": [{"title": {"vi": "Một"}, "pieces": [{"pieceId": "a", "pieceSprite": "nope"}, 7]}, 3]})",
        [&](std::string_view) -> ShapeMatchSprite
        {
            ++lookups;
            return nullptr;
        });
    ASSERT_NE(catalog, nullptr);
    ASSERT_EQ(catalog->levels.size(), 1u);
    // A reference, not a copy: PrepareLevel below fills in this same level, and the sprite check
    // after it reads the result through here.
    const ShapeMatchLevelAsset& level = catalog->levels[0];
    EXPECT_EQ(level.title.Get(ShapeMatchLanguage::English), "Một");
    EXPECT_EQ(level.boardFrameColor, (Engine::Color{1, 0.96f, 0.87f, 1}));
    ASSERT_EQ(level.pieces.size(), 1u);
    // The piece names no position, size or radius, so these are the defaults: the middle of the
    // picture, 0.32 of its height and a multiplier of 1.45.
    EXPECT_EQ(level.pieces[0].targetNormalizedPosition, (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(level.pieces[0].sizeNormalizedHeight, 0.32f);
    EXPECT_FLOAT_EQ(level.pieces[0].snapRadiusMultiplier, 1.45f);
    EXPECT_EQ(lookups, 0) << "a level's pictures are looked up when it is built";
    // Preparing the level asks once for the one picture it names. A name that finds nothing leaves
    // a null sprite, and the piece stays in the level.
    catalog->PrepareLevel(0);
    EXPECT_EQ(level.pieces[0].pieceSprite, nullptr);
    EXPECT_EQ(lookups, 1);
}

TEST_F(ShapeMatchModuleTest, WithoutACatalogOrLevelsTheScreenStandsEmptyWithOneDot)
{
    // A missing catalog and one with no levels must end in the same state. Each round gets its own
    // runtime, so the second module doesn't open beside the first.
    for (const bool empty : {false, true})
    {
        SCOPED_TRACE(empty ? "empty catalog" : "no catalog");
        NewRuntime(1920, 1080);
        Testing::LogCapture log;
        Open(empty ? std::make_shared<ShapeMatchLevelCatalog>() : nullptr);
        EXPECT_EQ(log.Count(ShapeMatchController::NoLevelsWarning), 1) << log.Dump();
        EXPECT_EQ(controller->TotalLevelCount(), 0);
        ASSERT_EQ(controller->LevelDots().size(), 1u);
        EXPECT_EQ(controller->LevelDots()[0]->Name(), "LevelDot_1");
        // The bar is 142 wide for one dot and grows by 104 for each further one. With no levels it
        // is still sized for one.
        EXPECT_EQ(controller->LevelDotsBar()->Size(), (Vec2{142, 74}));
        EXPECT_TRUE(controller->ActiveSlots().empty());
        EXPECT_NE(controller->GetNode()->FindQuiet("LandscapeRoot/TopBar/SoundButton"), nullptr);
        // Between them, asking for the next level and for a hint add just one more warning to the
        // one logged on opening. Neither may fail on the empty level list.
        controller->NextLevel();
        controller->TriggerHint(true);
        EXPECT_EQ(log.Count(ShapeMatchController::NoLevelsWarning), 2);
        EXPECT_FALSE(controller->IsHintVisible());
    }
}

// --- Layout, levels and speech ---

TEST_F(ShapeMatchModuleTest, TrayLayoutAndItsFixedShuffle)
{
    // Up to this count the tray is a single column. Rows are 220 apart, the 198 cell height plus a
    // gap of 22, and are centred on 0, with y falling from top to bottom.
    const auto one = ShapeMatchController::LayoutTray(3);
    EXPECT_EQ(one.columns, 1);
    EXPECT_EQ(one.cellSize, (Vec2{360, 198}));
    EXPECT_EQ(one.cells, (std::vector<Vec2>{{0, 220}, {0, 0}, {0, -220}}));
    // Five pieces take two columns. Columns are 232 apart (214 plus 18) and rows 224 apart (206
    // plus 18), and the odd fifth piece sits centred on its row at x = 0.
    const auto two = ShapeMatchController::LayoutTray(5);
    EXPECT_EQ(two.cellSize, (Vec2{214, 206}));
    EXPECT_EQ(two.pieceSize, (Vec2{172, 172}));
    EXPECT_EQ(two.cells, (std::vector<Vec2>{{-116, 224}, {116, 224}, {-116, 0}, {116, 0}, {0, -224}}));
    // Entry k is the index of the piece shown in tray cell k, so {1, 3, 0, 2} puts piece 1 in the
    // first cell. The order is fixed for a given second argument and differs between 0 and 1, so a
    // level looks the same each time it is opened.
    EXPECT_EQ(ShapeMatchController::TrayOrder(4, 0), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_NE(ShapeMatchController::TrayOrder(4, 1), ShapeMatchController::TrayOrder(4, 0));

    // The cells are those of the tray order, on the tray grid.
    Open(MakeCatalog(1, 4));
    // The active pieces come in tray order, not in the catalog's. Tests that use ActivePieces()[0]
    // therefore get p1 here, which is why others look a piece up by its id.
    const auto pieces = controller->ActivePieces();
    ASSERT_EQ(pieces.size(), 4u);
    const std::vector<std::string> expected{"p1", "p3", "p0", "p2"};
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(pieces[k]->PieceId(), expected[k]);
        EXPECT_EQ(pieces[k]->HomeCell()->GetNode()->Name(), "TrayCell_" + expected[k]);
        EXPECT_EQ(pieces[k]->HomeCell()->AnchoredPosition(), ShapeMatchController::LayoutTray(4).cells[k]);
    }
}

TEST_F(ShapeMatchModuleTest, LevelsWrapAndTheHeaderFollowsTheLanguage)
{
    Open(MakeCatalog(6, 3));
    // 142 for the first dot plus five times 104 makes 662.
    EXPECT_EQ(controller->LevelDotsBar()->Size(), (Vec2{662, 74}));
    // Dots are 104 apart and centred on the bar, so dot i sits at (i - 2.5) * 104: -260 for the
    // first and 260 for the last.
    const float xs[] = {-260, -156, -52, 52, 156, 260};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(controller->LevelDots()[static_cast<size_t>(i)]->GetRect()->AnchoredPosition().x,
                        xs[i]);
    // Both ends wrap round: one before the first of six levels is index 5, and index 6 is the
    // first level again.
    controller->LoadLevel(-1);
    EXPECT_EQ(controller->CurrentLevelIndex(), 5);
    controller->LoadLevel(6);
    EXPECT_EQ(controller->CurrentLevelIndex(), 0);

    // The index counts from zero and the badge from one, so index 1 reads as 2/6.
    controller->LoadLevel(1);
    EXPECT_EQ(controller->LevelBadgeText()->GetText(), "Màn 2/6  •  Màn thử 2");
    // The texts already on screen change at once, with no level load in between.
    controller->SetLanguage(ShapeMatchLanguage::English, false);
    EXPECT_EQ(controller->LevelBadgeText()->GetText(), "Level 2/6  •  Test 2");
    EXPECT_EQ(controller->InstructionText()->GetText(), "Drag the shapes!");
    EXPECT_EQ(controller->TrayTitleText()->GetText(), "Drag Shapes");
    EXPECT_EQ(controller->LanguageLabel()->GetText(), "EN");
    // Dot 1 belongs to the current level and carries the highlight colour.
    EXPECT_EQ(controller->LevelDots()[1]->GetComponent<Engine::Image>()->GetColor(),
              (Engine::Color{1, 0.72f, 0.24f, 1}));
}

// Alone, the module speaks through a speech step of its own: the level's instruction when it
// starts, each piece's name once it snaps home, in the module's language; muted, nothing.
TEST_F(ShapeMatchModuleTest, AloneItSpeaksTheInstructionAndEachPlacedPiecesName)
{
    Open(MakeCatalog(1, 2));
    // Opening speaks the instruction once, with nothing else before it. The indexes below rely on
    // this being call 0.
    ASSERT_EQ(speech->calls.size(), 1u);
    EXPECT_EQ(speech->calls[0].text, "Bé kéo hình nhé!");
    EXPECT_EQ(speech->calls[0].language, "vi");
    DropOnOwnSlot("p0");
    // The name is spoken when the piece has snapped home, not on release, so the second of play
    // has to pass before the count is read.
    rt->StepSeconds(1);
    ASSERT_EQ(speech->calls.size(), 2u);
    EXPECT_EQ(speech->calls[1].text, "Hình 0");
    controller->SetLanguage(ShapeMatchLanguage::English, false);
    // Loading the same level again starts it over, which makes it speak its instruction in the
    // language just set.
    controller->LoadLevel(0);
    EXPECT_EQ(speech->calls.back().text, "Drag the shapes!");
    EXPECT_EQ(speech->calls.back().language, "en-us");
    controller->Audio()->SetMuted(true);
    // The count is taken after muting, so the reload that follows must add nothing to it.
    const size_t calls = speech->calls.size();
    controller->LoadLevel(0);
    EXPECT_EQ(speech->calls.size(), calls);
}

// --- Slots, drops and hints ---

TEST_F(ShapeMatchModuleTest, SlotSizesAreClampedAndSnapRadiiHaveAFloor)
{
    // The catalog is changed before Open, since the slots are sized while the level is built.
    auto catalog = MakeCatalog(1, 3);
    catalog->levels[0].pieces[0].sizeNormalizedHeight = 0.05f;
    catalog->levels[0].pieces[1].sizeNormalizedHeight = 0.9f;
    catalog->levels[0].pieces[1].targetNormalizedPosition = {0.5f, 0.5f};
    catalog->levels[0].pieces[2].snapRadiusMultiplier = 0.5f;
    Open(catalog);
    const float h = controller->PictureArea()->Size().y;
    EXPECT_NEAR(h / controller->PictureArea()->Size().x, 9.0f / 16.0f, 1e-3f) << "the picture area is 16:9";
    // A slot's edge is the clamped size times the height of the picture area, so the authored 0.05
    // and 0.9 show up as 0.18 and 0.56 of it.
    EXPECT_NEAR(Slot("p0")->GetRect()->Size().x, 0.18f * h, 1e-3f);
    EXPECT_NEAR(Slot("p1")->GetRect()->Size().y, 0.56f * h, 1e-3f);
    // The radius is half the edge times the multiplier, here raised from 0.5 to 1.05, and never
    // less than 125.
    EXPECT_NEAR(Slot("p2")->GetSnapRadiusInParentSpace(), std::max(125.0f, 0.2f * h / 2 * 1.05f), 1e-3f);

    // Slots of edge 100 and 300 (the radius is never below 125).
    struct Row
    {
        // Edge 100 gives 50 * 1.45 = 72.5, which the floor lifts to 125. Edge 300 gives 150 * 2 =
        // 300, and with the multiplier raised to 1.05 it gives 150 * 1.05 = 157.5.
        float edge, multiplier, radius;
    } rows[] = {{100, 1.45f, 125}, {300, 2, 300}, {300, 0.5f, 157.5f}};
    for (const Row& r : rows)
    {
        // Inside this loop rt is the probe's rectangle and hides the fixture's runtime of the same
        // name.
        Engine::RectTransform* rt = Ui::MakeRect("Probe", controller->SlotsLayer()->GetNode());
        rt->SetSizeDelta({r.edge, r.edge});
        auto* slot = rt->GetNode()->AddComponent<ShapeMatchSlotView>();
        ShapeMatchPieceData data;
        data.snapRadiusMultiplier = r.multiplier;
        // The radius is read from the rectangle's size and the multiplier, so the slot needs no
        // pictures here.
        slot->Setup(data, nullptr, nullptr);
        EXPECT_FLOAT_EQ(slot->GetSnapRadiusInParentSpace(), r.radius) << r.edge << " x" << r.multiplier;
        // The probes live in the real slots layer, so each is removed before the next is made.
        Engine::World::Destroy(rt->GetNode());
    }
}

TEST_F(ShapeMatchModuleTest, ADropJustInsideTheRadiusSnapsAndJustOutsideGoesHome)
{
    auto catalog = MakeCatalog(1, 2);
    // The two slots stand a quarter in from either side, which keeps a near miss on one well away
    // from the other.
    catalog->levels[0].pieces[0].targetNormalizedPosition = {0.25f, 0.5f};
    catalog->levels[0].pieces[1].targetNormalizedPosition = {0.75f, 0.5f};
    Open(catalog);
    // The radii are read from the built slots instead of being written out, so the 3 units either
    // side of the edge hold for whatever size the layout gives them.
    const float r0 = Slot("p0")->GetSnapRadiusInParentSpace();
    const float r1 = Slot("p1")->GetSnapRadiusInParentSpace();

    DropOnOwnSlot("p1", {0, r1 + 3}); // just outside, straight above
    // A miss costs nothing: the piece is back under its own cell, the return sound has played once
    // and the count of pieces left is unchanged.
    EXPECT_FALSE(PieceById(controller, "p1")->IsPlaced());
    EXPECT_EQ(CountPlays("SM_Return"), 1);
    EXPECT_EQ(PieceById(controller, "p1")->GetNode()->Parent(),
              PieceById(controller, "p1")->HomeCell()->GetNode());
    EXPECT_EQ(controller->RemainingPieceCount(), 2);

    // The offset is sideways here and upwards above, so the reach is tried along both axes.
    DropOnOwnSlot("p0", {r0 - 3, 0}); // just inside
    EXPECT_TRUE(PieceById(controller, "p0")->IsPlaced());
    EXPECT_TRUE(Slot("p0")->IsFilled());
    EXPECT_EQ(CountPlays("SM_Snap_0"), 1);
    EXPECT_EQ(controller->RemainingPieceCount(), 1);
    // Placing hands the picture over: the tray piece is switched off, the slot's own copy is
    // switched on and the silhouette goes. Exactly one of the two pictures of the piece shows at a
    // time.
    EXPECT_FALSE(PieceById(controller, "p0")->GetNode()->ActiveSelf()) << "the slot shows it now";
    EXPECT_TRUE(Slot("p0")->PlacedPiece()->GetNode()->ActiveSelf());
    EXPECT_FALSE(Slot("p0")->Silhouette()->GetNode()->ActiveSelf());
    EXPECT_EQ(controller->CalloutText()->GetText(), "★  Hình 0  ★");

    // Another piece's slot is a miss, however exactly it lands; nothing placed is taken back.
    DragPieceTo(*rt, PieceById(controller, "p1"), ScreenNearSlot(controller, Slot("p0")));
    EXPECT_FALSE(PieceById(controller, "p1")->IsPlaced());
    EXPECT_TRUE(Slot("p0")->IsFilled());
    EXPECT_EQ(controller->RemainingPieceCount(), 1);
}

TEST_F(ShapeMatchModuleTest, TheMatchingSlotGlowsGreenOnlyWhileThePieceIsWithinReach)
{
    Open(MakeCatalog(1, 2));
    ShapeMatchPieceView* piece = PieceById(controller, "p0");
    // The finger stays down through the whole test, because the glow follows the piece during the
    // drag and not the drop.
    rt->Press(Engine::Testing::Runtime::ScreenPointOf(piece->GetNode()));
    rt->Move(ScreenNearSlot(controller, Slot("p0"), {0, 400}));
    EXPECT_TRUE(piece->IsDragging());
    // A held piece is moved out of its tray cell into a layer of its own, and goes back under the
    // cell when a drop misses.
    EXPECT_EQ(piece->GetNode()->Parent()->Name(), "DragLayer");
    EXPECT_EQ(piece->GetRect()->Size(), Slot("p0")->GetRect()->Size()) << "slot-sized while dragged";
    EXPECT_FALSE(Slot("p0")->IsProximityActive());
    // 20 units off centre is well inside even the smallest radius of 125, while 400 is outside it.
    rt->Move(ScreenNearSlot(controller, Slot("p0"), {20, 0}));
    EXPECT_TRUE(Slot("p0")->IsProximityActive());
    EXPECT_FALSE(Slot("p1")->IsProximityActive());
    rt->Move(ScreenNearSlot(controller, Slot("p0"), {0, 400}));
    EXPECT_FALSE(Slot("p0")->IsProximityActive());
    // Letting go out of reach ends the drag, so no finger is left down when the test finishes.
    rt->Release(ScreenNearSlot(controller, Slot("p0"), {0, 400}));
}

TEST_F(ShapeMatchModuleTest, TwoMissesShowThePieceItsWayQuietlyAndTheCountStartsAgain)
{
    Open(MakeCatalog(1, 2));
    // 420 units above its own slot is beyond the snap radius, so each of these drops counts as a
    // miss.
    const Vec2 away = ScreenNearSlot(controller, Slot("p0"), {0, 420});
    DragPieceTo(*rt, PieceById(controller, "p0"), away);
    EXPECT_FALSE(controller->IsHintVisible());
    // The second miss in a row with the same piece brings the hint for that piece, where the first
    // brought none.
    DragPieceTo(*rt, PieceById(controller, "p0"), away);
    ASSERT_TRUE(controller->IsHintVisible());
    EXPECT_EQ(controller->HintGuide()->HintedPiece(), PieceById(controller, "p0"));
    EXPECT_TRUE(Slot("p0")->IsHintActive());
    EXPECT_EQ(CountPlays("Hint"), 0) << "no chime after misses";
    EXPECT_EQ(CountPlays("SM_Return"), 2);
    // The time the drag itself took after the miss counts too, so 3.4 s more carries the hint past
    // its end. The slot's own hint must go out with it.
    rt->StepSeconds(3.4); // 3.6 s in all
    EXPECT_FALSE(controller->IsHintVisible());
    EXPECT_FALSE(Slot("p0")->IsHintActive());
    DragPieceTo(*rt, PieceById(controller, "p0"), away);
    EXPECT_FALSE(controller->IsHintVisible()) << "the third miss starts a new count";
}

TEST_F(ShapeMatchModuleTest, HintsComeAfterTwelveIdleSecondsButNeverWhileAPieceIsHeld)
{
    Open(MakeCatalog(1, 2));
    ShapeMatchPieceView* piece = controller->ActivePieces()[0];
    // Moving 60 to the side is enough to start a drag, but the finger then rests for longer than
    // the twelve idle seconds.
    rt->Press(Engine::Testing::Runtime::ScreenPointOf(piece->GetNode()));
    rt->Move(Engine::Testing::Runtime::ScreenPointOf(piece->GetNode()) + Vec2{-60, 0});
    rt->StepSeconds(20);
    EXPECT_FALSE(controller->IsHintVisible());
    // The release starts the idle count from zero. The 20 s spent holding the piece don't count,
    // or the hint would come at once.
    rt->Release(Engine::Testing::Runtime::ScreenPointOf(piece->GetNode()));
    // 11.5 s falls short of twelve and a further 0.8 s makes 12.3, so the two checks bracket the
    // limit.
    rt->StepSeconds(11.5);
    EXPECT_FALSE(controller->IsHintVisible());
    rt->StepSeconds(0.8);
    EXPECT_TRUE(controller->IsHintVisible());
    EXPECT_EQ(CountPlays("Hint"), 0) << "the idle hint is silent";
    EXPECT_EQ(controller->HintGuide()->HintedPiece(), controller->ActivePieces()[0])
        << "first unplaced in tray order";

    // The Hint button chimes; placing the hinted piece ends the hint.
    ASSERT_TRUE(rt->Tap(controller->GetNode()->FindQuiet("LandscapeRoot/TopBar/HintButton")));
    EXPECT_EQ(CountPlays("Hint"), 1);
    ASSERT_TRUE(controller->IsHintVisible());
    // The next piece to be placed is the first unplaced one in tray order, the same one the hint
    // points to.
    EXPECT_TRUE(controller->TryAutoPlaceNextPieceForTest());
    rt->Step(2);
    EXPECT_FALSE(controller->IsHintVisible());
}

// --- Fingers ---

TEST_F(ShapeMatchModuleTest, ASecondFingerNeitherStealsAHeldPieceNorMovesAPlacedOne)
{
    Open(MakeCatalog(1, 2));
    ShapeMatchPieceView* piece = PieceById(controller, "p0");
    const Vec2 start = Engine::Testing::Runtime::ScreenPointOf(piece->GetNode());
    // The last argument is the finger. Finger 0 takes the piece and finger 1 tries to interfere.
    rt->Press(start, 0);
    rt->Move(start + Vec2{-40, 30}, 0);
    ASSERT_TRUE(piece->IsDragging());
    // Read again after the move, so the second finger lands on the piece where it is now and not
    // on its empty cell.
    const Vec2 held = Engine::Testing::Runtime::ScreenPointOf(piece->GetNode());
    rt->Press(held, 1);
    rt->Move(held + Vec2{0, 300}, 1);
    rt->Release(held + Vec2{0, 300}, 1);
    EXPECT_TRUE(piece->IsDragging()) << "still the first finger's";
    // Had the second finger's release been taken as a drop, the piece would have gone home with
    // this sound.
    EXPECT_EQ(CountPlays("SM_Return"), 0);
    const Vec2 target = ScreenNearSlot(controller, Slot("p0"));
    rt->Move(target, 0);
    rt->Release(target, 0);
    // Gives the snap time to finish before the piece is asked whether it is placed.
    rt->StepSeconds(0.3);
    ASSERT_TRUE(piece->IsPlaced());
    EXPECT_EQ(CountPlays("SM_Snap_0"), 1);

    // On the placed piece's slot and its empty cell, a finger finds nothing to move.
    rt->Drag(target, target + Vec2{0, -300}, 8, 1);
    rt->Drag(Engine::Testing::Runtime::ScreenPointOf(piece->HomeCell()->GetNode()), target, 8, 1);
    rt->StepSeconds(0.3);
    EXPECT_TRUE(Slot("p0")->IsFilled());
    EXPECT_EQ(controller->RemainingPieceCount(), 1);
    // The sum covers both clips, so it shows that the first placement was not repeated and that
    // the other piece was not placed by accident.
    EXPECT_EQ(CountPlays("SM_Snap_0") + CountPlays("SM_Snap_1"), 1);
    EXPECT_EQ(CountPlays("SM_Return"), 0);
}

TEST_F(ShapeMatchModuleTest, ATapLiftsThePieceAndPutsItDown)
{
    Open(MakeCatalog(1, 2));
    ShapeMatchPieceView* piece = controller->ActivePieces()[0];
    const Vec2 at = Engine::Testing::Runtime::ScreenPointOf(piece->GetNode());
    rt->Press(at);
    // The lift comes with the press itself, before any movement. Letting go on the same spot never
    // becomes a drag, so the piece returns to scale 1 in its cell.
    EXPECT_FLOAT_EQ(piece->GetNode()->LocalScale().x, 1.08f);
    rt->Release(at);
    EXPECT_FLOAT_EQ(piece->GetNode()->LocalScale().x, 1);
    EXPECT_EQ(piece->GetNode()->Parent(), piece->HomeCell()->GetNode());
    EXPECT_FALSE(piece->IsDragging());
}

// --- Completion and the celebration ---

// Finishing: the set, the admire wait, the fuller sound only for the first full set, the
// next level after the last one, and the dots.
TEST_F(ShapeMatchModuleTest, FinishingTheWholeCatalogTheFirstTimeCallsForTheParade)
{
    auto options = std::make_shared<ShapeMatchLaunchOptions>();
    std::vector<std::pair<int, int>> reported;
    options->OnLevelCompleted = [&](int level, int total) { reported.emplace_back(level, total); };
    // Level 0 of the two counts as finished from an earlier run, so finishing level 1 alone
    // completes the set.
    options->WasLevelCompleted = [](int level) { return level == 0; };
    Open(MakeCatalog(2, 1), options);
    EXPECT_TRUE(controller->IsLevelFinished(0));
    EXPECT_TRUE(controller->LevelDotStars()[0]->GetNode()->ActiveSelf());
    controller->LoadLevel(1);
    ASSERT_TRUE(controller->TryAutoPlaceNextPieceForTest());
    EXPECT_TRUE(controller->IsLevelCompleting());
    EXPECT_TRUE(controller->JustFinishedSet());
    // The level is reported by its zero-based index together with the total, and at the moment of
    // the last placement, before any celebration.
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{1, 2}}));
    controller->TriggerHint(true);
    EXPECT_FALSE(controller->IsHintVisible()) << "no hints while completing";
    // The admire wait ends between 0.5 and 0.6 s after the last piece: nothing is shown at the
    // first mark, and the celebration is there at the second.
    rt->StepSeconds(0.5);
    EXPECT_FALSE(controller->IsCelebrationVisible());
    rt->StepSeconds(0.1);
    EXPECT_TRUE(controller->IsCelebrationVisible());
    EXPECT_EQ(CountPlays("Parade"), 1);
    // The celebration's end opens the first level again.
    controller->CelebrationView()->PopAllBalloonsForTest();
    // After the last pop come 1.6 s of confetti and 1.5 s of card, about 3.1 s, so five seconds
    // leave room. Level 1 is the last of two, and the next one wraps to 0.
    ASSERT_TRUE(StepUntil([&] { return !controller->IsCelebrationVisible(); }, 5));
    EXPECT_EQ(controller->CurrentLevelIndex(), 0);

    controller->LoadLevel(1);
    controller->TryAutoPlaceNextPieceForTest();
    EXPECT_FALSE(controller->JustFinishedSet()) << "an already finished level never does";
    rt->StepSeconds(0.6);
    EXPECT_EQ(CountPlays("Parade"), 1);
    // The replay plays the plain finish sound. The count of 1 also shows that the first time it
    // was not played along with the parade.
    EXPECT_EQ(CountPlays("Finish"), 1);
    EXPECT_EQ(reported.size(), 2u) << "replaying reports again";
    controller->LoadLevel(0);
    EXPECT_FALSE(controller->IsCelebrationVisible()) << "a load cancels the celebration";
}

TEST_F(ShapeMatchModuleTest, ASecondPlacementRestartsTheCallout)
{
    Open(MakeCatalog(1, 3));
    controller->TryAutoPlaceNextPieceForTest();
    rt->StepSeconds(0.5);
    controller->TryAutoPlaceNextPieceForTest();
    // One frame of 1/60 s into a growth of 0.22 s gives 0.7 + 0.35 * 0.0758, about 0.7265. The
    // callout from half a second earlier would be past its growth by now.
    EXPECT_NEAR(controller->CalloutPill()->GetNode()->LocalScale().x, 0.7f + 0.35f * (1.0f / 60 / 0.22f),
                1e-4f)
        << "grown from 0.7 again";
    EXPECT_EQ(controller->CalloutText()->GetText(),
              "★  " + controller->ActivePieces()[1]->Data().displayName.vi + "  ★");
    // The time is counted from the second placement; by 1.4 s after it the pill has been switched
    // off.
    rt->StepSeconds(1.4);
    EXPECT_FALSE(controller->CalloutPill()->GetNode()->ActiveSelf());
}

TEST_F(ShapeMatchModuleTest, TheCelebrationWaitsElevenIdleSecondsAndLingersAfterTheLastPop)
{
    Open(MakeCatalog(2, 1));
    ShapeMatchCelebrationView* view = controller->CelebrationView();
    controller->TryAutoPlaceNextPieceForTest();
    // The admire wait comes first, so the clock is read only once the balloons are there to be
    // touched.
    ASSERT_TRUE(StepUntil([&] { return controller->IsBalloonPhaseActive(); }, 1));
    const double shown = rt->Now();
    EXPECT_EQ(view->BannerText()->GetText(), "★ Bé chạm bóp bóng bay nào! ★");
    // Nobody touches anything here, so the card comes from the idle limit alone. The 13 s only
    // bound the wait.
    ASSERT_TRUE(StepUntil([&] { return controller->IsCelebrationCardVisible(); }, 13));
    EXPECT_NEAR(rt->Now() - shown, 11.0, 0.1);
    EXPECT_EQ(view->HeadlineText()->GetText(), "Bé giỏi quá!");
    ASSERT_TRUE(StepUntil([&] { return controller->CurrentLevelIndex() == 1; }, 2));

    // Every balloon popped by a finger: 1.6 s of confetti, the card, then the next level.
    controller->TryAutoPlaceNextPieceForTest();
    ASSERT_TRUE(StepUntil([&] { return controller->IsBalloonPhaseActive(); }, 1));
    rt->StepSeconds(3); // all ten have risen into place
    ASSERT_EQ(view->ActiveBalloonCount(), 10);
    for (const auto& b : view->Balloons())
        EXPECT_FALSE(b.baseX > 540 && b.restY < -120) << "clear of the Skip button";
    // The last balloon is asked for anew before each tap, as the set shrinks with every pop. A tap
    // that finds nothing ends the test instead of going round again.
    while (view->ActiveBalloonCount() > 0)
        ASSERT_TRUE(rt->Tap(view->Balloons().back().rt->GetNode()));
    const double lastPop = rt->Now();
    EXPECT_EQ(view->PoppedCount(), 10);
    EXPECT_EQ(CountPlaysContaining("Pop"), 10);
    ASSERT_TRUE(StepUntil([&] { return controller->IsCelebrationCardVisible(); }, 3));
    EXPECT_NEAR(rt->Now() - lastPop, 1.6, 0.1);
    ASSERT_TRUE(StepUntil([&] { return controller->CurrentLevelIndex() == 0; }, 3));
    // 1.6 s of confetti plus 1.5 s of card.
    EXPECT_NEAR(rt->Now() - lastPop, 3.1, 0.1);

    // Skip twice: one button sound, then the card.
    controller->TryAutoPlaceNextPieceForTest();
    ASSERT_TRUE(StepUntil([&] { return controller->IsBalloonPhaseActive(); }, 1));
    // Clears the sounds of the earlier rounds, so the count below covers only the skips.
    Engine::AudioSystem::Current().ClearPlayLog();
    rt->Tap(view->SkipButton());
    rt->Tap(view->SkipButton());
    // The second tap and this direct call come when the balloons are already being skipped, and
    // must add neither a sound nor a change.
    view->SkipBalloons();
    EXPECT_EQ(CountPlays("SM_Button"), 1);
    EXPECT_TRUE(controller->IsCelebrationCardVisible());
}

TEST(ShapeMatchCelebration, BalloonSpotsKeepClearOfTheSkipButton)
{
    // 300 draws of ten spots each give 3000 chances to land in the button's corner. The seed is
    // set here because this test has no fixture to do it.
    Engine::Random::InitState(3);
    for (int run = 0; run < 300; ++run)
        for (Vec2 p : ShapeMatchCelebrationView::GenerateRandomBalloonSpots(10))
        {
            // Only the two limits together mark the corner: a spot may lie below -120 if it is not
            // right of 540, and right of 540 if it is not below -120.
            EXPECT_FALSE(p.x > 540 && p.y < -120) << p.x << ", " << p.y;
            EXPECT_LE(std::fabs(p.x), 760);
            EXPECT_GE(p.y, -155);
            EXPECT_LE(p.y, 190);
        }
}

// --- Sounds and the hint hand ---

TEST_F(ShapeMatchModuleTest, SynthesisedClipsAndTheirSteps)
{
    // A note is its frequency, start, length and loudness, followed by the clip's length. At 44100
    // samples a second 0.1 s is 4410 samples, and the note's 0.08 s fill the first 3528 (0 to
    // 3527). What follows must be exact silence.
    const std::vector<float> button = ShapeMatchAudio::SynthesizeSamples({{659.25f, 0, 0.08f, 0.45f}}, 0.1f);
    ASSERT_EQ(button.size(), 4410u);
    EXPECT_NE(button[3527], 0.0f);
    for (size_t i = 3528; i < button.size(); ++i)
        ASSERT_EQ(button[i], 0.0f) << i;
    // The same clip with and without the second note: any difference between the two comes from
    // that note, which starts at 0.07 * 44100 = 3087, while the first is still sounding.
    const auto first = ShapeMatchAudio::SynthesizeSamples({{392, 0, 0.1f, 0.4f}}, 0.24f);
    const auto both =
        ShapeMatchAudio::SynthesizeSamples({{392, 0, 0.1f, 0.4f}, {329.63f, 0.07f, 0.13f, 0.35f}}, 0.24f);
    EXPECT_EQ(both[3087], first[3087]) << "its first sample is silent (the attack starts at 0)";
    EXPECT_NE(both[3088], first[3088]) << "the second note starts at 3087";
    // The two notes overlap, and their mix has to stay within 0.95 of full scale.
    for (float s : both)
        ASSERT_LE(std::fabs(s), 0.95f);

    Open(MakeCatalog(1, 1));
    ShapeMatchAudio* audio = controller->Audio();
    EXPECT_EQ(audio->Source()->volume, 0.72f);
    EXPECT_EQ(audio->SnapClips()[5]->Name(), "SM_Snap_5");
    Engine::AudioSystem::Current().ClearPlayLog();
    // An index outside the six snap clips is held to the nearest end, so -1 plays clip 0 and 9
    // plays clip 5.
    audio->PlaySnapSuccess(-1);
    audio->PlaySnapSuccess(9);
    ASSERT_EQ(PlayLog().size(), 2u);
    EXPECT_EQ(PlayLog()[0].clip, "SM_Snap_0");
    EXPECT_EQ(PlayLog()[1].clip, "SM_Snap_5");
    EXPECT_FLOAT_EQ(PlayLog()[0].volumeScale, 0.85f);

    // The sound button: muted plays nothing; back on, one click.
    ASSERT_TRUE(rt->Tap(controller->GetNode()->FindQuiet("LandscapeRoot/TopBar/SoundButton")));
    EXPECT_TRUE(audio->IsMuted());
    EXPECT_EQ(controller->SoundLabel()->GetText(), "Tắt");
    audio->PlayButton();
    audio->PlayBalloonPop();
    // Still the two snaps from above: neither the muting tap nor the two calls after it reached
    // the log.
    EXPECT_EQ(PlayLog().size(), 2u);
    EXPECT_EQ(audio->NextPopIndex(), 1) << "pops cycle even when silent";
    ASSERT_TRUE(rt->Tap(controller->GetNode()->FindQuiet("LandscapeRoot/TopBar/SoundButton")));
    EXPECT_EQ(CountPlays("SM_Button"), 1);
    EXPECT_EQ(controller->SoundLabel()->GetText(), "Âm thanh");
}

TEST_F(ShapeMatchModuleTest, TheHintHandTravelsTheArcAndLightsTheDotsItPasses)
{
    Open(MakeCatalog(1, 1));
    ShapeMatchHintGuide* guide = controller->HintGuide();
    // The phase is set directly, so the pose can be checked without playing the animation. At 0.39
    // the hand is halfway between the ends, at x = 0, and at half the 110 rise.
    guide->ApplyPhase(0.39f, {-400, 0, 0}, {400, 0, 0});
    const Vec2 hand = guide->Hand()->GetRect()->AnchoredPosition();
    EXPECT_NEAR(hand.x, 0, 1e-3f);
    EXPECT_NEAR(hand.y, 55, 1e-3f) << "midway along the arc raised by 110";
    // The dot at the hand gets the full swell, 0.8 + 0.55 = 1.35. Its neighbours on both sides get
    // three quarters of it, 0.8 + 0.4125 = 1.2125, so the light falls off evenly.
    EXPECT_NEAR(guide->Dot(4)->GetNode()->LocalScale().x, 0.8f + 0.55f, 1e-4f);
    EXPECT_NEAR(guide->Dot(3)->GetNode()->LocalScale().x, 0.8f + 0.55f * 0.75f, 1e-4f);
    EXPECT_NEAR(guide->Dot(5)->GetNode()->LocalScale().x, 0.8f + 0.55f * 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(guide->Hand()->GetNode()->LocalScale().x, 1.06f);
}

// --- Exit and reopening ---

TEST_F(ShapeMatchModuleTest, MenuWithNobodyListeningLoadsTheFallbackSceneOrStartsAgain)
{
    auto options = std::make_shared<ShapeMatchLaunchOptions>();
    Open(MakeCatalog(3, 1), options);
    // Leaves the first level, so that starting again shows up as the index going back to 0.
    controller->LoadLevel(2);
    Testing::LogCapture log;
    controller->RequestExitToMenu();
    EXPECT_EQ(log.Count(ShapeMatchController::StandaloneExitNotice), 1) << log.Dump();
    EXPECT_EQ(controller->CurrentLevelIndex(), 0);

    // A global listener takes over: the module closes itself.
    int heard = 0;
    // The event is global and outlives the test. The listener writes to a local by reference, so
    // it must be removed before the test ends.
    const uint64_t id = ShapeMatchEntry::OnExitToMenuRequested().AddListener([&] { ++heard; });
    controller->RequestExitToMenu();
    ShapeMatchEntry::OnExitToMenuRequested().RemoveListener(id);
    EXPECT_EQ(heard, 1);
    // The module stops being the active instance at once, but its node leaves the world only with
    // the next step.
    EXPECT_EQ(ShapeMatchEntry::ActiveInstance(), nullptr);
    rt->Step();
    EXPECT_EQ(rt->GetWorld().FindQuiet(ShapeMatchEntry::RootNodeName), nullptr);
}

TEST_F(ShapeMatchModuleTest, OpenTwiceRetargetsTheRunningModule)
{
    Engine::Testing::Runtime& r = *rt;
    auto options = std::make_shared<ShapeMatchLaunchOptions>();
    ShapeMatchController* first = ShapeMatchEntry::Open(options);
    ASSERT_NE(first, nullptr);
    r.Step();
    // Opening through the entry takes no catalog, so the module is given one afterwards and
    // initialised a second time.
    first->SetCatalogOverride(MakeCatalog(6, 1));
    first->Initialize(options);
    // The child count stands in for the built screen: if the second Open built it again on the
    // same node, the count would change.
    const size_t children = first->GetNode()->ChildCount();
    auto again = std::make_shared<ShapeMatchLaunchOptions>();
    again->StartLevelIndex = 4;
    again->Language = ShapeMatchLanguage::English;
    // The second Open returns the running controller and applies the new options to it: the start
    // level and the language change in place.
    EXPECT_EQ(ShapeMatchEntry::Open(again), first);
    EXPECT_EQ(first->CurrentLevelIndex(), 4);
    EXPECT_EQ(first->CurrentLanguage(), ShapeMatchLanguage::English);
    EXPECT_EQ(first->GetNode()->ChildCount(), children) << "not rebuilt";
    ShapeMatchEntry::Close();
    EXPECT_EQ(ShapeMatchEntry::ActiveInstance(), nullptr);
}
} // namespace KidGameTavlo::Tests
