#include "Core/KidAudioService.h"

#include "Core/KidAssetLibrary.h"

namespace KidGameTavlo::Core
{
KidAudioService::~KidAudioService() = default;
void KidAudioService::Initialize(std::shared_ptr<KidAssetLibrary> library, bool muted)
{
    _library = std::move(library);
    _muted = muted;
    _initialized = true;
}
void KidAudioService::SetMuted(bool muted) { _muted = muted; }
void KidAudioService::SetMenuMusic(bool) {}
void KidAudioService::PlayGameMusic(bool) {}
void KidAudioService::PlayTap() {}
void KidAudioService::PlayPickup() {}
void KidAudioService::PlayGentleWrong() {}
void KidAudioService::PlayHint() {}
void KidAudioService::PlayCatch() {}
void KidAudioService::PlayPop() { _nextPop = (_nextPop + 1) % 5; }
void KidAudioService::PlayCelebration(bool) {}
void KidAudioService::PlaySuccess(int) {}
void KidAudioService::PlayXylophoneNote(int) {}
void KidAudioService::SpeakPrompt(std::string_view, const KidBilingual&, KidLanguage) {}
void KidAudioService::Update() {}
void KidAudioService::OnDestroy() {}
std::vector<float> KidAudioService::SynthSamples(const std::vector<KidSynthNote>&, float) { return {}; }
std::shared_ptr<Engine::AudioClip> KidAudioService::Synth(std::string, const std::vector<KidSynthNote>&, float) { return nullptr; }
void KidAudioService::SetBackground(const std::shared_ptr<Engine::AudioClip>&, float) {}
void KidAudioService::PlaySfx(const std::shared_ptr<Engine::AudioClip>&, float) {}
void KidAudioService::InitSpeechIfAvailable() {}
bool KidAudioService::TrySpeak(std::string_view, KidLanguage) { return false; }
void KidAudioService::BuildSynthClips() {}
} // namespace KidGameTavlo::Core
