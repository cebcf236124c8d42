// Pictures and recorded voice clips by short text key. The default library is the baked
// manifest "KidAssetLibrary.json" (sprite entries name a sprite of the baked atlases, voice
// entries a clip path per language or null). Lookups are case-insensitive; later entries
// replace earlier ones with the same key. Missing keys give none: callers draw a plain
// rectangle or fall back to speech.
#pragma once

#include "Core/KidLanguage.h"
#include "Engine/Render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KidGameTavlo::Engine
{
class AudioClip;
}

namespace KidGameTavlo::Core
{
class KidAssetLibrary
{
public:
    struct SpriteEntry
    {
        std::string key;
        std::shared_ptr<const Engine::Sprite> sprite;
        // Name in the baked atlases, loaded at the first lookup when sprite is not set.
        std::string spriteName;
    };
    struct VoiceEntry
    {
        std::string key;
        std::shared_ptr<Engine::AudioClip> clipEn;
        std::shared_ptr<Engine::AudioClip> clipVi;
        // Resource paths of the clips, loaded at the first lookup when the clip is not set.
        std::string clipEnPath;
        std::string clipViPath;
    };

    // The tables in authoring order. The maps are built from them at the first lookup and
    // never refreshed.
    std::vector<SpriteEntry> sprites;
    std::vector<VoiceEntry> voices;

    // The baked library "KidAssetLibrary" from the resources; nullptr when it is missing.
    static std::shared_ptr<KidAssetLibrary> LoadDefault();
    // A library from manifest text, sprites resolved through the resources; nullptr (and a
    // log line) when the text is not a manifest.
    static std::shared_ptr<KidAssetLibrary> FromManifest(std::string_view jsonText);

    // The sprite for key; none for an empty or unknown key.
    std::shared_ptr<const Engine::Sprite> GetSprite(std::string_view key);
    // Starts the atlases of these keys' sprites decoding in the background (see
    // Engine::Resources::PrefetchSprites); unknown keys and loaded sprites are skipped.
    void PrefetchSprites(const std::vector<std::string>& keys);
    // Forgets the sprites loaded by name (entries given a sprite keep it): the next lookup
    // loads them again from the resources, so the library holds no atlas a screen let go of.
    void ForgetLoadedSprites();
    // The entry's English clip for English, its Vietnamese clip otherwise (no fall-back to
    // the other language); none for an empty or unknown key.
    std::shared_ptr<Engine::AudioClip> GetVoiceClip(std::string_view key, KidLanguage lang);

private:
    void EnsureMaps();
    static std::string Fold(std::string_view key);

    bool _mapsBuilt = false;
    std::unordered_map<std::string, SpriteEntry> _spriteMap;
    std::unordered_map<std::string, VoiceEntry> _voiceMap;
};
} // namespace KidGameTavlo::Core
