// The espeak-ng engine for real: Vietnamese and English prompts synthesised off the main
// thread, normalised and played on the given source; refusals; a new prompt cuts the old.
#include "Engine/Platform/Espeak/EspeakSpeech.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace KidGameTavlo::Engine;

namespace
{
class EspeakSpeechTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioSystem::SetCurrent(nullptr); // null device on the test clock
        clock = std::make_shared<ManualClock>();
        world = std::make_unique<World>(clock);
        voice = world->CreateNode("Voice")->AddComponent<AudioSource>();
        voice->volume = 0.92f;
    }
    void TearDown() override
    {
        world.reset();
        AudioSystem::SetCurrent(nullptr);
    }
    // Runs main-thread updates until the source starts a clip (or 10 s of wall time pass).
    bool WaitForPlay(size_t plays)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end)
        {
            world->Step();
            if (AudioSystem::Current().PlayLog().size() >= plays) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    static float Peak(const AudioClip& clip)
    {
        float peak = 0;
        for (float v : clip.Data())
            peak = std::max(peak, std::fabs(v));
        return peak;
    }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<World> world;
    AudioSource* voice = nullptr;
};
} // namespace

TEST_F(EspeakSpeechTest, SpeaksBothLanguagesOnTheSourceAtNormalisedLevel)
{
    EspeakSpeech engine;
    ASSERT_TRUE(engine.Ready()) << "espeak-ng data: \"" << EspeakSpeech::FindDataParent() << "\"";
    EXPECT_EQ(engine.SampleRate(), 22050);
    struct Case
    {
        const char* language;
        const char* text;
    } cases[] = {{"vi", "Con hãy chạm vào những quả bóng bay"}, {"en-us", "Pop all the bubbles"}};
    size_t plays = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(engine.Speak(c.text, c.language, voice));
        ASSERT_TRUE(WaitForPlay(++plays));
        ASSERT_TRUE(voice->clip);
        EXPECT_TRUE(voice->IsPlaying());
        EXPECT_EQ(voice->clip->Channels(), 1);
        EXPECT_EQ(voice->clip->Frequency(), 22050);
        EXPECT_GT(voice->clip->Length(), 0.5f);
        EXPECT_NEAR(Peak(*voice->clip), 0.9f, 0.01f);
        EXPECT_EQ(AudioSystem::Current().PlayLog().back().node, "Voice");
        // Playing ends on the test clock after the clip's length.
        clock->Advance(voice->clip->Length() + 0.1);
        world->Step();
        EXPECT_FALSE(voice->IsPlaying());
    }
}

TEST_F(EspeakSpeechTest, RefusesWhatItCannotSay)
{
    EspeakSpeech engine;
    ASSERT_TRUE(engine.Ready());
    EXPECT_FALSE(engine.Speak("Bonjour", "klingon", voice));
    EXPECT_FALSE(engine.Speak("", "vi", voice));
    EXPECT_FALSE(engine.Speak("Xin chào", "vi", nullptr));
    EXPECT_TRUE(engine.HasLanguage("vi"));
    EXPECT_TRUE(engine.HasLanguage("en-us"));
}

TEST_F(EspeakSpeechTest, ANewPromptCutsThePreviousOne)
{
    EspeakSpeech engine;
    ASSERT_TRUE(engine.Ready());
    ASSERT_TRUE(engine.Speak("Đây là một câu rất dài mà bé sẽ không nghe hết đâu", "vi", voice));
    ASSERT_TRUE(engine.Speak("Giỏi lắm", "vi", voice));
    ASSERT_TRUE(WaitForPlay(1));
    // Give a superseded result every chance to arrive: it must not.
    for (int i = 0; i < 50; ++i)
    {
        world->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(AudioSystem::Current().PlayLog().size(), 1u);
    EXPECT_LT(voice->clip->Length(), 2.0f); // the short prompt

    // Stop cuts the sounding prompt; a later Speak on another source cuts this one too.
    EXPECT_TRUE(voice->IsPlaying());
    engine.Stop();
    EXPECT_FALSE(voice->IsPlaying());

    auto* other = world->CreateNode("Other")->AddComponent<AudioSource>();
    ASSERT_TRUE(engine.Speak("Một", "vi", voice));
    ASSERT_TRUE(WaitForPlay(2));
    ASSERT_TRUE(engine.Speak("Hai", "vi", other));
    EXPECT_FALSE(voice->IsPlaying());
    ASSERT_TRUE(WaitForPlay(3));
    EXPECT_TRUE(other->IsPlaying());
}

TEST_F(EspeakSpeechTest, ResultForADestroyedSourceIsDropped)
{
    EspeakSpeech engine;
    ASSERT_TRUE(engine.Ready());
    const int before = engine.Completed();
    ASSERT_TRUE(engine.Speak("Tạm biệt", "vi", voice));
    World::Destroy(voice->GetNode());
    for (int i = 0; i < 1000 && engine.Completed() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(engine.Completed(), before + 1);
    for (int i = 0; i < 5; ++i)
        world->Step();
    EXPECT_TRUE(AudioSystem::Current().PlayLog().empty());
}
