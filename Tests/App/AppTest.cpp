// The tavlo program itself, run as a child process: bad flags, no display, the tour.
// Skipped when tavlo is not built next to this test binary.
#include "Tests/Support/SkipUnlessCi.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Resolved from the running test binary, so the working directory does not matter.
fs::path TavloPath()
{
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "tavlo";
}

struct ChildRun
{
    // Stays -1 when the child could not be started or did not exit normally.
    int status = -1;
    std::string output; // stdout and stderr
};

// Runs tavlo with the arguments under a clean environment (plus extra variables).
ChildRun RunTavlo(const std::string& args, const std::string& env = "")
{
    // The string goes through a shell, which splits args and env at spaces, so one call can carry
    // several flags or variables. The extra variables come after the unsets and can therefore set
    // a display again.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + env +
                      " " + TavloPath().string() + " " + args + " 2>&1";
    ChildRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    // Reads to end of file before pclose, so a child with much output never blocks on a full pipe.
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        r.output.append(buf.data(), n);
    int raw = pclose(p);
    // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}
} // namespace

TEST(App, CommandLineErrorsHelpAndVersion)
{
    if (!fs::exists(TavloPath())) TAVLO_SKIP_UNLESS_CI("tavlo is not built");
    ChildRun bad = RunTavlo("--lang fr");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("usage: tavlo"), std::string::npos) << bad.output;
    EXPECT_EQ(RunTavlo("--frobnicate").status, 2);
    ChildRun help = RunTavlo("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--tour DIR"), std::string::npos);
    ChildRun version = RunTavlo("--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so a warning printed
    // before the version fails this.
    EXPECT_EQ(version.output.rfind("tavlo ", 0), 0u) << version.output;
}

TEST(App, NoDisplayEndsWithOneClearMessage)
{
    if (!fs::exists(TavloPath())) TAVLO_SKIP_UNLESS_CI("tavlo is not built");
    // RunTavlo has already removed both display variables; the frame limit is there to end the run
    // should a window open after all.
    ChildRun r = RunTavlo("--frames 1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("tavlo: no display"), std::string::npos) << r.output;
}

TEST(App, TourWritesTheShowcase)
{
    if (!fs::exists(TavloPath())) TAVLO_SKIP_UNLESS_CI("tavlo is not built");
    // The pid keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tavlo_tour_" + std::to_string(::getpid()));
    ChildRun r = RunTavlo("--tour " + dir.string(), "TAVLO_TOUR_FILTER=engine_");
    // Comes before the expectations, so a machine without offscreen rendering is not reported as a
    // failed tour.
    if (r.output.find("no offscreen OpenGL") != std::string::npos) TAVLO_SKIP_UNLESS_CI("no offscreen GL");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "engine_showcase.png")) << r.output;
    EXPECT_FALSE(fs::exists(dir / "shell_start.png")) << "the filter lets only engine shots through";
    // Reached even after a failed check above, since EXPECT does not leave the test.
    fs::remove_all(dir);
}
