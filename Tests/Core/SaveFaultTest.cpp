// A save of the progress store failing at every step it takes, as a full disk, a read-only
// folder or an I/O error would make it fail: the next start keeps every level saved before,
// the level of the failed save is either kept or not (never half), nothing else changes, no
// temporary file is left behind, and the next save that works writes everything the running
// store holds.
//
// The steps are not listed by hand: one clean save is recorded through the file-system seam,
// and each fault is injected at each occurrence of the step it hits (the preference file's
// write and the progress file's write each open, write, sync, close and rename).
#include "Core/KidProgressStore.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/FileSystem.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Tests
{
namespace
{
using Core::KidProgressStore;
using Engine::DataFolder;
using Engine::PlayerPrefs;

enum class Op
{
    CreateFolder,
    Open,
    Write,
    Sync,
    Close,
    Rename,
    SyncFolder,
};

enum class Fault
{
    None,
    FolderCannotBeMade, // mkdir fails (read-only parent)
    OpenFails,          // EROFS on open
    WriteFails,         // EIO, nothing written
    ShortWrite,         // half the bytes, then ENOSPC
    DiskFull,           // ENOSPC, nothing written
    SyncFails,          // EIO on fsync
    CloseFails,         // EIO on close (the descriptor is closed anyway)
    RenameFails,        // EXDEV / EIO on rename
    FolderSyncFails,    // EIO on the folder's fsync, after the rename
};

Op StepOf(Fault f)
{
    switch (f)
    {
    case Fault::FolderCannotBeMade:
        return Op::CreateFolder;
    case Fault::OpenFails:
        return Op::Open;
    case Fault::WriteFails:
    case Fault::ShortWrite:
    case Fault::DiskFull:
        return Op::Write;
    case Fault::SyncFails:
        return Op::Sync;
    case Fault::CloseFails:
        return Op::Close;
    case Fault::RenameFails:
        return Op::Rename;
    default:
        return Op::SyncFolder;
    }
}

// The real file system, counting each kind of step and failing the n-th step of one kind.
class FaultAtStep final : public Engine::IFileSystem
{
public:
    Fault fault = Fault::None;
    int failAt = -1;        // occurrence (0-based) of the fault's step that fails
    bool failEvery = false; // every occurrence fails instead
    std::vector<Op> steps;

    std::optional<std::string> ReadFile(const std::string& p, size_t maxBytes) override
    {
        return _real.ReadFile(p, maxBytes);
    }
    bool Exists(const std::string& p) override { return _real.Exists(p); }
    bool CreateDirectories(const std::string& p) override
    {
        return Hit(Op::CreateFolder) ? Fail(EROFS) : _real.CreateDirectories(p);
    }
    int OpenForWrite(const std::string& p) override
    {
        if (Hit(Op::Open))
        {
            errno = EROFS;
            return -1;
        }
        return _real.OpenForWrite(p);
    }
    bool Write(int h, const void* d, size_t n) override
    {
        if (!Hit(Op::Write)) return _real.Write(h, d, n);
        if (fault == Fault::ShortWrite) _real.Write(h, d, n / 2);
        return Fail(fault == Fault::WriteFails ? EIO : ENOSPC);
    }
    bool Sync(int h) override { return Hit(Op::Sync) ? Fail(EIO) : _real.Sync(h); }
    bool Close(int h) override
    {
        const bool ok = _real.Close(h);
        return Hit(Op::Close) ? Fail(EIO) : ok;
    }
    bool Rename(const std::string& a, const std::string& b) override
    {
        return Hit(Op::Rename) ? Fail(EIO) : _real.Rename(a, b);
    }
    bool Remove(const std::string& p) override { return _real.Remove(p); }
    bool SyncDirectory(const std::string& p) override
    {
        return Hit(Op::SyncFolder) ? Fail(EIO) : _real.SyncDirectory(p);
    }
    std::vector<std::string> List(const std::string& d) override { return _real.List(d); }

    int Count(Op op) const
    {
        int n = 0;
        for (Op s : steps)
            n += s == op ? 1 : 0;
        return n;
    }

private:
    bool Hit(Op op)
    {
        const int occurrence = Count(op);
        steps.push_back(op);
        return fault != Fault::None && StepOf(fault) == op && (failEvery || occurrence == failAt);
    }
    static bool Fail(int e)
    {
        errno = e;
        return false;
    }
    Engine::PosixFileSystem _real;
};

struct FaultCase
{
    const char* name;
    Fault fault;
};

const FaultCase kFaults[] = {
    {"folder cannot be made", Fault::FolderCannotBeMade},
    {"open fails", Fault::OpenFails},
    {"write fails", Fault::WriteFails},
    {"short write", Fault::ShortWrite},
    {"disk full", Fault::DiskFull},
    {"fsync fails", Fault::SyncFails},
    {"close fails", Fault::CloseFails},
    {"rename fails", Fault::RenameFails},
    {"folder fsync fails", Fault::FolderSyncFails},
};

class SaveFault : public ::testing::Test
{
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override
    {
        DataFolder::SetFileSystem(nullptr);
        PlayerPrefs::Reload();
        Testing::RemoveTempDir(dir);
    }

    void Fresh()
    {
        DataFolder::SetFileSystem(nullptr);
        if (!dir.empty()) Testing::RemoveTempDir(dir);
        // The data folder does not exist yet: the first save makes it.
        dir = Testing::MakeTempDir("save_fault") / "kid-game-tavlo";
        DataFolder::SetPath(dir.string());
        PlayerPrefs::Reload();
    }

    // The next start of the program: preferences and the store read from disk again.
    static std::unique_ptr<KidProgressStore> Restart()
    {
        PlayerPrefs::Reload();
        auto store = std::make_unique<KidProgressStore>();
        store->Load();
        return store;
    }

    int Temporaries() const
    {
        Engine::PosixFileSystem fs;
        int n = 0;
        for (const auto& name : fs.List(dir.string()))
            n += name.find(".tmp-") != std::string::npos ? 1 : 0;
        return n;
    }

    // Each copy on disk that exists is a whole record.
    void ExpectWholeCopies() const
    {
        std::ifstream file(dir / KidProgressStore::FileName);
        if (file)
        {
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(KidProgressStore::ParseJson(text).has_value()) << "torn progress file: " << text;
        }
        std::ifstream prefs(dir / PlayerPrefs::kFileName);
        if (prefs)
        {
            const auto doc = nlohmann::json::parse(prefs, nullptr, false);
            EXPECT_TRUE(doc.is_object()) << "torn prefs.json";
        }
    }

    std::filesystem::path dir;
};
} // namespace

TEST_F(SaveFault, EveryStepOfASaveCanFailWithoutLosingWhatWasSaved)
{
    // One clean save, recorded: the steps a save takes, each fault's step counted.
    auto recorder = std::make_shared<FaultAtStep>();
    {
        KidProgressStore store;
        store.Load();
        DataFolder::SetFileSystem(recorder);
        store.MarkLevelCompleted("15_Game", 0);
        DataFolder::SetFileSystem(nullptr);
    }
    ASSERT_GE(recorder->Count(Op::Open), 2) << "a save writes the preference copy and the progress file";

    int injected = 0, keptNewLevel = 0;
    for (const FaultCase& c : kFaults)
    {
        const int occurrences = recorder->Count(StepOf(c.fault));
        for (int at = 0; at < occurrences; ++at)
        {
            SCOPED_TRACE(std::string(c.name) + ", occurrence " + std::to_string(at + 1) + " of " +
                         std::to_string(occurrences));
            Fresh();
            auto store = Restart();
            store->SetLanguage(Core::KidLanguage::English);
            store->MarkLevelCompleted("15_Game", 0); // confirmed: saved with nothing failing
            store->MarkLevelCompleted("04_Game", 2);

            auto faulty = std::make_shared<FaultAtStep>();
            faulty->fault = c.fault;
            faulty->failAt = at;
            DataFolder::SetFileSystem(faulty);
            {
                Testing::LogCapture quiet;
                store->MarkLevelCompleted("15_Game", 1); // this save meets the fault
            }
            DataFolder::SetFileSystem(nullptr);
            ++injected;

            EXPECT_EQ(Temporaries(), 0);
            ExpectWholeCopies();
            auto next = Restart();
            EXPECT_TRUE(next->IsLevelCompleted("15_Game", 0));
            EXPECT_TRUE(next->IsLevelCompleted("04_Game", 2));
            EXPECT_EQ(next->Language(), Core::KidLanguage::English);
            EXPECT_FALSE(next->IsMuted());
            EXPECT_EQ(next->GetTotalCompletedLevels(), next->IsLevelCompleted("15_Game", 1) ? 3 : 2);
            keptNewLevel += next->IsLevelCompleted("15_Game", 1) ? 1 : 0;

            // The running store still holds the level; the next save that works writes it.
            store->MarkLevelCompleted("15_Game", 4);
            auto after = Restart();
            EXPECT_TRUE(after->IsLevelCompleted("15_Game", 1));
            EXPECT_TRUE(after->IsLevelCompleted("15_Game", 4));
            EXPECT_EQ(after->GetTotalCompletedLevels(), 4);
        }
    }
    RecordProperty("faults_injected", injected);
    RecordProperty("faults_that_kept_the_new_level", keptNewLevel);
    // Every step of both writes was hit; a fault in one of the two copies leaves the other.
    EXPECT_GE(injected, 2 * 8);
    EXPECT_GT(keptNewLevel, 0);
}

// The store's one line after a failed save says where the progress is: in the copy that was
// written, or, when neither could be, in neither (never that a copy holds it).
TEST_F(SaveFault, TheLogSaysWhichCopyHoldsTheProgress)
{
    struct Row
    {
        const char* name;
        int failAt; // the preference copy opens first, the progress file second
        bool every;
        const char* line;
    } rows[] = {
        {"preference copy", 0, false,
         "could not write the preference copy; the progress file holds the data"},
        {"progress file", 1, false, "could not write the progress file; the preference copy holds the data"},
        {"both", -1, true,
         "could not write the progress file nor the preference copy; the copies on disk keep"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        Fresh();
        auto store = Restart();
        store->MarkLevelCompleted("15_Game", 0);
        auto faulty = std::make_shared<FaultAtStep>();
        faulty->fault = Fault::OpenFails;
        faulty->failAt = r.failAt;
        faulty->failEvery = r.every;
        DataFolder::SetFileSystem(faulty);
        Testing::LogCapture log;
        store->MarkLevelCompleted("15_Game", 1);
        DataFolder::SetFileSystem(nullptr);
        EXPECT_EQ(log.Count("[Progress]"), 1) << log.Dump();
        EXPECT_EQ(log.Count(r.line), 1) << log.Dump();
        EXPECT_EQ(log.Count("holds the data"), r.every ? 0 : 1) << log.Dump();
    }
}
} // namespace KidGameTavlo::Tests
