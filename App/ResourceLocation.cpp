/*
 * Finds the baked resource folder by probing fixed places relative to the running binary for the
 * asset table.
 */
#include "App/ResourceLocation.h"

#include <filesystem>
#include <system_error>

namespace KidGameTavlo::App
{
namespace fs = std::filesystem;

std::string FindResourceFolder(const std::string& binaryFolder)
{
    const fs::path bin(binaryFolder.empty() ? "." : binaryFolder);
    const fs::path candidates[] = {bin / "Resources", bin / ".." / "share" / "tavlo" / "Resources"};
    for (const fs::path& c : candidates)
    {
        std::error_code ec;
        // With ec, an unreadable candidate counts as absent instead of throwing. Normalizing turns
        // "/usr/bin/../share" into "/usr/share".
        if (fs::is_regular_file(c / "KidAssetLibrary.json", ec)) return c.lexically_normal().string();
    }
    return candidates[0].string();
}

std::string BinaryFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec || exe.empty() ? std::string(".") : exe.parent_path().string();
}
} // namespace KidGameTavlo::App
