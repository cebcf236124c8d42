// The key-value preference store: string values by key in one JSON object, the file
// "prefs.json" of the data folder (DataFolder.h). Loaded once, on first use (and again when
// the data folder changes); Save() writes the whole file crash-safely. A missing or broken
// file starts an empty store (a broken one is logged), as does one that is not a regular
// file, is larger than 1 MiB or nests deeper than 64 levels. Only the top level is kept:
// text values, and numbers, true, false and null as their JSON text; arrays and objects
// are dropped (logged). Main thread only.
//
//   PlayerPrefs::SetString("KidGameTavlo_Progress_v1", json);
//   PlayerPrefs::Save();
#pragma once

#include <string>
#include <string_view>

namespace KidGameTavlo::Engine
{
class PlayerPrefs
{
public:
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    // Writes prefs.json; false (with one log line) when it could not be written, in which
    // case the previous file is left as it was.
    static bool Save();
    // Forgets the loaded values without saving; the next call reloads from disk (tests).
    static void Reload();

    static constexpr const char* kFileName = "prefs.json";
};
} // namespace KidGameTavlo::Engine
