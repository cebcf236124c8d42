// Preferences and the data folder: round trips, crash-safe writes under injected faults,
// a save killed between write and rename, SIGKILL in a loop while saving, folders that
// cannot be written, damaged or hostile files in the place of a save, and links planted
// where a save writes its temporary file.
//
// Sections of this file, in order:
//   Helpers and the faulty file system  file reads, temporaries, injected faults, the fixture
//   Round trips                         prefs and whole files written and read back
//   Failed and interrupted saves        failed steps, read-only folders, crashes and kills mid-save
//   Damaged and hostile files           broken prefs, odd values, planted links
//   Scratch and earlier data folders    private scratch folders, the earlier folder's move
#include "Engine/Base/Log.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/FileSystem.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Persistence/ScratchFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

// --- Helpers and the faulty file system ---

namespace
{
// Runs the preferences store and the data folder against a temporary directory made for each test.
// The fixture points the static DataFolder at that directory, puts the real file system back and
// reloads PlayerPrefs, so both stores share one path and one replaceable file system. Failure
// tests install a wrapper that breaks one chosen step of a write. Crash tests fork a child that
// dies while saving and let the parent judge what is left on disk. Checks on file contents mostly
// use a plain stream, so they do not depend on the code being tested.
std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so callers cannot tell it from an
    // empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists through its own PosixFileSystem, so an injected fault has no effect on the count. A name
// counts if it holds ".tmp-" anywhere.
int CountTemporaries(const std::string& dir)
{
    PosixFileSystem fs;
    int n = 0;
    for (const auto& name : fs.List(dir))
        n += name.find(".tmp-") != std::string::npos ? 1 : 0;
    return n;
}

// The real file system with one step made to fail, as a full disk or a read-only mount
// would.
enum class Fault
{
    None,
    CreateFolder, // read-only parent: mkdir fails
    Open,         // read-only folder: EROFS on open
    ShortWrite,   // disk full after half the bytes
    Sync,         // EIO on fsync
    Close,
    Rename,
    SyncFolder,
};

class FaultyFileSystem final : public IFileSystem
{
public:
    Fault fault = Fault::None;
    std::function<void()> beforeRename; // runs between write and rename

    std::optional<std::string> ReadFile(const std::string& p, size_t max) override
    {
        return real.ReadFile(p, max);
    }
    bool Exists(const std::string& p) override { return real.Exists(p); }
    bool CreateDirectories(const std::string& p) override
    {
        if (fault == Fault::CreateFolder) return Fail(EROFS);
        return real.CreateDirectories(p);
    }
    int OpenForWrite(const std::string& p) override
    {
        if (fault == Fault::Open)
        {
            errno = EROFS;
            return -1;
        }
        return real.OpenForWrite(p);
    }
    bool Write(int h, const void* d, size_t n) override
    {
        if (fault == Fault::ShortWrite)
        {
            real.Write(h, d, n / 2);
            return Fail(ENOSPC);
        }
        return real.Write(h, d, n);
    }
    bool Sync(int h) override { return fault == Fault::Sync ? Fail(EIO) : real.Sync(h); }
    bool Close(int h) override
    {
        bool ok = real.Close(h);
        return fault == Fault::Close ? Fail(EIO) : ok;
    }
    bool Rename(const std::string& a, const std::string& b) override
    {
        if (beforeRename) beforeRename();
        return fault == Fault::Rename ? Fail(EXDEV) : real.Rename(a, b);
    }
    bool Remove(const std::string& p) override { return real.Remove(p); }
    bool SyncDirectory(const std::string& p) override
    {
        return fault == Fault::SyncFolder ? Fail(EIO) : real.SyncDirectory(p);
    }
    std::vector<std::string> List(const std::string& d) override { return real.List(d); }

private:
    // Sets errno as a failed system call would, and returns false so an override can fail in a
    // single expression.
    static bool Fail(int e)
    {
        errno = e;
        return false;
    }
    PosixFileSystem real;
};

class PersistenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = KidGameTavlo::Testing::MakeTempDir("persist").string();
        // The file system and path are static state shared by all tests. Reload comes after both
        // are set, so values cached by an earlier test are dropped and the next access reads from
        // the new folder.
        DataFolder::SetFileSystem(nullptr);
        DataFolder::SetPath(dir);
        PlayerPrefs::Reload();
    }
    void TearDown() override
    {
        // Also covers a test that stopped at a failed ASSERT with a faulty file system still
        // installed.
        DataFolder::SetFileSystem(nullptr);
        PlayerPrefs::Reload();
        KidGameTavlo::Testing::RemoveTempDir(dir);
    }
    std::string dir;
};
} // namespace

