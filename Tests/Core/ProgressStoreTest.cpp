// The progress store: where it loads from, what it saves and when.
#include "Core/KidProgressStore.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/FileSystem.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "ShellTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace KidGameTavlo::Tests
{
using Core::KidLanguage;
using Core::KidProgressStore;
using Engine::DataFolder;
using Engine::PlayerPrefs;

// Puts the progress store through loading, cleaning and saving against real files in a test
// folder. Each test prepares one or both copies of the record, the file and the PlayerPrefs value,
// then calls Load on a new store and checks its getters, its SaveCount and the text on disk. A
// good file wins over the preference, and anything Load has to clean is saved at once to both
// copies. DataFolder and PlayerPrefs are shared by the whole process, so tests that loop over
// cases reset them for each row, and a swapped file system must be put back before the next load.
class ProgressStore : public DataFolderTest
{
protected:
    ProgressStore() : DataFolderTest("progress") {}
    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before a store loads it. An existing file is truncated first.
    void WriteFile(const std::string& text) { std::ofstream(dir / KidProgressStore::FileName) << text; }
    std::string ReadFile() const
    {
        std::string text;
        DataFolder::ReadAllText(KidProgressStore::FileName, text);
        return text;
    }
    static void SetPref(const std::string& text) { PlayerPrefs::SetString(KidProgressStore::PrefsKey, text); }
    static std::string Pref() { return PlayerPrefs::GetString(KidProgressStore::PrefsKey); }
};

// Differs from kPrefRecord in language, mute and games, so the loaded values show which copy was
// read. Language 1 and muted true also differ from what a fresh store has.
constexpr const char* kFileRecord = R"({"language": 1, "muted": true,
    "games": [{"gameId": "03_Hedgehog", "completedLevels": [1]}]})";
// Language 0 and muted false equal the values of a fresh store, so only the two levels of 15_Game
// prove that this record was loaded.
constexpr const char* kPrefRecord = R"({"language": 0, "muted": false,
    "games": [{"gameId": "15_Game", "completedLevels": [0, 4]}]})";

TEST_F(ProgressStore, LoadOrderOfFileAndPreference)
{
    // Inside this test the enumerator Pref hides the fixture's Pref() function, so the name means
    // the expected source here.
    enum Want
    {
        Fresh,
        File,
        Pref
    };
    struct Case
    {
        const char* name;
        const char* file; // nullptr: no file
        const char* pref; // nullptr: no preference value
        Want want;
    } cases[] = {
        {"first run", nullptr, nullptr, Fresh},
        {"file only", kFileRecord, nullptr, File},
        {"preference only", nullptr, kPrefRecord, Pref},
        {"file wins over a different preference", kFileRecord, kPrefRecord, File},
        {"empty file falls back to the preference", "", kPrefRecord, Pref},
        // Both copies are written with the same text, so a damaged file must not cost the
        // child's progress while the preference still holds a good copy.
        {"broken file falls back to the preference", "{\"language\": 1, \"games\": [", kPrefRecord, Pref},
        {"file of the wrong shape falls back", R"({"games": "lots"})", kPrefRecord, Pref},
        {"broken file and broken preference", "not json", "{{{", Fresh},
        {"broken file, no preference", "\x01\x02garbage", nullptr, Fresh},
        {"empty preference", nullptr, "", Fresh},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one folder and one preference store. Without clearing both copies, the
        // file of "file only" would still be there for "preference only" and win.
        std::filesystem::remove(dir / KidProgressStore::FileName);
        PlayerPrefs::DeleteKey(KidProgressStore::PrefsKey);
        // An empty string is still a non-null pointer, so the "empty file" row creates a file of
        // zero bytes, while nullptr leaves it absent.
        if (c.file) WriteFile(c.file);
        if (c.pref) SetPref(c.pref);

        KidProgressStore store;
        store.Load();
        switch (c.want)
        {
        case Fresh:
            EXPECT_EQ(store.LoadedFrom(), KidProgressStore::Source::Fresh);
            EXPECT_EQ(store.Language(), KidLanguage::Vietnamese);
            EXPECT_FALSE(store.IsMuted());
            EXPECT_EQ(store.GetTotalCompletedLevels(), 0);
            break;
        case File:
            EXPECT_EQ(store.LoadedFrom(), KidProgressStore::Source::File);
            EXPECT_EQ(store.Language(), KidLanguage::English);
            EXPECT_TRUE(store.IsMuted());
            EXPECT_TRUE(store.IsLevelCompleted("03_Hedgehog", 1));
            // The copies are not merged: with a good file loaded, the levels that only the
            // preference holds must not show up.
            EXPECT_EQ(store.GetCompletedCount("15_Game"), 0);
            break;
        case Pref:
            EXPECT_EQ(store.LoadedFrom(), KidProgressStore::Source::Preference);
            EXPECT_EQ(store.GetCompletedCount("15_Game"), 2);
            EXPECT_EQ(store.GetCompletedCount("03_Hedgehog"), 0);
            break;
        }
        // This holds for the damaged rows too: Load falls back but leaves the broken file in place
        // until something changes and causes a save.
        EXPECT_EQ(store.SaveCount(), 0) << "Load writes nothing back";
    }
}

