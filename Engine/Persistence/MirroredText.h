// A small record kept twice, with the same text: under a key of the preference store
// (PlayerPrefs, flushed at once) and as a file of the data folder (DataFolder). Both writes are
// crash-safe (temporary file, fsync, rename). What the progress store does for the progress,
// for the other records the game keeps (the parents' settings, the day's play time).
//
//   MirroredText copy{"KidGameTavlo_Settings_v1", "settings.json", "Settings"};
//   copy.Save(json);
//   auto text = copy.Load([](std::string_view t) { return Parses(t); });
//
// Load tries the file first and the preference copy second: a copy counts when it is read,
// is not empty and `accept` takes it. A file that is missing, unreadable, not a regular file
// or larger than 1 MiB counts as missing. Load logs nothing: what a copy that does not parse
// means is the caller's to say (Loaded::rejected counts them).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace KidGameTavlo::Engine
{
class MirroredText
{
public:
    MirroredText(std::string prefsKey, std::string fileName, std::string logTag)
        : _prefsKey(std::move(prefsKey)), _fileName(std::move(fileName)), _tag(std::move(logTag))
    {
    }

    enum class Source
    {
        None,
        File,
        Preference
    };
    struct Loaded
    {
        std::optional<std::string> text; // the first copy accept took
        Source source = Source::None;
        int rejected = 0; // copies that were there but accept refused
    };
    Loaded Load(const std::function<bool(std::string_view)>& accept) const;

    // Writes both copies; false when the file could not be written. A file left behind by a
    // failed write would hide the newer preference copy at the next start, so it goes.
    bool Save(std::string_view text) const;

    const std::string& PrefsKey() const { return _prefsKey; }
    const std::string& FileName() const { return _fileName; }

private:
    std::string _prefsKey, _fileName, _tag;
};
} // namespace KidGameTavlo::Engine
