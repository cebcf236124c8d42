// Everything the child hears: short effects (tap, pick-up, wrong, hint, pops, catch, success
// steps, xylophone notes, celebration), the background music of the menus and the games, and
// the spoken instructions.
//
// Tap, wrong, the eight notes and the six success steps are synthesised from a few sine
// partials into 44.1 kHz mono clips at their first play; the rest are recorded clips by
// resource path (Ogg Vorbis, whose files Initialize only finds: each is read at its first
// play, the music streams while it plays and the short effects are decoded at their first
// play). So an effect not played yet holds no memory, and nothing is decoded while muted.
// A spoken prompt is, in this order of preference:
//   a recorded voice clip of the asset library for (key, language)  -> on the voice source
//   the speech engine (espeak-ng on the desktop, the browser's voice) with the fall-back text
//   the baked clip of that exact text and language (Speech/, made by the baker with the
//     desktop's espeak-ng voice: a browser without a voice for the language) -> voice source
//   the soft hint cue
// While the voice source plays (or the full-set parade), the music ducks to a quarter of its
// level, moving at most 1 volume unit per second. Muted: nothing plays and nothing is spoken.
#pragma once

#include "Core/KidLanguage.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KidGameTavlo::Engine
{
class AudioClip;
class AudioSource;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidAssetLibrary;

// One partial group of a synthesised clip: frequency (Hz), start and duration (s), amplitude.
struct KidSynthNote
{
    float frequency = 0;
    float start = 0;
    float duration = 0;
    float amplitude = 0;
};

class KidAudioService final : public Engine::Behaviour
{
public:
    static constexpr int SampleRate = 44100;
    static constexpr float SfxVolume = 0.72f;
    static constexpr float VoiceVolume = 0.92f;
    static constexpr float MenuMusicLevel = 0.2f;
    static constexpr float GameMusicLevel = 0.12f;
    static constexpr float QuietGameMusicLevel = 0.035f;
    static constexpr float DuckFactor = 0.25f;

    ~KidAudioService() override;

    // Once, by the shell: sources, music and effect clips (made or read at their first
    // play), mute, speech engine.
    void Initialize(std::shared_ptr<KidAssetLibrary> library, bool muted);
    bool IsInitialized() const { return _initialized; }

    bool IsMuted() const { return _muted; }
    void SetMuted(bool muted);
    // The parents' volumes, 0..1 each, over the levels above (music: its level, ducking
    // included; effects: every effect; voice: spoken prompts). Music at 0 is off while the
    // effects and voices still play.
    void SetVolumes(float music, float effects, float voice);
    float ParentsMusicVolume() const { return _musicVolume; }
    float ParentsEffectsVolume() const { return _effectsVolume; }
    float ParentsVoiceVolume() const { return _voiceVolume; }
    // The settings page's sample of each volume: a few bars of the menu music, a success
    // chime, a short spoken line. Played even at volume 0 (the parent hears silence).
    void PlayMusicSample();
    void PlayEffectsSample();
    void PlayVoiceSample(KidLanguage lang);
    // The rest screen's soft tune: the music stops and a slow lullaby plays once.
    void PlayRestTune();

    // Menu music at 0.2 when active, no music when not.
    void SetMenuMusic(bool active);
    // Game music at 0.035 under an instrument, else 0.12.
    void PlayGameMusic(bool quietForInstrument);

    void PlayTap();
    void PlayPickup();
    void PlayGentleWrong();
    void PlayHint();
    void PlayCatch();
    // The five pop variants in turn.
    void PlayPop();
    // The parade when fullSet and it exists (music ducks under it), else the finish clip.
    void PlayCelebration(bool fullSet = false);
    // Success chime clamp(stepIndex, 0, 5): rising with each correct move.
    void PlaySuccess(int stepIndex = 0);
    // Note ((i mod 8) + 8) mod 8 of the C major scale C5..C6.
    void PlayXylophoneNote(int noteIndex);

    // Speaks voiceKey (a recorded clip) or the fall-back text in lang (speech engine), else
    // plays the hint cue. A new prompt cuts the previous one.
    void SpeakPrompt(std::string_view voiceKey, const KidBilingual& fallbackText, KidLanguage lang);

    void Update() override;
    void OnDestroy() override;

    // The samples of a synthesised clip: for each note, decaying partials at f, 2f and 3f with
    // a 6 ms linear attack, notes summed where they overlap, clamped to [-0.95, 0.95].
    static std::vector<float> SynthSamples(const std::vector<KidSynthNote>& notes, float totalDuration);
    // The same as a mono 44.1 kHz clip called name, synthesised at its first Load (its first
    // play): a deferred clip (Engine::AudioClip::Deferred).
    static std::shared_ptr<Engine::AudioClip> Synth(std::string name, const std::vector<KidSynthNote>& notes,
                                                    float totalDuration);

    // The baked speech index (Speech/speech.json) and the resource path of the clip of text
    // in lang; "" when there is none (or the index is not here yet).
    static constexpr const char* BakedSpeechIndex = "Speech/speech";
    std::string BakedSpeechPath(std::string_view text, KidLanguage lang);
    std::shared_ptr<Engine::AudioClip> BakedSpeechClip(std::string_view text, KidLanguage lang);

    // --- Read access for tests and tools ---
    Engine::AudioSource* SfxSource() const { return _sfxSource.Get(); }
    Engine::AudioSource* VoiceSource() const { return _voiceSource.Get(); }
    Engine::AudioSource* MusicSource() const { return _menuMusic.Get(); }
    float MusicLevel() const { return _musicLevel; }
    int NextPopIndex() const { return _nextPop; }
    const std::shared_ptr<Engine::AudioClip>& TapClip() const { return _tapClip; }
    const std::shared_ptr<Engine::AudioClip>& WrongClip() const { return _wrongClip; }
    const std::shared_ptr<Engine::AudioClip>& HintClip() const { return _hintClip; }
    const std::array<std::shared_ptr<Engine::AudioClip>, 5>& PopClips() const { return _popClips; }
    const std::array<std::shared_ptr<Engine::AudioClip>, 6>& SuccessClips() const { return _successClips; }
    const std::array<std::shared_ptr<Engine::AudioClip>, 8>& ScaleClips() const { return _scaleClips; }
    const std::shared_ptr<Engine::AudioClip>& MenuLoop() const { return _menuLoop; }
    const std::shared_ptr<Engine::AudioClip>& PlayLoop() const { return _playLoop; }

private:
    void SetBackground(const std::shared_ptr<Engine::AudioClip>& clip, float level);
    void PlaySfx(const std::shared_ptr<Engine::AudioClip>& clip, float scale);
    void InitSpeechIfAvailable();
    // True only when the text was handed over to the speech engine.
    bool TrySpeak(std::string_view text, KidLanguage lang);
    void BuildSynthClips();

    Engine::Ref<Engine::AudioSource> _sfxSource;
    Engine::Ref<Engine::AudioSource> _voiceSource;
    Engine::Ref<Engine::AudioSource> _menuMusic;
    std::shared_ptr<Engine::AudioClip> _menuLoop, _playLoop, _parade;
    float _musicLevel = MenuMusicLevel;
    float _musicVolume = 1, _effectsVolume = 1, _voiceVolume = 1;
    double _musicSampleEnds = -1;
    std::shared_ptr<Engine::AudioClip> _restTune;
    double _paradeEnds = -1;
    std::shared_ptr<KidAssetLibrary> _library;
    std::shared_ptr<Engine::AudioClip> _tapClip, _pickupClip, _wrongClip, _hintClip;
    std::array<std::shared_ptr<Engine::AudioClip>, 5> _popClips{};
    int _nextPop = 0;
    std::shared_ptr<Engine::AudioClip> _catchClip, _celebrateClip;
    std::array<std::shared_ptr<Engine::AudioClip>, 6> _successClips{};
    std::array<std::shared_ptr<Engine::AudioClip>, 8> _scaleClips{};
    bool _muted = false;
    bool _speechIndexLoaded = false;
    // Exact text -> clip path, per language (0 Vietnamese, 1 English).
    std::array<std::unordered_map<std::string, std::string>, 2> _bakedSpeech;
    bool _speechReady = false;
    bool _initialized = false;
};
} // namespace KidGameTavlo::Core