// --- Round trips ---

TEST_F(PersistenceTest, PrefsRoundTripThroughOneJsonFile)
{
    EXPECT_FALSE(PlayerPrefs::HasKey("KidGameTavlo_Progress_v1"));
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
    PlayerPrefs::SetString("KidGameTavlo_Progress_v1", "{\"language\":0}");
    PlayerPrefs::SetString("name", "Bé Na ★");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::Reload(); // as at the next start
    EXPECT_TRUE(PlayerPrefs::HasKey("KidGameTavlo_Progress_v1"));
    EXPECT_EQ(PlayerPrefs::GetString("KidGameTavlo_Progress_v1"), "{\"language\":0}");
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Bé Na ★");
    // No Save follows, so this checks only the view in memory.
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_EQ(CountTemporaries(dir), 0);
    EXPECT_NE(ReadFile(dir + "/prefs.json").find("KidGameTavlo_Progress_v1"), std::string::npos);
}

TEST_F(PersistenceTest, BrokenPrefsFileStartsEmptyWithOneLogLine)
{
    // A syntax error, valid JSON that is not an object, and an empty file.
    for (const char* text : {"{not json", "[1,2,3]", ""})
    {
        SCOPED_TRACE(text);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reload.
        std::ofstream(dir + "/prefs.json") << text;
        PlayerPrefs::Reload();
        // The capture starts after Reload, so the one line expected must come from HasKey, which
        // does the actual loading.
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // Non-string values survive as their JSON text.
    std::ofstream(dir + "/prefs.json") << R"({"n": 3, "s": "x"})";
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("n"), "3");
    EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
}

TEST_F(PersistenceTest, DataFolderReadsAndWritesWholeFiles)
{
    // A failed read must leave the output argument alone, so a caller can fill in a default first.
    std::string out = "untouched";
    EXPECT_FALSE(DataFolder::ReadAllText("kid_game_tavlo_progress.json", out));
    EXPECT_EQ(out, "untouched");
    ASSERT_TRUE(DataFolder::WriteAllText("kid_game_tavlo_progress.json", "{\"v\":1}"));
    ASSERT_TRUE(DataFolder::ReadAllText("kid_game_tavlo_progress.json", out));
    EXPECT_EQ(out, "{\"v\":1}");
    // Empty content is a valid save: the read succeeds with "", unlike the missing file above,
    // which returns false.
    ASSERT_TRUE(DataFolder::WriteAllText("kid_game_tavlo_progress.json", ""));
    ASSERT_TRUE(DataFolder::ReadAllText("kid_game_tavlo_progress.json", out));
    EXPECT_EQ(out, "");

    // The folder is made on first write, however deep.
    DataFolder::SetPath(dir + "/a/b/kid-game-tavlo");
    EXPECT_TRUE(DataFolder::WriteAllText("x.txt", "1"));
    EXPECT_EQ(ReadFile(dir + "/a/b/kid-game-tavlo/x.txt"), "1");

    LogCapture log;
    // A step to the parent, an absolute path, an empty name, and a path that goes down one level
    // and up two. Each must be refused with a log line of its own, hence four.
    for (const char* bad : {"../escape.txt", "/etc/passwd", "", "a/../../b"})
        EXPECT_FALSE(DataFolder::WriteAllText(bad, "no"));
    EXPECT_EQ(log.Lines().size(), 4u);
}

// --- Failed and interrupted saves ---

