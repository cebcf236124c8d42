// The speech engine registry: the null engine refuses, the fake records.
#include "Engine/Speech/SpeechEngine.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;

TEST(SpeechEngine, DefaultIsTheNullEngineThatRefuses)
{
    // Null installs the refusing engine rather than leaving none, so Current() can still be
    // called.
    SpeechEngine::SetCurrent(nullptr);
    EXPECT_FALSE(SpeechEngine::Current().Speak("Xin chào", "vi", nullptr));
    SpeechEngine::Current().Stop(); // harmless
}

TEST(SpeechEngine, FakeRecordsCallsAndReportsItsResult)
{
    auto fake = std::make_shared<FakeSpeechEngine>();
    // SetCurrent returns the engine it replaces, which is kept so the test can put it back.
    auto previous = SpeechEngine::SetCurrent(fake);
    EXPECT_TRUE(SpeechEngine::Current().Speak("Chạm vào bong bóng", "vi", nullptr));
    fake->result = false;
    EXPECT_FALSE(SpeechEngine::Current().Speak("Pop the bubbles", "en-us", nullptr));
    SpeechEngine::Current().Stop();
    // The refused call is recorded too: result sets only what Speak returns.
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].text, "Chạm vào bong bóng");
    EXPECT_EQ(fake->calls[1].language, "en-us");
    EXPECT_EQ(fake->stops, 1);
    EXPECT_EQ(SpeechEngine::SetCurrent(previous), fake);
    // Refused again, so the fake is no longer in use.
    EXPECT_FALSE(SpeechEngine::Current().Speak("x", "vi", nullptr));
}
