/*
 * Makes a per-process temporary folder and deletes it again, clearing out leftovers of dead
 * processes on the way. The constructor runs RemoveStale before it makes its own folder, and the
 * pid it puts in the name is what a later run parses back to decide whether the owner is gone.
 * _path is set only when mkdtemp succeeds, so an empty _path means there is nothing to remove.
 */
#include "Engine/Persistence/ScratchFolder.h"

#include "Engine/Base/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Persistence";

std::string TemporaryFolder()
{
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : dir.string();
}

// The pid in "<pid>-<rest>" (or a bare "<pid>", as earlier versions named the folder), or 0.
pid_t LeadingPid(std::string_view text)
{
    pid_t pid = 0;
    size_t i = 0;
    // Nine digits at most, so the sum fits a 32-bit pid_t. A tenth digit stops the loop and, not
    // being '-', gives 0; "4242-ab12cd" gives 4242.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 9; ++i)
        pid = pid * 10 + (text[i] - '0');
    return i > 0 && (i == text.size() || text[i] == '-') ? pid : 0;
}

bool Running(pid_t pid)
{
    // Signal 0 delivers nothing and only checks that the process exists. An error other than
    // ESRCH, such as EPERM for another user's process, counts as running, so its folder stays.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}
} // namespace

void ScratchFolder::RemoveStale(const std::string& temporaryFolder, std::string_view prefix)
{
    const std::string start = std::string(prefix) + "-";
    std::error_code ec;
    // Collected first and deleted after the loop, so the folder is not changed while it is being
    // iterated.
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(temporaryFolder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (name.compare(0, start.size(), start) != 0) continue;
        const pid_t pid = LeadingPid(std::string_view(name).substr(start.size()));
        struct stat st;
        // The pid <= 0 test must come before Running: kill with pid 0 addresses the caller's own
        // process group, not one process.
        if (pid <= 0 || pid == ::getpid() || Running(pid)) continue;
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        stale.push_back(it->path());
    }
    for (const auto& path : stale)
        std::filesystem::remove_all(path, ec); // never follows a link inside
}

ScratchFolder::ScratchFolder(std::string_view prefix)
{
    const std::string temporary = TemporaryFolder();
    RemoveStale(temporary, prefix);
    std::string pattern =
        temporary + "/" + std::string(prefix) + "-" + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp overwrites the XXXXXX in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()))
        _path = std::move(pattern);
    else
        LogError(kTag,
                 "cannot make a scratch folder in \"" + temporary + "\" (" + std::strerror(errno) + ")");
}

ScratchFolder::~ScratchFolder()
{
    if (_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}
} // namespace KidGameTavlo::Engine