TEST_F(PersistenceTest, EveryFailedStepKeepsThePreviousFile)
{
    struct Case
    {
        const char* name;
        Fault fault;
        bool succeeds; // only a failed folder fsync leaves the new file (it is in place)
    } cases[] = {
        {"read-only parent", Fault::CreateFolder, false},
        {"read-only folder", Fault::Open, false},
        {"disk full", Fault::ShortWrite, false},
        {"fsync fails", Fault::Sync, false},
        {"close fails", Fault::Close, false},
        {"rename fails", Fault::Rename, false},
        {"folder fsync fails", Fault::SyncFolder, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataFolder::SetFileSystem(nullptr);
        ASSERT_TRUE(DataFolder::WriteAllText("save.json", "old contents"));
        auto fs = std::make_shared<FaultyFileSystem>();
        fs->fault = c.fault;
        DataFolder::SetFileSystem(fs);
        LogCapture log;
        EXPECT_EQ(DataFolder::WriteAllText("save.json", "new contents, longer than the old"), c.succeeds);
        EXPECT_EQ(ReadFile(dir + "/save.json"),
                  c.succeeds ? "new contents, longer than the old" : "old contents");
        EXPECT_EQ(CountTemporaries(dir), 0);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Text().rfind("[Persistence]", 0), 0u) << log.Lines()[0].Text();
    }
}

TEST_F(PersistenceTest, PrefsSaveOnReadOnlyFolderFailsCleanly)
{
    PlayerPrefs::SetString("k", "v1");
    ASSERT_TRUE(PlayerPrefs::Save());
    auto fs = std::make_shared<FaultyFileSystem>();
    fs->fault = Fault::Open;
    DataFolder::SetFileSystem(fs);
    PlayerPrefs::SetString("k", "v2");
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v2"); // kept in memory for a later save
    DataFolder::SetFileSystem(nullptr);
    // Memory holds v2 while the file still holds v1.
    EXPECT_NE(ReadFile(dir + "/prefs.json").find("v1"), std::string::npos);
    EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PersistenceTest, FolderThatCannotExistIsHandled)
{
    // A path below a regular file cannot be created, even by root.
    std::ofstream(dir + "/plain-file") << "x";
    // Creating a folder here fails with ENOTDIR whoever runs the test, while permission bits would
    // not stop root.
    DataFolder::SetPath(dir + "/plain-file/kid-game-tavlo");
    LogCapture log;
    EXPECT_FALSE(DataFolder::WriteAllText("save.json", "data"));
    PlayerPrefs::SetString("k", "v");
    EXPECT_FALSE(PlayerPrefs::Save());
    std::string out;
    EXPECT_FALSE(DataFolder::ReadAllText("save.json", out));
    // One line for each of the two failed saves at least; the count leaves room for the failed
    // read to log as well.
    EXPECT_GE(log.Lines().size(), 2u);
}

TEST_F(PersistenceTest, CrashBetweenWriteAndRenameLeavesTheOldFile)
{
    ASSERT_TRUE(DataFolder::WriteAllText("save.json", "old contents"));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Fork copied the memory, so installing this file system leaves the parent's DataFolder as
        // it was. Leaving through _exit skips destructors and TearDown, which would otherwise
        // delete the folder the parent is about to inspect.
        auto fs = std::make_shared<FaultyFileSystem>();
        fs->beforeRename = [] { ::_exit(7); }; // dies with the new data written and synced
        DataFolder::SetFileSystem(fs);
        DataFolder::WriteAllText("save.json", "new contents");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 7 proves the hook before the rename was reached; 0 would mean the save returned without
    // the crash.
    ASSERT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(ReadFile(dir + "/save.json"), "old contents");
    EXPECT_EQ(CountTemporaries(dir), 1); // the orphan, removed by the next save
    ASSERT_TRUE(DataFolder::WriteAllText("save.json", "next contents"));
    EXPECT_EQ(ReadFile(dir + "/save.json"), "next contents");
    EXPECT_EQ(CountTemporaries(dir), 0);
}

