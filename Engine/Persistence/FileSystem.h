// The small file layer under persistence, so tests can make any step fail. Paths are plain
// POSIX paths. Every call returns false (or nullopt) on failure and never throws.
//
// AtomicWriteFile is the crash-safe write used by DataFolder and PlayerPrefs:
//   1. create "<dir>/.<name>.tmp-<16 random hex digits>" exclusively (same folder: rename
//      stays on one file system); the name cannot be guessed, an existing file or link at it
//      is never opened (a new random name is tried instead), and the file is mode 0600
//   2. write all bytes, 3. flush + fsync the file, 4. close
//   5. rename over "<dir>/<name>" (atomic: readers see the old or the new file, never a mix)
//   6. fsync the folder (the rename itself survives a power cut)
// A failure before 5 removes the temporary file and leaves the target untouched. Folders it
// creates are mode 0700: saves are the player's own.
//
// ReadFile is as careful: it opens without blocking and without following a link, refuses
// anything but a regular file (a FIFO, a device, a folder) and any file larger than its
// limit, before reading a byte (one "[Persistence]" line each; a missing file is silent).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class IFileSystem
{
public:
    virtual ~IFileSystem() = default;

    // The whole file when it is a regular file of at most maxBytes bytes.
    virtual std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // mkdir -p; the folders it makes are mode 0700.
    virtual bool CreateDirectories(const std::string& path) = 0;

    // A new file created for writing, exclusively (an existing file or link at path is an
    // error: EEXIST), mode 0600; -1 on failure.
    virtual int OpenForWrite(const std::string& path) = 0;
    // Writes all of data (retrying short writes); false on error (EIO, ENOSPC...).
    virtual bool Write(int handle, const void* data, size_t size) = 0;
    virtual bool Sync(int handle) = 0;
    virtual bool Close(int handle) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // fsync of a folder (makes a rename durable).
    virtual bool SyncDirectory(const std::string& path) = 0;
    // Names in a folder (for stale temporary files).
    virtual std::vector<std::string> List(const std::string& dir) = 0;
};

// The real file system (POSIX calls).
class PosixFileSystem final : public IFileSystem
{
public:
    std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) override;
    bool Exists(const std::string& path) override;
    bool CreateDirectories(const std::string& path) override;
    int OpenForWrite(const std::string& path) override;
    bool Write(int handle, const void* data, size_t size) override;
    bool Sync(int handle) override;
    bool Close(int handle) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool SyncDirectory(const std::string& path) override;
    std::vector<std::string> List(const std::string& dir) override;
};

// The crash-safe write above; creates dir when missing. Logs one "[Persistence]" line on
// failure.
bool AtomicWriteFile(IFileSystem& fs, const std::string& dir, const std::string& name, std::string_view data);
// Removes temporary files that a crashed write left in dir ("." + name + ".tmp-*").
void RemoveStaleTemporaries(IFileSystem& fs, const std::string& dir, const std::string& name);
} // namespace KidGameTavlo::Engine