TEST_F(ProgressStore, RecordsAreCleanedOnLoadAndSavedBackSorted)
{
    // No level counts are set here, so level 40 has no upper limit to break. The total of 5 comes
    // from 12_Game with {0, 2}, 09_Game with {3, 4}, 11_Game with none and 01_ConnectDots with
    // {40}.
    WriteFile(R"({"language": 7, "games": [
        {"gameId": "", "completedLevels": [3]},
        {"gameId": "12_Game", "completedLevels": [2, 0, 2]},
        {"gameId": "09_Game", "completedLevels": [1]},
        {"gameId": "09_Game", "completedLevels": [4, 3]},
        {"gameId": "11_Game"},
        {"gameId": "01_ConnectDots", "completedLevels": [40], "extra": true}
    ], "unknown": {"a": 1}})");
    KidProgressStore store;
    store.Load();
    EXPECT_EQ(store.GetCompletedCount("12_Game"), 2);
    EXPECT_FALSE(store.IsLevelCompleted("09_Game", 1)) << "the later record of a game wins";
    EXPECT_TRUE(store.IsLevelCompleted("09_Game", 3));
    EXPECT_EQ(store.GetCompletedCount("11_Game"), 0);
    EXPECT_TRUE(store.IsLevelCompleted("01_ConnectDots", 40)) << "no level count known: kept";
    EXPECT_EQ(store.GetTotalCompletedLevels(), 5);
    EXPECT_EQ(store.Language(), KidLanguage::Vietnamese) << "a number that is no language";
    EXPECT_EQ(store.SaveCount(), 1) << "the cleaned record is written back at once";

    // This adds a fifth game and saves again, so the file read below shows the cleaned games with
    // the new one behind them.
    store.MarkLevelCompleted("05_Game", 0);
    const auto saved = nlohmann::json::parse(ReadFile());
    EXPECT_EQ(saved["language"], 0);
    // Stops the test before the indexing below, which does no bounds check on a const json array.
    ASSERT_EQ(saved["games"].size(), 5u);
    EXPECT_EQ(saved["games"][0]["gameId"], "12_Game");
    // Levels are sorted and lose their duplicates, [2, 0, 2] becoming [0, 2], but the games
    // themselves stay in loaded order: 12_Game is still ahead of 09_Game.
    EXPECT_EQ(saved["games"][0]["completedLevels"], nlohmann::json::array({0, 2}));
    EXPECT_EQ(saved["games"][1]["completedLevels"], nlohmann::json::array({3, 4}));
    EXPECT_EQ(saved["games"][2]["gameId"], "11_Game");
    EXPECT_EQ(saved["games"][3]["gameId"], "01_ConnectDots");
    EXPECT_EQ(saved["games"][4]["gameId"], "05_Game") << "new games follow the loaded ones";
}

