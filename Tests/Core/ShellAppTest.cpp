// The shell: start-up, the singleton rule, launching games, level changes, language and mute.
#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidProgressStore.h"
#include "Core/KidScenes.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Games/GameCatalog.h"
#include "ShellTestFixture.h"
#include "Tests/Support/PlaceholderGame.h"

#include <gtest/gtest.h>

namespace KidGameTavlo::Tests
{
using Core::KidGameApp;
using Core::KidLanguage;

namespace
{
// Dead roots are skipped because a root that has been removed can still be listed in the world;
// without the check, a shell on its way out would be counted.
int CountShells(const Engine::World& world)
{
    int n = 0;
    for (const auto& root : world.Roots())
        if (root->IsAlive()) n += static_cast<int>(root->GetComponentsInChildren<KidGameApp>(true).size());
    return n;
}
// The same count for any component type. The aliveness check is made on the root, not on the
// components found below it.
template <class T> int CountInWorld(const Engine::World& world)
{
    int n = 0;
    for (const auto& root : world.Roots())
        if (root->IsAlive()) n += static_cast<int>(root->GetComponentsInChildren<T>(true).size());
    return n;
}
} // namespace

// The shell with every game a stand-in would be: game 02 ("02_ShapeMatch", the last real game
// to replace its stand-in) runs the stand-in (Tests/Support/PlaceholderGame.h) on its usual node,
// with the descriptor's titles, so the shell's own behaviour around a plain game stays tested.
class StandInShellTest : public ShellTest
{
protected:
    // The base set-up creates a runtime but boots no scene, so the provider is in place before a
    // test's first Boot(). A provider set after Boot() would come too late for a shell that has
    // already built its catalogue.
    void SetUp() override
    {
        ShellTest::SetUp();
        Core::KidGameApp::SetCatalogProvider(
            []
            {
                // Starts from the real catalogue and replaces just the CreateGame function of the
                // matching entry, so order, ids, titles and level lists are the ones the shell
                // normally gets.
                std::vector<Core::KidGameDescriptor> games = Games::BuildGameCatalog();
                for (Core::KidGameDescriptor& game : games)
                    if (game.Id == "02_ShapeMatch")
                        game.CreateGame = [] {
                            // The node name is part of what the launch test checks, so it has to
                            // stay equal to the one passed here.
                            return Core::KidGameApp::SpawnMiniGame<Testing::KidPlaceholderGame>(
                                "Game_02_ShapeMatch");
                        };
                return games;
            });
    }
    void TearDown() override
    {
        Games::RegisterGameCatalog();
        ShellTest::TearDown();
    }
};

TEST_F(ShellTest, StartUpBuildsTheRootCanvasAndSpeaksTheWelcome)
{
    KidGameApp* app = Boot();
    ASSERT_NE(app, nullptr);
    // Tied to the size of the catalogue: adding or removing a game means changing this number.
    EXPECT_EQ(app->Games().size(), 15u);
    EXPECT_NE(app->Assets(), nullptr);
    EXPECT_NE(app->Progress(), nullptr);
    ASSERT_NE(app->Audio(), nullptr);
    EXPECT_EQ(app->Language(), KidLanguage::Vietnamese);
    EXPECT_EQ(world->Screen().targetFrameRate, 60);
    EXPECT_FALSE(world->Screen().autorotatePortrait);

    Engine::Node* canvasNode = world->Find("KidGameApp/KidGameCanvas");
    ASSERT_NE(canvasNode, nullptr);
    auto* canvas = canvasNode->GetComponent<Engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder(), 10);
    auto* scaler = canvasNode->GetComponent<Engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution, (Engine::Vec2{1920, 1080}));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
    // Guards the three indexed reads below. The order matters as well as the names: later siblings
    // draw above earlier ones, so the transition has to come after both views to cover them.
    ASSERT_GE(canvasNode->ChildCount(), 3);
    EXPECT_EQ(canvasNode->Child(0)->Name(), "MainMenuView");
    EXPECT_TRUE(canvasNode->Child(0)->ActiveSelf());
    EXPECT_EQ(canvasNode->Child(1)->Name(), "LevelSelectView");
    EXPECT_FALSE(canvasNode->Child(1)->ActiveSelf());
    EXPECT_EQ(canvasNode->Child(2)->Name(), "RainbowTransition");

    // The welcome is a recorded Vietnamese clip over the menu music.
    EXPECT_EQ(CountPlays("welcome"), 1);
    // One start of the menu loop per boot is the baseline for the tests below that expect 2 after
    // coming back to the menu.
    EXPECT_EQ(CountPlays("Picnic"), 1);
    // A recording takes the place of speech. A call here would mean the child hears the welcome
    // twice.
    EXPECT_TRUE(speech->calls.empty());
}

