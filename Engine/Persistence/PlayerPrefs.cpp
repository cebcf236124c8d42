#include "Engine/Persistence/PlayerPrefs.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/JsonLimits.h"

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
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::string, std::less<>> values;
};
Store& S()
{
    static Store s;
    return s;
}

// Reads the top level of prefs.json straight into the values, without building the
// document: strings as they are, other plain values (numbers, true, false, null) as their
// JSON text. Arrays and objects are no preference this program writes: they are skipped
// (counted), however large, and never copied or serialised again. Nesting deeper than
// kMaxJsonNesting, or a top level that is not an object, fails the whole file.
class PrefsReader final : public nlohmann::json_sax<nlohmann::json>
{
public:
    explicit PrefsReader(std::map<std::string, std::string, std::less<>>& values) : _values(values) {}

    int skippedValues = 0;
    bool tooDeep = false;

    bool null() override { return Plain("null"); }
    bool boolean(bool value) override { return Plain(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return Plain(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Plain(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return Plain(text); }
    bool string(string_t& value) override { return Plain(std::move(value)); }
    bool binary(binary_t&) override { return Plain(std::string()); }
    bool key(string_t& name) override
    {
        if (_depth == 1) _key = std::move(name);
        return true;
    }
    bool start_object(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return _depth > 0 && Open(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    bool Plain(std::string text)
    {
        if (_depth == 0) return false; // a document that is one plain value
        if (_depth == 1) _values[std::move(_key)] = std::move(text);
        return true;
    }
    bool Open()
    {
        if (_depth == 1) ++skippedValues;
        if (++_depth > kMaxJsonNesting)
        {
            tooDeep = true;
            return false;
        }
        return true;
    }
    bool Close()
    {
        --_depth;
        return true;
    }

    std::map<std::string, std::string, std::less<>>& _values;
    std::string _key;
    int _depth = 0;
};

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
    PrefsReader reader(s.values);
    const bool parsed = nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true);
    if (!parsed)
    {
        s.values.clear();
        LogWarning(kTag,
                   std::string(PlayerPrefs::kFileName) + " in \"" + folder + "\" is " +
                       (reader.tooDeep ? "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels"
                                       : std::string("not a JSON object")) +
                       "; starting with empty preferences");
        return s;
    }
    if (reader.skippedValues > 0)
        LogWarning(kTag, std::string(PlayerPrefs::kFileName) + " holds " +
                             std::to_string(reader.skippedValues) +
                             " value(s) that are neither text nor numbers; they are dropped");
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
    // Loaded() below reads the file first if needed, so saving before any other call keeps its
    // existing keys.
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
