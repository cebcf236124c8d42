// The parents' corner behind the gate: the settings record and its damaged copies, the
// settings page (hidden games, the child's buttons, volumes, the fresh start that asks twice)
// and the daily play-time limit with its rest screen, on the manual clock and a wall clock
// the test sets (a restart, local midnight).
#include "Core/KidAudioService.h"
#include "Core/KidGameChrome.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidParentalGate.h"
#include "Core/KidPlayTime.h"
#include "Core/KidProgressStore.h"
#include "Core/KidRestScreen.h"
#include "Core/KidSettingsPage.h"
#include "Core/KidSettingsStore.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/UI/Controls.h"
#include "ShellTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace KidGameTavlo::Tests
{
using Core::KidSettings;
using Core::KidSettingsStore;
using Engine::DataFolder;
using Engine::PlayerPrefs;

namespace
{
// Checks the settings store on its own, then the booted shell with its settings page, gate panel
// and rest screen. The store tests compare whole records after saving, reloading and loading
// damaged copies. The shell tests put any settings file in place before Boot, then mostly act by
// tapping nodes found by name or path and read the result from the views and stores. The play-time
// tests add a wall clock derived from the runtime's manual clock, so minutes and midnight pass
// without waiting. The app pointer belongs to one boot and is taken anew from Boot after a
// Restart.
const std::vector<std::string> kIds = {"01_ConnectDots", "02_ShapeMatch", "03_Hedgehog"};

// A missing node and a node without a Text both give an empty string, so a lookup that fails shows
// up as a text mismatch instead of a crash.
std::string Text(const Engine::Node* node)
{
    const auto* t = node ? node->GetComponent<Engine::Text>() : nullptr;
    return t ? t->GetText() : "";
}
} // namespace

class SettingsStore : public DataFolderTest
{
protected:
    SettingsStore() : DataFolderTest("settings") {}
    // The known ids go in before Load, because loading checks hidden games against them: unknown
    // ids are dropped, and a list that hides every known game is refused.
    KidSettingsStore Loaded()
    {
        KidSettingsStore store;
        store.SetKnownGames(kIds);
        store.Load();
        return store;
    }
};

TEST_F(SettingsStore, EveryChangeSavesBothCopiesWithExactlyTheSevenMembers)
{
    KidSettingsStore store = Loaded();
    EXPECT_EQ(store.Get(), KidSettings{});
    store.SetMusicVolume(0);
    store.SetEffectsVolume(0.35f);
    store.SetVoiceVolume(2); // clamped
    store.SetDailyMinutes(45);
    store.SetShowLanguageButton(false);
    store.SetShowSoundButton(false);
    // Hiding two of the three known games works. The third call is refused because it would leave
    // none, and the fourth because its id is not known.
    EXPECT_TRUE(store.SetGameHidden("02_ShapeMatch", true));
    EXPECT_TRUE(store.SetGameHidden("01_ConnectDots", true));
    EXPECT_FALSE(store.SetGameHidden("03_Hedgehog", true)) << "one game always stays";
    EXPECT_FALSE(store.SetGameHidden("99_Nope", true));
    // Six setters and two accepted hides make eight saves; the two refused hides save nothing. The
    // clamped voice volume still counts as a change.
    EXPECT_EQ(store.SaveCount(), 8);

    std::string file;
    ASSERT_TRUE(DataFolder::ReadAllText(KidSettingsStore::FileName, file));
    // The preference copy must be the same text as the file, so either one can stand in for the
    // other when loading.
    EXPECT_EQ(PlayerPrefs::GetString(KidSettingsStore::PrefsKey), file);
    const nlohmann::json json = nlohmann::json::parse(file);
    std::vector<std::string> members;
    for (const auto& [key, value] : json.items())
        members.push_back(key);
    // The count guards the file format: a member added to the record or dropped from it fails here
    // even when every value still loads correctly.
    EXPECT_EQ(members.size(), 7u);
    EXPECT_EQ(json["effectsVolume"], 0.35) << "stored rounded, not as 0.3499999940395355";
    // The list keeps the order in which the games were hidden, not the order of their ids.
    EXPECT_EQ(json["hiddenGames"], (nlohmann::json{"02_ShapeMatch", "01_ConnectDots"}));

    // A second store must rebuild an equal record from the saved copies alone. The voice volume
    // set to 2 comes back as 1.
    PlayerPrefs::Reload();
    const KidSettingsStore again = Loaded();
    EXPECT_EQ(again.Get(), store.Get());
    EXPECT_EQ(again.Get().voiceVolume, 1);
    EXPECT_EQ(again.Get().dailyMinutes, 45);
}

TEST_F(SettingsStore, DamagedOrHostileCopiesKeepTheDefaultsAndLogOneLine)
{
    const std::string clean = KidSettingsStore::ToJson({.musicVolume = 0.5f, .dailyMinutes = 30});
    struct Row
    {
        const char* name;
        std::function<void(const std::filesystem::path&)> makeFile; // null: no file
        std::string pref;                                           // empty: no preference copy
        KidSettings want;
        int logLines;
    };
    // Returns a writer that holds its own copy of the text, since the row runs it long after the
    // argument is gone.
    auto text = [](std::string t) { return [t](const std::filesystem::path& p) { std::ofstream(p) << t; }; };
    // Each row gives the file, the preference copy, the record wanted and the number of log lines.
    // Damage is judged member by member: a volume of 7 becomes 1 and one of -1 becomes 0, while
    // 99999 minutes falls back to the default. Several bad members still share one log line.
    // Opening a FIFO for plain reading blocks until a writer comes, so that row would hang a
    // loader that simply opened whatever bears the file's name.
    const Row rows[] = {
        {"no copy at all", nullptr, "", {}, 0},
        {"unknown members only", text(R"({"colour": "blue", "future": [1, 2]})"), "", {}, 0},
        {"not JSON", text("{\"musicVolume\": 0.2,"), "", {}, 1},
        {"an array", text("[1, 2, 3]"), "", {}, 1},
        {"nested 10 000 deep", text(std::string(10000, '[') + std::string(10000, ']')), "", {}, 1},
        {"a FIFO nobody writes",
         [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "",
         {},
         1},
        {"every member of the wrong type",
         text(R"({"musicVolume": "loud", "effectsVolume": null, "voiceVolume": [1], "hiddenGames": "all",
                  "dailyMinutes": 12.5, "showLanguageButton": 1, "showSoundButton": "yes"})"),
         "",
         {},
         1},
        {"out of range",
         text(R"({"musicVolume": 7, "effectsVolume": -1, "dailyMinutes": 99999})"),
         "",
         {.musicVolume = 1, .effectsVolume = 0},
         1},
        {"hides every game",
         text(R"({"hiddenGames": ["01_ConnectDots", "02_ShapeMatch", "03_Hedgehog"]})"),
         "",
         {},
         1},
        {"unknown and repeated ids",
         text(R"({"hiddenGames": ["03_Hedgehog", "x", 7, "03_Hedgehog"]})"),
         "",
         {.hiddenGames = {"03_Hedgehog"}},
         1},
        {"damaged file, good preference copy",
         text("garbage"),
         clean,
         {.musicVolume = 0.5f, .dailyMinutes = 30},
         1},
        {"both damaged", text("garbage"), "{", {}, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Tear down first, then set up, so the calls stay paired: the first row closes the
        // framework's own SetUp, and the framework's TearDown closes the last row's.
        TearDown();
        SetUp();
        if (row.makeFile) row.makeFile(dir / KidSettingsStore::FileName);
        if (!row.pref.empty()) PlayerPrefs::SetString(KidSettingsStore::PrefsKey, row.pref);
        // Capturing starts after the copies are written, so only lines logged by loading are
        // counted.
        Testing::LogCapture logs;
        const KidSettingsStore store = Loaded();
        EXPECT_EQ(store.Get(), row.want);
        EXPECT_EQ(logs.WarningsAndErrors(), row.logLines) << logs.Dump();
        // Even a repaired record is not saved by loading, so the damaged copy stays as it was
        // until a setting is changed.
        EXPECT_EQ(store.SaveCount(), 0) << "loading writes nothing back";
    }
}

// --- The shell with the parents' corner ---
class ParentsCorner : public ShellTest
{
protected:
    // A wall clock set by a derived fixture captures that fixture, so it is taken out before the
    // fixture goes; otherwise a later test would call into a dead object.
    void TearDown() override
    {
        Core::KidPlayTime::SetWallClock(nullptr);
        ShellTest::TearDown();
    }
    // Writes only the file, and so belongs before Boot: the tests rely on the shell loading it
    // while starting.
    void WriteSettings(const KidSettings& s)
    {
        DataFolder::WriteAllText(KidSettingsStore::FileName, KidSettingsStore::ToJson(s));
    }
    // The path starts below SettingsContent, so it also reaches the confirm dialog, which lies
    // beside the settings block. Needs a booted app.
    Engine::Node* InPage(const std::string& path) const
    {
        return app->SettingsPage()->GetNode()->Find("SettingsContent/" + path);
    }
    // Opens the panel by a direct call, without the three-second hold, but takes the real way from
    // there: a step, then a tap on the panel's settings button.
    void OpenSettingsThroughThePanel()
    {
        app->ParentalGate()->OpenPanel();
        Step();
        ASSERT_TRUE(rt->Tap(Named("GateSettingsBtn")));
        ASSERT_TRUE(app->SettingsPage()->IsOpen());
    }
    Core::KidGameApp* app = nullptr;
};

TEST_F(ParentsCorner, HiddenGamesLeaveTheMenuItsPagesAndCountsAndTheirGrid)
{
    // Nine of fifteen hidden: one page of six cards.
    KidSettings s;
    for (const char* id : {"01_ConnectDots", "03_Hedgehog", "04_Game", "05_Game", "06_Game", "07_Game",
                           "08_Game", "09_Game", "10_Game"})
        s.hiddenGames.push_back(id);
    WriteSettings(s);
    app = Boot();
    ASSERT_NE(app, nullptr);
    // Two stars are won but only the one in 15_Game belongs to a visible game, so the counter must
    // read 1 and not 2.
    app->Progress()->MarkLevelCompleted("01_ConnectDots", 0); // a hidden game's star is not counted
    app->Progress()->MarkLevelCompleted("15_Game", 0);
    app->MenuView()->Refresh();
    Core::KidMainMenuView* menu = app->MenuView();
    EXPECT_EQ(menu->TotalPages(), 1);
    EXPECT_EQ(menu->CardsGrid()->GetNode()->ChildCount(), 6);
    EXPECT_EQ(Named("GameCard_01_ConnectDots"), nullptr);
    ASSERT_NE(Named("GameCard_02_ShapeMatch"), nullptr);
    // The total is summed from the visible games, so the check still holds when a game gains or
    // loses levels.
    int shownLevels = 0;
    for (const auto& game : app->VisibleGames())
        shownLevels += game->LevelCount;
    EXPECT_EQ(Text(Named("StarsCount")), "1 / " + std::to_string(shownLevels));
    EXPECT_EQ(Text(Named("PageText")), "Trang 1 / 1   (6 Trò)");
    app->ShowLevelSelect(app->FindGame("01_ConnectDots"));
    EXPECT_FALSE(app->LevelSelectView()->GetNode()->ActiveSelf()) << "a hidden game's grid does not open";

    // On the page: the grid of a game the parent hides goes back to the menu; the last game
    // shown cannot be switched off.
    app->ShowLevelSelect(app->FindGame("02_ShapeMatch"));
    ASSERT_TRUE(app->LevelSelectView()->GetNode()->ActiveSelf());
    OpenSettingsThroughThePanel();
    // The grid of this very game is open behind the page. Hiding the game must bring the menu back
    // at once, before the page is closed.
    ASSERT_TRUE(rt->Tap(InPage("SettingsBlock/GameSwitch_02_ShapeMatch")));
    EXPECT_TRUE(app->Settings()->Get().IsHidden("02_ShapeMatch"));
    EXPECT_TRUE(app->MenuView()->GetNode()->ActiveSelf());
    // Five games are still shown. The first four taps hide one each, and the fifth is refused,
    // which leaves exactly one.
    for (const auto& game : app->VisibleGames())
        ASSERT_TRUE(rt->Tap(InPage("SettingsBlock/GameSwitch_" + game->Id)));
    EXPECT_EQ(app->VisibleGames().size(), 1u);
    ASSERT_TRUE(rt->Tap(InPage("SettingsBlock/SettingsDoneBtn")));
    EXPECT_FALSE(app->SettingsPage()->IsOpen());
    EXPECT_EQ(app->MenuView()->CardsGrid()->GetNode()->ChildCount(), 1);
    EXPECT_EQ(Text(Named("PageText")), "Trang 1 / 1   (1 Trò)");
}

TEST_F(ParentsCorner, TheLanguageAndSoundButtonsComeOffEveryScreenAndTheVolumesApply)
{
    app = Boot();
    ASSERT_NE(app, nullptr);
    OpenSettingsThroughThePanel();
    // Both switches start on, so one tap each turns the buttons off.
    ASSERT_TRUE(rt->Tap(InPage("SettingsBlock/ShowLangSwitch")));
    ASSERT_TRUE(rt->Tap(InPage("SettingsBlock/ShowSoundSwitch")));
    // Music off by dragging its slider to the left end; effects and voices stay.
    Engine::Node* slider = InPage("SettingsBlock/Slider_music");
    const Engine::Vec2 at = Engine::Testing::Runtime::ScreenPointOf(slider);
    // Dragging 400 units to the left takes the value to exactly 0. The source checks below show
    // that it reaches the music alone, with effects and voices still at their full service
    // volumes.
    rt->Drag(at, at - Engine::Vec2{400, 0});
    EXPECT_EQ(app->Settings()->Get().musicVolume, 0);
    EXPECT_EQ(app->Audio()->MusicSource()->volume, 0);
    EXPECT_FLOAT_EQ(app->Audio()->SfxSource()->volume, Core::KidAudioService::SfxVolume);
    EXPECT_FLOAT_EQ(app->Audio()->VoiceSource()->volume, Core::KidAudioService::VoiceVolume);
    ASSERT_TRUE(rt->Tap(InPage("SettingsBlock/SettingsDoneBtn")));

    EXPECT_EQ(Named("LangBtn"), nullptr);
    EXPECT_EQ(Named("SoundBtn"), nullptr);
    app->ShowLevelSelect(app->Games().front().get());
    EXPECT_EQ(Named("LangBtn"), nullptr);
    // The language button must be gone from the level grid and from the game's frame as well.
    // HomeBtn is checked to prove that the frame was built, since a missing frame would also have
    // no LangBtn.
    app->LaunchGame(app->Games().back().get(), 0);
    StepSeconds(0.5);
    EXPECT_EQ(Named("LangBtn"), nullptr);
    EXPECT_EQ(Named("SoundBtn"), nullptr);
    ASSERT_NE(Named("HomeBtn"), nullptr);
    // This game's frame uses other node names, so the lookups differ. MenuButton proves that the
    // frame is there before the two absences mean anything.
    app->LaunchGame("02_ShapeMatch", 0); // the module's own frame
    StepSeconds(0.5);
    ASSERT_NE(Named("MenuButton"), nullptr);
    EXPECT_EQ(Named("LanguageButton"), nullptr);
    EXPECT_EQ(Named("SoundButton"), nullptr);

    // A restart keeps it all, and the progress file keeps exactly its own members.
    Restart();
    // The old app went with the restart, so the pointer has to be replaced before anything else is
    // read through it.
    app = Boot();
    EXPECT_EQ(Named("LangBtn"), nullptr);
    EXPECT_EQ(app->Audio()->ParentsMusicVolume(), 0);
    app->ToggleLanguage(); // writes the progress record
    std::string progress;
    ASSERT_TRUE(DataFolder::ReadAllText(Core::KidProgressStore::FileName, progress));
    const nlohmann::json progressJson = nlohmann::json::parse(progress);
    for (const auto& [key, value] : progressJson.items())
    {
        // The parents' settings live in their own file; a volume or switch leaking into the
        // progress record would bring in a fourth key and fail here.
        EXPECT_TRUE(key == "language" || key == "muted" || key == "games") << key;
    }
}

// Others add their entries to the panel: a button before Quit and a line under the buttons.
TEST_F(ParentsCorner, ThePanelTakesMoreButtonsAndLines)
{
    app = Boot();
    ASSERT_NE(app, nullptr);
    Core::KidParentalGate* gate = app->ParentalGate();
    int clicks = 0;
    // The label is a function returning both languages, while a line's text function is handed the
    // language and returns one string.
    gate->AddPanelButton({.name = "GateExtraBtn",
                          .shape = Core::KidGateGlyph::Shape::Padlock,
                          .label =
                              [] {
                                  return Core::KidBilingual{"Thêm", "Extra"};
                              },
                          .onClick = [&clicks] { ++clicks; }});
    gate->AddPanelLine({.name = "GateNotice", .text = [](Core::KidLanguage lang) {
                            return lang == Core::KidLanguage::English ? "A notice" : "Một thông báo";
                        }});
    // A line whose text is empty gets no node at all, so an entry can hide itself by returning
    // nothing.
    gate->AddPanelLine({.name = "GateEmpty", .text = [](Core::KidLanguage) { return std::string(); }});
    gate->OpenPanel();
    Step();
    Engine::Node* extra = Named("GateExtraBtn");
    Engine::Node* quit = Named("GateQuitBtn");
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(quit, nullptr);
    const float extraX = Engine::Testing::Runtime::ScreenPointOf(extra).x;
    // Smaller x is further left: the settings button comes first, the added one next and Quit
    // last, although the added button was registered last.
    EXPECT_LT(Engine::Testing::Runtime::ScreenPointOf(Named("GateSettingsBtn")).x, extraX);
    EXPECT_LT(extraX, Engine::Testing::Runtime::ScreenPointOf(quit).x);
    EXPECT_EQ(Text(Named("GateNotice")), "Một thông báo");
    EXPECT_EQ(Named("GateEmpty"), nullptr);
    EXPECT_GT(Engine::Testing::Runtime::ScreenPointOf(quit).y,
              Engine::Testing::Runtime::ScreenPointOf(Named("GateNotice")).y)
        << "the line lies under the buttons";
    ASSERT_TRUE(rt->Tap(extra));
    EXPECT_EQ(clicks, 1);
    // The panel closes itself after the added button's click; the callback above only counts.
    EXPECT_FALSE(gate->PanelOpen());
}

TEST_F(ParentsCorner, AFreshStartAsksTwiceAndNamesWhatIsLost)
{
    app = Boot();
    ASSERT_NE(app, nullptr);
    app->SetLanguage(Core::KidLanguage::English);
    // Two stars in one game and one in another give the "3 stars won in 2 games" and the counts
    // (2) and (1) that the second question must name.
    app->Progress()->MarkLevelCompleted("01_ConnectDots", 0);
    app->Progress()->MarkLevelCompleted("01_ConnectDots", 3);
    app->Progress()->MarkLevelCompleted("15_Game", 1);
    OpenSettingsThroughThePanel();
    Core::KidSettingsPage* page = app->SettingsPage();
    // One tap on Yes moves one step only: from the first question to the second, and from there to
    // the erasing.
    auto yes = [&] { ASSERT_TRUE(rt->Tap(InPage("ConfirmDialog/ConfirmBox/ConfirmYesBtn"))); };

    // Yes once, then Keep: nothing is lost.
    ASSERT_TRUE(rt->Tap(InPage("SettingsBlock/FreshStartBtn")));
    EXPECT_EQ(page->ConfirmStep(), 1);
    yes();
    EXPECT_EQ(page->ConfirmStep(), 2);
    // After the first Yes nothing may be erased yet; all three stars are still there while the
    // second question is shown.
    EXPECT_EQ(app->Progress()->GetTotalCompletedLevels(), 3);
    const std::string loss = Text(InPage("ConfirmDialog/ConfirmBox/ConfirmText"));
    EXPECT_NE(loss.find("3 stars won in 2 games"), std::string::npos) << loss;
    EXPECT_NE(loss.find("Connect the Dots (2)"), std::string::npos) << loss;
    EXPECT_NE(loss.find("Pop Bubbles (1)"), std::string::npos) << loss;
    ASSERT_TRUE(rt->Tap(InPage("ConfirmDialog/ConfirmBox/ConfirmNoBtn")));
    EXPECT_FALSE(page->ConfirmShown());
    EXPECT_EQ(app->Progress()->GetTotalCompletedLevels(), 3);

    // Yes twice: erased and saved; language and sound stay.
    ASSERT_TRUE(rt->Tap(InPage("SettingsBlock/FreshStartBtn")));
    yes();
    yes();
    EXPECT_FALSE(page->ConfirmShown());
    EXPECT_EQ(app->Progress()->GetTotalCompletedLevels(), 0);
    // A separate store loads the saved copy, which proves that the erasing reached the disk and
    // not just the running app, and that the language survived it.
    Core::KidProgressStore stored;
    stored.Load();
    EXPECT_EQ(stored.GetTotalCompletedLevels(), 0);
    EXPECT_EQ(stored.Language(), Core::KidLanguage::English);
}

// The wall clock: a local date and time the test picks, moving with the manual clock and
// carried across restarts.
class TimeLimit : public ParentsCorner
{
protected:
    void SetUp() override
    {
        ParentsCorner::SetUp();
        start = At(12, 0);
        // Set before Boot so the shell sees the test's time from its first step. The function
        // reads start on each call, so a test may still change it before booting.
        Core::KidPlayTime::SetWallClock(
            [this]
            {
                // During a restart there may be no runtime to ask; the last value read is then
                // used instead.
                if (rt) lastNow = rt->Now();
                return start + static_cast<std::time_t>(carried + lastNow);
            });
    }
    // 4 January 2027 at that local time.
    static std::time_t At(int hour, int minute)
    {
        // tm_year counts from 1900 and tm_mon from 0, so 0 is January. tm_isdst of -1 lets mktime
        // work out daylight saving for the machine's own time zone.
        std::tm local{};
        local.tm_year = 2027 - 1900;
        local.tm_mon = 0;
        local.tm_mday = 4;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_isdst = -1;
        return std::mktime(&local);
    }
    // The new runtime's clock starts again, so the old run's seconds move into carried. After 70
    // seconds of play the wall clock goes on from start + 70 and does not jump back to start.
    void RestartCarryingTheClock()
    {
        carried += rt->Now();
        lastNow = 0;
        Restart();
        app = Boot();
    }
    bool Resting() const { return app->RestScreen()->Resting(); }
    std::time_t start = 0;
    double carried = 0, lastNow = 0;
};

TEST_F(TimeLimit, TheLevelInPlayFinishesThenRestAcrossARestartUntilMidnight)
{
    // Ten minutes before midnight, set before Boot so that the whole run falls on the evening of
    // the 4th.
    start = At(23, 50);
    WriteSettings({.dailyMinutes = 1});
    app = Boot();
    ASSERT_NE(app, nullptr);
    app->LaunchGame(app->Games().back().get(), 0);
    // 65 seconds pass the one-minute limit, but a level is open, so the rest has to wait for its
    // end.
    StepSeconds(65);
    EXPECT_FALSE(Resting()) << "the level in play may finish";
    ASSERT_NE(app->ActiveChrome(), nullptr);
    ASSERT_TRUE(app->ActiveMiniGame()->AutoCompleteCurrentLevelForTest());
    // Completing the level is what lets the rest begin; up to 30 seconds are allowed for the shell
    // to get there.
    ASSERT_TRUE(StepUntil([&] { return Resting(); }, 30));
    EXPECT_EQ(app->ActiveChrome(), nullptr) << "the game is left for the menu under the rest screen";
    EXPECT_TRUE(app->Progress()->IsLevelCompleted(app->Games().back()->Id, 0));
    EXPECT_GE(CountPlays("KG_RestTune"), 1);
    EXPECT_EQ(Text(Named("RestTitle")), "Đến giờ nghỉ rồi");
    // The rest screen has its own parents' button, because the menu's lies beneath it.
    ASSERT_NE(Named("RestParentsBtn"), nullptr);

    // A restart: the day's count was kept, the rest shows again at once.
    StepSeconds(5);
    RestartCarryingTheClock();
    EXPECT_TRUE(Resting());
    // At least the full minute must come back from the saved count; a count starting from 0 would
    // let a restart buy more play.
    EXPECT_GE(app->RestScreen()->PlayTime().TodaySeconds(), 60);

    // Local midnight lifts it by itself (the minute's wake-up sees the new day); the new day
    // counts from 0.
    rt->Clock().Advance(9 * 60);
    // At least 65 + 5 seconds have passed since 23:50, and 540 more make 610, past the 600 that
    // lead to midnight. The clock jump alone runs nothing; the steps after it let the shell notice
    // the new day.
    StepSeconds(1);
    EXPECT_EQ(Core::KidPlayTime::LocalDay(Core::KidPlayTime::WallNow()), "2027-01-05");
    EXPECT_FALSE(Resting());
    EXPECT_LT(app->RestScreen()->PlayTime().TodaySeconds(), 10);
}

TEST_F(TimeLimit, OnTheMenuTheRestComesAtOnceAndOnlyTheGateLiftsIt)
{
    WriteSettings({.dailyMinutes = 1});
    app = Boot();
    ASSERT_NE(app, nullptr);
    // With no level in play there is nothing to finish, so two seconds past the limit are enough.
    StepSeconds(62);
    ASSERT_TRUE(Resting());
    // The child's taps reach nothing under the rest screen.
    rt->Tap(Engine::Vec2{960, 540});
    EXPECT_TRUE(Resting());
    EXPECT_FALSE(app->LevelSelectView()->GetNode()->ActiveSelf());
    // The panel offers more time only while resting.
    app->ParentalGate()->OpenPanel();
    Step();
    ASSERT_TRUE(rt->Tap(Named("GateMoreTimeBtn")));
    EXPECT_FALSE(Resting());
    // The panel is opened again because its buttons depend on the state at that moment: the offer
    // of more time is gone once the rest has been lifted.
    app->ParentalGate()->OpenPanel();
    Step();
    EXPECT_EQ(Named("GateMoreTimeBtn"), nullptr);
    ASSERT_NE(Named("GateSettingsBtn"), nullptr);
    ASSERT_NE(Named("GateQuitBtn"), nullptr);
    // Time on the settings page does not count; lifting the limit there ends a rest too.
    app->ParentalGate()->ClosePanel();
    const double before = app->RestScreen()->PlayTime().TodaySeconds();
    app->SettingsPage()->Open();
    // Twenty minutes go by with the page open, one step after each. The day's count may move by a
    // second at most, so a parent reading the page uses up none of the child's time.
    for (int i = 0; i < 20; ++i)
    {
        rt->Clock().Advance(60);
        Step();
    }
    EXPECT_NEAR(app->RestScreen()->PlayTime().TodaySeconds(), before, 1.0);
    app->SettingsPage()->Close();
    // With the page closed the same minutes count again, and sixteen of them use up the extra
    // time, so the rest returns.
    for (int i = 0; i < 16; ++i)
    {
        rt->Clock().Advance(60);
        Step();
    }
    ASSERT_TRUE(Resting());
    // 0 means no limit: far more than a minute is already counted today, yet applying the settings
    // ends the rest.
    app->Settings()->SetDailyMinutes(0);
    app->ApplySettings();
    EXPECT_FALSE(Resting());
}
} // namespace KidGameTavlo::Tests
