#include "Engine/Persistence/PlayerPrefs.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/DataFolder.h"

#include <nlohmann/json.hpp>

#include <map>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Persistence";

struct Store
{
    bool loaded = false;
    std::string loadedFrom; // the data folder the values came from
    std::map<std::string, std::string, std::less<>> values;
};
Store& S()
{
    static Store s;
    return s;
}

// Loads once per data folder: a changed folder (a test, --data-dir) reloads.
Store& Loaded()
{
    Store& s = S();
    const std::string& folder = DataFolder::Path();
    if (s.loaded && s.loadedFrom == folder) return s;
    s.values.clear();
    s.loaded = true;
    s.loadedFrom = folder;
    std::string text;
    if (!DataFolder::ReadAllText(PlayerPrefs::kFileName, text)) return s;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
    {
        LogWarning(kTag, std::string(PlayerPrefs::kFileName) + " in \"" + folder +
                             "\" is not a JSON object; starting with empty preferences");
        return s;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
    {
        if (it.value().is_string())
            s.values[it.key()] = it.value().get<std::string>();
        else
            s.values[it.key()] = it.value().dump();
    }
    return s;
}
} // namespace

bool PlayerPrefs::HasKey(std::string_view key)
{
    auto& v = Loaded().values;
    return v.find(key) != v.end();
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback)
{
    auto& v = Loaded().values;
    auto it = v.find(key);
    return it != v.end() ? it->second : std::string(fallback);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    Loaded().values[std::string(key)] = std::string(value);
}

void PlayerPrefs::DeleteKey(std::string_view key)
{
    auto& v = Loaded().values;
    if (auto it = v.find(key); it != v.end()) v.erase(it);
}

bool PlayerPrefs::Save()
{
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Loaded().values)
        doc[key] = value;
    // Invalid UTF-8 in a value is replaced rather than thrown on.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return DataFolder::WriteAllText(kFileName, text);
}

void PlayerPrefs::Reload()
{
    S().loaded = false;
    S().values.clear();
}
} // namespace KidGameTavlo::Engine
