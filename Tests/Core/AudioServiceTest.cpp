// The audio service: synthesised clips, which clip each call plays, music ducking under a
// prompt, and the speech fall-backs.
#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "ShellTestFixture.h"
#include "Tests/Engine/AudioOggFixtures.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace KidGameTavlo::Tests
{
using Core::KidAudioService;
using Core::KidBilingual;
using Core::KidLanguage;
using Core::KidSynthNote;

class AudioService : public ShellTest
{
protected:
    // Puts a fresh service on its own node and initialises it with the default library. The effect
    // clips can be read as soon as this returns.
    KidAudioService* Make(bool muted = false)
    {
        library = Core::KidAssetLibrary::LoadDefault();
        Engine::Node* node = world->CreateNode("Audio");
        auto* audio = node->AddComponent<KidAudioService>();
        audio->Initialize(library, muted);
        // Cleared after Initialize, so the play counts and last-clip checks of a test begin from
        // an empty log.
        Engine::AudioSystem::Current().ClearPlayLog();
        return audio;
    }
    // An empty log gives an empty string, since back() on an empty container is undefined. A test
    // that expects a clip then fails on the comparison instead of crashing.
    std::string LastClip() const { return PlayLog().empty() ? std::string() : PlayLog().back().clip; }
    std::shared_ptr<Core::KidAssetLibrary> library;
};

TEST(AudioSynth, TapClipLengthAttackAndCeiling)
{
    // A note is frequency, start, length and loudness, with times in seconds. This one lasts 0.08
    // s, or 3528 samples, inside a clip of 0.1 s, or 4410.
    const std::vector<KidSynthNote> tap{{659.25f, 0, 0.08f, 0.45f}};
    const auto samples = KidAudioService::SynthSamples(tap, 0.1f);
    ASSERT_EQ(samples.size(), 4410u);
    // The 6 ms attack: the ratio to the same note without attack rises linearly over the
    // first 265 samples and is 1 from there on.
    const float omega = 2 * 3.1415927f * 659.25f;
    auto withoutAttack = [&](int j)
    {
        // t is the time in seconds and x the share of the note already played, from 0 to 1 over
        // its 3528 samples. The decay follows x, and the second and third harmonics fade faster
        // than the base tone.
        const float t = j / 44100.0f, x = j / 3528.0f;
        return 0.45f * std::exp(-4.4f * x) *
               (std::sin(omega * t) + 0.22f * std::exp(-7 * x) * std::sin(2 * omega * t) +
                0.05f * std::exp(-10 * x) * std::sin(3 * omega * t));
    };
    // 0.006 s is 264.6 samples, so 264 is the last index on the ramp and 265 the first at full
    // level. At j = 100 the expected ratio is 100 / 264.6, about 0.378.
    for (int j : {10, 100, 200, 264})
        EXPECT_NEAR(samples[j] / withoutAttack(j), (j / 44100.0f) / 0.006f, 1e-3) << j;
    for (int j : {265, 300, 1000})
        EXPECT_NEAR(samples[j] / withoutAttack(j), 1.0f, 1e-4) << j;
    // Checked apart from the ratios above: the sine is 0 at the start, so a ratio there would
    // divide by zero.
    EXPECT_EQ(samples[0], 0.0f);
    // After the note (3528 samples) the clip is silent.
    EXPECT_TRUE(std::all_of(samples.begin() + 3528, samples.end(), [](float s) { return s == 0.0f; }));

    // Loud overlapping notes are clamped to 0.95.
    const auto loud = KidAudioService::SynthSamples({{440, 0, 0.1f, 0.9f}, {440, 0, 0.1f, 0.9f}}, 0.1f);
    // Both notes have the same pitch and start, so they add up in step to as much as 1.8 before
    // decay, far enough over the limit for the peak to sit exactly on it.
    float peak = 0;
    for (float s : loud)
        peak = std::max(peak, std::fabs(s));
    EXPECT_FLOAT_EQ(peak, 0.95f);
}

TEST(AudioSynth, WrongClipSecondNoteStartsAtSample3087)
{
    // The second note starts at 0.07 * 44100 = 3087 and ends at 0.2 s, sample 8820. The clip runs
    // on to 0.23 s, which makes 10143 samples.
    const KidSynthNote first{392, 0, 0.1f, 0.36f}, second{329.63f, 0.07f, 0.13f, 0.32f};
    const auto both = KidAudioService::SynthSamples({first, second}, 0.23f);
    // The first note rendered alone is the baseline: up to the point where the second note sounds,
    // both buffers must be equal sample by sample.
    const auto alone = KidAudioService::SynthSamples({first}, 0.23f);
    ASSERT_EQ(both.size(), 10143u);
    int firstDifference = -1;
    // The loop ends at the first mismatch. If the buffers never differ, the result stays -1 and
    // the check below fails.
    for (size_t i = 0; i < both.size() && firstDifference < 0; ++i)
        if (both[i] != alone[i]) firstDifference = static_cast<int>(i);
    // Sample 3087 itself is 0 (t = 0 of the second note); it sounds from the next one.
    EXPECT_EQ(firstDifference, 3088);
    // The first note ends at 4410: the two overlap for 1323 samples, 0.03 s.
    EXPECT_EQ(alone[4409] != 0.0f, true);
    EXPECT_EQ(alone[4410], 0.0f);
    // Sample 4500 lies past the end of the first note, so what sounds there is the second note by
    // itself.
    EXPECT_NE(both[4500], 0.0f);
    EXPECT_EQ(KidAudioService::SynthSamples({}, 0).size(), 1u) << "at least one sample";
}

// Start-up makes no effect: the synthesised ones are made, the recorded ones' files read, at
// their first play.
TEST_F(AudioService, EffectClipsAreMadeAtTheirFirstPlay)
{
    KidAudioService* audio = Make();
    std::vector<std::shared_ptr<Engine::AudioClip>> effects = {audio->TapClip(), audio->WrongClip(),
                                                               audio->HintClip()};
    effects.insert(effects.end(), audio->PopClips().begin(), audio->PopClips().end());
    effects.insert(effects.end(), audio->SuccessClips().begin(), audio->SuccessClips().end());
    effects.insert(effects.end(), audio->ScaleClips().begin(), audio->ScaleClips().end());
    for (const auto& clip : effects)
    {
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->IsLoaded()) << clip->Name();
    }
    EXPECT_EQ(audio->TapClip()->Name(), "KG_Tap");
    EXPECT_EQ(audio->WrongClip()->Name(), "KG_Wrong");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(audio->SuccessClips()[i]->Name(), "KG_Ok_" + std::to_string(i));

    audio->PlayTap();
    EXPECT_EQ(audio->TapClip()->Samples(), 4410);
    EXPECT_EQ(audio->TapClip()->Frequency(), 44100);
    EXPECT_EQ(audio->TapClip()->Channels(), 1);
    EXPECT_TRUE(audio->SfxSource()->IsPlaying()) << "made and sounding in the same call";
    EXPECT_FALSE(audio->WrongClip()->IsLoaded()) << "each effect on its own";
    for (int i = 0; i < 8; ++i)
    {
        audio->PlayXylophoneNote(i);
        EXPECT_EQ(audio->ScaleClips()[i]->Samples(), 17640);
    }
    for (const auto& clip : audio->ScaleClips())
        for (float s : clip->Data())
            ASSERT_LE(std::fabs(s), 0.95f);
    audio->PlayPop();
    EXPECT_TRUE(audio->PopClips()[0]->IsLoaded());
    EXPECT_FALSE(audio->PopClips()[1]->IsLoaded());
    EXPECT_NE(audio->MenuLoop(), nullptr);
    EXPECT_EQ(audio->SfxSource()->volume, 0.72f);
    EXPECT_EQ(audio->VoiceSource()->volume, 0.92f);
    EXPECT_TRUE(audio->MusicSource()->loop);
}

