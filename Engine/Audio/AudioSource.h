// A component that plays clips through the current AudioSystem.
//
//   auto* sfx = node->AddComponent<AudioSource>();
//   sfx->volume = 0.72f;
//   sfx->PlayOneShot(tapClip, 0.65f);   // one-shots overlap freely
//   music->clip = loop; music->loop = true; music->Play();
//
// Fields are read by the source every frame (and at each Play): changing volume or mute
// takes effect on playing voices at the next frame, with a short ramp so it never clicks.
//
//   call             main clip                   one-shots
//   Play()           restarts `clip` from 0      keep playing
//   PlayOneShot(c,s) untouched                   adds c at volume * s
//   Stop()           stops                       stop
//   mute = true      keeps playing, silent       keep playing, silent
//   node destroyed / deactivated, or component disabled: everything stops.
//
// IsPlaying() is true while the main clip or any one-shot of this source still sounds
// (a muted voice counts as playing, as it still advances).
#pragma once

#include "Engine/Scene/Component.h"

#include <cstdint>
#include <memory>

namespace KidGameTavlo::Engine
{
class AudioClip;

class AudioSource : public Component
{
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f; // 0..1
    bool loop = false;   // for the main clip; one-shots never loop
    bool mute = false;

    // Plays `clip` from its start (no-op with an empty clip or while not active and enabled).
    void Play();
    // Stops the main clip and every one-shot of this source.
    void Stop();
    bool IsPlaying() const;
    // Plays c once at volume * volumeScale, overlapping whatever plays on this source.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);

    // The mixer's id of this source (for the audio system).
    uint32_t SourceId() const { return _id; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

private:
    // Registers with the current system when not yet registered there.
    uint32_t EnsureRegistered();
    void PushParams(bool force);
    uint32_t _id = 0;
    uint64_t _systemSerial = 0;
    float _sentVolume = -1.0f;
    bool _sentMute = false;
};
} // namespace KidGameTavlo::Engine
