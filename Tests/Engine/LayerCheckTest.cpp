// The layers see only the layers below them. Every source file's #include "..." lines are read
// and each one is checked against what its folder may see:
//
//   folder                    may include
//   App/                      App, Games, ConnectDots, Core, Engine (back ends too)
//   Games/                    Games, ConnectDots, Core, Engine outside Engine/Platform
//   ConnectDots/              ConnectDots, Core, Engine outside Engine/Platform (the catalog
//                             in Games/ lists it, not the other way round)
//   Core/                     Core, Engine outside Engine/Platform
//   Engine/ (not Platform)    Engine outside Engine/Platform (Testing and Tour too)
//   Engine/Platform/<B>/      Engine outside Engine/Platform, its own folder and the back
//                             ends it is built on (Sdl, Egl and Web: Gl), as CMakeLists.txt
//                             links
//   Tools/Baker/              Tools/Baker only (a host tool), and the ETC2 codec the game and
//                             the baker both compile (Engine/Render/Etc2.h: the standard
//                             library only, no engine library linked)
//   Tools/Bench/              Tools/Bench, Games, ConnectDots, Core, Engine
//   Tests/Support/            Tests/Support, Games, ConnectDots, Core, Engine outside
//                             Engine/Platform (every suite links it)
//   Tests/ (other)            anything but Tools
//
// An include is read from the repository root ("Core/KidGameApp.h") or, failing that, from
// the including file's folder ("BenchSupport.h"); anything else is a system or library header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// The back ends each back end is built on.
std::vector<std::string> BackEndsBelow(const std::string& backEnd)
{
    if (backEnd == "Sdl" || backEnd == "Egl" || backEnd == "Web") return {"Gl"};
    return {};
}

// "Engine/Platform/Sdl/SdlWindow.h" -> "Sdl"; "" outside Engine/Platform.
std::string BackEndOf(const std::string& path)
{
    const std::string prefix = "Engine/Platform/";
    if (!StartsWith(path, prefix)) return "";
    const std::string rest = path.substr(prefix.size());
    const size_t slash = rest.find('/');
    return slash == std::string::npos ? rest : rest.substr(0, slash);
}

bool InAny(const std::string& path, const std::vector<std::string>& folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& f) { return StartsWith(path, f + "/"); });
}

// Why `from` (a source path from the root) may not include `to` (a resolved path from the
// root), or "" when it may.
std::string Forbidden(const std::string& from, const std::string& to)
{
    const bool toPlatform = StartsWith(to, "Engine/Platform/");
    auto engineOnly = [&](std::vector<std::string> folders) -> std::string
    {
        if (toPlatform) return "a back end (Engine/Platform) is for App, Tools/Bench and the tests";
        folders.push_back("Engine");
        return InAny(to, folders) ? "" : "a layer above it or beside it";
    };
    if (StartsWith(from, "App/"))
        return InAny(to, {"App", "Games", "ConnectDots", "Core", "Engine"}) ? ""
                                                                            : "not a layer the app runs on";
    if (StartsWith(from, "Games/")) return engineOnly({"Games", "ConnectDots", "Core"});
    if (StartsWith(from, "ConnectDots/")) return engineOnly({"ConnectDots", "Core"});
    if (StartsWith(from, "Core/")) return engineOnly({"Core"});
    if (StartsWith(from, "Engine/Platform/"))
    {
        if (!StartsWith(to, "Engine/")) return "the engine knows nothing above it";
        if (!toPlatform) return "";
        const std::string own = BackEndOf(from), other = BackEndOf(to);
        const std::vector<std::string> below = BackEndsBelow(own);
        if (other == own || std::find(below.begin(), below.end(), other) != below.end()) return "";
        return "back end " + own + " is not built on " + other;
    }
    if (StartsWith(from, "Engine/")) return engineOnly({});
    if (StartsWith(from, "Tools/Baker/"))
        return StartsWith(to, "Tools/Baker/") || to == "Engine/Render/Etc2.h"
                   ? ""
                   : "the baker is a host tool of its own";
    if (StartsWith(from, "Tools/Bench/"))
        return InAny(to, {"Tools/Bench", "Games", "ConnectDots", "Core", "Engine"})
                   ? ""
                   : "not below the benchmarks";
    if (StartsWith(from, "Tests/Support/"))
        return engineOnly({"Tests/Support", "Games", "ConnectDots", "Core"});
    if (StartsWith(from, "Tests/"))
        return StartsWith(to, "Tools/") ? "tests reach tools through their outputs" : "";
    return "";
}

struct Violation
{
    std::string where; // file:line
    std::string include;
    std::string why;
};