TEST_F(PersistenceTest, KilledWhileSavingNeverLeavesAHalfFile)
{
    // Each payload says how long it is and ends with a marker, so a torn file shows.
    auto payload = [](int i)
    {
        std::string body(static_cast<size_t>(1000 + (i * 7919) % 60000), static_cast<char>('a' + i % 26));
        return std::to_string(body.size()) + ":" + body + ":end";
    };
    auto valid = [](const std::string& text)
    {
        size_t colon = text.find(':');
        if (colon == std::string::npos || text.size() < 4 || text.compare(text.size() - 4, 4, ":end") != 0)
            return false;
        return std::to_string(text.size() - colon - 5) == text.substr(0, colon);
    };
    ASSERT_TRUE(PlayerPrefs::Save()); // prefs.json exists from the start
    ASSERT_TRUE(DataFolder::WriteAllText("save.json", payload(0)));

    std::mt19937 rng(1234);
    int torn = 0;
    for (int round = 0; round < 40; ++round)
    {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (int i = 1;; ++i)
            {
                DataFolder::WriteAllText("save.json", payload(i));
                PlayerPrefs::SetString("round", std::to_string(i));
                PlayerPrefs::Save();
            }
        }
        ::usleep(std::uniform_int_distribution<int>(200, 6000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string text = ReadFile(dir + "/save.json");
        if (!valid(text)) ++torn;
        PlayerPrefs::Reload();
        const std::string prefs = ReadFile(dir + "/prefs.json");
        EXPECT_FALSE(prefs.empty());
        LogCapture log;
        PlayerPrefs::HasKey("round"); // loads: a torn prefs.json would log
        EXPECT_TRUE(log.Lines().empty()) << prefs;
    }
    EXPECT_EQ(torn, 0);
}

// --- Damaged and hostile files ---

// What a broken or hostile disk can put in prefs.json: each is refused like text that does
// not parse (one log line, empty preferences), quickly and without reading it in full, and
// writing a preference back afterwards works and leaves a small clean file.
TEST_F(PersistenceTest, DamagedPrefsFilesStartEmptyAndSaveCleanly)
{
    const std::string path = dir + "/prefs.json";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case
    {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"100,000 nested arrays",
         [&] { std::ofstream(path) << R"({"a": "kept?", "deep": )" << deep << "}"; }},
        {"100,000 nested objects",
         [&]
         {
             std::ofstream out(path);
             for (int i = 0; i < 100000; ++i)
                 out << "{\"k\":";
             out << "1" << std::string(100000, '}');
         }},
        {"a FIFO nobody writes", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
        {"a 2 GiB sparse file",
         [&]
         {
             std::ofstream(path) << "{";
             std::filesystem::resize_file(path, uint64_t{2} << 30);
         }},
        {"text past 1 MiB",
         [&] { std::ofstream(path) << R"({"a": ")" << std::string(1u << 20, 'x') << "\"}"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        c.make();
        PlayerPrefs::Reload();
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(log.Lines().size(), 1u) << log.Dump();
        PlayerPrefs::SetString("KidGameTavlo_Progress_v1", "{}");
        ASSERT_TRUE(PlayerPrefs::Save());
        const std::string text = ReadFile(path);
        EXPECT_LT(text.size(), 100u) << text;
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString("KidGameTavlo_Progress_v1"), "{}");
    }
}

// Only the top level is kept: text, and plain values as their JSON text. Arrays and objects
// (no preference this program writes) are dropped with one line and not written back.
TEST_F(PersistenceTest, PrefsKeepTextAndPlainValuesOnly)
{
    std::ofstream(dir + "/prefs.json") << R"({"s": "Bé ★", "n": -12, "f": 1.5e3, "t": true, "z": null,
        "list": [1, [2, {"s": "inner"}]], "obj": {"s": "inner"}, "s2": "after"})";
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetString("s"), "Bé ★");
    EXPECT_EQ(PlayerPrefs::GetString("n"), "-12");
    EXPECT_EQ(PlayerPrefs::GetString("f"), "1.5e3");
    EXPECT_EQ(PlayerPrefs::GetString("t"), "true");
    EXPECT_EQ(PlayerPrefs::GetString("z"), "null");
    EXPECT_EQ(PlayerPrefs::GetString("s2"), "after");
    EXPECT_FALSE(PlayerPrefs::HasKey("list"));
    EXPECT_FALSE(PlayerPrefs::HasKey("obj"));
    EXPECT_EQ(log.Lines().size(), 1u) << log.Dump();
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadFile(dir + "/prefs.json").find("inner"), std::string::npos);
}