TEST_F(ShellTest, EnglishWelcomeWithoutRecordingIsSpoken)
{
    // The launch settings travel with the scene registration, so they have to be registered before
    // Boot() builds the scene. Restart() replaces the runtime that the fixture's set-up already
    // made.
    Core::RegisterScenes({.language = KidLanguage::English});
    Restart();
    KidGameApp* app = Boot();
    EXPECT_EQ(app->Language(), KidLanguage::English);
    // Exactly one call is asserted first, because the lines below index into the list.
    ASSERT_EQ(speech->calls.size(), 1u);
    EXPECT_EQ(speech->calls[0].text, "Welcome to Kid Game Tavlo! Pick a fun game to play!");
    EXPECT_EQ(speech->calls[0].language, "en-us");
    // The switch holds for this run only: the stored language stays Vietnamese.
    Core::KidProgressStore store;
    // A separate store loaded from the data folder shows what was really saved, not what the
    // running shell holds in memory.
    store.Load();
    EXPECT_EQ(store.Language(), KidLanguage::Vietnamese);
}

// The browser's welcome: nothing spoken until the first touch has ended, then the welcome
// once (the English one through speech here); a first touch that leaves the menu gets none.
TEST_F(ShellTest, TheWelcomeAfterTheFirstTouchSpeaksOnceWhenTheTouchEnds)
{
    Core::RegisterScenes({.language = KidLanguage::English, .welcomeAfterFirstTouch = true});
    Restart();
    KidGameApp* app = Boot();
    // Waiting alone must not trigger the welcome: three seconds, 180 frames, pass without a touch.
    StepSeconds(3);
    EXPECT_TRUE(speech->calls.empty());
    EXPECT_EQ(CountPlays("Hint"), 0) << "not even the cue";
    rt->Press(Engine::Vec2{6, 6});
    StepSeconds(0.5);
    EXPECT_TRUE(speech->calls.empty()) << "the page may speak only once the touch ends";
    rt->Release(Engine::Vec2{6, 6});
    // The test steps no frame of its own between the release and this check, so the welcome has to
    // be spoken by the time Release() returns.
    ASSERT_EQ(speech->calls.size(), 1u);
    EXPECT_EQ(speech->calls[0].text, KidGameApp::WelcomePrompt().en);
    // A second complete touch shows that the first one used the welcome up.
    rt->Tap(Engine::Vec2{6, 6});
    StepSeconds(1);
    EXPECT_EQ(speech->calls.size(), 1u);

    // The first touch opens a game straight away: no welcome over it.
    Restart();
    // The pointer has to be fetched again: Restart() replaced the world, and the earlier shell
    // went with it.
    app = Boot();
    // The speech recorder outlives Restart(), so the calls of the first half are cleared before
    // this run is judged.
    speech->calls.clear();
    app->LaunchGame("15_Game", 0);
    rt->Step();
    // The game may speak prompts of its own when it opens. Taking the count after that and before
    // the tap means that any increase comes from the touch.
    const size_t prompts = speech->calls.size();
    rt->Tap(Engine::Vec2{6, 6});
    StepSeconds(0.5);
    EXPECT_EQ(speech->calls.size(), prompts);
    // The equal count shows that the touch added nothing; this loop also rules out that the
    // welcome was spoken earlier, while the game was opening.
    for (const auto& call : speech->calls)
        EXPECT_NE(call.text, KidGameApp::WelcomePrompt().en);
    // Registers the scenes with default settings again, so that the English language and the
    // delayed welcome do not stay behind in the registry.
    Core::RegisterScenes({});
}

