// The per-user data folder: whole-file text reads and crash-safe writes.
//
// The folder is SetPath(path) (the --data-dir flag), else the environment variable
// TAVLO_DATA_DIR, else $XDG_DATA_HOME/tavlo, else ~/.local/share/tavlo. It is created on the
// first write. A folder of the earlier name (kid-game-tavlo) beside the default one, with no
// "tavlo" there yet, is renamed to it when the default is resolved; if that rename fails,
// the earlier folder stays the data folder (one "[Persistence]" line), so no progress is lost. Names are
// plain relative file names inside the folder
// ("kid_game_tavlo_progress.json"); an absolute name or one with ".." is refused.
//
// WriteAllText never leaves a half-written file: it writes a temporary file in the same
// folder, flushes and fsyncs it, renames it over the target and fsyncs the folder. On any
// failure (read-only folder, full disk) it logs one "[Persistence]" line, removes the
// temporary file, returns false and the previous file stays intact.
// Reads refuse anything but a regular file and files larger than their limit (1 MiB unless
// asked otherwise: a real save is a few kilobytes), as they refuse a missing file.
// All file access goes through IFileSystem (FileSystem.h) so tests can inject faults.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace KidGameTavlo::Engine
{
class IFileSystem;

class DataFolder
{
public:
    static void SetPath(std::string path);
    static const std::string& Path();

    static constexpr size_t kMaxReadBytes = size_t{1} << 20;

    // False when the file does not exist, cannot be read, is not a regular file or is larger
    // than maxBytes (out unchanged).
    static bool ReadAllText(std::string_view name, std::string& out, size_t maxBytes = kMaxReadBytes);
    static bool WriteAllText(std::string_view name, std::string_view text);
    static bool Exists(std::string_view name);

    // The file layer used by the data folder and PlayerPrefs (the real one by default; null
    // restores it). Returns the previous one.
    static std::shared_ptr<IFileSystem> SetFileSystem(std::shared_ptr<IFileSystem> fs);
    static IFileSystem& FileSystem();
};
} // namespace KidGameTavlo::Engine
