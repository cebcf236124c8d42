/*
 * Settles which folder holds the saves and sends whole-file reads, writes and existence checks to
 * it. The path and the file layer sit in one shared state, each filled in on first use. Finding
 * the default path already touches the file layer, since it may rename a folder, so a substitute
 * file system must be set before the path is first asked for. Names are checked before they are
 * joined to the folder.
 */
#include "Engine/Persistence/DataFolder.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Persistence";
constexpr const char* kAppFolder = "tavlo";
// The folder's name before the game took its short name; moved to kAppFolder once.
constexpr const char* kEarlierAppFolder = "kid-game-tavlo";

struct State
{
    std::string path;
    bool resolved = false;
    std::shared_ptr<IFileSystem> fs;
};
State& S()
{
    static State s;
    return s;
}

std::string EnvOr(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

// The folder under base, with a folder of the earlier name moved to it first (one rename,
// so the saves arrive whole or not at all). When the move fails the earlier folder stays in
// use: the progress in it is never left behind.
std::string AppFolderUnder(const std::string& base)
{
    const std::string current = base + "/" + kAppFolder;
    const std::string earlier = base + "/" + kEarlierAppFolder;
    IFileSystem& fs = DataFolder::FileSystem();
    // When both folders exist the current one wins and the other is left alone; when neither does,
    // the current one is still returned, for the first write to create.
    if (fs.Exists(current) || !fs.Exists(earlier)) return current;
    if (fs.Rename(earlier, current))
    {
        fs.SyncDirectory(base);
        LogInfo(kTag, "moved the saved progress from " + earlier + " to " + current);
        return current;
    }
    LogWarning(kTag, "cannot move " + earlier + " to " + current + " (" + std::strerror(errno) +
                         "); the progress stays in " + earlier);
    return earlier;
}

std::string DefaultPath()
{
    if (std::string dir = EnvOr("TAVLO_DATA_DIR"); !dir.empty()) return dir;
    // A relative XDG_DATA_HOME is passed over, as the XDG rules ask; "/data" gives "/data/tavlo",
    // whereas TAVLO_DATA_DIR above is used as it stands.
    if (std::string xdg = EnvOr("XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/') return AppFolderUnder(xdg);
    if (std::string home = EnvOr("HOME"); !home.empty()) return AppFolderUnder(home + "/.local/share");
    return AppFolderUnder(".");
}

// A plain relative name: no absolute path, no "..", no empty part.
bool ValidName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // Walks the parts between slashes: "a/b" yields "a" at 0 and "b" at 2, then start becomes 4,
    // past the size of 3, and the loop ends. "a//b" yields an empty part at 2 and is refused.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // POSIX calls stop at the first NUL, so a name holding one would reach a different file from
    // the one checked.
    return name.find('\0') == std::string_view::npos;
}
} // namespace

void DataFolder::SetPath(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    S().path = path.empty() ? DefaultPath() : std::move(path);
    S().resolved = true;
}

const std::string& DataFolder::Path()
{
    if (!S().resolved) SetPath(DefaultPath());
    return S().path;
}

IFileSystem& DataFolder::FileSystem()
{
    if (!S().fs) S().fs = std::make_shared<PosixFileSystem>();
    return *S().fs;
}

std::shared_ptr<IFileSystem> DataFolder::SetFileSystem(std::shared_ptr<IFileSystem> fs)
{
    // May be null if no file layer was set or used yet; passing that null back later brings the
    // default again.
    auto previous = std::move(S().fs);
    S().fs = std::move(fs);
    return previous;
}

bool DataFolder::ReadAllText(std::string_view name, std::string& out, size_t maxBytes)
{
    if (!ValidName(name))
    {
        LogError(kTag, "refused file name \"" + std::string(name) + "\"");
        return false;
    }
    auto text = FileSystem().ReadFile(Path() + "/" + std::string(name), maxBytes);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

bool DataFolder::WriteAllText(std::string_view name, std::string_view text)
{
    if (!ValidName(name))
    {
        LogError(kTag, "refused file name \"" + std::string(name) + "\"");
        return false;
    }
    std::string dir = Path();
    std::string file(name);
    // Moves any subfolder from the name to the folder: "x/y.json" under "/data" becomes "/data/x"
    // and "y.json", so the temporary file is made right beside its target.
    if (size_t slash = file.find_last_of('/'); slash != std::string::npos)
    {
        dir.append(1, '/').append(file, 0, slash);
        file.erase(0, slash + 1);
    }
    return AtomicWriteFile(FileSystem(), dir, file, text);
}

bool DataFolder::Exists(std::string_view name)
{
    return ValidName(name) && FileSystem().Exists(Path() + "/" + std::string(name));
}
} // namespace KidGameTavlo::Engine
