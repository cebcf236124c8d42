/*
 * Keeps the completed levels of each game, the language and the mute flag, and mirrors them as one
 * JSON text in a file and in a preference. Load parses the file, or else the preference, and
 * ApplyPayload cleans the values and fills _completedByGame. From then on that container is the
 * truth for levels: Save rebuilds the payload's game list from it, while language and mute live in
 * the payload itself. The setters change memory first and then call Save, so each real change is
 * written at once.
 */
#include "Core/KidProgressStore.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/FileSystem.h"
#include "Engine/Persistence/JsonLimits.h"
#include "Engine/Persistence/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace KidGameTavlo::Core
{
namespace
{
constexpr const char* kTag = "Progress";

// A JSON number that is a whole 32-bit value.
bool ReadInt(const nlohmann::json& value, int& out)
{
    // The range is checked on the 64-bit value before it is narrowed, so 2147483648 is refused
    // instead of wrapping to a negative level. A number written as 3.0 is a float to the parser
    // and is refused too. On failure out keeps its old value.
    if (value.is_number_integer())
    {
        const auto v = value.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_unsigned())
    {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}
} // namespace

KidProgressStore::KidProgressStore() = default;

std::string KidProgressStore::GetJsonPath()
{
    const std::string& folder = Engine::DataFolder::Path();
    // Without a data folder the path is the bare file name, relative to the working directory.
    if (folder.empty()) return FileName;
    return folder.back() == '/' ? folder + FileName : folder + "/" + FileName;
}

std::string KidProgressStore::ToJson(const SavePayload& payload)
{
    nlohmann::ordered_json root;
    root["language"] = payload.language;
    root["muted"] = payload.muted;
    root["games"] = nlohmann::ordered_json::array();
    for (const auto& record : payload.games)
    {
        nlohmann::ordered_json game;
        game["gameId"] = record.gameId;
        game["completedLevels"] = record.completedLevels;
        root["games"].push_back(std::move(game));
    }
    return root.dump(2);
}

// Members missing from the text keep their fresh values and unknown members are ignored; a
// member of the wrong type makes the whole text unusable (nullopt), so a damaged copy never
// half-applies.
std::optional<SavePayload> KidProgressStore::ParseJson(std::string_view text)
{
    // Checked before the document is built: a deep one would only cost memory and time.
    if (!Engine::JsonNestingWithin(text)) return std::nullopt;
    // With exceptions off, a syntax error gives a discarded value, which the next check turns into
    // nullopt.
    nlohmann::json root =
        nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions*/ false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;

    SavePayload payload;
    // Only the type is judged here. A language of 7 parses fine and is put right later by
    // ApplyPayload, so one odd value does not cost the child the whole record.
    if (auto it = root.find("language"); it != root.end() && !ReadInt(*it, payload.language))
        return std::nullopt;
    if (auto it = root.find("muted"); it != root.end())
    {
        if (!it->is_boolean()) return std::nullopt;
        payload.muted = it->get<bool>();
    }
    if (auto it = root.find("games"); it != root.end() && !it->is_null())
    {
        if (!it->is_array()) return std::nullopt;
        for (const auto& game : *it)
        {
            if (!game.is_object()) return std::nullopt;
            GameSaveRecord record;
            // Null counts as missing: the id stays empty, and ApplyPayload then drops the record.
            if (auto id = game.find("gameId"); id != game.end() && !id->is_null())
            {
                if (!id->is_string()) return std::nullopt;
                record.gameId = id->get<std::string>();
            }
            if (auto levels = game.find("completedLevels"); levels != game.end() && !levels->is_null())
            {
                if (!levels->is_array()) return std::nullopt;
                for (const auto& level : *levels)
                {
                    int value = 0;
                    if (!ReadInt(level, value)) return std::nullopt;
                    record.completedLevels.push_back(value);
                }
            }
            payload.games.push_back(std::move(record));
        }
    }
    return payload;
}

void KidProgressStore::Load()
{
    _completedByGame.clear();
    _payload = SavePayload{};
    _loadedFrom = Source::Fresh;

    bool cleaned = false;
    std::string fileText;
    // An empty file is treated like a missing one: the preference copy is tried without a warning
    // about damage.
    const bool fileRead = Engine::DataFolder::ReadAllText(FileName, fileText) && !fileText.empty();
    std::optional<SavePayload> parsed;
    if (fileRead)
    {
        parsed = ParseJson(fileText);
        if (parsed)
            _loadedFrom = Source::File;
        else
            Engine::LogWarning(kTag, "progress file does not parse; trying the preference copy");
    }

    // Both copies hold the same text, so the preference value stands in for a missing, empty
    // or damaged file.
    if (!parsed && Engine::PlayerPrefs::HasKey(PrefsKey))
    {
        const std::string prefText = Engine::PlayerPrefs::GetString(PrefsKey);
        if (!prefText.empty())
        {
            parsed = ParseJson(prefText);
            if (parsed)
                _loadedFrom = Source::Preference;
            else
                Engine::LogWarning(kTag, "preference copy does not parse either; starting fresh");
        }
    }
    // Applied only once a whole copy has parsed. If neither did, the cleared state set at the top
    // stands and nothing is written, so the copies on disk stay as they are.
    if (parsed) cleaned = ApplyPayload(std::move(*parsed));
    if (cleaned)
    {
        Engine::LogWarning(kTag, "saved progress held values no game has; saving the cleaned record");
        // Writing the cleaned record back keeps the same repair and warning from coming up at
        // every start.
        Save();
    }
}

// Returns true when something had to be dropped or changed, which tells Load to save again.
bool KidProgressStore::ApplyPayload(SavePayload payload)
{
    _payload = std::move(payload);
    bool cleaned = false;
    if (_payload.language != static_cast<int>(KidLanguage::Vietnamese) &&
        _payload.language != static_cast<int>(KidLanguage::English))
    {
        _payload.language = static_cast<int>(KidLanguage::Vietnamese);
        cleaned = true;
    }
    for (const auto& record : _payload.games)
    {
        if (record.gameId.empty())
        {
            cleaned = true;
            continue;
        }
        const auto count = _levelCounts.find(record.gameId);
        // A game without a known level count has no upper limit, so its levels are kept, not
        // thrown away. Counts must therefore be in _levelCounts before Load for the upper check to
        // work.
        const int limit = count != _levelCounts.end() ? count->second : std::numeric_limits<int>::max();
        std::set<int> levels;
        // The order of the tests matters: a level out of range never reaches the insert. With a
        // count of 10, the list 0, 3, 3, 12 becomes the set 0, 3; the second 3 fails to insert and
        // 12 is over the limit, and either one marks the record as cleaned.
        for (int level : record.completedLevels)
            if (level < 0 || level >= limit || !levels.insert(level).second) cleaned = true;
        if (std::set<int>* existing = FindSet(record.gameId))
        {
            *existing = std::move(levels); // a later record of the same game wins
            cleaned = true;
        }
        else
            _completedByGame.emplace_back(record.gameId, std::move(levels));
    }
    return cleaned;
}

void KidProgressStore::Save()
{
    // The list is rebuilt from the sets, so levels are written in ascending order and without
    // duplicates, and games in the order they were first added.
    _payload.games.clear();
    for (const auto& [gameId, levels] : _completedByGame)
        _payload.games.push_back({gameId, std::vector<int>(levels.begin(), levels.end())});
    const std::string json = ToJson(_payload);
    // Counts attempts, including those where a write fails below.
    ++_saveCount;

    Engine::PlayerPrefs::SetString(PrefsKey, json);
    const bool prefSaved = Engine::PlayerPrefs::Save();
    // Both results are taken before either is tested, so a failed preference write does not keep
    // the file from being written.
    const bool fileSaved = Engine::DataFolder::WriteAllText(FileName, json);
    if (prefSaved && fileSaved) return;
    // One line that says where the progress now is (the steps that failed logged their own).
    if (fileSaved)
    {
        Engine::LogWarning(kTag, "could not write the preference copy; the progress file holds the data");
        return;
    }
    // The file is read first at the next start: an older file left in place would hide the
    // newer preference copy. With the preference saved, the stale file goes.
    if (prefSaved)
    {
        if (Engine::DataFolder::Exists(FileName)) Engine::DataFolder::FileSystem().Remove(GetJsonPath());
        Engine::LogWarning(kTag, "could not write the progress file; the preference copy holds the data");
        return;
    }
    Engine::LogError(kTag,
                     "could not write the progress file nor the preference copy; the copies on disk keep "
                     "the last saved progress, the running game keeps this change for the next save");
}

void KidProgressStore::SetLanguage(KidLanguage lang)
{
    _payload.language = static_cast<int>(lang);
    Save();
}

void KidProgressStore::SetIsMuted(bool muted)
{
    _payload.muted = muted;
    Save();
}

void KidProgressStore::MarkLevelCompleted(std::string_view gameId, int levelIndex)
{
    // Only the lower bound is checked here; the level count is applied when a record is loaded.
    if (gameId.empty() || levelIndex < 0) return;
    std::set<int>* levels = FindSet(gameId);
    if (!levels)
    {
        _completedByGame.emplace_back(std::string(gameId), std::set<int>{});
        // Taken after the append, since the new entry is the last one and its set is the one to
        // fill.
        levels = &_completedByGame.back().second;
    }
    // Completing a level again inserts nothing and so writes nothing.
    if (levels->insert(levelIndex).second) Save();
}

bool KidProgressStore::IsLevelCompleted(std::string_view gameId, int levelIndex) const
{
    const std::set<int>* levels = FindSet(gameId);
    return levels && levels->count(levelIndex) != 0;
}

int KidProgressStore::GetCompletedCount(std::string_view gameId) const
{
    const std::set<int>* levels = FindSet(gameId);
    return levels ? static_cast<int>(levels->size()) : 0;
}

int KidProgressStore::GetTotalCompletedLevels() const
{
    int total = 0;
    for (const auto& entry : _completedByGame)
        total += static_cast<int>(entry.second.size());
    return total;
}

void KidProgressStore::ResetAllProgress()
{
    _completedByGame.clear();
    // Language and mute stay as they are, because only the level sets were cleared.
    Save();
}

// A linear search by exact id. Null means the game has no entry yet, which the queries report as
// no completed levels.
std::set<int>* KidProgressStore::FindSet(std::string_view gameId)
{
    for (auto& entry : _completedByGame)
        if (entry.first == gameId) return &entry.second;
    return nullptr;
}

const std::set<int>* KidProgressStore::FindSet(std::string_view gameId) const
{
    for (const auto& entry : _completedByGame)
        if (entry.first == gameId) return &entry.second;
    return nullptr;
}
} // namespace KidGameTavlo::Core