// Launch switches and the language and sound buttons, run after run on one data folder, all
// by real taps on the menu's buttons. A launch switch shows in its own run (menu, chrome,
// welcome) and never reaches the saved settings; a tap does, whether or not a switch was
// given, and toggles from what the run shows.
TEST_F(ShellTest, LaunchSwitchesHoldForTheirRunOnlyAndTapsAreStored)
{
    // The rows form a chain: the data folder is kept between them, so a row starts from what the
    // row before it left stored. Moving, adding or removing a row changes what the later ones must
    // expect.
    struct Run
    {
        const char* what;
        // Language and mute are optional. An empty value falls back to the stored setting, which
        // is different from false: with mute stored as true, {Vietnamese, false} starts with
        // sound, while {Vietnamese, nullopt} starts muted.
        Core::KidLaunchSettings launch;
        std::vector<const char*> taps; // menu buttons, in order
        // The shown values describe the run after its taps, the stored ones what a fresh store
        // reads back at its end. They differ where a switch was given and that setting was not
        // tapped.
        KidLanguage shown;
        bool shownMuted;
        KidLanguage stored;
        bool storedMuted;
    } runs[] = {
        {"--lang en --mute",
         {KidLanguage::English, true},
         {},
         KidLanguage::English,
         true,
         KidLanguage::Vietnamese,
         false},
        {"then a plain run", {}, {}, KidLanguage::Vietnamese, false, KidLanguage::Vietnamese, false},
        {"language and sound taps",
         {},
         {"LangBtn", "SoundBtn"},
         KidLanguage::English,
         true,
         KidLanguage::English,
         true},
        {"then a plain run", {}, {}, KidLanguage::English, true, KidLanguage::English, true},
        {"--lang vi, sound on",
         {KidLanguage::Vietnamese, false},
         {},
         KidLanguage::Vietnamese,
         false,
         KidLanguage::English,
         true},
        {"--lang vi, language tapped twice",
         {KidLanguage::Vietnamese, std::nullopt},
         {"LangBtn", "LangBtn"},
         KidLanguage::Vietnamese,
         true,
         KidLanguage::Vietnamese,
         true},
        {"--lang en, sound tapped",
         {KidLanguage::English, std::nullopt},
         {"SoundBtn"},
         KidLanguage::English,
         false,
         KidLanguage::Vietnamese,
         false},
        {"then a plain run", {}, {}, KidLanguage::Vietnamese, false, KidLanguage::Vietnamese, false},
    };
    // A missing button or label gives "(none)", so the comparison fails with a readable text
    // instead of the test crashing on a null node.
    auto label = [&](const std::string& button)
    {
        Engine::Node* n = Named(button);
        Engine::Node* text = n ? n->FindQuiet("Label") : nullptr;
        return text ? text->GetComponent<Engine::Text>()->GetText() : std::string("(none)");
    };
    // Starts as false because the data folder is new and sound is on by default.
    bool savedMuted = false; // what the previous run left stored
    // Example, "--lang en, sound tapped": the row before left Vietnamese and muted stored. The
    // switch shows English, and the tap turns the shown mute from true to false. The tap saves
    // mute alone, so afterwards the store holds Vietnamese with sound on, and the plain run that
    // follows shows exactly that.
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.what);
        Core::RegisterScenes(run.launch);
        Restart();
        // Counted before Boot() and compared afterwards, because the recorder keeps the calls of
        // earlier runs.
        const size_t spokenBefore = speech->calls.size();
        const int welcomesBefore = CountPlays("welcome");
        KidGameApp* app = Boot();
        ASSERT_NE(app, nullptr);
        // Either count may rise: the Vietnamese welcome is a recorded clip, the English one goes
        // through speech.
        const bool welcomed = speech->calls.size() > spokenBefore || CountPlays("welcome") > welcomesBefore;
        // A given switch decides; without one, the mute stored by the previous run does. The
        // fourth row has no switch and follows a stored mute, so it must be silent, while the
        // fifth passes false and must speak although mute is still stored.
        EXPECT_EQ(welcomed, !run.launch.muted.value_or(savedMuted)) << "a muted start is silent";
        for (const char* button : run.taps)
        {
            // The button is looked up again for every tap and the tap must land, so a covered or
            // missing button stops the test here.
            ASSERT_TRUE(rt->Tap(Named(button))) << button;
            Step();
        }
        const bool en = run.shown == KidLanguage::English;
        EXPECT_EQ(app->Language(), run.shown);
        EXPECT_EQ(app->Audio()->IsMuted(), run.shownMuted);
        EXPECT_EQ(label("LangBtn"), en ? "EN" : "VI");
        // The text names the present state, not what a tap would do: "Muted" or "Tắt" while the
        // sound is off.
        EXPECT_EQ(label("SoundBtn"),
                  en ? (run.shownMuted ? "Muted" : "Sound") : (run.shownMuted ? "Tắt" : "Âm thanh"));
        // The running game's chrome reads the same language.
        app->LaunchGame("08_Game", 0);
        Step();
        EXPECT_EQ(label("LangBtn"), en ? "EN" : "VI") << "in the chrome";

        Core::KidProgressStore stored;
        stored.Load();
        EXPECT_EQ(stored.Language(), run.stored);
        EXPECT_EQ(stored.IsMuted(), run.storedMuted);
        // Carried into the next row, where it decides whether a plain start may speak.
        savedMuted = stored.IsMuted();
    }
}

