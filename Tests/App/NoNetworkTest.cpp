// The game opens no network socket: tavlo runs its start-up and three seconds of frames (the
// menu, music, the spoken welcome) in a window on a private Xvfb display under strace, and
// every socket it creates or connects is a local one: AF_UNIX (the display, the audio
// server) or AF_NETLINK (the kernel's device notices). Skipped without Xvfb or strace when
// run by hand; in CI the set-up installs both.
#include "Tests/Support/SkipUnlessCi.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

fs::path TavloPath()
{
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "tavlo";
}

bool HasProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A private X server for the length of the test.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        for (int n = 150 + ::getpid() % 400, tries = 0; tries < 20 && _pid <= 0; ++n, ++tries)
        {
            const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(sock) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            const std::string name = ":" + std::to_string(n);
            pid_t pid = ::fork();
            if (pid == 0)
            {
                std::freopen("/dev/null", "w", stderr);
                std::freopen("/dev/null", "w", stdout);
                ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                         nullptr);
                ::_exit(127);
            }
            for (int i = 0; i < 100 && !fs::exists(sock); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (fs::exists(sock))
            {
                _pid = pid;
                _name = name;
            }
            else
            {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }
    ~PrivateDisplay()
    {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
    bool Ok() const { return _pid > 0; }
    const std::string& Name() const { return _name; }

private:
    pid_t _pid = -1;
    std::string _name;
};
} // namespace

TEST(NoNetwork, TheGameOpensOnlyLocalSockets)
{
    if (!fs::exists(TavloPath())) TAVLO_SKIP_UNLESS_CI("tavlo is not built");
    if (!HasProgram("Xvfb") || !HasProgram("strace")) TAVLO_SKIP_UNLESS_CI("Xvfb or strace is not installed");
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb did not start";

    const fs::path dir = KidGameTavlo::Testing::MakeTempDir("no_network");
    const fs::path trace = dir / "trace.txt";
    const std::string cmd =
        "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display.Name() +
        " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=socket,connect -o " +
        trace.string() + " " + TavloPath().string() + " --frames 180 --data-dir " + (dir / "data").string() +
        " >" + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    std::ifstream in(trace);
    ASSERT_TRUE(in) << "strace wrote no trace";
    const std::regex family(R"((socket\(|sa_family=)(AF_[A-Z0-9]+|PF_[A-Z0-9]+|[0-9]+))");
    int sockets = 0;
    std::vector<std::string> foreign;
    for (std::string line; std::getline(in, line);)
        for (std::sregex_iterator it(line.begin(), line.end(), family), end; it != end; ++it)
        {
            const std::string f = (*it)[2];
            sockets += (*it)[1] == "socket(" ? 1 : 0;
            if (f != "AF_UNIX" && f != "AF_LOCAL" && f != "PF_UNIX" && f != "AF_NETLINK")
                foreign.push_back(line);
        }
    EXPECT_GT(sockets, 0) << "the trace saw no socket at all (not even the display's): is strace working?";
    for (const std::string& line : foreign)
        ADD_FAILURE() << "a non-local socket: " << line;
    KidGameTavlo::Testing::RemoveTempDir(dir);
}
