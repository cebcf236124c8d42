#include "Engine/Platform/Espeak/EspeakSpeech.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Ref.h"

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Speech";
constexpr float kPeak = 0.9f;

bool IsDir(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "vi" and "en-us" are the voices; "en" is taken as "en-us".
std::string VoiceName(std::string_view language)
{
    if (language == "vi") return "vi";
    if (language == "en-us" || language == "en") return "en-us";
    return {};
}
} // namespace

struct EspeakSpeech::Shared
{
    struct Request
    {
        std::string text;
        std::string voice;
        Ref<AudioSource> source;
        uint64_t generation = 0;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable initDone;
    std::optional<Request> pending;
    bool quit = false;
    bool initialised = false; // the worker finished initialising (successfully or not)
    bool ok = false;
    bool hasVi = false, hasEn = false;
    int rate = 22050;
    std::string dataParent; // found on the main thread before the worker starts
    std::atomic<uint64_t> generation{0};
    std::atomic<int> completed{0};

    // Main thread only: what the last prompt is playing on, to cut it.
    Ref<AudioSource> lastSource;
    std::weak_ptr<AudioClip> lastClip;

    // Worker only.
    std::vector<short> pcm;
    uint64_t synthGeneration = 0;
};

namespace
{
thread_local EspeakSpeech::Shared* t_current = nullptr;

// Log sinks belong to the main thread: the worker's lines are written there.
void WorkerLog(std::string message)
{
    AudioSystem::PostToMainThread([m = std::move(message)] { LogWarning(kTag, m); });
}

int SynthCallback(short* wav, int count, espeak_EVENT*)
{
    EspeakSpeech::Shared* s = t_current;
    if (!s) return 1;
    if (s->generation.load() != s->synthGeneration) return 1; // superseded: abort
    if (wav && count > 0) s->pcm.insert(s->pcm.end(), wav, wav + count);
    return 0;
}

void WorkerMain(EspeakSpeech::Shared* s)
{
    t_current = s;
    bool ok = false, hasVi = false, hasEn = false;
    int rate = 22050;
    {
        const std::string& parent = s->dataParent;
        if (parent.empty())
            WorkerLog("espeak-ng data folder not found; speech is off");
        else
        {
            rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, parent.c_str(), espeakINITIALIZE_DONT_EXIT);
            if (rate <= 0)
                WorkerLog("espeak-ng failed to initialise from \"" + parent + "\"; speech is off");
            else
            {
                espeak_SetSynthCallback(SynthCallback);
                hasVi = espeak_SetVoiceByName("vi") == EE_OK;
                hasEn = espeak_SetVoiceByName("en-us") == EE_OK;
                ok = hasVi || hasEn;
                if (!hasVi) WorkerLog("espeak-ng has no \"vi\" voice");
                if (!hasEn) WorkerLog("espeak-ng has no \"en-us\" voice");
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->initialised = true;
        s->ok = ok;
        s->hasVi = hasVi;
        s->hasEn = hasEn;
        s->rate = rate > 0 ? rate : 22050;
    }
    s->initDone.notify_all();

    std::string currentVoice;
    for (;;)
    {
        EspeakSpeech::Shared::Request request;
        {
            std::unique_lock<std::mutex> lock(s->mutex);
            s->wake.wait(lock, [&] { return s->quit || s->pending.has_value(); });
            if (s->quit) break;
            request = std::move(*s->pending);
            s->pending.reset();
        }
        if (request.generation != s->generation.load()) continue;
        if (!ok || (request.voice == "vi" && !hasVi) || (request.voice == "en-us" && !hasEn))
        {
            WorkerLog("a prompt queued before espeak-ng started was dropped: no \"" + request.voice +
                      "\" voice");
            continue;
        }
        if (request.voice != currentVoice)
        {
            if (espeak_SetVoiceByName(request.voice.c_str()) != EE_OK)
            {
                WorkerLog("cannot select voice \"" + request.voice + "\"");
                continue;
            }
            currentVoice = request.voice;
        }
        s->pcm.clear();
        s->synthGeneration = request.generation;
        espeak_ERROR err = espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8, nullptr, nullptr);
        if (err != EE_OK)
        {
            WorkerLog("espeak-ng could not synthesise a prompt (error " + std::to_string(err) + ")");
            continue;
        }
        if (request.generation != s->generation.load() || s->pcm.empty()) continue;

        // Peak normalisation: espeak's level differs by voice (Vietnamese peaks near full
        // scale, English lower); every prompt ends up at the same peak.
        int peak = 1;
        for (short v : s->pcm)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        const float gain = kPeak / static_cast<float>(peak);
        std::vector<float> samples(s->pcm.size());
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(s->pcm[i]) * gain;
        auto clip = AudioClip::Create("Speech_" + request.voice, std::move(samples), 1, s->rate);
        s->completed.fetch_add(1);
        if (!clip) continue;
        const uint64_t generation = request.generation;
        AudioSystem::PostToMainThread(
            [s, generation, source = std::move(request.source), clip = std::move(clip)]() mutable
            {
                if (generation != s->generation.load()) return;
                AudioSource* voice = source.Get();
                if (!voice) return;
                voice->Stop();
                voice->clip = clip;
                voice->loop = false;
                voice->Play();
                s->lastSource = source;
                s->lastClip = clip;
            });
    }
    t_current = nullptr;
}
} // namespace

std::string EspeakSpeech::FindDataParent()
{
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("ESPEAK_DATA_PATH"); env && *env) candidates.emplace_back(env);
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu",
                            "/usr/lib/i386-linux-gnu", "/usr/lib/arm-linux-gnueabihf", "/usr/lib64",
                            "/usr/lib", "/usr/share", "/usr/local/share", "/usr/local/lib"})
        candidates.emplace_back(dir);
    for (const auto& dir : candidates)
    {
        // ESPEAK_DATA_PATH may name the data folder itself or its parent.
        if (IsDir(dir + "/espeak-ng-data/voices") || IsDir(dir + "/espeak-ng-data/lang")) return dir;
        if ((IsDir(dir + "/voices") || IsDir(dir + "/lang")) && dir.size() > 15 &&
            dir.compare(dir.size() - 15, 15, "/espeak-ng-data") == 0)
            return dir.substr(0, dir.size() - 15);
    }
    return {};
}