TEST_F(ShellTest, MuteSwitchAtLaunchSilencesTheWelcome)
{
    Core::RegisterScenes({.muted = true});
    Restart();
    KidGameApp* app = Boot();
    EXPECT_TRUE(app->Audio()->IsMuted());
    EXPECT_FALSE(app->Progress()->IsMuted()) << "the switch is not stored";
    EXPECT_TRUE(speech->calls.empty());
    EXPECT_EQ(CountPlays("welcome"), 0);
}

TEST_F(ShellTest, AnAssetLibraryGivenToTheShellReplacesTheDefault)
{
    // The test keeps its own reference, so the address can be compared below. The scene's lambda
    // copies the pointer, which keeps the library alive for as long as the scene stays registered.
    auto library = std::make_shared<Core::KidAssetLibrary>();
    Engine::SceneRegistry::Shared().Register(
        "OwnLibrary",
        [library](Engine::World& w) { w.CreateNode("KidGameApp")->AddComponent<KidGameApp>(library); });
    KidGameApp* app = Boot("OwnLibrary");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Assets(), library.get());
    // Its voice table is empty, so the welcome goes to speech.
    EXPECT_EQ(CountPlays("welcome"), 0);
    ASSERT_EQ(speech->calls.size(), 1u);
    // No language was set, so the shell speaks its default, Vietnamese.
    EXPECT_EQ(speech->calls[0].language, "vi");
}

TEST_F(ShellTest, ASecondShellRemovesItself)
{
    Engine::SceneRegistry::Shared().Register("TwoShells",
                                             [](Engine::World& w)
                                             {
                                                 // Both shells are added within one scene build,
                                                 // before any frame has run, so the second has to
                                                 // notice the first during start-up.
                                                 w.CreateNode("KidGameApp")->AddComponent<KidGameApp>();
                                                 w.CreateNode("KidGameApp")->AddComponent<KidGameApp>();
                                             });
    Boot("TwoShells");
    // One frame more than Boot() runs, so that the second shell's removal is complete before
    // anything is counted.
    Step();
    EXPECT_EQ(CountShells(*world), 1);
    EXPECT_EQ(CountInWorld<Core::KidAudioService>(*world), 1);
    EXPECT_EQ(CountInWorld<Engine::Canvas>(*world) >= 1, true);
    // Other canvases are allowed, hence the lower bound above. The exact check counts the roots
    // that carry the shell's own canvas: a leftover from the second shell would make this 2.
    int canvases = 0;
    for (const auto& root : world->Roots())
        if (root->IsAlive() && root->FindQuiet("KidGameCanvas")) ++canvases;
    EXPECT_EQ(canvases, 1);
    EXPECT_EQ(CountPlays("welcome"), 1) << "only the first shell speaks";
    // The second shell's removal must not clear or take over the shared instance, which still has
    // to point to the survivor.
    ASSERT_NE(KidGameApp::Instance(), nullptr);
    EXPECT_TRUE(KidGameApp::Instance()->IsAlive());
}

