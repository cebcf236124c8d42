/*
 * Turns family names and bundled files into shared fonts, and keeps what it made in one
 * function-local static state. A family goes from the installed finder to file paths, then to a
 * loaded font with the fallback files attached, and the outcome is stored under the name it was
 * asked by. Replacing the finder or the bundled folder drops the cached results that depended on
 * it. Fonts already handed out live on through their shared pointers, but the cache no longer
 * knows them.
 */
#include "Engine/Text/FontLibrary.h"

#include "Engine/Base/Log.h"
#include "Engine/Text/TrueTypeFont.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace KidGameTavlo::Engine
{
namespace
{
namespace fs = std::filesystem;

struct LibraryState
{
    FontLibrary::SystemFinder finder;
    std::function<void()> release; // the finder's, after each lookup
    std::string bundledFolder;
    // Kept apart from the string, so a folder set to "" still wins over the environment variable
    // and the default.
    bool bundledFolderSet = false;
    std::shared_ptr<Font> builtin;
    // A null entry records a family that could not be loaded, so the finder is not asked about it
    // again until the map is cleared.
    std::map<std::string, std::shared_ptr<Font>> families;
};

// Built on the first call, so it is ready even when used while other files' statics are being
// constructed.
LibraryState& State()
{
    static LibraryState state;
    return state;
}

std::string ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // On failure the empty result makes the default folder the relative path Resources/Fonts.
    return ec ? std::string{} : exe.parent_path().string();
}

// The bundled file, else the system copy of the same font, else "".
std::string BundledFile(const std::string& fileName, const char* systemPath)
{
    std::error_code ec;
    fs::path bundled = fs::path(FontLibrary::BundledFolder()) / fileName;
    if (fs::is_regular_file(bundled, ec)) return bundled.string();
    if (fs::is_regular_file(systemPath, ec)) return systemPath;
    return {};
}

// The fallbacks in order: the bundled DejaVu Sans (cut to the texts' symbols), then the whole
// of it for text outside that set (Fonts/Full; a page adds it when it lands, AddFullFallback).
std::vector<std::string> FallbackFiles()
{
    std::vector<std::string> files;
    if (auto f = BundledFile("DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); !f.empty())
        files.push_back(f);
    std::error_code ec;
    const fs::path full = fs::path(FontLibrary::BundledFolder()) / FontLibrary::FullFallbackName;
    if (fs::is_regular_file(full, ec)) files.push_back(full.string());
    return files;
}
} // namespace

void FontLibrary::SetSystemFinder(SystemFinder finder, std::function<void()> release)
{
    State().finder = std::move(finder);
    State().release = std::move(release);
    // Both hits and remembered misses came from the old finder. The built-in font never asks the
    // finder, so it stays.
    State().families.clear();
}

bool FontLibrary::HasSystemFinder()
{
    return static_cast<bool>(State().finder);
}

std::string FontLibrary::FindInstalledFamily(const std::vector<std::string>& families)
{
    auto& st = State();
    if (!st.finder) return {};
    std::string found;
    for (const auto& name : families)
        if (!name.empty() && st.finder(name))
        {
            found = name;
            break;
        }
    // Runs once after the last query, whether or not a family matched.
    if (st.release) st.release();
    return found;
}

std::shared_ptr<Font> FontLibrary::LoadFamily(const std::string& family)
{
    auto& st = State();
    if (auto it = st.families.find(family); it != st.families.end()) return it->second;
    std::shared_ptr<Font> font;
    std::optional<SystemFontFiles> files;
    if (st.finder)
    {
        files = st.finder(family);
        // The paths are already copied into files, so the finder can let go before the font is
        // opened.
        if (st.release) st.release();
    }
    if (files)
    {
        font = LoadFontFromFiles(files->regularPath, files->boldPath, FallbackFiles());
        auto* ttf = static_cast<TrueTypeFont*>(font.get());
        // Files that yield no face count as not installed, and that null is cached too.
        if (!ttf->HasFaces()) font = nullptr;
    }
    st.families[family] = font;
    return font;
}

std::shared_ptr<Font> FontLibrary::BuiltinFont()
{
    auto& st = State();
    // A font made without its files is kept as well, so the missing-file message is not logged on
    // each call.
    if (st.builtin) return st.builtin;
    std::string regular =
        BundledFile("NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
    std::string bold = BundledFile("NotoSans-Bold.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf");
    const std::vector<std::string> fallbacks = FallbackFiles();
    if (regular.empty())
        LogError("Text", "the built-in font NotoSans-Regular.ttf is missing from " + BundledFolder() +
                             (fallbacks.empty() ? "; texts will not draw" : "; using the fallback font"));
    st.builtin = LoadFontFromFiles(regular, bold, fallbacks);
    return st.builtin;
}

bool FontLibrary::AddFullFallback()
{
    auto& st = State();
    const std::string path = (fs::path(BundledFolder()) / FullFallbackName).string();
    bool added = false;
    auto add = [&](const std::shared_ptr<Font>& font)
    {
        // The cast gives null for a null pointer, which skips an unmade built-in font and the
        // remembered misses.
        if (auto* ttf = dynamic_cast<TrueTypeFont*>(font.get()))
            added = ttf->AddFallback(OpenFontFile(path)) || added;
    };
    add(st.builtin);
    for (const auto& [name, font] : st.families)
        add(font);
    return added;
}

void FontLibrary::SetBundledFolder(std::string folder)
{
    auto& st = State();
    st.bundledFolder = std::move(folder);
    st.bundledFolderSet = true;
    // The cached fonts were built with fallback files from the old folder, the system families
    // included.
    st.builtin = nullptr;
    st.families.clear();
}

std::string FontLibrary::BundledFolder()
{
    auto& st = State();
    if (st.bundledFolderSet) return st.bundledFolder;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TAVLO_RESOURCES"); env && *env)
        return (fs::path(env) / "Fonts").string();
    return (fs::path(ExecutableFolder()) / "Resources" / "Fonts").string();
}

void FontLibrary::ClearCache()
{
    // The finder and the chosen folder stay, so the next load works with the same settings.
    State().builtin = nullptr;
    State().families.clear();
}
} // namespace KidGameTavlo::Engine