// Files a hostile or broken disk can put in the progress file's place. Each must be refused
// before it is read in full (none may block, run out of memory or take long), the good
// preference copy loads instead, and the next save puts a clean regular file back.
TEST_F(ProgressStore, DamagedFilesFallBackToTheGoodPreferenceCopy)
{
    const auto path = dir / KidProgressStore::FileName;
    struct Case
    {
        const char* name;
        // An ASSERT that fails inside one of these functions leaves only that function, not the
        // test, so the rest of the row still runs.
        std::function<void()> make;
    } cases[] = {
        {"a FIFO nobody writes", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a link to a good record elsewhere",
         [&]
         {
             // The link leads to a perfectly readable record, so a store that followed it would
             // report 03_Hedgehog levels. The checks below expect none.
             std::ofstream(dir / "elsewhere.json") << kFileRecord;
             std::filesystem::create_symlink(dir / "elsewhere.json", path);
         }},
        {"a folder", [&] { std::filesystem::create_directory(path); }},
        {"a 2 GiB sparse file",
         [&]
         {
             std::ofstream(path) << "{";
             // Growing the file by resizing writes no data, so it claims 2 GiB while using hardly
             // any disk space. The 64-bit operand matters, because 2 << 30 does not fit in a
             // 32-bit int.
             std::filesystem::resize_file(path, uint64_t{2} << 30);
         }},
        {"a record padded past 1 MiB",
         [&] { std::ofstream(path) << kFileRecord << std::string((1u << 20) + 1, ' '); }},
        {"100,000 nested arrays",
         [&]
         {
             // The brackets balance and the text is only about 200,000 bytes, far less than the
             // padded row, so it is the depth of nesting and not the length that this row tries.
             std::ofstream(path) << R"({"language": 1, "games": [], "x": )" << std::string(100000, '[')
                                 << std::string(100000, ']') << "}";
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous row may have left a regular file or a folder here. For a link, remove_all
        // deletes the link and not what it points to.
        std::filesystem::remove_all(path);
        std::filesystem::remove(dir / "elsewhere.json");
        PlayerPrefs::Reload();
        // The save in the previous row put level 1 into the preference as well. Without this reset
        // 15_Game would start with {0, 1, 4} and the count below would be 3 instead of 2.
        SetPref(kPrefRecord);
        c.make();

        KidProgressStore store;
        store.Load();
        EXPECT_EQ(store.LoadedFrom(), KidProgressStore::Source::Preference);
        EXPECT_EQ(store.GetCompletedCount("15_Game"), 2);
        EXPECT_EQ(store.GetCompletedCount("03_Hedgehog"), 0);

        // Comparing with a std::string compares the characters; two equal literals need not share
        // one address.
        if (c.name == std::string("a folder")) continue; // rename cannot replace a folder
        store.MarkLevelCompleted("15_Game", 1);
        std::error_code ec;
        // symlink_status does not follow links, so a link still standing at the path would fail
        // the check even if it led to a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)));
        EXPECT_EQ(ReadFile(), Pref()) << "the next save writes a clean file";
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero")) << "a link is replaced, never its target";
}

// Values no game can have are dropped on load and the clean record is saved at once; ids
// without a known count (a game a later version adds) keep their non-negative levels.
TEST_F(ProgressStore, OutOfRangeValuesAreDroppedAndTheCleanRecordSaved)
{
    struct Case
    {
        const char* name;
        const char* file;
        int language;
        // Expected levels in ascending order, since they are compared directly with the saved
        // arrays. With a count of 5 the valid levels are 0 to 4, so the first row keeps 0 and 4
        // and already drops 5.
        std::vector<int> hedgehog, future;
    } cases[] = {
        {"levels beyond the count and the extremes of int",
         R"({"language": 1, "games": [{"gameId": "03_Hedgehog",
             "completedLevels": [-2147483648, 2147483647, 5, 4, 4, 0, -1]}]})",
         1,
         {0, 4},
         {}},
        {"a language that is none", R"({"language": 2147483647, "games": []})", 0, {}, {}},
        {"a negative language", R"({"language": -1})", 0, {}, {}},
        {"an unknown game keeps its levels",
         R"({"games": [{"gameId": "99_Future", "completedLevels": [120, -3, 7]},
                       {"gameId": "03_Hedgehog", "completedLevels": [9]}]})",
         0,
         {},
         {7, 120}},
        {"the same game twice counts once",
         R"({"games": [{"gameId": "03_Hedgehog", "completedLevels": [1, 2]},
                       {"gameId": "03_Hedgehog", "completedLevels": [3, 3]}]})",
         0,
         {3},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteKey(KidProgressStore::PrefsKey);
        WriteFile(c.file);
        KidProgressStore store;
        // Must come before Load, which checks levels against these counts. 99_Future is left out
        // on purpose, so 120 passes and only -3 is dropped.
        store.SetLevelCounts({{"03_Hedgehog", 5}, {"15_Game", 8}});
        store.Load();
        EXPECT_EQ(static_cast<int>(store.Language()), c.language);
        EXPECT_EQ(store.GetCompletedCount("03_Hedgehog"), static_cast<int>(c.hedgehog.size()));
        EXPECT_EQ(store.GetTotalCompletedLevels(), static_cast<int>(c.hedgehog.size() + c.future.size()));
        // Every row holds at least one value to clean, so each load leads to exactly one save.
        EXPECT_EQ(store.SaveCount(), 1);

        const auto saved = nlohmann::json::parse(ReadFile());
        EXPECT_EQ(Pref(), ReadFile());
        EXPECT_EQ(saved["language"], c.language);
        // A game that is absent from the saved record and one saved with an empty list both leave
        // the vector empty, so either form satisfies a row that expects no levels.
        std::vector<int> hedgehog, future;
        for (const auto& game : saved["games"])
            (game["gameId"] == "03_Hedgehog" ? hedgehog : future) =
                game["completedLevels"].get<std::vector<int>>();
        EXPECT_EQ(hedgehog, c.hedgehog);
        EXPECT_EQ(future, c.future);

        KidProgressStore again; // the clean record loads without another save
        again.SetLevelCounts({{"03_Hedgehog", 5}});
        again.Load();
        EXPECT_EQ(again.SaveCount(), 0);
    }
}

