#include "Engine/Persistence/DataFolder.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/FileSystem.h"

#include <cstdlib>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Persistence";
constexpr const char* kAppFolder = "kid-game-tavlo";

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

std::string DefaultPath()
{
    if (std::string dir = EnvOr("TAVLO_DATA_DIR"); !dir.empty()) return dir;
    if (std::string xdg = EnvOr("XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/')
        return xdg + "/" + kAppFolder;
    if (std::string home = EnvOr("HOME"); !home.empty()) return home + "/.local/share/" + kAppFolder;
    return std::string("./") + kAppFolder;
}

// A plain relative name: no absolute path, no "..", no empty part.
bool ValidName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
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