// The temporary file is created exclusively under a name nobody can guess; a link planted
// at any name the old scheme would have used, or at the very name drawn (an attacker winning
// the race), never redirects a save, and saves are the player's own (0600 in a 0700 folder).
TEST_F(PersistenceTest, PlantedLinksNeverRedirectASave)
{
    const std::string outside = dir + "/outside.txt";
    std::ofstream(outside) << "precious";
    const std::string data = dir + "/data";
    DataFolder::SetPath(data);
    ASSERT_TRUE(DataFolder::WriteAllText("save.json", "first"));
    struct stat st;
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((data + "/save.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Links at every predictable name.
    for (int n = 0; n < 64; ++n)
        for (const char* name : {"save.json", "prefs.json"})
            ::symlink(outside.c_str(),
                      (data + "/." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n))
                          .c_str());

    // An attacker who sees each name before it is opened and links it first.
    class Racer final : public IFileSystem
    {
    public:
        explicit Racer(std::string target) : _target(std::move(target)) {}
        int raced = 0;
        std::vector<std::string> names;
        std::optional<std::string> ReadFile(const std::string& p, size_t max) override
        {
            return real.ReadFile(p, max);
        }
        bool Exists(const std::string& p) override { return real.Exists(p); }
        bool CreateDirectories(const std::string& p) override { return real.CreateDirectories(p); }
        int OpenForWrite(const std::string& p) override
        {
            names.push_back(p);
            if (raced < 2 && ::symlink(_target.c_str(), p.c_str()) == 0) ++raced;
            return real.OpenForWrite(p);
        }
        bool Write(int h, const void* d, size_t n) override { return real.Write(h, d, n); }
        bool Sync(int h) override { return real.Sync(h); }
        bool Close(int h) override { return real.Close(h); }
        bool Rename(const std::string& a, const std::string& b) override { return real.Rename(a, b); }
        bool Remove(const std::string& p) override { return real.Remove(p); }
        bool SyncDirectory(const std::string& p) override { return real.SyncDirectory(p); }
        std::vector<std::string> List(const std::string& d) override { return real.List(d); }

    private:
        PosixFileSystem real;
        std::string _target;
    };
    auto racer = std::make_shared<Racer>(outside);
    DataFolder::SetFileSystem(racer);
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(DataFolder::WriteAllText("save.json", "save " + std::to_string(i)));
        PlayerPrefs::SetString("i", std::to_string(i));
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    DataFolder::SetFileSystem(nullptr);
    EXPECT_EQ(racer->raced, 2);
    std::set<std::string> distinct(racer->names.begin(), racer->names.end());
    EXPECT_EQ(distinct.size(), racer->names.size()) << "every temporary name is new";
    EXPECT_EQ(ReadFile(outside), "precious");
    EXPECT_EQ(ReadFile(data + "/save.json"), "save 19");
    EXPECT_EQ(PlayerPrefs::GetString("i"), "19");
    ASSERT_EQ(::lstat((data + "/prefs.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The file layer itself never opens an existing name, link or not.
    PosixFileSystem fs;
    EXPECT_LT(fs.OpenForWrite(data + "/save.json"), 0);
    EXPECT_EQ(errno, EEXIST);
    ASSERT_EQ(::symlink(outside.c_str(), (data + "/planted").c_str()), 0);
    EXPECT_LT(fs.OpenForWrite(data + "/planted"), 0);
    EXPECT_EQ(ReadFile(outside), "precious");
}

// --- Scratch and earlier data folders ---

// The tour's scratch folder: private, unpredictable, gone at the end; what a crashed run left
// goes when the next one is made, while live runs' folders, links and plain files stay.
TEST_F(PersistenceTest, ScratchFoldersArePrivateAndCrashedOnesAreRemoved)
{
    std::string made;
    {
        ScratchFolder a("tavlo-test-scratch"), b("tavlo-test-scratch");
        ASSERT_TRUE(a.Ok());
        ASSERT_TRUE(b.Ok());
        EXPECT_NE(a.Path(), b.Path());
        struct stat st;
        ASSERT_EQ(::lstat(a.Path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        std::ofstream(a.Path() + "/prefs.json") << "{}";
        made = a.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(made));

    // A run that died (its pid is gone: a reaped child's), one still running (ours), a link
    // and a file under the same prefix.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string crashed = dir + "/tavlo-x-" + std::to_string(child) + "-abc123";
    const std::string live = dir + "/tavlo-x-" + std::to_string(::getppid()) + "-def456";
    const std::string link = dir + "/tavlo-x-" + std::to_string(child) + "-link";
    const std::string file = dir + "/tavlo-x-" + std::to_string(child) + "-file";
    std::filesystem::create_directories(crashed + "/inner");
    std::ofstream(crashed + "/inner/kid_game_tavlo_progress.json") << "{}";
    const std::string older = dir + "/tavlo-x-" + std::to_string(child); // an earlier version's name
    std::filesystem::create_directories(older);
    std::filesystem::create_directories(live);
    std::filesystem::create_directories(dir + "/target");
    std::ofstream(dir + "/target/keep") << "keep";
    std::filesystem::create_directory_symlink(dir + "/target", link);
    std::ofstream(file) << "x";

    ScratchFolder::RemoveStale(dir, "tavlo-x");
    EXPECT_FALSE(std::filesystem::exists(crashed));
    EXPECT_FALSE(std::filesystem::exists(older));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(dir + "/target/keep"), "keep");
    EXPECT_TRUE(std::filesystem::exists(file));
}

// The default folder took the game's short name: a folder of the earlier name moves to it
// once, and where it cannot move it stays in use, so no one's progress is lost.
TEST_F(PersistenceTest, TheEarlierDataFolderMovesToTheNewNameOrStaysInUse)
{
    struct Row
    {
        const char* name;
        bool earlier, current, renameFails, viaHome;
        const char* expectFolder; // under the base
        const char* expectText;   // the progress read from the resolved folder ("": none)
    };
    const Row rows[] = {
        {"only the earlier folder: moved", true, false, false, false, "tavlo", "earlier"},
        {"only the earlier folder under ~/.local/share: moved", true, false, false, true, "tavlo", "earlier"},
        {"both: the new one is used, the earlier left alone", true, true, false, false, "tavlo", "current"},
        {"neither: the new name", false, false, false, false, "tavlo", ""},
        {"the move fails: the earlier folder stays in use", true, false, true, false, "kid-game-tavlo",
         "earlier"},
    };
    const char* keep[] = {"XDG_DATA_HOME", "HOME", "TAVLO_DATA_DIR"};
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* k : keep)
        saved[k] = std::getenv(k) ? std::optional<std::string>(std::getenv(k)) : std::nullopt;
    unsetenv("TAVLO_DATA_DIR");
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string root = dir + "/row" + std::to_string(n++);
        const std::string base = row.viaHome ? root + "/.local/share" : root;
        std::filesystem::create_directories(base);
        auto save = [&](const std::string& folder, const char* text)
        {
            std::filesystem::create_directories(base + "/" + folder);
            std::ofstream(base + "/" + folder + "/kid_game_tavlo_progress.json") << text;
        };
        if (row.earlier) save("kid-game-tavlo", "earlier");
        if (row.current) save("tavlo", "current");
        if (row.viaHome)
        {
            unsetenv("XDG_DATA_HOME");
            setenv("HOME", root.c_str(), 1);
        }
        else
            setenv("XDG_DATA_HOME", base.c_str(), 1);
        auto fs = std::make_shared<FaultyFileSystem>();
        if (row.renameFails) fs->fault = Fault::Rename;
        DataFolder::SetFileSystem(fs);
        LogCapture log;
        DataFolder::SetPath(""); // the default, resolved now

        EXPECT_EQ(DataFolder::Path(), base + "/" + row.expectFolder);
        std::string text;
        EXPECT_EQ(DataFolder::ReadAllText("kid_game_tavlo_progress.json", text), *row.expectText != 0);
        EXPECT_EQ(text, row.expectText);
        if (row.earlier && row.current)
        {
            EXPECT_EQ(ReadFile(base + "/kid-game-tavlo/kid_game_tavlo_progress.json"), "earlier");
        }
        if (row.earlier && !row.current && !row.renameFails)
        {
            EXPECT_FALSE(std::filesystem::exists(base + "/kid-game-tavlo"));
        }
        EXPECT_EQ(log.Lines().size(), row.earlier && !row.current ? 1u : 0u);
        DataFolder::SetFileSystem(nullptr);
    }
    for (const auto& [k, v] : saved)
        if (v)
            setenv(k.c_str(), v->c_str(), 1);
        else
            unsetenv(k.c_str());
    DataFolder::SetPath(dir);
}
