// What survives a restart: the completed levels of every game, the language and the mute
// switch. Every change is written at once, twice, with the same JSON text: under the
// preference key "KidGameTavlo_Progress_v1" and as the file "kid_game_tavlo_progress.json"
// in the per-user data folder (both writes are crash-safe: temporary file, fsync, rename).
//
// Loading order:
//   file readable and not empty, parses          -> the file
//   file missing, unreadable or empty            -> the preference value
//   file does not parse, preference value parses -> the preference value (both copies hold
//                                                   the same text, so a file damaged outside
//                                                   the program does not cost the progress)
//   neither gives a record                       -> fresh: Vietnamese, sound on, nothing done
// A copy that is not a regular file (a FIFO, a device), is larger than 1 MiB or nests
// deeper than 64 levels counts as one that does not parse.
//
// The loaded record is cleaned: a language other than 0 or 1 reads as Vietnamese; a game
// whose level count is known (SetLevelCounts, from the registry) keeps only the completed
// levels that are indices of it; a game without a known count (an id a later version may
// have) keeps its non-negative levels. When cleaning changed anything, Load saves the clean
// record at once; otherwise it writes nothing and the next save rewrites both copies.
#pragma once

#include "Core/KidLanguage.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KidGameTavlo::Core
{
// One game's completed levels in the saved form: ascending, no duplicates.
struct GameSaveRecord
{
    std::string gameId;
    std::vector<int> completedLevels;
};

// The saved record. Member names and order are those of the JSON text.
struct SavePayload
{
    int language = 0;
    bool muted = false;
    std::vector<GameSaveRecord> games;
};

class KidProgressStore
{
public:
    static constexpr const char* PrefsKey = "KidGameTavlo_Progress_v1";
    static constexpr const char* FileName = "kid_game_tavlo_progress.json";

    // A fresh payload and an empty map; nothing is read yet.
    KidProgressStore();

    // Level counts of the games by id, consulted by Load (set them before it).
    using LevelCounts = std::map<std::string, int, std::less<>>;
    void SetLevelCounts(LevelCounts counts) { _levelCounts = std::move(counts); }

    void Load();
    // Rebuilds the payload's games from the map, writes the preference value (flushed) and
    // the file.
    void Save();

    KidLanguage Language() const { return static_cast<KidLanguage>(_payload.language); }
    // Stores and saves.
    void SetLanguage(KidLanguage lang);
    bool IsMuted() const { return _payload.muted; }
    // Stores and saves.
    void SetIsMuted(bool muted);

    // Ignored for an empty id or a negative index; saves only when the level is new.
    void MarkLevelCompleted(std::string_view gameId, int levelIndex);
    bool IsLevelCompleted(std::string_view gameId, int levelIndex) const;
    int GetCompletedCount(std::string_view gameId) const;
    // All games, also ids no registered game has.
    int GetTotalCompletedLevels() const;
    // Empties the completed levels (language and mute stay) and saves.
    void ResetAllProgress();

    const SavePayload& Payload() const { return _payload; }
    // Where the last Load took its record from (for tests and the log).
    enum class Source
    {
        Fresh,
        File,
        Preference
    };
    Source LoadedFrom() const { return _loadedFrom; }
    // Saves since construction (for tests and benchmarks).
    int SaveCount() const { return _saveCount; }

    // The data folder joined with FileName.
    static std::string GetJsonPath();
    // The pretty-printed JSON of a payload, and the reverse (nullopt when the text is not
    // JSON of this shape).
    static std::string ToJson(const SavePayload& payload);
    static std::optional<SavePayload> ParseJson(std::string_view text);

private:
    std::set<int>* FindSet(std::string_view gameId);
    const std::set<int>* FindSet(std::string_view gameId) const;
    // Takes a parsed record, cleaned (see the top); true when cleaning dropped anything.
    bool ApplyPayload(SavePayload payload);

    SavePayload _payload;
    // The truth for completed levels, in the order ids first entered the map.
    std::vector<std::pair<std::string, std::set<int>>> _completedByGame;
    LevelCounts _levelCounts;
    Source _loadedFrom = Source::Fresh;
    int _saveCount = 0;
};
} // namespace KidGameTavlo::Core