TEST_F(StandInShellTest, LaunchClampsTheLevelAndBuildsChromeAndGame)
{
    KidGameApp* app = Boot();
    struct Case
    {
        int requested;
        // The game's levels run from 0 to 5, so 99 becomes 5, -4 becomes 0 and 3 is kept.
        // Launching clamps; the level dots, tested further down, wrap instead.
        int expected;
    } cases[] = {{99, 5}, {-4, 0}, {3, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        // The loop does not go back to the menu between cases, so the second and third launches
        // replace a running game.
        app->LaunchGame("02_ShapeMatch", c.requested);
        Step();
        ASSERT_NE(app->ActiveGameDescriptor(), nullptr);
        EXPECT_EQ(app->ActiveGameDescriptor()->Id, "02_ShapeMatch");
        EXPECT_EQ(app->ActiveLevelIndex(), c.expected);
        auto* game = dynamic_cast<Testing::KidPlaceholderGame*>(app->ActiveMiniGame());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->LevelIndex(), c.expected);
        Engine::Node* chrome = world->Find("KidGameApp/KidGameCanvas/Chrome_02_ShapeMatch");
        ASSERT_NE(chrome, nullptr);
        EXPECT_TRUE(game->GetNode()->IsChildOf(chrome));
        EXPECT_EQ(game->GetNode()->Name(), "Game_02_ShapeMatch");
        EXPECT_FALSE(world->Find("KidGameApp/KidGameCanvas/MainMenuView")->ActiveSelf());
    }
    // Relaunching builds a new chrome and game: exactly one of each.
    Engine::Node* canvas = world->Find("KidGameApp/KidGameCanvas");
    int chromes = 0;
    // rfind with position 0 looks at the start of the name only, so this counts the chrome of any
    // game, not just this one.
    for (int i = 0; i < canvas->ChildCount(); ++i)
        chromes += canvas->Child(i)->Name().rfind("Chrome_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(chromes, 1);
    EXPECT_EQ(CountInWorld<Testing::KidPlaceholderGame>(*world), 1);
    // Three launches but one start: the music carries on when one game replaces another.
    EXPECT_EQ(CountPlays("Meadow"), 1) << "game music, started once";

    app->LaunchGame("nope", 0); // unknown id: nothing changes
    // The cast picks the descriptor overload explicitly, so that a null descriptor is tested as
    // well as an unknown id.
    app->LaunchGame(static_cast<const Core::KidGameDescriptor*>(nullptr), 0);
    EXPECT_EQ(app->ActiveGameDescriptor()->Id, "02_ShapeMatch");

    app->ReturnToMenuFromActiveGame();
    // Gives the unmounted chrome and game a frame to leave the world before they are counted.
    Step();
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    EXPECT_EQ(app->ActiveGameDescriptor(), nullptr);
    EXPECT_EQ(CountInWorld<Testing::KidPlaceholderGame>(*world), 0);
    EXPECT_EQ(canvas->FindQuiet("Chrome_02_ShapeMatch"), nullptr);
    EXPECT_TRUE(world->Find("KidGameApp/KidGameCanvas/MainMenuView")->ActiveSelf());
    EXPECT_EQ(CountPlays("Picnic"), 2) << "the menu loop starts again from its beginning";
}

TEST_F(ShellTest, XylophoneGetsQuietMusic)
{
    KidGameApp* app = Boot();
    app->LaunchGame("14_Game", 0);
    // Read without stepping a frame, so the level has to be set within the launch itself.
    EXPECT_FLOAT_EQ(app->Audio()->MusicLevel(), 0.035f);
    // Launched straight from the quiet game: the lower level must not stick to the next one.
    app->LaunchGame("02_ShapeMatch", 0);
    EXPECT_FLOAT_EQ(app->Audio()->MusicLevel(), 0.12f);
}

TEST_F(ShellTest, LevelDotsWrapAndNextLevelWrapsAfterTheWipe)
{
    KidGameApp* app = Boot();
    // This game has five levels, 0 to 4, and starts on the last.
    app->LaunchGame("03_Hedgehog", 4);
    auto* game = dynamic_cast<Core::KidMiniGameBase*>(app->ActiveMiniGame());
    ASSERT_NE(game, nullptr);
    // Indexes outside the range wrap around: -1 gives 4 and 5 gives 0.
    app->LoadLevelInActiveGame(-1);
    EXPECT_EQ(game->LevelIndex(), 4);
    app->LoadLevelInActiveGame(5);
    EXPECT_EQ(game->LevelIndex(), 0);
    // Back to the last level, so that the step to the next one has to wrap to 0.
    app->LoadLevelInActiveGame(4);

    app->LoadNextLevelInActiveGame();
    // Three frames are 0.05 seconds. The old level must still be in place, or the child would see
    // it being swapped.
    Step(3);
    EXPECT_EQ(game->LevelIndex(), 4) << "the screen is not covered yet";
    StepSeconds(1.0); // the rest of the wipe, with the load at its midpoint
    EXPECT_EQ(app->ActiveLevelIndex(), 0);
    EXPECT_EQ(game->LevelIndex(), 0);
}

TEST_F(ShellTest, LevelsButtonUnmountsTheGameAndShowsTheGrid)
{
    KidGameApp* app = Boot();
    // The same descriptor serves for the launch and for the level grid.
    const Core::KidGameDescriptor* hedgehog = app->FindGame("03_Hedgehog");
    app->LaunchGame(hedgehog, 1);
    app->ShowLevelSelect(hedgehog);
    Step();
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    EXPECT_EQ(CountInWorld<Testing::KidPlaceholderGame>(*world), 0);
    EXPECT_TRUE(world->Find("KidGameApp/KidGameCanvas/LevelSelectView")->ActiveSelf());
    EXPECT_FALSE(world->Find("KidGameApp/KidGameCanvas/MainMenuView")->ActiveSelf());
    EXPECT_EQ(CountPlays("Picnic"), 2) << "menu music again";
    // Leaving the game also brings back the menu's level, 0.2, from the 0.12 that an ordinary game
    // plays at.
    EXPECT_FLOAT_EQ(app->Audio()->MusicLevel(), 0.2f);
}

TEST_F(StandInShellTest, LanguageToggleStoresSavesAndTellsTheGame)
{
    KidGameApp* app = Boot();
    app->LaunchGame("02_ShapeMatch", 2); // a stand-in: it shows the level title itself
    // Taken after the launch, so that anything saved by launching is left out and the toggle must
    // account for exactly one save.
    const int saves = app->Progress()->SaveCount();
    auto* game = dynamic_cast<Testing::KidPlaceholderGame*>(app->ActiveMiniGame());
    ASSERT_NE(game, nullptr);
    // The same node is read before and after the toggle, so the game has to change the text in
    // place. Rebuilding the card would leave this pointer dangling.
    Engine::Node* title = game->GetNode()->FindQuiet("Card/LevelTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<Engine::Text>()->GetText(), "Tàu hỏa vui nhộn");
    app->ToggleLanguage();
    EXPECT_EQ(app->Language(), KidLanguage::English);
    EXPECT_EQ(title->GetComponent<Engine::Text>()->GetText(), "Happy Train") << "the game was told last";
    EXPECT_EQ(app->Progress()->SaveCount(), saves + 1);
    Core::KidProgressStore stored;
    stored.Load();
    EXPECT_EQ(stored.Language(), KidLanguage::English);
    app->ToggleLanguage();
    EXPECT_EQ(app->Language(), KidLanguage::Vietnamese);
}

TEST_F(ShellTest, MuteToggleTapsOnlyWhenSoundComesBack)
{
    KidGameApp* app = Boot();
    // Clears what start-up played, so the tap counts below belong to the two toggles.
    Engine::AudioSystem::Current().ClearPlayLog();
    app->ToggleMute();
    EXPECT_TRUE(app->Audio()->IsMuted());
    EXPECT_TRUE(app->Progress()->IsMuted());
    // Turning the sound off is silent; the tap confirms that it is back, which means that the mute
    // has to be lifted before the tap is played.
    EXPECT_EQ(CountPlays("KG_Tap"), 0);
    app->ToggleMute();
    EXPECT_FALSE(app->Audio()->IsMuted());
    EXPECT_FALSE(app->Progress()->IsMuted());
    EXPECT_EQ(CountPlays("KG_Tap"), 1);
}

TEST_F(StandInShellTest, WinningAStandInLevelRecordsProgressAndMovesOn)
{
    KidGameApp* app = Boot();
    // The last level, so that moving on has to wrap from 5 to 0.
    app->LaunchGame("02_ShapeMatch", 5);
    ASSERT_TRUE(app->ActiveMiniGame()->AutoCompleteCurrentLevelForTest());
    // The celebration (or, without one, the stand-in itself) records the level, then the
    // next level follows behind the wipe, wrapping to the first.
    StepSeconds(20);
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("02_ShapeMatch", 5));
    EXPECT_EQ(app->ActiveLevelIndex(), 0);
    // Reading the folder again shows that the win was saved and not merely noted in the running
    // shell.
    Core::KidProgressStore stored;
    stored.Load();
    EXPECT_TRUE(stored.IsLevelCompleted("02_ShapeMatch", 5));
}
// The same win by a real touch, from a level in the middle: 2 is recorded and 3 follows, without
// wrapping.
TEST_F(StandInShellTest, TappingTheStandInButtonWinsTheLevel)
{
    KidGameApp* app = Boot();
    app->LaunchGame("02_ShapeMatch", 2);
    StepSeconds(0.5);
    auto* game = dynamic_cast<Testing::KidPlaceholderGame*>(app->ActiveMiniGame());
    ASSERT_NE(game, nullptr);
    Engine::Node* button = game->GetNode()->FindQuiet("Card/WinButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(rt->Tap(button));
    // The level counts as complete as soon as the tap returns; recording it and moving on take the
    // time stepped below.
    EXPECT_TRUE(game->IsLevelComplete());
    StepSeconds(20);
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("02_ShapeMatch", 2));
    EXPECT_EQ(app->ActiveLevelIndex(), 3);
}
} // namespace KidGameTavlo::Tests