// Every upward include under root, in path order.
std::vector<Violation> UpwardIncludes(const fs::path& root)
{
    static const std::vector<std::string> kFolders = {"App",    "Core",  "Games", "ConnectDots",
                                                      "Engine", "Tools", "Tests"};
    static const std::vector<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<fs::path> files;
    for (const std::string& folder : kFolders)
    {
        if (!fs::is_directory(root / folder)) continue;
        for (auto it = fs::recursive_directory_iterator(root / folder);
             it != fs::recursive_directory_iterator(); ++it)
        {
            if (it->is_directory() && it->path().filename() == "node_modules")
            {
                it.disable_recursion_pending();
                continue;
            }
            const std::string ext = it->path().extension().string();
            if (it->is_regular_file() &&
                std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end())
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());

    std::vector<Violation> found;
    for (const fs::path& file : files)
    {
        const std::string from = fs::relative(file, root).generic_string();
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
        {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            const std::string include = m[1].str();
            std::string to;
            if (InAny(include, kFolders))
                to = include;
            else if (fs::exists(file.parent_path() / include))
                to = fs::relative(fs::weakly_canonical(file.parent_path() / include),
                                  fs::weakly_canonical(root))
                         .generic_string();
            else
                continue; // a system or library header
            const std::string why = Forbidden(from, to);
            if (!why.empty()) found.push_back({from + ":" + std::to_string(number), include, why});
        }
    }
    return found;
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
} // namespace

TEST(LayerCheck, NoSourceFileIncludesALayerAboveIt)
{
    const fs::path root = TAVLO_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(root / "Engine")) << root;
    std::string report;
    for (const Violation& v : UpwardIncludes(root))
        report += "  " + v.where + ": #include \"" + v.include + "\" (" + v.why + ")\n";
    EXPECT_TRUE(report.empty()) << "upward includes:\n" << report;
}

// The check itself, on a small tree of its own: each row is one include line in one file and
// whether it must be reported.
TEST(LayerCheck, ReportsEachUpwardIncludeWithItsFileAndLine)
{
    struct Case
    {
        const char* file;
        const char* include;
        bool reported;
    } cases[] = {
        {"Engine/Scene/Node.h", "Engine/Math/Math.h", false},
        {"Engine/Scene/Node.cpp", "Core/KidGameApp.h", true},
        {"Engine/Tour/Tour.cpp", "Engine/Platform/Gl/GlRenderer.h", true},
        {"Engine/Testing/Runtime.cpp", "Engine/Platform/Sdl/SdlWindow.h", true},
        {"Engine/Platform/Sdl/SdlWindow.h", "Engine/Platform/Gl/GlRenderer.h", false},
        {"Engine/Platform/Gl/GlRenderer.cpp", "Engine/Platform/Sdl/SdlWindow.h", true},
        {"Engine/Platform/Espeak/EspeakSpeech.cpp", "Engine/Audio/AudioClip.h", false},
        {"Engine/Platform/Fontconfig/Finder.cpp", "Core/KidUiFactory.h", true},
        {"Core/KidGameApp.cpp", "Engine/Scene/World.h", false},
        {"Core/KidGameApp.cpp", "Games/GameCatalog.h", true},
        {"Core/KidAudioService.cpp", "Engine/Platform/Espeak/EspeakSpeech.h", true},
        {"Games/GameCatalog.cpp", "ConnectDots/ConnectDotsGame.h", false},
        {"ConnectDots/ConnectDotsGame.cpp", "App/CommandLine.h", true},
        {"ConnectDots/ConnectDotsTourShots.cpp", "Games/GameCatalog.h", true},
        {"App/main.cpp", "Engine/Platform/Egl/TourRunner.h", false},
        {"App/WebMain.cpp", "Engine/Platform/Web/WebPage.h", false},
        {"Engine/Platform/Web/WebPage.h", "Engine/Platform/Gl/GlRenderer.h", false},
        {"Engine/Platform/Web/WebAudioDevice.cpp", "Engine/Platform/Sdl/SdlAudioDevice.h", true},
        {"Engine/Platform/Sdl/SdlWindow.cpp", "Engine/Platform/Web/WebPage.h", true},
        {"Engine/Resources/Resources.cpp", "Engine/Platform/Web/WebResources.h", true},
        {"Games/15_BubblePop/BubblePopGame.cpp", "Engine/Platform/Web/WebSpeech.h", true},
        {"Core/KidAudioService.cpp", "Engine/Platform/Web/WebSpeech.h", true},
        {"Tools/Baker/main.cpp", "Image.h", false},
        {"Tools/Baker/Png.cpp", "Engine/Render/PngFile.h", true},
        {"Tools/Bench/RenderBench.cpp", "Engine/Platform/Gl/GlRenderer.h", false},
        {"Tests/Support/ShellFixture.cpp", "Engine/Platform/Sdl/SdlAudioDevice.h", true},
        {"Tests/Render/WindowTest.cpp", "Engine/Platform/Sdl/SdlWindow.h", false},
    };
    const fs::path root = fs::temp_directory_path() / ("tavlo_layers_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The files the includes name, so that local ones resolve.
    Write(root / "Tools/Baker/Image.h", "#pragma once\n");
    for (const Case& c : cases)
    {
        // Line 3 of its own file, after a comment and a system header that must be ignored.
        const fs::path file = root / (std::string(c.file) + "." + std::to_string(&c - cases) + ".cpp");
        Write(root / c.file, "");
        Write(file, std::string("// row\n#include <vector>\n#include \"") + c.include + "\"\n");
    }
    const std::vector<Violation> found = UpwardIncludes(root);
    for (const Case& c : cases)
    {
        const std::string where = std::string(c.file) + "." + std::to_string(&c - cases) + ".cpp:3";
        const bool reported =
            std::any_of(found.begin(), found.end(),
                        [&](const Violation& v) { return v.where == where && v.include == c.include; });
        EXPECT_EQ(reported, c.reported) << where << " includes " << c.include;
    }
    size_t expected = 0;
    for (const Case& c : cases)
        expected += c.reported ? 1 : 0;
    EXPECT_EQ(found.size(), expected);
    fs::remove_all(root);
}
