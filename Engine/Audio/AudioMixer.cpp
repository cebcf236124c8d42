/*
 * Turns queued commands into voice state and mixes the active voices into one output block. Render
 * drains the queue through Apply, clears the buffer, lets MixVoice add each active voice (streamed
 * ones go on to MixStream), then clamps the sum. A stop only marks a voice; the mixing loops fade
 * it and call EndVoice, which frees the slot and queues its index for the producer. Voices and
 * source gains are plain fields without locks, so they belong to the rendering side alone.
 */
#include "Engine/Audio/AudioMixer.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioStream.h"

#include <algorithm>
#include <cstring>

namespace KidGameTavlo::Engine
{
// A rate of zero or less becomes 44100, since Apply divides by it; any channel count but 1 becomes
// 2, as the mixing loops write only mono or stereo.
AudioMixer::AudioMixer(int sampleRate, int channels)
    : _rate(sampleRate > 0 ? sampleRate : 44100), _channels(channels == 1 ? 1 : 2)
{
}

bool AudioMixer::Submit(const Command& command)
{
    return _commands.Push(command);
}

int AudioMixer::SoundingVoices() const
{
    int n = 0;
    for (const Voice& v : _voices)
        n += v.active ? 1 : 0;
    return n;
}

void AudioMixer::EndVoice(int index)
{
    Voice& v = _voices[static_cast<size_t>(index)];
    // Keeps one play from reporting its end twice.
    if (!v.active) return;
    v.active = false;
    v.clip = nullptr;
    v.stream = nullptr;
    // Cannot overflow: the producer reuses a voice only after reading its end, so at most
    // kMaxVoices ends are ever pending.
    _ended.Push(index);
}

void AudioMixer::Apply(const Command& c)
{
    // The remainder keeps the index inside _sources: an id of 1024 shares entry 0.
    const uint32_t source = c.source % kMaxSources;
    switch (c.type)
    {
    case Command::Type::Play:
    {
        if (c.voice < 0 || c.voice >= kMaxVoices) return;
        Voice& v = _voices[static_cast<size_t>(c.voice)];
        if (v.active) EndVoice(c.voice);
        v.clip = c.clip;
        v.stream = c.stream;
        v.position = 0;
        // Clip frames per output frame: a 24000 Hz clip on a 48000 Hz device steps by 0.5, so each
        // clip frame spans two output frames.
        v.step = c.clip ? static_cast<double>(c.clip->Frequency()) / static_cast<double>(_rate) : 1.0;
        v.scale = c.scale;
        v.source = source;
        v.loop = c.loop;
        v.stopping = false;
        v.active = true;
        const SourceGain& g = _sources[source];
        v.gain = g.mute ? 0.0f : g.volume * v.scale; // starts at full level: clips carry their own attack
        // An unplayable clip is ended only after active is set, because EndVoice ignores inactive
        // voices and the producer would never hear that this play is over.
        if (!c.clip || c.clip->Samples() == 0 || (!c.stream && !c.clip->Pcm())) EndVoice(c.voice);
        break;
    }
    case Command::Type::StopVoice:
        if (c.voice >= 0 && c.voice < kMaxVoices && _voices[static_cast<size_t>(c.voice)].active)
            _voices[static_cast<size_t>(c.voice)].stopping = true;
        break;
    case Command::Type::StopSource:
        for (Voice& v : _voices)
            if (v.active && v.source == source) v.stopping = true;
        break;
    // Sounding voices are not touched here; they work out their new target from this entry when
    // they are next mixed.
    case Command::Type::SetSource:
        _sources[source].volume = std::clamp(c.volume, 0.0f, 1.0f);
        _sources[source].mute = c.mute;
        break;
    }
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames)
{
    if (v.stream)
    {
        MixStream(v, out, frames);
        return;
    }
    const AudioClip& clip = *v.clip;
    const float* data = clip.Pcm();
    const int length = clip.Samples();
    const int cc = clip.Channels();
    const SourceGain& g = _sources[v.source];
    const float target = v.stopping ? 0.0f : (g.mute ? 0.0f : g.volume * v.scale);
    const float rampStep = 1.0f / static_cast<float>(kRampFrames);
    const double len = static_cast<double>(length);
    float gain = v.gain;
    double pos = v.position;
    const int index = static_cast<int>(&v - _voices.data());

    for (int i = 0; i < frames; ++i)
    {
        if (gain != target)
        {
            const float d = target - gain;
            // Moves by at most 1/128 a frame and lands exactly on the target: a drop from 0.5 to 0
            // takes 64 frames, and the exact test for 0 below can then succeed.
            gain = d > rampStep ? gain + rampStep : (d < -rampStep ? gain - rampStep : target);
        }
        // pos is below len at the start of each pass, so i0 is a valid frame; pos 2.25 blends 75%
        // of frame 2 with 25% of frame 3.
        const int i0 = static_cast<int>(pos);
        const float frac = static_cast<float>(pos - i0);
        int i1 = i0 + 1;
        // Past the last frame a loop reads frame 0 (a seamless wrap); a one-time clip fades
        // to silence over its final step.
        const bool haveNext = i1 < length || v.loop;
        if (i1 >= length) i1 = 0;
        float* o = out + static_cast<size_t>(i) * static_cast<size_t>(_channels);
        if (cc == 1)
        {
            const float a = data[i0];
            const float b = haveNext ? data[i1] : 0.0f;
            const float s = (a + (b - a) * frac) * gain;
            o[0] += s;
            if (_channels == 2) o[1] += s;
        }
        else
        {
            const float aL = data[2 * i0], aR = data[2 * i0 + 1];
            const float bL = haveNext ? data[2 * i1] : 0.0f, bR = haveNext ? data[2 * i1 + 1] : 0.0f;
            const float l = (aL + (bL - aL) * frac) * gain;
            const float r = (aR + (bR - aR) * frac) * gain;
            if (_channels == 2)
            {
                o[0] += l;
                o[1] += r;
            }
            else
                o[0] += 0.5f * (l + r);
        }
        pos += v.step;
        if (pos >= len)
        {
            if (!v.loop)
            {
                EndVoice(index);
                return;
            }
            // Repeats because a step can be longer than a very short loop: with len 1 and step 2,
            // pos 2 needs two subtractions to reach 0.
            while (pos >= len)
                pos -= len;
        }
        if (v.stopping && gain == 0.0f)
        {
            EndVoice(index);
            return;
        }
    }
    v.gain = gain;
    v.position = pos;
}

void AudioMixer::MixStream(Voice& v, float* out, int frames)
{
    AudioStream& s = *v.stream;
    const int cc = s.Channels();
    const bool finished = s.Finished(); // before Written(): once finished, Written() is final
    const uint64_t written = s.Written();
    uint64_t read = s.Read();
    uint32_t starved = 0;
    const SourceGain& g = _sources[v.source];
    const float target = v.stopping ? 0.0f : (g.mute ? 0.0f : g.volume * v.scale);
    const float rampStep = 1.0f / static_cast<float>(kRampFrames);
    static constexpr float kSilence[2] = {0.0f, 0.0f};
    float gain = v.gain;
    double frac = v.position;
    const int index = static_cast<int>(&v - _voices.data());

    for (int i = 0; i < frames; ++i)
    {
        if (read >= written)
        {
            // With nothing buffered there is nothing left to fade, so a stopping voice ends at
            // once.
            if (finished || v.stopping)
            {
                s.Consumed(read, starved);
                EndVoice(index);
                return;
            }
            // Nothing decoded yet: silence that keeps time, and a fade-in when frames return.
            gain = 0.0f;
            // At step 0.5 from frac 0, four silent frames count 2 starved clip frames, which the
            // stream's Service can later skip in the decoder.
            frac += v.step;
            while (frac >= 1.0)
            {
                frac -= 1.0;
                ++starved;
            }
            continue;
        }
        if (gain != target)
        {
            const float d = target - gain;
            gain = d > rampStep ? gain + rampStep : (d < -rampStep ? gain - rampStep : target);
        }
        const float* a = s.Frame(read);
        // The last frame of a finished stream fades to silence over its step; a frame not yet
        // decoded is held.
        const float* b = read + 1 < written ? s.Frame(read + 1) : (finished ? kSilence : a);
        const float f = static_cast<float>(frac);
        float* o = out + static_cast<size_t>(i) * static_cast<size_t>(_channels);
        if (cc == 1)
        {
            const float x = (a[0] + (b[0] - a[0]) * f) * gain;
            o[0] += x;
            if (_channels == 2) o[1] += x;
        }
        else
        {
            const float l = (a[0] + (b[0] - a[0]) * f) * gain;
            const float r = (a[1] + (b[1] - a[1]) * f) * gain;
            if (_channels == 2)
            {
                o[0] += l;
                o[1] += r;
            }
            else
                o[0] += 0.5f * (l + r);
        }
        frac += v.step;
        while (frac >= 1.0)
        {
            frac -= 1.0;
            // Frames stepped over beyond what was published count as starved: at step 2 with one
            // frame left, read and starved each gain 1.
            if (read < written)
                ++read;
            else
                ++starved;
        }
        if (v.stopping && gain == 0.0f)
        {
            // Consumed comes before EndVoice so that the stream is not touched once the end is
            // announced to the producer.
            s.Consumed(read, starved);
            EndVoice(index);
            return;
        }
    }
    // The read counter is published only here, after the block, so the decoder cannot overwrite
    // frames the loop is still reading.
    s.Consumed(read, starved);
    v.gain = gain;
    v.position = frac;
}

void AudioMixer::Render(float* out, int frames)
{
    Command c;
    // Commands are applied before mixing, and even when frames is 0, so the queue still drains.
    while (_commands.Pop(c))
        Apply(c);
    const size_t count = static_cast<size_t>(frames > 0 ? frames : 0) * static_cast<size_t>(_channels);
    std::memset(out, 0, count * sizeof(float));
    if (frames <= 0) return;
    for (Voice& v : _voices)
        if (v.active) MixVoice(v, out, frames);
    // Clamped only after all voices are summed: two samples of 0.8 give 1.6, written as 1.
    for (size_t i = 0; i < count; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
} // namespace KidGameTavlo::Engine
