#include "Core/KidProgressStore.h"

namespace KidGameTavlo::Core
{
KidProgressStore::KidProgressStore() = default;
void KidProgressStore::Load() {}
void KidProgressStore::Save() { ++_saveCount; }
void KidProgressStore::SetLanguage(KidLanguage lang) { _payload.language = static_cast<int>(lang); Save(); }
void KidProgressStore::SetIsMuted(bool muted) { _payload.muted = muted; Save(); }
void KidProgressStore::MarkLevelCompleted(std::string_view, int) {}
bool KidProgressStore::IsLevelCompleted(std::string_view, int) const { return false; }
int KidProgressStore::GetCompletedCount(std::string_view) const { return 0; }
int KidProgressStore::GetTotalCompletedLevels() const { return 0; }
void KidProgressStore::ResetAllProgress() {}
std::string KidProgressStore::GetJsonPath() { return FileName; }
std::string KidProgressStore::ToJson(const SavePayload&) { return "{}"; }
std::optional<SavePayload> KidProgressStore::ParseJson(std::string_view) { return std::nullopt; }
std::set<int>* KidProgressStore::FindSet(std::string_view) { return nullptr; }
const std::set<int>* KidProgressStore::FindSet(std::string_view) const { return nullptr; }
void KidProgressStore::ApplyPayload(SavePayload payload) { _payload = std::move(payload); }
} // namespace KidGameTavlo::Core
