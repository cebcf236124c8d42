// Skips a test that needs something this machine lacks (offscreen GL, a built app, baked
// pictures, a package) when run by hand, but fails it in CI (CI set in the environment):
// there the set-up script installs and builds everything, so a missing piece is a broken
// set-up, never a silent skip.
//
//   if (!gl.Available()) TAVLO_SKIP_UNLESS_CI("no offscreen GL on this machine");
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace KidGameTavlo::Testing
{
inline bool RunningInCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}
} // namespace KidGameTavlo::Testing

#define TAVLO_SKIP_UNLESS_CI(reason)                                                                         \
    do                                                                                                       \
    {                                                                                                        \
        if (::KidGameTavlo::Testing::RunningInCi())                                                          \
            GTEST_FAIL() << "in CI: " << reason;                                                             \
        else                                                                                                 \
            GTEST_SKIP() << reason;                                                                          \
    } while (0)
