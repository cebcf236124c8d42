// Shape Match with the authored catalog: inside the hub as game 02 (menu card to the last
// level by real drags, progress kept after a restart, language and sound mirrored, the way
// back to the menu) and alone in its own scene (`tavlo --scene ShapeMatch`).
#include "App/CommandLine.h"
#include "Core/KidAudioService.h"
#include "Core/KidMainMenuView.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Games/02_ShapeMatch/ShapeMatchAudio.h"
#include "Games/02_ShapeMatch/ShapeMatchCelebrationView.h"
#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Games/ShapeMatchTestSupport.h"

#include <gtest/gtest.h>

namespace KidGameTavlo::Tests
{
using namespace ShapeMatchTest;
using Engine::Vec2;

// Plays Shape Match with its real levels through pointer input, so that the hub, the adapter and
// the module are tested together. A test launches the game, gets the controller from the adapter
// or from ShapeMatchEntry, and then drags pieces or taps the module's own buttons.
// PlaceEveryPieceByDrag ends with a finished level, and LeaveTheCelebrationAlone carries on from
// there to the next one, so they are called in that order. The levels come from a baked catalog
// that a build may not have, and the tests that depend on them skip without it.
class ShapeMatchHubTest : public GameTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(GameTest::MakeResources(false));
        // The catalog has to be in the resource folder before the shell boots, and the folder
        // exists only after SetUpShell. The result tells the tests whether there is anything to
        // play.
        hasCatalog = CopyBakedCatalog(resourceDir);
        BootShell();
    }

    Engine::Node* TopButton(ShapeMatchController* c, const char* name) const
    {
        return c->GetNode()->FindQuiet(std::string("LandscapeRoot/TopBar/") + name);
    }

    // Drags every piece of the level onto its slot, in tray order; on the way, with aMiss,
    // the first piece goes onto another piece's slot first and comes back.
    void PlaceEveryPieceByDrag(ShapeMatchController* c, bool aMiss)
    {
        // A copy of the list, so the order and the indexes hold while pieces are being placed.
        const std::vector<ShapeMatchPieceView*> pieces = c->ActivePieces();
        // A fatal check in a helper ends only the helper, and the test calling it goes on. The
        // miss below also needs a second piece to exist.
        ASSERT_GE(pieces.size(), 3u);
        if (aMiss)
        {
            // The slot is a real one but belongs to the next piece, so the drop is refused for not
            // matching and not for landing on empty space.
            ShapeMatchSlotView* other = c->FindSlotById(pieces[1]->PieceId());
            DragPieceTo(*rt, pieces[0], ScreenNearSlot(c, other));
            EXPECT_FALSE(pieces[0]->IsPlaced()) << "gently refused";
            EXPECT_EQ(pieces[0]->GetNode()->Parent(), pieces[0]->HomeCell()->GetNode()) << "back in its cell";
            EXPECT_EQ(c->RemainingPieceCount(), static_cast<int>(pieces.size()));
            EXPECT_GE(CountPlays("SM_Return"), 1);
        }
        for (size_t k = 0; k < pieces.size(); ++k)
        {
            ShapeMatchPieceView* piece = pieces[k];
            ShapeMatchSlotView* slot = c->FindSlotById(piece->PieceId());
            ASSERT_NE(slot, nullptr);
            // Before dragging, checks that a touch at the piece's centre really reaches it.
            // Otherwise something lying over the tray would show up only as a drop that failed.
            Vec2 at;
            ASSERT_TRUE(Engine::Testing::Runtime::ScreenPointOf(piece->GetNode(), at));
            ASSERT_EQ(rt->GetWorld().Events().RaycastFirst(at),
                      piece->GetNode()->GetComponent<Engine::Graphic>())
                << piece->PieceId() << " is the topmost thing under the finger";
            DragPieceTo(*rt, piece, ScreenNearSlot(c, slot));
            ASSERT_TRUE(piece->IsPlaced()) << piece->PieceId();
            EXPECT_TRUE(slot->IsFilled());
            // Counts down by one with each drop: with four pieces, three are left after the first
            // (k = 0) and none after the last.
            EXPECT_EQ(c->RemainingPieceCount(), static_cast<int>(pieces.size() - k - 1));
        }
    }

    // The celebration left alone: balloons wait 11 s, the card, then the next level.
    void LeaveTheCelebrationAlone(ShapeMatchController* c, int next)
    {
        // The clock starts right after the last drop, so the time measured includes the short wait
        // before the balloons.
        const double wonAt = rt->Now();
        bool sawBalloons = false, sawCard = false;
        ASSERT_TRUE(StepUntil(
            [&]
            {
                // Both phases are over by the time the wait ends, so they are noted on every step
                // as they go by.
                sawBalloons = sawBalloons || c->IsBalloonPhaseActive();
                sawCard = sawCard || c->IsCelebrationCardVisible();
                // The new index alone is not enough: the celebration must be gone too, or the next
                // drags would start underneath it.
                return c->CurrentLevelIndex() == next && !c->IsCelebrationVisible();
            },
            20));
        EXPECT_TRUE(sawBalloons);
        EXPECT_TRUE(sawCard);
        EXPECT_GE(rt->Now() - wonAt, 11.0);
        EXPECT_EQ(c->RemainingPieceCount(), static_cast<int>(c->ActiveSlots().size())) << "a fresh level";
    }

    bool hasCatalog = false;
};

