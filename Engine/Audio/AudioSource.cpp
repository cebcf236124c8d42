/*
 * Passes a component's play, stop and parameter requests to the current AudioSystem, under an id
 * that system hands out. Registration happens on first need, and the stored serial tells whether
 * the id belongs to the system now current. Play, PlayOneShot and Update go through PushParams,
 * which registers the source and sends its volume and mute; Stop, IsPlaying and the destructor
 * only use a system that already exists.
 */
#include "Engine/Audio/AudioSource.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

#include <algorithm>

namespace KidGameTavlo::Engine
{
AudioSource::AudioSource() = default;

AudioSource::~AudioSource()
{
    // Never creates a system during shutdown; a system made after this source registered
    // has no voices of it.
    AudioSystem* system = AudioSystem::CurrentIfAny();
    if (system && _systemSerial == system->Serial()) system->UnregisterSource(_id);
}

uint32_t AudioSource::EnsureRegistered()
{
    AudioSystem& system = AudioSystem::Current();
    if (_systemSerial != system.Serial())
    {
        _id = system.RegisterSource();
        _systemSerial = system.Serial();
        // -1 lies outside the clamped range, so the next PushParams sends to the new system even
        // when volume and mute have not changed.
        _sentVolume = -1.0f;
    }
    return _id;
}

void AudioSource::PushParams(bool force)
{
    // Comes before the comparison because registering with a new system resets _sentVolume.
    EnsureRegistered();
    const float v = std::clamp(volume, 0.0f, 1.0f);
    if (!force && v == _sentVolume && mute == _sentMute) return;
    AudioSystem::Current().SetSourceParams(_id, v, mute);
    _sentVolume = v;
    _sentMute = mute;
}

void AudioSource::Play()
{
    if (!clip) return;
    if (GetNode() && !IsActiveAndEnabled())
    {
        LogWarning("Audio", "cannot play \"" + clip->Name() + "\" on the inactive source of \"" +
                                GetNode()->Name() + "\"");
        return;
    }
    // Must precede the system's Play below: it makes _id valid for the current system and sends
    // the source's volume and mute first.
    PushParams(false);
    PlayRecord record;
    record.clip = clip->Name();
    record.node = GetNode() ? GetNode()->Name() : std::string();
    record.volume = std::clamp(volume, 0.0f, 1.0f);
    record.loop = loop;
    record.muted = mute;
    record.time = World::Current() ? World::Current()->RealtimeSinceStartup() : 0.0;
    AudioSystem::Current().Play(_id, clip, 1.0f, false, loop, record);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale)
{
    if (!c) return;
    if (GetNode() && !IsActiveAndEnabled())
    {
        LogWarning("Audio", "cannot play \"" + c->Name() + "\" on the inactive source of \"" +
                                GetNode()->Name() + "\"");
        return;
    }
    PushParams(false);
    PlayRecord record;
    record.clip = c->Name();
    record.node = GetNode() ? GetNode()->Name() : std::string();
    record.volume = std::clamp(volume, 0.0f, 1.0f);
    record.volumeScale = volumeScale;
    record.oneShot = true;
    record.muted = mute;
    record.time = World::Current() ? World::Current()->RealtimeSinceStartup() : 0.0;
    // volumeScale is passed as given, without a clamp; the source's own volume travels separately
    // through PushParams.
    AudioSystem::Current().Play(_id, c, volumeScale, true, false, record);
}

void AudioSource::Stop()
{
    AudioSystem* system = AudioSystem::CurrentIfAny();
    // The serial check keeps an id from an earlier system from stopping another source's voices in
    // this one.
    if (system && _systemSerial == system->Serial()) system->StopSource(_id);
}

bool AudioSource::IsPlaying() const
{
    AudioSystem* system = AudioSystem::CurrentIfAny();
    return system && _systemSerial == system->Serial() && system->IsSourcePlaying(_id);
}

void AudioSource::Update()
{
    // Parameters first: a stream of this source decodes in this very update once unmuted.
    PushParams(false);
    AudioSystem::Current().Update();
}

void AudioSource::OnDisable()
{
    // Play refuses a source on an inactive node; this silences what was already sounding.
    Stop();
}

void AudioSource::OnDestroy()
{
    Stop();
}
} // namespace KidGameTavlo::Engine
