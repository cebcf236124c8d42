// KidBilingual.Get and the shared index rules.
#include "Core/IKidMiniGame.h"
#include "Core/KidLanguage.h"

#include <gtest/gtest.h>

namespace KidGameTavlo::Tests
{
using Core::KidBilingual;
using Core::KidLanguage;

TEST(Bilingual, GetPicksTheLanguageAndFallsBackToTheOtherText)
{
    struct Case
    {
        const char* name;
        KidBilingual pair;
        // A plain int, so that the table can hold values outside the enum such as 7 and -1. They
        // are cast at the call.
        int language;
        const char* expected;
    } cases[] = {
        {"vietnamese", {"Xin chào", "Hello"}, 0, "Xin chào"},
        {"english", {"Xin chào", "Hello"}, 1, "Hello"},
        {"empty vietnamese reads english", {"", "Hello"}, 0, "Hello"},
        {"empty english reads vietnamese", {"Xin chào", ""}, 1, "Xin chào"},
        {"unknown number reads vietnamese", {"Xin chào", "Hello"}, 7, "Xin chào"},
        {"negative number reads vietnamese", {"Xin chào", "Hello"}, -1, "Xin chào"},
        {"both empty", {"", ""}, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pair.Get(static_cast<KidLanguage>(c.language)), c.expected) << c.name;
}

TEST(Bilingual, WrapAndClampOfLevelIndices)
{
    // Wrap chooses a level to play, clamp a thing to show.
    EXPECT_EQ(Core::WrapLevelIndex(-1, 5), 4);
    EXPECT_EQ(Core::WrapLevelIndex(5, 5), 0);
    // C++ keeps the sign in a remainder: -11 % 5 is -1, and only adding 5 gives the valid index 4.
    EXPECT_EQ(Core::WrapLevelIndex(-11, 5), 4);
    // With no levels the result is 0, a case that must be caught before any modulo by the count.
    // Clamping also answers 0 then, where count - 1 would be -1.
    EXPECT_EQ(Core::WrapLevelIndex(3, 0), 0);
    EXPECT_EQ(Core::ClampLevelIndex(-3, 5), 0);
    EXPECT_EQ(Core::ClampLevelIndex(99, 5), 4);
    EXPECT_EQ(Core::ClampLevelIndex(2, 0), 0);
}
} // namespace KidGameTavlo::Tests