TEST_F(AudioService, EachCallPlaysItsClip)
{
    KidAudioService* audio = Make();
    // Out-of-range indices are treated in two ways. Xylophone notes wrap round the eight clips, so
    // -1 and -9 both give note 7 and 8 gives note 0. Success sounds are clamped to the six clips,
    // so 10 gives clip 5 and -2 gives clip 0.
    struct Case
    {
        std::function<void()> call;
        const char* clip;
        float scale;
    } cases[] = {
        {[&] { audio->PlayXylophoneNote(-1); }, "KG_Note_7", 0.88f},
        {[&] { audio->PlayXylophoneNote(8); }, "KG_Note_0", 0.88f},
        {[&] { audio->PlayXylophoneNote(-9); }, "KG_Note_7", 0.88f},
        {[&] { audio->PlaySuccess(10); }, "KG_Ok_5", 0.82f},
        {[&] { audio->PlaySuccess(-2); }, "KG_Ok_0", 0.82f},
        {[&] { audio->PlaySuccess(); }, "KG_Ok_0", 0.82f},
        {[&] { audio->PlayTap(); }, "KG_Tap", 0.65f},
        {[&] { audio->PlayGentleWrong(); }, "KG_Wrong", 0.58f},
        {[&] { audio->PlayPickup(); }, "Pickup", 0.75f},
        {[&] { audio->PlayHint(); }, "Hint", 0.72f},
        {[&] { audio->PlayCatch(); }, "Catch", 0.8f},
        {[&] { audio->PlayCelebration(); }, "Finish", 0.88f},
        {[&] { audio->PlayCelebration(true); }, "Parade", 0.78f},
    };
    for (const Case& c : cases)
    {
        c.call();
        // Guards the back() calls below, which need at least one record. The log is not cleared
        // between cases, so each check looks at the newest record only.
        ASSERT_FALSE(PlayLog().empty());
        EXPECT_EQ(PlayLog().back().clip, c.clip);
        EXPECT_FLOAT_EQ(PlayLog().back().volumeScale, c.scale) << c.clip;
        EXPECT_TRUE(PlayLog().back().oneShot) << c.clip;
    }
}

