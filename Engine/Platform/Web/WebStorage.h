// Saves in the browser: the data folder is a folder of emscripten's in-memory file system
// backed by IndexedDB (IDBFS), so progress and preferences survive a reload, a closed tab
// and a phone restart.
//
//   start-up   MountPersistentFolder("/data", then): mounts the folder, loads what IndexedDB
//              holds into it, sets it as the DataFolder, then calls then(ok) (the page goes on
//              starting the game from there, loaded or not)
//   each save  the data folder's crash-safe write (FileSystem.h) runs unchanged in memory:
//              temporary file, then rename over the target. Its last step, the fsync of the
//              folder, becomes "copy the folder to IndexedDB" (FS.syncfs), which is one
//              IndexedDB transaction: the stored copy is the old folder or the new one,
//              never a mix. Saves that come while a copy is running are copied together
//              right after it.
// Without IndexedDB (a private window of some browsers) the folder still works for this
// visit, with one log line. Records of the store keyed outside the folder are not loaded
// (one log line) and the next save deletes them.
#pragma once

#include "Engine/Persistence/FileSystem.h"

#include <functional>
#include <string>

namespace KidGameTavlo::Engine
{
// The real file system whose folder sync also copies the folder to IndexedDB.
class WebSyncedFileSystem final : public IFileSystem
{
public:
    std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) override
    {
        return _posix.ReadFile(path, maxBytes);
    }
    bool Exists(const std::string& path) override { return _posix.Exists(path); }
    bool CreateDirectories(const std::string& path) override { return _posix.CreateDirectories(path); }
    int OpenForWrite(const std::string& path) override { return _posix.OpenForWrite(path); }
    bool Write(int handle, const void* data, size_t size) override
    {
        return _posix.Write(handle, data, size);
    }
    bool Sync(int handle) override { return _posix.Sync(handle); }
    bool Close(int handle) override { return _posix.Close(handle); }
    bool Rename(const std::string& from, const std::string& to) override { return _posix.Rename(from, to); }
    bool Remove(const std::string& path) override { return _posix.Remove(path); }
    bool SyncDirectory(const std::string& path) override;
    std::vector<std::string> List(const std::string& dir) override { return _posix.List(dir); }

private:
    PosixFileSystem _posix;
};

// Mounts folder on IndexedDB, loads it, installs it as the data folder (with
// WebSyncedFileSystem) and calls then(loaded) once that is done.
void MountPersistentFolder(const std::string& folder, std::function<void(bool loaded)> then);
// Starts a copy of the data folder to IndexedDB (coalesced with one that is running).
void RequestPersistentSync();
} // namespace KidGameTavlo::Engine