TEST_F(ShapeMatchHubTest, TheAuthoredCatalogHasTheHubsSixLevels)
{
    if (!hasCatalog) GTEST_SKIP() << "this build baked no catalog";
    auto* game = Launch<ShapeMatchMiniGameAdapter>("02_ShapeMatch", 0);
    ASSERT_NE(game, nullptr);
    ShapeMatchController* c = game->Controller();
    ASSERT_NE(c, nullptr);
    // The adapter keeps its own list of titles that can be asked for without the catalog. The two
    // must agree in number and in both languages, or the menu would name levels the module doesn't
    // show.
    ASSERT_EQ(c->TotalLevelCount(), ShapeMatchMiniGameAdapter::StaticLevelCount());
    for (int i = 0; i < c->TotalLevelCount(); ++i)
    {
        const ShapeMatchLevelAsset& level = c->Catalog()->levels[static_cast<size_t>(i)];
        EXPECT_EQ(level.title.vi, ShapeMatchMiniGameAdapter::GetStaticLevelTitle(i).vi);
        EXPECT_EQ(level.title.en, ShapeMatchMiniGameAdapter::GetStaticLevelTitle(i).en);
        EXPECT_GE(level.pieces.size(), 3u);
        EXPECT_LE(level.pieces.size(), 6u) << "three rows of two in the tray";
    }
    // Indexes outside the list still get an entry, on either side of it.
    EXPECT_EQ(ShapeMatchMiniGameAdapter::GetStaticLevelTitle(-3).en, "Sunny House");
    EXPECT_EQ(ShapeMatchMiniGameAdapter::GetStaticLevelThumb(99), "garden_butterfly");
}

