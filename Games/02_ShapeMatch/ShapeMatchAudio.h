// The Shape Match module's own sound player. It sits on the controller's node, loads a few
// recorded effects by resource path, synthesises the button, return and six snap sounds at
// start-up, and plays everything as overlapping one-shots on one audio source (volume 0.72).
// It has its own mute switch; inside the hub the adapter keeps it and the hub's in step.
//
//   clip          source                                  played by          scale
//   pickup        TavloSounds/Pickup                      PlayPickup         0.75
//   button        SM_Button   659.25 Hz, 0.08 s            PlayButton         0.65
//   return        SM_Return   392 Hz then 329.63 Hz        PlaySoftReturn     0.6
//   hint          TavloSounds/Hint                        PlayHint           0.72
//   pops 0..4     TavloSounds/Pop0..4, in turn             PlayBalloonPop     3.2
//   snap 0..5     SM_Snap_k   C5 D5 E5 G5 A5 C6 + a third  PlaySnapSuccess    0.85
//   celebration   TavloSounds/Finish                      PlayCelebration    0.88
//   full set      TavloSounds/Parade (loaded when played)  PlayCelebration    0.78
//
// A missing recording leaves its clip empty; empty clips play nothing.
#pragma once

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class AudioClip;
class AudioSource;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ShapeMatch
{
// Frequency (Hz), start (s), duration (s), amplitude.
struct ShapeMatchNote
{
    float frequency = 0, start = 0, duration = 0, amplitude = 0;
};

class ShapeMatchAudio final : public Engine::Behaviour
{
public:
    static constexpr int SampleRate = 44100;
    static constexpr float SourceVolume = 0.72f;

    void Awake() override;

    void SetMuted(bool muted);
    // The button sound confirms when the sound comes back on.
    void ToggleMute();
    bool IsMuted() const { return _muted; }

    void PlayClip(const std::shared_ptr<Engine::AudioClip>& clip, float volumeScale);
    void PlayButton();
    void PlayPickup();
    void PlaySoftReturn();
    void PlayHint();
    // Pop clip _nextPop, then the next one (five in turn), also when it is missing.
    void PlayBalloonPop();
    void PlayCelebration(bool fullSet);
    // Snap clip clamp(placedIndex, 0, 5).
    void PlaySnapSuccess(int placedIndex);

    void BuildClips();
    // Notes summed into a mono 44.1 kHz clip of totalDuration: per note an 8 ms attack, an
    // e^(-4.2 p) decay and partials at f, 2f and 3f; samples clamped to [-0.95, 0.95].
    static std::vector<float> SynthesizeSamples(const std::vector<ShapeMatchNote>& notes,
                                                float totalDuration);
    static std::shared_ptr<Engine::AudioClip>
    SynthesizeSequence(std::string clipName, const std::vector<ShapeMatchNote>& notes, float totalDuration);

    // --- Read access for tests ---
    Engine::AudioSource* Source() const { return _source.Get(); }
    const std::shared_ptr<Engine::AudioClip>& ButtonClip() const { return _buttonClip; }
    const std::shared_ptr<Engine::AudioClip>& ReturnClip() const { return _returnClip; }
    const std::array<std::shared_ptr<Engine::AudioClip>, 6>& SnapClips() const { return _snapClips; }
    int NextPopIndex() const { return _nextPop; }

private:
    Engine::Ref<Engine::AudioSource> _source;
    std::shared_ptr<Engine::AudioClip> _pickupClip, _buttonClip, _returnClip, _hintClip;
    std::array<std::shared_ptr<Engine::AudioClip>, 5> _popClips{};
    int _nextPop = 0;
    std::shared_ptr<Engine::AudioClip> _celebrationClip;
    std::array<std::shared_ptr<Engine::AudioClip>, 6> _snapClips{};
    bool _muted = false;
};
} // namespace KidGameTavlo::Games::ShapeMatch
