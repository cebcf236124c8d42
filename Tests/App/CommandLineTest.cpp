// The command line: every flag, and the errors that stop the program with the usage line.
#include "App/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KidGameTavlo;
using App::ParseCommandLine;

TEST(CommandLine, FlagsAndTheirErrors)
{
    auto ok = ParseCommandLine({"--size", "1920x1080", "--lang", "en", "--mute", "--seed", "42", "--data-dir",
                                "/tmp/d", "--resources", "/tmp/r", "--fullscreen", "--tour", "/tmp/t",
                                "--frames", "3"});
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.width, 1920);
    EXPECT_EQ(ok.height, 1080);
    EXPECT_EQ(ok.shell.language, Core::KidLanguage::English);
    EXPECT_EQ(ok.shell.muted, true);
    EXPECT_EQ(ok.seed, 42u);
    EXPECT_EQ(ok.dataDir, "/tmp/d");
    EXPECT_EQ(ok.resourcesDir, "/tmp/r");
    EXPECT_TRUE(ok.fullscreen);
    EXPECT_EQ(ok.tourDir, "/tmp/t");
    EXPECT_EQ(ok.frames, 3);
    EXPECT_TRUE(ok.childLock); // the lock is on unless switched off
    EXPECT_FALSE(ParseCommandLine({"--fullscreen", "--no-lock"}).childLock);
    EXPECT_EQ(ParseCommandLine({"--lang", "vi"}).shell.language, Core::KidLanguage::Vietnamese);
    // Nothing given: the shell keeps the saved language and sound switch.
    auto none = ParseCommandLine({});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.shell.language.has_value());
    EXPECT_FALSE(none.shell.muted.has_value());
    EXPECT_FALSE(none.seed.has_value());
    EXPECT_EQ(none.width, 1280);

    const std::vector<std::vector<std::string>> bad = {
        {"--size"},       {"--size", "big"}, {"--size", "10x10"}, {"--size", "1920x"},
        {"--lang", "fr"}, {"--seed", "-1"},  {"--seed", "12abc"}, {"--frames", "0"},
        {"--tour"},       {"--bogus"},       {"extra"},
    };
    for (const auto& args : bad)
        EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
}