TEST_F(ShapeMatchHubTest, EveryLevelFromTheMenuCardByRealDragsAndKeptAfterARestart)
{
    if (!hasCatalog) GTEST_SKIP() << "this build baked no catalog";
    ShapeMatchMiniGameAdapter* game = nullptr;
    OpenFromMenu("02_ShapeMatch", game);
    ASSERT_NE(game, nullptr);
    ShapeMatchController* c = game->Controller();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(app->ActiveChromeNode()->ActiveSelf()) << "the module shows its own frame";
    EXPECT_EQ(c->GetCanvas()->SortingOrder(), 20);
    // Each level start speaks its instruction, each piece that snaps home its name, through
    // the hub's speech step.
    const auto spoken = [&](const std::string& text)
    {
        return std::any_of(speech->calls.begin(), speech->calls.end(),
                           [&](const Engine::FakeSpeechEngine::Call& call) { return call.text == text; });
    };
    ASSERT_FALSE(speech->calls.empty());
    EXPECT_EQ(speech->calls.back().text, c->Catalog()->levels[0].instruction.vi);

    const int levels = c->TotalLevelCount();
    ASSERT_EQ(levels, 6);
    for (int level = 0; level < levels; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        // Nothing here loads a level directly. Each one after the first is reached because the
        // celebration before it moved on.
        ASSERT_EQ(c->CurrentLevelIndex(), level);
        EXPECT_TRUE(spoken(c->Catalog()->levels[static_cast<size_t>(level)].instruction.vi));
        PlaceEveryPieceByDrag(c, level == 0);
        for (const auto& piece : c->Catalog()->levels[static_cast<size_t>(level)].pieces)
            EXPECT_TRUE(spoken(piece.displayName.vi)) << piece.pieceId;
        EXPECT_TRUE(c->IsLevelCompleting());
        // Checked before the celebration is waited for, so the progress is kept even if the child
        // stops playing at this point.
        EXPECT_TRUE(app->Progress()->IsLevelCompleted("02_ShapeMatch", level)) << "saved at once";
        EXPECT_TRUE(c->LevelDotStars()[static_cast<size_t>(level)]->GetNode()->ActiveSelf());
        // After the last of six levels, (5 + 1) % 6 brings back the first.
        LeaveTheCelebrationAlone(c, (level + 1) % levels);
        EXPECT_EQ(app->ActiveMiniGame(), game);
    }
    EXPECT_EQ(CountPlays("Parade"), 1) << "the whole set, once";

    ExpectEveryLevelKeptAfterRestart("02_ShapeMatch", levels);
    // Launched afresh, because the earlier adapter and controller belong to the time before the
    // restart. With all levels finished, the asked level 2 is still the one that opens.
    auto* again = Launch<ShapeMatchMiniGameAdapter>("02_ShapeMatch", 2);
    ASSERT_NE(again, nullptr);
    for (int level = 0; level < levels; ++level)
        EXPECT_TRUE(again->Controller()->IsLevelFinished(level)) << level;
    EXPECT_EQ(again->Controller()->CurrentLevelIndex(), 2);
}

TEST_F(ShapeMatchHubTest, LanguageAndSoundFollowTheHubBothWaysWithoutLoops)
{
    auto* game = Launch<ShapeMatchMiniGameAdapter>("02_ShapeMatch", 1);
    ASSERT_NE(game, nullptr);
    ShapeMatchController* c = game->Controller();
    // Counts the module's own announcements. A change echoed back and forth between hub and module
    // would raise this, or the save count, by more than one.
    int events = 0;
    const uint64_t listener =
        ShapeMatchEntry::OnLanguageChanged().AddListener([&](ShapeMatchLanguage) { ++events; });
    const int saves = app->Progress()->SaveCount();

    ASSERT_TRUE(rt->Tap(TopButton(c, "LanguageButton")));
    EXPECT_EQ(app->Language(), Core::KidLanguage::English);
    EXPECT_EQ(c->CurrentLanguage(), ShapeMatchLanguage::English);
    EXPECT_EQ(app->Progress()->SaveCount(), saves + 1) << "the hub changed once";
    EXPECT_EQ(events, 1);
    // The badge text comes from the authored level, so it can only be checked when the catalog is
    // there.
    if (hasCatalog)
    {
        EXPECT_EQ(c->LevelBadgeText()->GetText(), "Level 2/6  •  Fruit Garden");
    }

    app->SetLanguage(Core::KidLanguage::Vietnamese); // from the hub
    EXPECT_EQ(c->CurrentLanguage(), ShapeMatchLanguage::Vietnamese);
    EXPECT_EQ(events, 1) << "a change from the hub raises nothing";
    EXPECT_EQ(c->LanguageLabel()->GetText(), "VI");
    // The listener refers to a local of this test and the event is global, so it is taken off as
    // soon as the counting is done.
    ShapeMatchEntry::OnLanguageChanged().RemoveListener(listener);

    ASSERT_TRUE(rt->Tap(TopButton(c, "SoundButton")));
    // One tap reaches all three places: the module's sound, the hub's sound and the saved setting.
    EXPECT_TRUE(c->Audio()->IsMuted());
    EXPECT_TRUE(app->Audio()->IsMuted());
    EXPECT_TRUE(app->Progress()->IsMuted());
    ASSERT_TRUE(rt->Tap(TopButton(c, "SoundButton")));
    EXPECT_FALSE(app->Audio()->IsMuted());
    EXPECT_FALSE(app->Progress()->IsMuted());

    // Muted in the hub: the module starts muted.
    app->ToggleMute();
    // A new launch, because this is about the state the module takes over from the hub when it
    // starts, not about a change while it runs.
    auto* muted = Launch<ShapeMatchMiniGameAdapter>("02_ShapeMatch", 0);
    ASSERT_NE(muted, nullptr);
    EXPECT_TRUE(muted->Controller()->Audio()->IsMuted());
    EXPECT_EQ(muted->Controller()->SoundLabel()->GetText(), "Tắt");
}