TEST_F(AudioService, PopsRotateThroughFiveVariants)
{
    KidAudioService* audio = Make();
    std::vector<std::string> played;
    // Six pops for five variants: the sixth must start the cycle again at Pop0.
    for (int i = 0; i < 6; ++i)
    {
        audio->PlayPop();
        played.push_back(LastClip());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"Pop0", "Pop1", "Pop2", "Pop3", "Pop4", "Pop0"}));
    // The scale is above 1, so a play's volume scale must not be limited to the range 0 to 1.
    EXPECT_FLOAT_EQ(PlayLog().back().volumeScale, 3.2f);
}

TEST_F(AudioService, MusicDucksToAQuarterUnderARecordedPromptAndComesBack)
{
    KidAudioService* audio = Make();
    audio->SetMenuMusic(true);
    Step(2);
    Engine::AudioSource* music = audio->MusicSource();
    ASSERT_TRUE(music->IsPlaying());
    // The full menu level. Ducking to a quarter of it gives the 0.05 expected below.
    EXPECT_FLOAT_EQ(music->volume, 0.2f);

    audio->SpeakPrompt("welcome", {"Chào", "Hi"}, KidLanguage::Vietnamese); // 1 s recorded clip
    EXPECT_EQ(LastClip(), "welcome");
    // A recording in the requested language takes precedence, so the speech engine is not asked at
    // all.
    EXPECT_TRUE(speech->calls.empty());
    // The fall from 0.2 to 0.05 has to be complete within 0.15 s, and the way back up within 0.2 s
    // of the later step.
    StepSeconds(0.15);
    EXPECT_NEAR(music->volume, 0.05f, 1e-4);
    StepSeconds(1.0); // the clip ends
    EXPECT_FALSE(audio->VoiceSource()->IsPlaying());
    StepSeconds(0.2);
    EXPECT_NEAR(music->volume, 0.2f, 1e-4);

    // The parade ducks the music for its length too.
    audio->PlayCelebration(true);
    // Half a second in, the parade still holds the music down. After 2.5 s in total the music must
    // be back at its full level.
    StepSeconds(0.5);
    EXPECT_NEAR(music->volume, 0.05f, 1e-4);
    StepSeconds(2.0);
    EXPECT_NEAR(music->volume, 0.2f, 1e-4);
}

TEST_F(AudioService, MenuMusicRestartsOnlyWhenItWasNotPlaying)
{
    KidAudioService* audio = Make();
    audio->SetMenuMusic(true);
    audio->SetMenuMusic(true); // the level grid from the menu: the loop keeps playing
    EXPECT_EQ(CountPlays("Picnic"), 1);
    // Both calls are for the same loop. With true it starts Meadow at the low level of 0.035, and
    // with false it raises the level to 0.12 without starting the loop again.
    audio->PlayGameMusic(true);
    EXPECT_EQ(LastClip(), "Meadow");
    EXPECT_FLOAT_EQ(audio->MusicSource()->volume, 0.035f);
    audio->PlayGameMusic(false);
    EXPECT_EQ(CountPlays("Meadow"), 1);
    EXPECT_FLOAT_EQ(audio->MusicLevel(), 0.12f);
    audio->SetMenuMusic(true); // back from a game: the menu loop starts from its beginning
    // Game music had replaced the menu loop, so this request counts as a new start, unlike the
    // repeated call at the top.
    EXPECT_EQ(CountPlays("Picnic"), 2);
    audio->SetMenuMusic(false);
    EXPECT_FALSE(audio->MusicSource()->IsPlaying());
}

