/*
 * Plays the game's sound through three sources on one node: one-shot effects, one voice line and
 * looping background music. Initialize creates the sources and clips, so it has to run before the
 * play calls. Music requests go through SetBackground, which records the wanted level; Update then
 * moves the real volume towards it and lowers it under a voice or the parade. A spoken prompt
 * tries a recorded clip, the speech engine, baked speech and at last the hint sound. While muted,
 * new effects and prompts are dropped, but background music can still be started or changed.
 */
#include "Core/KidAudioService.h"

#include "Core/KidAssetLibrary.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Log.h"
#include "Engine/Persistence/JsonLimits.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Speech/SpeechEngine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Core
{
namespace
{
constexpr const char* kTag = "Audio";

// C major scale C5..C6 (xylophone) and the pentatonic run of the success steps.
constexpr float kScaleHz[8] = {523.25f, 587.33f, 659.25f, 698.46f, 783.99f, 880.0f, 987.77f, 1046.5f};
constexpr float kSuccessHz[6] = {523.25f, 587.33f, 659.25f, 783.99f, 880.0f, 1046.5f};

std::shared_ptr<Engine::AudioClip> LoadOptionalClip(const char* path)
{
    // A missing recording leaves the clip empty; playing an empty clip does nothing. The file
    // is only found here, and read at the clip's first play.
    return Engine::Resources::LoadClip(path);
}

// The speech engine's language for a game language: English for 1, Vietnamese for every
// other number (as texts read Vietnamese for every other number).
const char* SpeechLanguage(KidLanguage lang)
{
    return lang == KidLanguage::English ? "en-us" : "vi";
}
} // namespace

KidAudioService::~KidAudioService() = default;

void KidAudioService::Initialize(std::shared_ptr<KidAssetLibrary> library, bool muted)
{
    // A second run would add three more sources to the node, so the call is dropped whole, its
    // library and muted arguments included.
    if (_initialized)
    {
        Engine::LogWarning(kTag, "Initialize called twice; ignored");
        return;
    }
    _initialized = true;
    _library = std::move(library);
    Engine::Node* node = GetNode();

    Engine::AudioSource* sfx = node->AddComponent<Engine::AudioSource>();
    sfx->volume = SfxVolume;
    _sfxSource = sfx;
    Engine::AudioSource* voice = node->AddComponent<Engine::AudioSource>();
    voice->volume = VoiceVolume;
    _voiceSource = voice;
    Engine::AudioSource* music = node->AddComponent<Engine::AudioSource>();
    music->loop = true;
    music->volume = MenuMusicLevel;
    _menuMusic = music;

    _menuLoop = LoadOptionalClip("TavloSounds/Picnic");
    _playLoop = LoadOptionalClip("TavloSounds/Meadow");
    _parade = LoadOptionalClip("TavloSounds/Parade");

    BuildSynthClips();
    // Must follow the creation of the sources, because SetMuted writes the flag on each of them.
    SetMuted(muted);
    InitSpeechIfAvailable();
}

void KidAudioService::BuildSynthClips()
{
    _tapClip = Synth("KG_Tap", {{659.25f, 0.0f, 0.08f, 0.45f}}, 0.1f);
    _pickupClip = LoadOptionalClip("TavloSounds/Pickup");
    // The notes overlap from 0.07 s to 0.1 s, and the second ends at 0.07 + 0.13 = 0.2 s, which
    // leaves 0.03 s of silence.
    _wrongClip = Synth("KG_Wrong", {{392.0f, 0.0f, 0.1f, 0.36f}, {329.63f, 0.07f, 0.13f, 0.32f}}, 0.23f);
    _hintClip = LoadOptionalClip("TavloSounds/Hint");
    static const char* const kPops[5] = {"TavloSounds/Pop0", "TavloSounds/Pop1", "TavloSounds/Pop2",
                                         "TavloSounds/Pop3", "TavloSounds/Pop4"};
    for (int i = 0; i < 5; ++i)
        _popClips[i] = LoadOptionalClip(kPops[i]);
    _catchClip = LoadOptionalClip("TavloSounds/Catch");
    _celebrateClip = LoadOptionalClip("TavloSounds/Finish");
    for (int i = 0; i < 6; ++i)
    {
        // The second note of each chime is 1.25 times the first, a major third higher: 523.25 Hz
        // is joined by about 654.06 Hz after 0.05 s.
        const float f = kSuccessHz[i];
        _successClips[i] = Synth("KG_Ok_" + std::to_string(i),
                                 {{f, 0.0f, 0.16f, 0.48f}, {f * 1.25f, 0.05f, 0.22f, 0.46f}}, 0.3f);
    }
    for (int i = 0; i < 8; ++i)
        _scaleClips[i] = Synth("KG_Note_" + std::to_string(i), {{kScaleHz[i], 0.0f, 0.36f, 0.62f}}, 0.4f);
}

// Sample counts are computed in single precision on purpose: 0.1 s at 44.1 kHz is exactly
// 4410 samples in float, while the double product 4410.000000000001 would round up to 4411.
std::vector<float> KidAudioService::SynthSamples(const std::vector<KidSynthNote>& notes, float totalDuration)
{
    const float rate = static_cast<float>(SampleRate);
    const float totalSamples = totalDuration * rate;
    // At least one sample, so a zero duration still gives a non-empty buffer.
    const int n = std::max(1, static_cast<int>(std::ceil(totalSamples)));
    std::vector<float> samples(static_cast<size_t>(n), 0.0f);
    constexpr float kTwoPi = 2 * Engine::kPi;
    for (const KidSynthNote& note : notes)
    {
        const float countF = note.duration * rate;
        const float offsetF = note.start * rate;
        const int count = static_cast<int>(std::floor(countF));
        // A negative start is moved to 0, as it would otherwise index before the buffer.
        const int offset = std::max(0, static_cast<int>(std::floor(offsetF)));
        const float omega = kTwoPi * note.frequency;
        for (int j = 0; j < count; ++j)
        {
            // A note that runs past the end is cut: totalDuration alone sets the clip's length.
            if (offset + j >= n) break;
            const float t = static_cast<float>(j) / rate;
            // The share of the note already played, from 0 to just under 1. The decays below use
            // it, so they stretch with the note: halfway through, exp(-4.4 * 0.5) leaves about
            // 0.11 of the amplitude.
            const float x = static_cast<float>(j) / static_cast<float>(count);
            // The first 6 ms rise linearly from 0 (half gain at 3 ms), since an abrupt start would
            // click.
            const float attack = std::min(1.0f, t / 0.006f);
            // The second and third harmonics die away faster than the fundamental, so a note
            // starts bright and ends close to a plain sine.
            const float partials = std::sin(omega * t) +
                                   0.22f * std::exp(-7.0f * x) * std::sin(2.0f * omega * t) +
                                   0.05f * std::exp(-10.0f * x) * std::sin(3.0f * omega * t);
            samples[static_cast<size_t>(offset + j)] +=
                note.amplitude * std::exp(-4.4f * x) * attack * partials;
        }
    }
    // Overlapping notes add up and can exceed the range, so the limit is applied once, after all
    // notes are mixed.
    for (float& s : samples)
        s = std::clamp(s, -0.95f, 0.95f);
    return samples;
}

std::shared_ptr<Engine::AudioClip>
KidAudioService::Synth(std::string name, const std::vector<KidSynthNote>& notes, float totalDuration)
{
    // The lambda holds its own copies of the name and notes: the temporaries passed in by the
    // callers are gone once this call returns, and the builder may run later.
    return Engine::AudioClip::Deferred(
        name, [name, notes, totalDuration]
        { return Engine::AudioClip::Create(name, SynthSamples(notes, totalDuration), 1, SampleRate); });
}

void KidAudioService::SetMuted(bool muted)
{
    _muted = muted;
    // Before Initialize there is no source to set, and Initialize later takes the flag from its
    // own argument.
    for (Engine::AudioSource* source : {_sfxSource.Get(), _voiceSource.Get(), _menuMusic.Get()})
        if (source) source->mute = muted;
    // Speech in progress is ended, not just silenced, and nothing here starts it again on
    // unmuting.
    if (muted) Engine::SpeechEngine::Current().Stop();
}

void KidAudioService::SetVolumes(float music, float effects, float voice)
{
    _musicVolume = std::clamp(music, 0.0f, 1.0f);
    _effectsVolume = std::clamp(effects, 0.0f, 1.0f);
    _voiceVolume = std::clamp(voice, 0.0f, 1.0f);
    if (Engine::AudioSource* sfx = _sfxSource.Get()) sfx->volume = SfxVolume * _effectsVolume;
    if (Engine::AudioSource* v = _voiceSource.Get()) v->volume = VoiceVolume * _voiceVolume;
    // Applied at once and without the duck; if a voice is playing, Update brings the music down
    // again from here.
    if (Engine::AudioSource* m = _menuMusic.Get()) m->volume = _musicLevel * _musicVolume;
}

void KidAudioService::PlayMusicSample()
{
    // Music that plays already is the sample; else the menu loop for three seconds, then
    // silence again (the rest screen is silent).
    Engine::AudioSource* music = _menuMusic.Get();
    if (!music || (music->clip && music->IsPlaying())) return;
    SetBackground(_menuLoop, MenuMusicLevel);
    // Has to come after SetBackground, which resets the end time to -1 and would cancel the three
    // seconds.
    _musicSampleEnds = Engine::Time::RealtimeSinceStartup() + 3.0;
}

void KidAudioService::PlayEffectsSample()
{
    // Step 2 is the 659.25 Hz chime; as an ordinary effect it is heard at the current effects
    // volume, and not at all when muted.
    PlaySuccess(2);
}

void KidAudioService::PlayVoiceSample(KidLanguage lang)
{
    static const KidBilingual kSample{"Bé giỏi quá!", "Well done!"};
    SpeakPrompt("voice_sample", kSample, lang);
}

void KidAudioService::PlayRestTune()
{
    // The null clip stops the music, and passing the current level back leaves that level
    // unchanged.
    SetBackground(nullptr, _musicLevel);
    _musicSampleEnds = -1;
    // Made at the first call and kept for later ones. The last note ends at 5.3 + 2.2 = 7.5 s,
    // just inside the 7.6 s clip.
    if (!_restTune)
        // A slow falling lullaby, soft and low: G E C, then A F D, then a long low G under C.
        _restTune = Synth("KG_RestTune",
                          {{392.0f, 0.0f, 0.9f, 0.26f},
                           {329.63f, 0.7f, 0.9f, 0.24f},
                           {261.63f, 1.4f, 1.2f, 0.24f},
                           {440.0f, 2.6f, 0.9f, 0.22f},
                           {349.23f, 3.3f, 0.9f, 0.22f},
                           {293.66f, 4.0f, 1.2f, 0.22f},
                           {196.0f, 5.2f, 2.2f, 0.2f},
                           {261.63f, 5.3f, 2.2f, 0.16f}},
                          7.6f);
    // Runs on the effects source, so the effects volume governs it and a later music change does
    // not cut it.
    PlaySfx(_restTune, 0.9f);
}

void KidAudioService::SetMenuMusic(bool active)
{
    SetBackground(active ? _menuLoop : nullptr, MenuMusicLevel);
}

void KidAudioService::PlayGameMusic(bool quietForInstrument)
{
    SetBackground(_playLoop, quietForInstrument ? QuietGameMusicLevel : GameMusicLevel);
}

// The same clip already playing keeps playing (the per-frame fade reaches the new level);
// anything else restarts the music source from the clip's beginning.
void KidAudioService::SetBackground(const std::shared_ptr<Engine::AudioClip>& clip, float level)
{
    // Stored before the early returns, so that Update gets its new target even when the clip just
    // keeps playing.
    _musicLevel = level;
    // A new request also cancels a running sample's end; otherwise Update would stop the music
    // that was just asked for.
    _musicSampleEnds = -1;
    Engine::AudioSource* music = _menuMusic.Get();
    if (!music) return;
    if (clip && music->clip == clip && music->IsPlaying()) return;
    music->Stop();
    music->clip = clip;
    // A restarted clip begins at its full level with no fade-in; Update ducks it from there when
    // needed.
    music->volume = level * _musicVolume;
    if (clip) music->Play();
}

void KidAudioService::PlaySfx(const std::shared_ptr<Engine::AudioClip>& clip, float scale)
{
    Engine::AudioSource* sfx = _sfxSource.Get();
    // Effects asked for while muted are dropped, not queued.
    if (_muted || !clip || !sfx) return;
    sfx->PlayOneShot(clip, scale);
}

void KidAudioService::PlayTap()
{
    PlaySfx(_tapClip, 0.65f);
}
void KidAudioService::PlayPickup()
{
    PlaySfx(_pickupClip, 0.75f);
}
void KidAudioService::PlayGentleWrong()
{
    PlaySfx(_wrongClip, 0.58f);
}
void KidAudioService::PlayHint()
{
    PlaySfx(_hintClip, 0.72f);
}
void KidAudioService::PlayCatch()
{
    PlaySfx(_catchClip, 0.8f);
}

void KidAudioService::PlayPop()
{
    PlaySfx(_popClips[static_cast<size_t>(_nextPop)], 3.2f);
    // Cycles through the five clips, 4 being followed by (4 + 1) % 5 = 0, and moves on even when
    // the pop was muted.
    _nextPop = (_nextPop + 1) % 5;
}

void KidAudioService::PlayCelebration(bool fullSet)
{
    // With no parade clip, a full set gets the ordinary celebration.
    if (fullSet && _parade)
    {
        PlaySfx(_parade, 0.78f); // first: its first play reads the file, which gives its length
        // Update ducks the music until this moment. The parade shares its source with other
        // effects, so its end is kept as a clock time.
        _paradeEnds = Engine::Time::RealtimeSinceStartup() + _parade->Length();
        return;
    }
    PlaySfx(_celebrateClip, 0.88f);
}

void KidAudioService::PlaySuccess(int stepIndex)
{
    // Out-of-range steps stay on the nearest chime: 9 plays index 5 and -1 plays index 0.
    PlaySfx(_successClips[static_cast<size_t>(std::clamp(stepIndex, 0, 5))], 0.82f);
}

void KidAudioService::PlayXylophoneNote(int noteIndex)
{
    // The remainder of a negative number is negative in C++, hence the second wrap: -1 gives (-1 +
    // 8) % 8 = 7, the top note, and 8 gives 0.
    PlaySfx(_scaleClips[static_cast<size_t>(((noteIndex % 8) + 8) % 8)], 0.88f);
}

void KidAudioService::SpeakPrompt(std::string_view voiceKey, const KidBilingual& fallbackText,
                                  KidLanguage lang)
{
    // Tested before anything else, so a muted prompt never reaches the speech engine, which the
    // sources' mute flags do not stop from starting.
    if (_muted) return;
    std::shared_ptr<Engine::AudioClip> clip = _library ? _library->GetVoiceClip(voiceKey, lang) : nullptr;
    Engine::AudioSource* voice = _voiceSource.Get();
    if (clip && voice)
    {
        // A new prompt cuts the previous one, recorded or synthesised.
        Engine::SpeechEngine::Current().Stop();
        voice->Stop();
        voice->clip = clip;
        voice->Play();
        return;
    }
    const std::string text = fallbackText.Get(lang);
    // True ends the chain. On false the voice source has already been stopped by TrySpeak.
    if (TrySpeak(text, lang)) return;
    // Baked speech is found by the prompt's text in the chosen language, not by voiceKey.
    if (std::shared_ptr<Engine::AudioClip> baked = BakedSpeechClip(text, lang); baked && voice)
    {
        voice->Stop();
        voice->clip = std::move(baked);
        voice->Play();
        return;
    }
    // Last resort, so that a prompt without any speech still gives an audible cue.
    PlaySfx(_hintClip, 0.72f);
}

std::string KidAudioService::BakedSpeechPath(std::string_view text, KidLanguage lang)
{
    if (!_speechIndexLoaded)
    {
        // Read at the first prompt that needs it; a browser that has not fetched it yet gets
        // the cue this time and the clip once it is there.
        std::optional<std::string> json = Engine::Resources::LoadText(BakedSpeechIndex);
        if (!json) return {};
        // Set before the content is examined: a malformed index is reported once and not parsed
        // again at every prompt.
        _speechIndexLoaded = true;
        // The nesting is checked first so that text nested too deeply never reaches the parser; it
        // becomes a discarded value and fails the object test below, just as malformed text does.
        const nlohmann::json doc = Engine::JsonNestingWithin(*json)
                                       ? nlohmann::json::parse(*json, nullptr, false)
                                       : nlohmann::json(nlohmann::json::value_t::discarded);
        if (!doc.is_object())
        {
            Engine::LogWarning("Audio",
                               std::string(BakedSpeechIndex) + " is not a speech index; no baked speech");
            return {};
        }
        for (const char* code : {"vi", "en"})
        {
            const auto it = doc.find(code);
            if (it == doc.end() || !it->is_object()) continue;
            // Slot 1 is English and slot 0 Vietnamese; the lookup after this block must choose by
            // the same rule.
            auto& table = _bakedSpeech[std::string(code) == "en" ? 1 : 0];
            for (auto entry = it->begin(); entry != it->end(); ++entry)
                if (entry->is_string()) table[entry.key()] = entry->get<std::string>();
        }
    }
    const auto& table = _bakedSpeech[lang == KidLanguage::English ? 1 : 0];
    // The match is exact, so changing even the punctuation of a prompt loses its clip until the
    // index has the new text.
    const auto found = table.find(std::string(text));
    return found == table.end() ? std::string() : found->second;
}

std::shared_ptr<Engine::AudioClip> KidAudioService::BakedSpeechClip(std::string_view text, KidLanguage lang)
{
    if (text.empty()) return nullptr;
    const std::string path = BakedSpeechPath(text, lang);
    return path.empty() ? nullptr : Engine::Resources::LoadClip(path);
}

void KidAudioService::InitSpeechIfAvailable()
{
    // The installed engine is the platform's (espeak-ng on the desktop) or the null engine,
    // whose Speak always reports false; either way speaking goes through TrySpeak's contract.
    _speechReady = true;
}

bool KidAudioService::TrySpeak(std::string_view text, KidLanguage lang)
{
    if (!_speechReady || text.empty()) return false;
    Engine::AudioSource* voice = _voiceSource.Get();
    // The engine is handed this same source, so an earlier clip is stopped first, even if Speak
    // then reports false.
    if (voice) voice->Stop();
    return Engine::SpeechEngine::Current().Speak(text, SpeechLanguage(lang), voice);
}

void KidAudioService::Update()
{
    Engine::AudioSource* music = _menuMusic.Get();
    if (!music || !music->IsPlaying()) return;
    // A negative end time means that no sample is running.
    if (_musicSampleEnds >= 0 && Engine::Time::RealtimeSinceStartup() >= _musicSampleEnds)
    {
        _musicSampleEnds = -1;
        music->Stop();
        music->clip = nullptr;
        return;
    }
    Engine::AudioSource* voice = _voiceSource.Get();
    const bool ducked = (voice && voice->IsPlaying()) || Engine::Time::RealtimeSinceStartup() < _paradeEnds;
    const float level = _musicLevel * _musicVolume;
    const float target = ducked ? level * DuckFactor : level;
    // The volume moves by at most 1.0 per second of unscaled time: a change from 0.5 to 0.2 takes
    // 0.3 s.
    const float step = Engine::Time::UnscaledDeltaTime();
    // Both branches stop exactly at the target. The inequality test below relies on this: a volume
    // that overshot would keep asking for frames.
    if (music->volume < target)
        music->volume = std::min(target, music->volume + step);
    else if (music->volume > target)
        music->volume = std::max(target, music->volume - step);
    // The ramp moves no picture: ask for its frames, and for the one where a parade's duck ends.
    if (Engine::World* world = GetNode()->GetWorld())
    {
        if (music->volume != target) world->RequestFrameAt(world->RealtimeSinceStartup());
        if (Engine::Time::RealtimeSinceStartup() < _paradeEnds) world->RequestFrameAt(_paradeEnds);
    }
}

void KidAudioService::OnDestroy()
{
    // The speech engine is shared and not owned by this component, so its speech has to be stopped
    // explicitly here.
    if (_speechReady) Engine::SpeechEngine::Current().Stop();
    _speechReady = false;
}
} // namespace KidGameTavlo::Core