TEST_F(ProgressStore, SavesOnlyWhenSomethingChanged)
{
    KidProgressStore store;
    store.Load();
    store.MarkLevelCompleted("04_Game", 2);
    EXPECT_EQ(store.SaveCount(), 1);
    const std::string text = ReadFile();
    EXPECT_EQ(Pref(), text) << "both copies hold the same text";
    EXPECT_NE(text.find("\n  \"muted\": false"), std::string::npos) << "pretty-printed, one member per line";
    EXPECT_LT(text.find("\"language\""), text.find("\"muted\""));
    EXPECT_LT(text.find("\"muted\""), text.find("\"games\""));

    // Already done, negative, or without a game: nothing is written.
    std::filesystem::remove(dir / KidProgressStore::FileName);
    store.MarkLevelCompleted("04_Game", 2);
    store.MarkLevelCompleted("04_Game", -1);
    store.MarkLevelCompleted("", 3);
    EXPECT_EQ(store.SaveCount(), 1);
    // The file was deleted just before the three calls, so it would exist again if one of them had
    // saved.
    EXPECT_FALSE(std::filesystem::exists(dir / KidProgressStore::FileName));
    EXPECT_EQ(store.GetTotalCompletedLevels(), 1);

    // A preference survives a restart of the preference store (it was flushed to disk).
    PlayerPrefs::Reload();
    EXPECT_EQ(Pref(), text);

    store.SetIsMuted(true);
    store.SetLanguage(KidLanguage::English);
    // Each setter saves on its own: one save from the first level, one for the mute and one for
    // the language.
    EXPECT_EQ(store.SaveCount(), 3);
    KidProgressStore reloaded;
    reloaded.Load();
    EXPECT_TRUE(reloaded.IsMuted());
    EXPECT_EQ(reloaded.Language(), KidLanguage::English);
    EXPECT_TRUE(reloaded.IsLevelCompleted("04_Game", 2));
}

TEST_F(ProgressStore, ResetKeepsLanguageAndMute)
{
    // This record has language 1 and muted true, so a reset that also put these two back to their
    // starting values would be noticed.
    WriteFile(kFileRecord);
    KidProgressStore store;
    store.Load();
    store.ResetAllProgress();
    EXPECT_EQ(store.GetTotalCompletedLevels(), 0);
    const auto saved = nlohmann::json::parse(ReadFile());
    EXPECT_EQ(saved["games"], nlohmann::json::array());
    EXPECT_EQ(saved["language"], 1);
    EXPECT_EQ(saved["muted"], true);
}

