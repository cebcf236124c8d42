// Every C++ file of the tree is formatted as .clang-format says: runs clang-format in
// dry-run mode over the tracked sources and fails naming the files that differ. Fix with
//   git ls-files -- '*.cpp' '*.h' | xargs clang-format -i
#include "Tests/Support/SkipUnlessCi.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

namespace
{
// The command's standard output and error, and its exit status.
std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
    {
        status = -1;
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    status = ::pclose(pipe);
    return out;
}
} // namespace

TEST(SourceFormat, EveryTrackedSourceMatchesClangFormat)
{
    const std::string root = TAVLO_SOURCE_DIR;
    int status = 0;
    RunCommand("clang-format --version", status);
    if (status != 0) TAVLO_SKIP_UNLESS_CI("clang-format is not installed");
    std::string files = RunCommand("git -C '" + root + "' ls-files -- '*.cpp' '*.h'", status);
    if (status != 0) TAVLO_SKIP_UNLESS_CI("the source tree is not a git checkout");
    ASSERT_FALSE(files.empty());

    // clang-format prints "file:line:col: error: code should be clang-formatted" per change.
    std::string report = RunCommand("cd '" + root +
                                        "' && git ls-files -z -- '*.cpp' '*.h' | "
                                        "xargs -0 clang-format --dry-run --Werror",
                                    status);
    std::set<std::string> differing;
    size_t pos = 0;
    while ((pos = report.find(": error: code should be clang-formatted", pos)) != std::string::npos)
    {
        size_t lineStart = report.rfind('\n', pos);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::string location = report.substr(lineStart, pos - lineStart);
        differing.insert(location.substr(0, location.find(':')));
        ++pos;
    }
    std::string names;
    for (const std::string& f : differing)
        names += "\n  " + f;
    EXPECT_TRUE(differing.empty()) << differing.size() << " files differ from .clang-format:" << names;
    EXPECT_EQ(status, 0) << report.substr(0, 2000);
}
