#include "Engine/Platform/Web/WebResources.h"

#include "Engine/Base/Log.h"
#include "Engine/Resources/Resources.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
void (*g_nowDone)() = nullptr;
} // namespace

// Called by the loader for each file of the atlas and later groups once it is in /Resources
// (path relative to it: "TavloSounds/Picnic.ogg"), or once it gave up on it (Arrived then
// finds no file: one log line, and nothing waits for it any more).
extern "C" EMSCRIPTEN_KEEPALIVE void tavlo_web_resource_arrived(const char* file)
{
    if (file) KidGameTavlo::Engine::Resources::Arrived(file);
}

// Called by the loader once the files of FetchPageResourcesNow are here.
extern "C" EMSCRIPTEN_KEEPALIVE void tavlo_web_resources_now_done()
{
    if (auto done = g_nowDone)
    {
        g_nowDone = nullptr;
        done();
    }
}

// clang-format off
// The files not here yet, one per line: path, width and height apart by tabs, paths relative
// to Resources/.
EM_JS(char*, tavlo_pending_resources, (), {
    var s = Module.tavloLoad;
    var lines = [];
    if (s && s.pending)
        for (var rel in s.pending) lines.push(rel + "\t" + s.pending[rel].width + "\t" + s.pending[rel].height);
    var text = lines.join("\n");
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

EM_JS(void, tavlo_fetch_now, (const char* files), {
    var list = UTF8ToString(files).split("\n").filter(function (f) { return f.length > 0; });
    var done = function () { setTimeout(function () { Module["_tavlo_web_resources_now_done"](); }, 0); };
    if (Module.tavloFetchNow) Module.tavloFetchNow(list, done); else done();
});

EM_JS(void, tavlo_fetch_rest, (), {
    if (Module.tavloFetchRest) Module.tavloFetchRest();
});

EM_JS(void, tavlo_keep_compressed, (const char* file), {
    if (Module.tavloKeepCompressed) Module.tavloKeepCompressed(UTF8ToString(file));
});
// clang-format on

namespace KidGameTavlo::Engine
{
int ExpectPageResources()
{
    char* raw = tavlo_pending_resources();
    std::stringstream in(raw ? raw : "");
    std::free(raw);
    int count = 0;
    for (std::string line; std::getline(in, line);)
    {
        std::stringstream fields(line);
        std::string file, width, height;
        std::getline(fields, file, '\t');
        std::getline(fields, width, '\t');
        std::getline(fields, height, '\t');
        if (file.empty()) continue;
        Resources::ExpectLater(file, std::atoi(width.c_str()), std::atoi(height.c_str()));
        ++count;
    }
    // A file the game holds in memory is not kept a second time in the page's file system.
    Resources::SetFileReadHandler(ForgetPageFile);
    if (count > 0)
        LogInfo("Resources",
                std::to_string(count) +
                    " file(s) still arriving; their pictures and sounds fill in when they are here");
    return count;
}

void FetchPageResourcesNow(const std::vector<std::string>& files, void (*done)())
{
    g_nowDone = done;
    std::string list;
    for (const std::string& f : files)
        list += f + "\n";
    tavlo_fetch_now(list.c_str());
}

void FetchRemainingPageResources()
{
    tavlo_fetch_rest();
}

void ForgetPageFile(const std::string& fullPath)
{
    const std::string& root = Resources::Root();
    if (fullPath.compare(0, root.size() + 1, root + "/") != 0) return; // only the page's own files
    if (fullPath.compare(0, root.size() + 9, root + "/Sprites/") == 0)
    {
        // A compressed atlas stays: a game's atlases are let go when it is left and decoded
        // again from this file when it comes back, and every atlas decodes from it again when
        // the WebGL context lost its copy (its bytes are a fraction of its pixels). Raw pixels
        // (the first screen's atlas) go, and the page puts a compressed copy in their place.
        if (!Resources::IsRawAtlasFile(fullPath)) return;
        std::remove(fullPath.c_str());
        tavlo_keep_compressed(fullPath.substr(root.size() + 1).c_str());
        return;
    }
    std::remove(fullPath.c_str());
}
} // namespace KidGameTavlo::Engine
