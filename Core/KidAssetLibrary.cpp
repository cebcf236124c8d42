#include "Core/KidAssetLibrary.h"

namespace KidGameTavlo::Core
{
std::shared_ptr<KidAssetLibrary> KidAssetLibrary::LoadDefault() { return nullptr; }
std::shared_ptr<KidAssetLibrary> KidAssetLibrary::FromManifest(std::string_view) { return nullptr; }
std::shared_ptr<const Engine::Sprite> KidAssetLibrary::GetSprite(std::string_view) { return nullptr; }
std::shared_ptr<Engine::AudioClip> KidAssetLibrary::GetVoiceClip(std::string_view, KidLanguage) { return nullptr; }
void KidAssetLibrary::EnsureMaps() { _mapsBuilt = true; }
std::string KidAssetLibrary::Fold(std::string_view key) { return std::string(key); }
} // namespace KidGameTavlo::Core