TEST_F(ProgressStore, ABrokenFileIsReplacedAtTheNextSave)
{
    SetPref(kPrefRecord);
    WriteFile("{ broken");
    KidProgressStore store;
    store.Load();
    // The preference supplies levels 0 and 4, this adds 1, and the save replaces the broken file.
    // The second store therefore finds three levels in the file itself.
    store.MarkLevelCompleted("15_Game", 1);
    KidProgressStore again;
    again.Load();
    EXPECT_EQ(again.LoadedFrom(), KidProgressStore::Source::File);
    EXPECT_EQ(again.GetCompletedCount("15_Game"), 3);
}
// The real file system, except that renaming onto one file name fails (a full disk, an I/O
// error at the last step of a crash-safe write).
class FailRenameOnto final : public Engine::IFileSystem
{
public:
    // The name is matched against the end of the target path, so the folder in front of it does
    // not matter and renames onto other files go through.
    explicit FailRenameOnto(std::string name) : _name(std::move(name)) {}
    std::optional<std::string> ReadFile(const std::string& p, size_t max) override
    {
        return _real.ReadFile(p, max);
    }
    bool Exists(const std::string& p) override { return _real.Exists(p); }
    bool CreateDirectories(const std::string& p) override { return _real.CreateDirectories(p); }
    // Handles come from the real file system and go back to it unchanged, so the data is really
    // written and synced before the rename is refused.
    int OpenForWrite(const std::string& p) override { return _real.OpenForWrite(p); }
    bool Write(int h, const void* d, size_t n) override { return _real.Write(h, d, n); }
    bool Sync(int h) override { return _real.Sync(h); }
    bool Close(int h) override { return _real.Close(h); }
    bool Rename(const std::string& from, const std::string& to) override
    {
        // The size check has to come first: for a target shorter than the name the subtraction
        // would wrap around and compare would throw. On a match nothing is renamed, so the old
        // file keeps its content.
        if (to.size() >= _name.size() && to.compare(to.size() - _name.size(), _name.size(), _name) == 0)
            return false;
        return _real.Rename(from, to);
    }
    bool Remove(const std::string& p) override { return _real.Remove(p); }
    bool SyncDirectory(const std::string& p) override { return _real.SyncDirectory(p); }
    std::vector<std::string> List(const std::string& d) override { return _real.List(d); }

private:
    Engine::PosixFileSystem _real;
    std::string _name;
};

TEST_F(ProgressStore, AFailedFileWriteNeverHidesTheNewerPreferenceCopy)
{
    KidProgressStore store;
    store.Load();
    store.MarkLevelCompleted("06_Game", 0); // both copies hold level 0

    auto previous = DataFolder::SetFileSystem(std::make_shared<FailRenameOnto>(KidProgressStore::FileName));
    store.MarkLevelCompleted("06_Game", 1); // only the preference copy gets level 1
    // Put back before the next load, because the file system is set for DataFolder as a whole and
    // not for one store.
    DataFolder::SetFileSystem(previous);

    EXPECT_EQ(store.GetCompletedCount("06_Game"), 2) << "the running store keeps going";
    // Drops the values held in memory, so the next store sees only what reached the disk.
    PlayerPrefs::Reload();
    KidProgressStore next;
    next.Load();
    EXPECT_TRUE(next.IsLevelCompleted("06_Game", 1)) << "the level won during the failed write survives";
    // A good file normally wins over the preference. If the old file with only level 0 were loaded
    // that way, level 1 would be lost, so the source has to be the preference here.
    EXPECT_EQ(next.LoadedFrom(), KidProgressStore::Source::Preference);
}

// The shell tells the store the registered games' level counts before it loads.
TEST_F(ShellTest, TheShellLoadsOnlyLevelsItsGamesHave)
{
    // The record has to be in place before Boot, since the app loads its progress while starting.
    std::ofstream(std::filesystem::path(DataFolder::Path()) / KidProgressStore::FileName)
        << R"({"language": 5, "games": [{"gameId": "03_Hedgehog", "completedLevels": [0, 1, 999]}]})";
    Core::KidGameApp* app = Boot();
    ASSERT_NE(app, nullptr);
    const Core::KidGameDescriptor* hedgehog = nullptr;
    for (const auto& game : app->Games())
        if (game->Id == "03_Hedgehog") hedgehog = game.get();
    ASSERT_NE(hedgehog, nullptr);
    // Guards the premise of the test: if the game really had a level 999, keeping it would be
    // correct and the count of 2 below would be wrong.
    ASSERT_LT(hedgehog->LevelCount, 999);
    EXPECT_EQ(app->Progress()->GetCompletedCount("03_Hedgehog"), 2);
    EXPECT_EQ(app->Language(), KidLanguage::Vietnamese);
    // The one save comes from cleaning away language 5 and level 999; starting the app adds no
    // other.
    EXPECT_EQ(app->Progress()->SaveCount(), 1);
}
} // namespace KidGameTavlo::Tests
