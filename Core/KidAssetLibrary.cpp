/*
 * Turns a JSON manifest into tables and answers lookups from maps with folded keys, loading a
 * sprite or clip at its first request and keeping it in the map entry. The public tables are
 * copied into the maps at the first lookup, so they must be filled before then. A name or path
 * that fails to load is cleared in the map's copy, and later lookups give none without another
 * attempt.
 */
#include "Core/KidAssetLibrary.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Base/Log.h"
#include "Engine/Resources/Resources.h"

#include <nlohmann/json.hpp>

namespace KidGameTavlo::Core
{
namespace
{
constexpr const char* kTag = "AssetLibrary";
constexpr const char* kResourceName = "KidAssetLibrary";

std::string StringOrEmpty(const nlohmann::json& object, const char* member)
{
    // An absent, null or non-string member reads as empty, so a null clip path means no clip for
    // that language.
    auto it = object.find(member);
    return (it != object.end() && it->is_string()) ? it->get<std::string>() : std::string();
}
} // namespace

std::shared_ptr<KidAssetLibrary> KidAssetLibrary::LoadDefault()
{
    std::optional<std::string> text = Engine::Resources::LoadText(kResourceName);
    if (!text) return nullptr; // the resources have logged the miss
    return FromManifest(*text);
}

std::shared_ptr<KidAssetLibrary> KidAssetLibrary::FromManifest(std::string_view jsonText)
{
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next test catches.
    nlohmann::json root = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        Engine::LogError(kTag, "the asset library manifest is not a JSON object");
        return nullptr;
    }
    auto library = std::make_shared<KidAssetLibrary>();
    // A missing or non-array section leaves its table empty and still gives a library.
    if (auto it = root.find("sprites"); it != root.end() && it->is_array())
        for (const auto& entry : *it)
            if (entry.is_object())
                library->sprites.push_back(
                    {StringOrEmpty(entry, "key"), nullptr, StringOrEmpty(entry, "sprite")});
    if (auto it = root.find("voices"); it != root.end() && it->is_array())
        for (const auto& entry : *it)
            if (entry.is_object())
            {
                VoiceEntry voice;
                voice.key = StringOrEmpty(entry, "key");
                voice.clipEnPath = StringOrEmpty(entry, "clipEn");
                voice.clipViPath = StringOrEmpty(entry, "clipVi");
                library->voices.push_back(std::move(voice));
            }
    return library;
}

std::string KidAssetLibrary::Fold(std::string_view key)
{
    std::string folded(key);
    // Only ASCII letters change: "Apple" and "APPLE" both become "apple", while accented UTF-8
    // letters keep their bytes and match only in the same case.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Built once, at the first lookup, and never refreshed. A sprite entry counts only when it
// has a sprite (set, or named and present in the atlases); a voice entry counts whole, with
// or without clips. Later entries replace earlier ones with the same key in any letter case.
void KidAssetLibrary::EnsureMaps()
{
    if (_mapsBuilt) return;
    _mapsBuilt = true;
    for (const SpriteEntry& entry : sprites)
    {
        if (entry.key.empty()) continue;
        if (!entry.sprite && (entry.spriteName.empty() || !Engine::Resources::HasSprite(entry.spriteName)))
            continue;
        // Unusable entries were skipped above, so they cannot displace an earlier usable entry
        // with the same key.
        _spriteMap[Fold(entry.key)] = entry;
    }
    for (const VoiceEntry& entry : voices)
        if (!entry.key.empty()) _voiceMap[Fold(entry.key)] = entry;
}

std::shared_ptr<const Engine::Sprite> KidAssetLibrary::GetSprite(std::string_view key)
{
    if (key.empty()) return nullptr;
    EnsureMaps();
    auto it = _spriteMap.find(Fold(key));
    if (it == _spriteMap.end()) return nullptr;
    SpriteEntry& entry = it->second;
    if (!entry.sprite && !entry.spriteName.empty())
    {
        entry.sprite = Engine::Resources::LoadSprite(entry.spriteName);
        if (!entry.sprite) entry.spriteName.clear(); // logged once by the resources; do not retry
    }
    return entry.sprite;
}

void KidAssetLibrary::PrefetchSprites(const std::vector<std::string>& keys)
{
    EnsureMaps();
    std::vector<std::string> names;
    for (const std::string& key : keys)
    {
        // Entries whose failed load cleared the name are left out as well.
        auto it = _spriteMap.find(Fold(key));
        if (it != _spriteMap.end() && !it->second.sprite && !it->second.spriteName.empty())
            names.push_back(it->second.spriteName);
    }
    if (!names.empty()) Engine::Resources::PrefetchSprites(names);
}

void KidAssetLibrary::ForgetLoadedSprites()
{
    // An entry without a name could not be loaded again, so its sprite stays. Sprites handed out
    // earlier live on through their holders' shared pointers.
    for (auto& [key, entry] : _spriteMap)
        if (!entry.spriteName.empty()) entry.sprite = nullptr;
}

std::shared_ptr<Engine::AudioClip> KidAssetLibrary::GetVoiceClip(std::string_view key, KidLanguage lang)
{
    if (key.empty()) return nullptr;
    EnsureMaps();
    auto it = _voiceMap.find(Fold(key));
    if (it == _voiceMap.end()) return nullptr;
    VoiceEntry& entry = it->second;
    const bool english = lang == KidLanguage::English;
    // Both are references into the map entry: the load fills the slot of the chosen language, and
    // a failure clears that language's path alone.
    std::shared_ptr<Engine::AudioClip>& clip = english ? entry.clipEn : entry.clipVi;
    std::string& path = english ? entry.clipEnPath : entry.clipViPath;
    if (!clip && !path.empty())
    {
        clip = Engine::Resources::LoadClip(path);
        if (!clip) path.clear();
    }
    return clip;
}
} // namespace KidGameTavlo::Core