TEST_F(AudioService, PromptFallsBackToSpeechThenToTheHintCue)
{
    KidAudioService* audio = Make();
    const KidBilingual text{"Bé chạm vào bong bóng nhé!", "Pop the bubbles!"};

    // English has a recording for game_15; Vietnamese has none and goes to speech.
    audio->SpeakPrompt("game_15", text, KidLanguage::English);
    EXPECT_EQ(LastClip(), "game_15");
    // The same key now goes to speech, because the English recording must not stand in for a
    // missing Vietnamese one.
    audio->SpeakPrompt("game_15", text, KidLanguage::Vietnamese);
    ASSERT_EQ(speech->calls.size(), 1u);
    EXPECT_EQ(speech->calls[0].text, "Bé chạm vào bong bóng nhé!");
    EXPECT_EQ(speech->calls[0].language, "vi");
    // Speech is handed the service's own voice source, the one that recorded prompts play on too.
    EXPECT_EQ(speech->calls[0].voice, audio->VoiceSource());
    audio->SpeakPrompt("game_03", text, KidLanguage::English);
    EXPECT_EQ(speech->calls.back().language, "en-us");
    audio->SpeakPrompt("game_03", text, static_cast<KidLanguage>(7));
    EXPECT_EQ(speech->calls.back().language, "vi") << "a number other than 1 is Vietnamese, text and voice";

    // Speech not handed over: the soft cue instead.
    speech->result = false;
    // Cleared so that the final count covers just the two cues from here on: one for refused
    // speech and one for empty texts.
    Engine::AudioSystem::Current().ClearPlayLog();
    audio->SpeakPrompt("game_03", text, KidLanguage::English);
    EXPECT_EQ(LastClip(), "Hint");
    // Nothing to say at all: no speech call, the cue.
    const size_t calls = speech->calls.size();
    audio->SpeakPrompt("game_03", {"", ""}, KidLanguage::English);
    EXPECT_EQ(speech->calls.size(), calls);
    EXPECT_EQ(CountPlays("Hint"), 2);
}

TEST_F(AudioService, WithoutAVoiceTheBakedClipOfTheExactTextPlaysOnTheVoiceSource)
{
    // The baker's index: exact text -> clip, per language.
    Testing::WriteSineWav(resourceDir / "Speech/vi/a1.wav", 0.4f, 300);
    Testing::WriteSineWav(resourceDir / "Speech/en/b2.wav", 0.4f, 320);
    std::ofstream(resourceDir / "Speech/speech.json")
        << R"({"vi": {"Bé chạm vào bong bóng nhé!": "Speech/vi/a1"}, "en": {"Pop the bubbles!": "Speech/en/b2"}})";
    Engine::Resources::ClearCache();
    KidAudioService* audio = Make();
    const KidBilingual text{"Bé chạm vào bong bóng nhé!", "Pop the bubbles!"};

    // A voice for the language speaks it live; none (the browser without one): the clip.
    audio->SpeakPrompt("game_03", text, KidLanguage::Vietnamese);
    EXPECT_EQ(speech->calls.size(), 1u);
    EXPECT_TRUE(PlayLog().empty());
    speech->result = false;
    struct Case
    {
        KidBilingual text;
        KidLanguage lang;
        const char* heard;
    };
    for (const Case& c :
         {Case{text, KidLanguage::Vietnamese, "a1"}, Case{text, KidLanguage::English, "b2"},
          Case{{"Bé chạm vào bong bóng nhé", "x"}, KidLanguage::Vietnamese, "Hint"}, // not exact
          Case{{"", ""}, KidLanguage::English, "Hint"}})
    {
        audio->SpeakPrompt("game_03", c.text, c.lang);
        EXPECT_EQ(LastClip(), c.heard) << c.text.Get(c.lang);
    }
    EXPECT_EQ(PlayLog()[0].node, audio->VoiceSource()->GetNode()->Name()); // the music ducks under it
    // A recorded clip for the key still wins.
    audio->SpeakPrompt("game_15", text, KidLanguage::English);
    EXPECT_EQ(LastClip(), "game_15");
}

