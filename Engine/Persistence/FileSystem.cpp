/*
 * Implements the file layer on POSIX calls and builds the crash-safe write on top of it.
 * AtomicWriteFile reaches the disk only through the IFileSystem it is given: it makes the folder,
 * clears old temporaries, fills a new one, then renames it over the target. Its order matters,
 * because the data must be synced before the rename and the folder after it. Failures travel as a
 * false or negative result with the reason in errno, which has to be read before another call
 * changes it.
 */
#include "Engine/Persistence/FileSystem.h"

#include "Engine/Base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Persistence";

std::string Errno()
{
    return std::strerror(errno);
}

std::string Join(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Shared by the writer and the stale-file cleanup, which must agree on it: "a.json" gives
// ".a.json.tmp-", and whatever starts with that in the folder counts as a leftover.
std::string TempPrefix(const std::string& name)
{
    return "." + name + ".tmp-";
}

// 64 bits from the system's random source, as 16 hex digits: a temporary name nobody can
// guess ahead of the write.
std::string RandomSuffix()
{
    static std::random_device device;
    // Each draw gives 32 bits: the first is shifted into the upper half and the second fills the
    // lower.
    const uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}
} // namespace

std::optional<std::string> PosixFileSystem::ReadFile(const std::string& path, size_t maxBytes)
{
    // O_NONBLOCK: a FIFO without a writer must not hang the caller; O_NOFOLLOW: the program
    // writes its files by rename, so a link in their place was put there by someone else.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
    {
        // A missing file or parent folder is an ordinary case, such as a first start, and stays
        // silent.
        if (errno == ELOOP)
            LogWarning(kTag, "\"" + path + "\" is a link; ignored");
        else if (errno != ENOENT && errno != ENOTDIR)
            LogWarning(kTag, "cannot open \"" + path + "\" (" + Errno() + ")");
        return std::nullopt;
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    // Asks about the open descriptor, not the path, so the type and size belong to the very file
    // read below even if the path is renamed over meanwhile.
    if (::fstat(fd, &st) != 0)
    {
        LogWarning(kTag, "cannot read \"" + path + "\" (" + Errno() + ")");
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode))
    {
        LogWarning(kTag, "\"" + path + "\" is not a regular file; ignored");
        return std::nullopt;
    }
    auto tooLarge = [&]
    {
        LogWarning(kTag, "\"" + path + "\" is larger than " + std::to_string(maxBytes) + " bytes; ignored");
        return std::nullopt;
    };
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();

    // The size can change under us: read at most one byte past the limit to notice.
    std::string out(static_cast<size_t>(st.st_size), '\0');
    size_t used = 0;
    char extra[4096];
    for (;;)
    {
        // Fills the buffer sized by fstat first, then reads into extra to see whether more has
        // arrived. For a 10-byte file the first read can take all 10, and the next, into extra,
        // returns 0 and ends the loop. After an append, used equals out.size() again, so further
        // growth also goes through extra.
        char* into = used < out.size() ? out.data() + used : extra;
        const size_t room = used < out.size() ? out.size() - used : sizeof extra;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            LogWarning(kTag, "cannot read \"" + path + "\" (" + Errno() + ")");
            return std::nullopt;
        }
        if (n == 0) break;
        if (into == extra) out.append(extra, static_cast<size_t>(n));
        used += static_cast<size_t>(n);
        if (used > maxBytes) return tooLarge();
    }
    // If the file shrank after fstat, this cuts off the zero bytes that were never filled.
    out.resize(used);
    return out;
}

bool PosixFileSystem::Exists(const std::string& path)
{
    // Follows links, unlike ReadFile, and is true for folders too, which the choice of the data
    // folder relies on.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::CreateDirectories(const std::string& path)
{
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos)
    {
        // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a" first, then finds
        // no further slash, so the last round takes the whole path and makes "/a/b".
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || partial == "/") continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // EEXIST above is also what mkdir reports for a plain file of that name, so only this check
    // proves that the path is a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int PosixFileSystem::OpenForWrite(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool PosixFileSystem::Write(int handle, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        ssize_t n = ::write(handle, p, size);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        // No progress with bytes still left would loop forever. errno is set by hand because a
        // write that returns 0 reports no error of its own.
        if (n == 0)
        {
            errno = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool PosixFileSystem::Sync(int handle)
{
    return ::fsync(handle) == 0;
}

bool PosixFileSystem::Close(int handle)
{
    return ::close(handle) == 0;
}

bool PosixFileSystem::Rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFileSystem::Remove(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool PosixFileSystem::SyncDirectory(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::vector<std::string> PosixFileSystem::List(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d))
    {
        // Copied at once, since the next readdir may overwrite the entry.
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
    return names;
}

void RemoveStaleTemporaries(IFileSystem& fs, const std::string& dir, const std::string& name)
{
    const std::string prefix = TempPrefix(name);
    for (const std::string& entry : fs.List(dir))
        if (entry.compare(0, prefix.size(), prefix) == 0) fs.Remove(Join(dir, entry));
}

bool AtomicWriteFile(IFileSystem& fs, const std::string& dir, const std::string& name, std::string_view data)
{
    const std::string target = Join(dir, name);
    if (!fs.CreateDirectories(dir))
    {
        LogError(kTag, "cannot create folder \"" + dir + "\" (" + Errno() + "); \"" + name + "\" not saved");
        return false;
    }
    RemoveStaleTemporaries(fs, dir, name);
    // A name that is already taken (a leftover, or something planted there) is never opened:
    // draw another.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        temp = Join(dir, TempPrefix(name) + RandomSuffix());
        fd = fs.OpenForWrite(temp);
        // Only a taken name is worth another draw; other errors, such as a read-only folder, would
        // just come back.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0)
    {
        LogError(kTag, "cannot write in \"" + dir + "\" (" + Errno() + "); \"" + name + "\" not saved");
        return false;
    }
    auto abandon = [&](const char* step)
    {
        // Taken before the cleanup, as Close and Remove can change errno and the log would then
        // give the wrong reason.
        const std::string why = Errno();
        fs.Close(fd);
        fs.Remove(temp);
        LogError(kTag,
                 std::string(step) + " failed for \"" + target + "\" (" + why + "); previous file kept");
        return false;
    };
    if (!fs.Write(fd, data.data(), data.size())) return abandon("write");
    // Without this, a power cut after the rename could leave the target name on a file whose data
    // never reached the disk.
    if (!fs.Sync(fd)) return abandon("fsync");
    // Does not go through abandon, which would close fd a second time; by then the number could
    // belong to another open file.
    if (!fs.Close(fd))
    {
        const std::string why = Errno();
        fs.Remove(temp);
        LogError(kTag, "close failed for \"" + target + "\" (" + why + "); previous file kept");
        return false;
    }
    if (!fs.Rename(temp, target))
    {
        const std::string why = Errno();
        fs.Remove(temp);
        LogError(kTag, "rename failed for \"" + target + "\" (" + why + "); previous file kept");
        return false;
    }
    // The new file is in place; without the folder's fsync a power cut could still undo the
    // rename, so say so, but the write itself succeeded.
    if (!fs.SyncDirectory(dir)) LogWarning(kTag, "fsync of folder \"" + dir + "\" failed (" + Errno() + ")");
    return true;
}
} // namespace KidGameTavlo::Engine
