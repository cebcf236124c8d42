/*
 * Prepares the game's short sounds and plays them as one-shots through one audio source. Awake
 * sets up the source and builds the clips, partly loaded from resources and partly synthesised
 * from lists of notes; the full-set parade is instead requested when it is played. The Play
 * methods choose a clip and a volume and pass them to PlayClip, which drops the request when muted
 * or when the clip or source is missing.
 */
#include "Games/02_ShapeMatch/ShapeMatchAudio.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Math/Math.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Node.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Games::ShapeMatch
{
void ShapeMatchAudio::Awake()
{
    Engine::AudioSource* source = GetNode()->GetOrAddComponent<Engine::AudioSource>();
    source->loop = false;
    source->volume = SourceVolume;
    _source = source;
    BuildClips();
}

void ShapeMatchAudio::BuildClips()
{
    using Engine::Resources;
    _pickupClip = Resources::LoadClip("TavloSounds/Pickup");
    _hintClip = Resources::LoadClip("TavloSounds/Hint");
    for (int i = 0; i < 5; ++i)
        _popClips[static_cast<size_t>(i)] = Resources::LoadClip("TavloSounds/Pop" + std::to_string(i));
    _celebrationClip = Resources::LoadClip("TavloSounds/Finish");
    _buttonClip = SynthesizeSequence("SM_Button", {{659.25f, 0, 0.08f, 0.45f}}, 0.1f);
    // The second note starts at 0.07 s, before the first ends at 0.1 s, so they overlap. The total
    // must reach past the last note, here 0.07 + 0.13 = 0.2 s, because later samples are cut off.
    _returnClip =
        SynthesizeSequence("SM_Return", {{392, 0, 0.1f, 0.4f}, {329.63f, 0.07f, 0.13f, 0.35f}}, 0.24f);
    // The roots rise with the index, and each clip adds a second note at 1.25 times its root, such
    // as 523.25 and about 654.06 Hz. The count must match the clamp in PlaySnapSuccess.
    constexpr float kSnapRoots[6] = {523.25f, 587.33f, 659.25f, 783.99f, 880, 1046.5f};
    for (int k = 0; k < 6; ++k)
    {
        const float f = kSnapRoots[k];
        _snapClips[static_cast<size_t>(k)] = SynthesizeSequence(
            "SM_Snap_" + std::to_string(k), {{f, 0, 0.18f, 0.5f}, {1.25f * f, 0.06f, 0.24f, 0.48f}}, 0.34f);
    }
}

std::vector<float> ShapeMatchAudio::SynthesizeSamples(const std::vector<ShapeMatchNote>& notes,
                                                      float totalDuration)
{
    // At least one sample, even for a zero or negative duration.
    const int length = std::max(1, static_cast<int>(std::ceil(totalDuration * SampleRate)));
    std::vector<float> samples(static_cast<size_t>(length), 0.0f);
    constexpr double kTwoPi = 2 * Engine::kPiDouble;
    for (const ShapeMatchNote& n : notes)
    {
        // A note too short for one sample gives count 0 and skips the loop, so the division by
        // count below never sees zero.
        const int count = static_cast<int>(std::floor(n.duration * SampleRate));
        const int offset = std::max(0, static_cast<int>(std::floor(n.start * SampleRate)));
        for (int j = 0; j < count && offset + j < length; ++j)
        {
            const double t = static_cast<double>(j) / SampleRate;
            const double p = static_cast<double>(j) / count;
            // A linear rise over the first 8 ms avoids a click at the note's start; the
            // exponential then falls to about 1.5 % at its end.
            const double attack = std::min(1.0, t / 0.008);
            const double envelope = std::exp(-4.2 * p) * attack;
            const double f = n.frequency;
            // The second and third harmonics fade faster than the fundamental, so the tone softens
            // as it decays.
            const double wave = std::sin(kTwoPi * f * t) +
                                0.22 * std::exp(-7 * p) * std::sin(kTwoPi * 2 * f * t) +
                                0.06 * std::exp(-10 * p) * std::sin(kTwoPi * 3 * f * t);
            samples[static_cast<size_t>(offset + j)] += static_cast<float>(n.amplitude * envelope * wave);
        }
    }
    // Overlapping notes are summed, so the mix is limited only after all of them are in.
    for (float& s : samples)
        s = Engine::Mathf::Clamp(s, -0.95f, 0.95f);
    return samples;
}

std::shared_ptr<Engine::AudioClip>
ShapeMatchAudio::SynthesizeSequence(std::string clipName, const std::vector<ShapeMatchNote>& notes,
                                    float totalDuration)
{
    return Engine::AudioClip::Create(std::move(clipName), SynthesizeSamples(notes, totalDuration), 1,
                                     SampleRate);
}

void ShapeMatchAudio::SetMuted(bool muted)
{
    // Kept apart from the source, so muting before Awake still holds: PlayClip checks this flag
    // itself.
    _muted = muted;
    if (Engine::AudioSource* source = _source.Get()) source->mute = muted;
}

void ShapeMatchAudio::ToggleMute()
{
    SetMuted(!_muted);
    // Runs after the state changed, so unmuting is confirmed by a sound and muting stays silent.
    if (!_muted) PlayButton();
}

void ShapeMatchAudio::PlayClip(const std::shared_ptr<Engine::AudioClip>& clip, float volumeScale)
{
    Engine::AudioSource* source = _source.Get();
    if (_muted || !clip || !source) return;
    source->PlayOneShot(clip, volumeScale);
}

void ShapeMatchAudio::PlayButton()
{
    PlayClip(_buttonClip, 0.65f);
}

void ShapeMatchAudio::PlayPickup()
{
    PlayClip(_pickupClip, 0.75f);
}

void ShapeMatchAudio::PlaySoftReturn()
{
    PlayClip(_returnClip, 0.6f);
}

void ShapeMatchAudio::PlayHint()
{
    PlayClip(_hintClip, 0.72f);
}

void ShapeMatchAudio::PlayBalloonPop()
{
    PlayClip(_popClips[static_cast<size_t>(_nextPop)], 3.2f);
    // Cycles through the five pops, 0 to 4 and back to 0, and advances even when PlayClip dropped
    // the sound.
    _nextPop = (_nextPop + 1) % 5;
}

void ShapeMatchAudio::PlayCelebration(bool fullSet)
{
    if (fullSet)
        PlayClip(Engine::Resources::LoadClip("TavloSounds/Parade"), 0.78f);
    else
        PlayClip(_celebrationClip, 0.88f);
}

void ShapeMatchAudio::PlaySnapSuccess(int placedIndex)
{
    // Indices above 5 repeat the highest clip and negative ones use the first.
    PlayClip(_snapClips[static_cast<size_t>(Engine::Mathf::Clamp(placedIndex, 0, 5))], 0.85f);
}
} // namespace KidGameTavlo::Games::ShapeMatch