TEST_F(AudioService, MutedSilencesEverything)
{
    KidAudioService* audio = Make(/*muted*/ true);
    EXPECT_TRUE(audio->IsMuted());
    EXPECT_TRUE(audio->MusicSource()->mute);
    audio->SpeakPrompt("welcome", {"Chào", "Hi"}, KidLanguage::Vietnamese);
    audio->SpeakPrompt("game_03", {"Chào", "Hi"}, KidLanguage::Vietnamese);
    audio->PlayTap();
    audio->PlayPop();
    audio->PlaySuccess(2);
    EXPECT_TRUE(speech->calls.empty());
    EXPECT_TRUE(PlayLog().empty());
    audio->SetMuted(false);
    EXPECT_FALSE(audio->VoiceSource()->mute);
    audio->PlayTap();
    EXPECT_EQ(LastClip(), "KG_Tap");
}

TEST_F(AudioService, RecordedSoundsAreDecodedOnlyWhenHeard)
{
    // As the game ships them: Ogg Vorbis, the menu loop streamed (2 s here), the pop decoded
    // whole at its first play.
    auto writeOgg = [](const char* path, const char* fixture)
    {
        const auto bytes = AudioOggFixtures::Bytes(fixture);
        std::ofstream(Engine::Resources::Root() + "/" + path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    writeOgg("TavloSounds/Picnic.ogg", AudioOggFixtures::kMono11025TwoPages);
    writeOgg("TavloSounds/Pop0.ogg", AudioOggFixtures::kMono22050);
    Engine::Resources::ClearCache();
    const uint64_t start = Engine::AudioClip::DecodedFrames();
    KidAudioService* audio = Make(/*muted*/ true);
    const auto pop = audio->PopClips()[0];
    ASSERT_FALSE(pop->IsDecoded());

    // Muted: the menu music runs silently, the pop is not played; nothing is decoded.
    audio->SetMenuMusic(true);
    audio->PlayPop();
    StepSeconds(1.0);
    EXPECT_TRUE(audio->MusicSource()->IsPlaying());
    EXPECT_TRUE(audio->MenuLoop()->IsStreamed());
    EXPECT_FALSE(pop->IsLoaded()) << "not even read while muted";
    EXPECT_EQ(Engine::AudioClip::DecodedFrames(), start) << "decoded while muted";
    EXPECT_FALSE(pop->IsDecoded());

    // Heard: the music decodes a little ahead, not the whole loop.
    audio->SetMuted(false);
    Step(1);
    const uint64_t ahead = Engine::AudioClip::DecodedFrames() - start;
    EXPECT_GT(ahead, 0u);
    EXPECT_LT(ahead, static_cast<uint64_t>(audio->MenuLoop()->Samples()));

    // The pop is decoded by its first play, which sounds at once; later plays decode nothing.
    for (int i = 0; i < 4; ++i)
        audio->PlayPop(); // Pop1..Pop4 (the muted call took Pop0's turn)
    const uint64_t beforePop = Engine::AudioClip::DecodedFrames();
    audio->PlayPop();
    EXPECT_EQ(LastClip(), "Pop0");
    EXPECT_TRUE(pop->IsDecoded());
    EXPECT_EQ(Engine::AudioClip::DecodedFrames() - beforePop, 5512u);
    EXPECT_TRUE(audio->SfxSource()->IsPlaying());
    audio->PlayPop();
    audio->PlayPop();
    audio->PlayPop();
    audio->PlayPop();
    audio->PlayPop();
    EXPECT_EQ(CountPlays("Pop0"), 2);
    EXPECT_EQ(Engine::AudioClip::DecodedFrames() - beforePop, 5512u);

    // The loop streams on across its seam.
    StepSeconds(3.0);
    EXPECT_TRUE(audio->MusicSource()->IsPlaying());
    EXPECT_GT(Engine::AudioClip::DecodedFrames() - start,
              static_cast<uint64_t>(audio->MenuLoop()->Samples()));
}

// The recordings are read at their first play: one that is deleted or damaged after start-up
// is silent with one log line when the child gets to it, and the others play on.
TEST_F(AudioService, ARecordingLostAfterStartIsSilentWithOneLine)
{
    KidAudioService* audio = Make();
    const std::string sounds = Engine::Resources::Root() + "/TavloSounds/";
    std::filesystem::remove(sounds + "Pop0.wav");
    std::ofstream(sounds + "Pop1.wav", std::ios::binary) << "OggS and then nothing";
    Testing::LogCapture log;
    for (int i = 0; i < 10; ++i)
        audio->PlayPop();
    EXPECT_EQ(CountPlays("Pop0"), 2) << "asked for, as before";
    EXPECT_EQ(log.Lines().size(), 2u) << log.Dump();
    EXPECT_TRUE(audio->PopClips()[2]->IsDecoded());
    audio->PlayTap();
    EXPECT_TRUE(audio->SfxSource()->IsPlaying());
}
} // namespace KidGameTavlo::Tests
