/*
 * Holds the parents' settings in memory and keeps them as one JSON text in two places, a
 * preference entry and a file. Load starts from defaults and lets ParseJson judge a stored text:
 * text that is not a JSON object is refused whole, while a single bad member costs only that
 * member. The setters bring a value into range, store it and write everything out through Save.
 * The known game ids must be in place before Load, because hidden ids are checked against them and
 * unknown ones are dropped.
 */
#include "Core/KidSettingsStore.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/JsonLimits.h"
#include "Engine/Persistence/MirroredText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Core
{
namespace
{
constexpr const char* kTag = "Settings";

// Load and Save both build their access here, so they cannot drift apart on key or file name.
Engine::MirroredText Copies()
{
    return {KidSettingsStore::PrefsKey, KidSettingsStore::FileName, kTag};
}

// Stored to three decimals, so the file reads 0.8 and not 0.800000011920929.
double Rounded(float v)
{
    // The widening to double comes first: 0.8f times 1000 rounds to 800, and 800 / 1000 in double
    // prints as 0.8. Dividing as float would bring the long tail back.
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

// NaN and infinity become full volume. std::clamp alone would let NaN through, and JSON has no way
// to write it as a number.
float Clamp01(float v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// One volume member: a number, clamped into 0..1.
void ReadVolume(const nlohmann::json& root, const char* name, float& out, std::vector<std::string>& problems)
{
    auto it = root.find(name);
    // A missing member is no problem: the caller's default stays and nothing is reported.
    if (it == root.end()) return;
    if (!it->is_number())
    {
        problems.push_back(std::string(name) + " is not a number");
        return;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v))
    {
        problems.push_back(std::string(name) + " is not a number");
        return;
    }
    out = static_cast<float>(std::clamp(v, 0.0, 1.0));
    // Out of range still counts as an answer: 1.5 is taken as 1 and reported, whereas a non-number
    // leaves the default.
    if (v < 0 || v > 1) problems.push_back(std::string(name) + " clamped into 0..1");
}

// Strict on type: 1 or "true" is reported and the default stays.
void ReadBool(const nlohmann::json& root, const char* name, bool& out, std::vector<std::string>& problems)
{
    auto it = root.find(name);
    if (it == root.end()) return;
    if (!it->is_boolean())
    {
        problems.push_back(std::string(name) + " is not true or false");
        return;
    }
    out = it->get<bool>();
}
} // namespace

bool KidSettings::IsHidden(std::string_view gameId) const
{
    return std::find(hiddenGames.begin(), hiddenGames.end(), gameId) != hiddenGames.end();
}

std::string KidSettingsStore::ToJson(const KidSettings& s)
{
    // The ordered variant writes members in the order they are added; the plain one would sort
    // them by name.
    nlohmann::ordered_json root;
    root["musicVolume"] = Rounded(s.musicVolume);
    root["effectsVolume"] = Rounded(s.effectsVolume);
    root["voiceVolume"] = Rounded(s.voiceVolume);
    root["hiddenGames"] = s.hiddenGames;
    root["dailyMinutes"] = s.dailyMinutes;
    root["showLanguageButton"] = s.showLanguageButton;
    root["showSoundButton"] = s.showSoundButton;
    return root.dump(2);
}

std::optional<KidSettings> KidSettingsStore::ParseJson(std::string_view text,
                                                       const std::vector<std::string>& knownGames,
                                                       std::vector<std::string>* problemsOut)
{
    // Nesting depth is checked before the parser sees the text.
    if (!Engine::JsonNestingWithin(text)) return std::nullopt;
    const nlohmann::json root =
        nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions*/ false);
    // With exceptions off, broken text comes back as a discarded value. Valid JSON such as [] is
    // refused too, as the members need an object.
    if (root.is_discarded() || !root.is_object()) return std::nullopt;

    std::vector<std::string> problems;
    KidSettings s;
    ReadVolume(root, "musicVolume", s.musicVolume, problems);
    ReadVolume(root, "effectsVolume", s.effectsVolume, problems);
    ReadVolume(root, "voiceVolume", s.voiceVolume, problems);
    ReadBool(root, "showLanguageButton", s.showLanguageButton, problems);
    ReadBool(root, "showSoundButton", s.showSoundButton, problems);

    if (auto it = root.find("dailyMinutes"); it != root.end())
    {
        // 30.0 is refused, being a floating-point number in JSON terms. Unsigned values are
        // compared as unsigned, so a huge one is not first turned negative. Out of range keeps the
        // default here, unlike SetDailyMinutes, which clamps.
        if (!it->is_number_integer() && !it->is_number_unsigned())
            problems.push_back("dailyMinutes is not a whole number");
        else if (it->is_number_unsigned() ? it->get<uint64_t>() > static_cast<uint64_t>(MaxDailyMinutes)
                                          : it->get<int64_t>() < 0 || it->get<int64_t>() > MaxDailyMinutes)
            problems.push_back("dailyMinutes is outside 0.." + std::to_string(MaxDailyMinutes));
        else
            s.dailyMinutes = static_cast<int>(it->get<int64_t>());
    }

    if (auto it = root.find("hiddenGames"); it != root.end())
    {
        if (!it->is_array())
            problems.push_back("hiddenGames is not a list");
        else
        {
            int dropped = 0;
            for (const auto& id : *it)
            {
                const bool known =
                    id.is_string() && std::find(knownGames.begin(), knownGames.end(),
                                                id.get_ref<const std::string&>()) != knownGames.end();
                // The order matters: get_ref throws on a non-string, and !known has already caught
                // those.
                if (!known || s.IsHidden(id.get_ref<const std::string&>()))
                {
                    ++dropped;
                    continue;
                }
                s.hiddenGames.push_back(id.get<std::string>());
            }
            if (dropped)
                problems.push_back("hiddenGames dropped " + std::to_string(dropped) +
                                   " unknown or repeated entries");
            // Repeats are gone by now, so equal sizes mean every game is hidden: three ids out of
            // three known clear the whole list. Without the empty check, 0 >= 0 would report this
            // for no games at all.
            if (!knownGames.empty() && s.hiddenGames.size() >= knownGames.size())
            {
                s.hiddenGames.clear();
                problems.push_back("hiddenGames would hide every game");
            }
        }
    }
    // Filled only when the text was accepted; on nullopt the caller's list is left as it was.
    if (problemsOut) *problemsOut = std::move(problems);
    return s;
}

void KidSettingsStore::Load()
{
    // Reset first, so a failed load ends in defaults and not in the values from before.
    _settings = KidSettings{};
    std::optional<KidSettings> parsed;
    std::vector<std::string> problems;
    const Engine::MirroredText::Loaded loaded = Copies().Load(
        [&](std::string_view text)
        {
            // The result is kept outside the lambda, so the accepted text need not be parsed
            // again.
            parsed = ParseJson(text, _knownGames, &problems);
            return parsed.has_value();
        });
    if (parsed) _settings = std::move(*parsed);

    // One line, whatever went wrong.
    if (!parsed && loaded.rejected > 0)
        Engine::LogWarning(kTag, "saved settings are damaged; using the defaults");
    else if (loaded.rejected > 0 || !problems.empty())
    {
        std::string line =
            loaded.rejected > 0 ? "settings file is damaged; using the preference copy" : "settings";
        for (size_t i = 0; i < problems.size(); ++i)
            line += (i == 0 ? ": " : "; ") + problems[i];
        if (!problems.empty()) line += " (defaults kept there)";
        Engine::LogWarning(kTag, line);
    }
}

void KidSettingsStore::Save()
{
    // Counts calls, whether or not the write succeeds.
    ++_saveCount;
    Copies().Save(ToJson(_settings));
}

void KidSettingsStore::SetMusicVolume(float v)
{
    _settings.musicVolume = Clamp01(v);
    Save();
}
void KidSettingsStore::SetEffectsVolume(float v)
{
    _settings.effectsVolume = Clamp01(v);
    Save();
}
void KidSettingsStore::SetVoiceVolume(float v)
{
    _settings.voiceVolume = Clamp01(v);
    Save();
}
void KidSettingsStore::SetDailyMinutes(int minutes)
{
    // -5 becomes 0, and anything above the maximum becomes the maximum.
    _settings.dailyMinutes = std::clamp(minutes, 0, MaxDailyMinutes);
    Save();
}
void KidSettingsStore::SetShowLanguageButton(bool show)
{
    _settings.showLanguageButton = show;
    Save();
}
void KidSettingsStore::SetShowSoundButton(bool show)
{
    _settings.showSoundButton = show;
    Save();
}

// True means the game is now in the wanted state, false that hiding was refused.
bool KidSettingsStore::SetGameHidden(std::string_view gameId, bool hidden)
{
    auto& list = _settings.hiddenGames;
    const auto it = std::find(list.begin(), list.end(), gameId);
    // Already as asked: nothing changes, so nothing is saved.
    if (hidden == (it != list.end())) return true;
    if (hidden)
    {
        if (!_knownGames.empty() &&
            std::find(_knownGames.begin(), _knownGames.end(), gameId) == _knownGames.end())
            return false;
        // At least one game stays on the menu.
        int shown = 0;
        for (const auto& id : _knownGames)
            if (!_settings.IsHidden(id)) ++shown;
        // With three known games and one hidden, shown is 2 and another may go; after that it is 1
        // and the next is refused. With no known games it is 0, so hiding is refused then too.
        if (shown <= 1) return false;
        list.emplace_back(gameId);
    }
    else
        list.erase(it);
    Save();
    return true;
}
} // namespace KidGameTavlo::Core
