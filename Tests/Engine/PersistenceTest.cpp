// Preferences and the data folder: round trips, crash-safe writes under injected faults,
// a save killed between write and rename, SIGKILL in a loop while saving, and folders that
// cannot be written.
#include "Engine/Base/Log.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/FileSystem.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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

    std::optional<std::string> ReadFile(const std::string& p) override { return real.ReadFile(p); }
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
        DataFolder::SetFileSystem(nullptr);
        DataFolder::SetPath(dir);
        PlayerPrefs::Reload();
    }
    void TearDown() override
    {
        DataFolder::SetFileSystem(nullptr);
        PlayerPrefs::Reload();
        KidGameTavlo::Testing::RemoveTempDir(dir);
    }
    std::string dir;
};
} // namespace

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
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_EQ(CountTemporaries(dir), 0);
    EXPECT_NE(ReadFile(dir + "/prefs.json").find("KidGameTavlo_Progress_v1"), std::string::npos);
}

TEST_F(PersistenceTest, BrokenPrefsFileStartsEmptyWithOneLogLine)
{
    for (const char* text : {"{not json", "[1,2,3]", ""})
    {
        SCOPED_TRACE(text);
        std::ofstream(dir + "/prefs.json") << text;
        PlayerPrefs::Reload();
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
    std::string out = "untouched";
    EXPECT_FALSE(DataFolder::ReadAllText("kid_game_tavlo_progress.json", out));
    EXPECT_EQ(out, "untouched");
    ASSERT_TRUE(DataFolder::WriteAllText("kid_game_tavlo_progress.json", "{\"v\":1}"));
    ASSERT_TRUE(DataFolder::ReadAllText("kid_game_tavlo_progress.json", out));
    EXPECT_EQ(out, "{\"v\":1}");
    ASSERT_TRUE(DataFolder::WriteAllText("kid_game_tavlo_progress.json", ""));
    ASSERT_TRUE(DataFolder::ReadAllText("kid_game_tavlo_progress.json", out));
    EXPECT_EQ(out, "");

    // The folder is made on first write, however deep.
    DataFolder::SetPath(dir + "/a/b/kid-game-tavlo");
    EXPECT_TRUE(DataFolder::WriteAllText("x.txt", "1"));
    EXPECT_EQ(ReadFile(dir + "/a/b/kid-game-tavlo/x.txt"), "1");

    LogCapture log;
    for (const char* bad : {"../escape.txt", "/etc/passwd", "", "a/../../b"})
        EXPECT_FALSE(DataFolder::WriteAllText(bad, "no"));
    EXPECT_EQ(log.Lines().size(), 4u);
}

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
    EXPECT_NE(ReadFile(dir + "/prefs.json").find("v1"), std::string::npos);
    EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PersistenceTest, FolderThatCannotExistIsHandled)
{
    // A path below a regular file cannot be created, even by root.
    std::ofstream(dir + "/plain-file") << "x";
    DataFolder::SetPath(dir + "/plain-file/kid-game-tavlo");
    LogCapture log;
    EXPECT_FALSE(DataFolder::WriteAllText("save.json", "data"));
    PlayerPrefs::SetString("k", "v");
    EXPECT_FALSE(PlayerPrefs::Save());
    std::string out;
    EXPECT_FALSE(DataFolder::ReadAllText("save.json", out));
    EXPECT_GE(log.Lines().size(), 2u);
}

TEST_F(PersistenceTest, CrashBetweenWriteAndRenameLeavesTheOldFile)
{
    ASSERT_TRUE(DataFolder::WriteAllText("save.json", "old contents"));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        auto fs = std::make_shared<FaultyFileSystem>();
        fs->beforeRename = [] { ::_exit(7); }; // dies with the new data written and synced
        DataFolder::SetFileSystem(fs);
        DataFolder::WriteAllText("save.json", "new contents");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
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
