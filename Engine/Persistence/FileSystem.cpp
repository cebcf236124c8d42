#include "Engine/Persistence/FileSystem.h"

#include "Engine/Base/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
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

std::string TempPrefix(const std::string& name)
{
    return "." + name + ".tmp-";
}
} // namespace

std::optional<std::string> PosixFileSystem::ReadFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buffer[65536];
    for (;;)
    {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool PosixFileSystem::Exists(const std::string& path)
{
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
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || partial == "/") continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int PosixFileSystem::OpenForWrite(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    static std::atomic<unsigned> counter{0};
    const std::string target = Join(dir, name);
    if (!fs.CreateDirectories(dir))
    {
        LogError(kTag, "cannot create folder \"" + dir + "\" (" + Errno() + "); \"" + name + "\" not saved");
        return false;
    }
    RemoveStaleTemporaries(fs, dir, name);
    const std::string temp =
        Join(dir, TempPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(counter++));

    const int fd = fs.OpenForWrite(temp);
    if (fd < 0)
    {
        LogError(kTag, "cannot write in \"" + dir + "\" (" + Errno() + "); \"" + name + "\" not saved");
        return false;
    }
    auto abandon = [&](const char* step)
    {
        const std::string why = Errno();
        fs.Close(fd);
        fs.Remove(temp);
        LogError(kTag,
                 std::string(step) + " failed for \"" + target + "\" (" + why + "); previous file kept");
        return false;
    };
    if (!fs.Write(fd, data.data(), data.size())) return abandon("write");
    if (!fs.Sync(fd)) return abandon("fsync");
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