EspeakSpeech::EspeakSpeech()
{
    // espeak-ng is process-global and does not survive a terminate and re-initialise
    // (espeak_Terminate can hang on its own threads), so one back end with one worker is
    // made on first use and lives as long as the process; every engine object shares it.
    // Never freed: the worker may still wait on its condition variable while statics are
    // destroyed at exit.
    static Shared* backend = []
    {
        auto* shared = new Shared();
        shared->dataParent = FindDataParent();
        std::thread(WorkerMain, shared).detach();
        return shared;
    }();
    _shared = backend;
}

EspeakSpeech::~EspeakSpeech()
{
    Stop();
}

bool EspeakSpeech::Ready()
{
    std::unique_lock<std::mutex> lock(_shared->mutex);
    _shared->initDone.wait_for(lock, std::chrono::seconds(5), [&] { return _shared->initialised; });
    return _shared->initialised && _shared->ok;
}

bool EspeakSpeech::HasLanguage(std::string_view language)
{
    if (!Ready()) return false;
    const std::string voice = VoiceName(language);
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return (voice == "vi" && _shared->hasVi) || (voice == "en-us" && _shared->hasEn);
}

int EspeakSpeech::SampleRate()
{
    Ready();
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->rate;
}

int EspeakSpeech::Completed() const
{
    return _shared->completed.load();
}

bool EspeakSpeech::Speak(std::string_view text, std::string_view language, AudioSource* voice)
{
    if (!voice || text.empty()) return false;
    const std::string voiceName = VoiceName(language);
    if (voiceName.empty()) return false;
    {
        // espeak-ng takes some 20 ms to start. A prompt in that window waits a few ms at
        // most, then is queued for the worker: the data folder is there, so the voices
        // almost surely are (the worker drops it, with a log line, if not).
        std::unique_lock<std::mutex> lock(_shared->mutex);
        _shared->initDone.wait_for(lock, std::chrono::milliseconds(4), [&] { return _shared->initialised; });
        if (_shared->initialised)
        {
            const bool has =
                (voiceName == "vi" && _shared->hasVi) || (voiceName == "en-us" && _shared->hasEn);
            if (!_shared->ok || !has) return false;
        }
        else if (_shared->dataParent.empty())
            return false;
    }
    Stop(); // a new prompt cuts the previous one
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        Shared::Request request;
        request.text = std::string(text);
        request.voice = voiceName;
        request.source = Ref<AudioSource>(voice);
        request.generation = _shared->generation.load();
        _shared->pending = std::move(request);
    }
    _shared->wake.notify_one();
    return true;
}

void EspeakSpeech::Stop()
{
    _shared->generation.fetch_add(1);
    // Cut the prompt that is sounding, if the source still plays our clip.
    if (AudioSource* last = _shared->lastSource.Get())
    {
        auto clip = _shared->lastClip.lock();
        if (clip && last->clip == clip && last->IsPlaying()) last->Stop();
    }
    _shared->lastSource.Reset();
    _shared->lastClip.reset();
}
} // namespace KidGameTavlo::Engine