TEST_F(ShapeMatchHubTest, MenuGoesBackToTheHubMenuAndClosesTheModule)
{
    auto* game = Launch<ShapeMatchMiniGameAdapter>("02_ShapeMatch", 0);
    ASSERT_NE(game, nullptr);
    ShapeMatchController* c = game->Controller();
    ASSERT_TRUE(rt->Tap(TopButton(c, "MenuButton")));
    // One frame for the closed module's node to leave the world before it is looked for.
    rt->Step();
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    EXPECT_EQ(app->ActiveChromeNode(), nullptr);
    EXPECT_EQ(ShapeMatchEntry::ActiveInstance(), nullptr);
    EXPECT_EQ(rt->GetWorld().FindQuiet(ShapeMatchEntry::RootNodeName), nullptr);
    EXPECT_TRUE(rt->GetWorld().Find("KidGameApp/KidGameCanvas/MainMenuView")->ActiveSelf());
    // The hub's own menu answers touches again.
    EXPECT_NE(Named("GameCard_02_ShapeMatch"), nullptr);
}

TEST_F(ShapeMatchHubTest, TheStandaloneScenePlaysByRealDragsAndItsMenuOpensTheHub)
{
    if (!hasCatalog) GTEST_SKIP() << "this build baked no catalog";
    // The scene must be registered before the boot below can find it by name.
    RegisterShapeMatchScene();
    const App::CommandLine cl = App::ParseCommandLine({"--scene", ShapeMatchEntry::SceneName});
    ASSERT_EQ(cl.error, "");
    // SetUp has already booted the hub, so its runtime goes first and the pointer to its app with
    // it. Only then can the new runtime show the module without a hub.
    rt.reset();
    app = nullptr;
    rt = std::make_unique<Engine::Testing::Runtime>(1920, 1080);
    // Boots the scene taken from the parsed command line, so the option and the registered name
    // are tested as one path.
    ASSERT_TRUE(rt->Boot(cl.scene));
    rt->Step();
    EXPECT_EQ(Core::KidGameApp::Instance(), nullptr) << "the module alone";
    ShapeMatchController* c = ShapeMatchEntry::ActiveInstance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetNode()->Name(), "ShapeMatchScene");
    ASSERT_NE(Engine::Camera::Main(), nullptr);
    EXPECT_EQ(Engine::Camera::Main()->GetNode()->Name(), "ShapeMatchCamera");

    const int levels = c->TotalLevelCount();
    for (int level = 0; level < levels; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(c->CurrentLevelIndex(), level);
        PlaceEveryPieceByDrag(c, level == 0);
        // The first level sits through the whole celebration, and the others take the shorter way
        // with the button, so both ways on to the next level are covered.
        if (level == 0)
            LeaveTheCelebrationAlone(c, 1);
        else
        {
            // The child skips the balloons with the Skip button.
            ASSERT_TRUE(StepUntil([&] { return c->IsBalloonPhaseActive(); }, 2));
            rt->StepSeconds(0.5);
            ASSERT_TRUE(rt->Tap(c->CelebrationView()->SkipButton()));
            // Skipping leads to the card, which still stays for about a second and a half before
            // the next level, hence the three seconds.
            ASSERT_TRUE(StepUntil([&] { return c->CurrentLevelIndex() == (level + 1) % levels; }, 3));
        }
    }
    EXPECT_EQ(c->CurrentLevelIndex(), 0);

    ASSERT_TRUE(rt->Tap(TopButton(c, "MenuButton")));
    rt->Step();
    EXPECT_NE(Core::KidGameApp::Instance(), nullptr) << "the fallback scene is the hub";
    EXPECT_EQ(ShapeMatchEntry::ActiveInstance(), nullptr);
    // The pointer was cleared when the first runtime went. It now follows the hub that the Menu
    // button has just opened, so the fixture again holds the live app.
    app = Core::KidGameApp::Instance();
}
} // namespace KidGameTavlo::Tests
