#include "Engine/Platform/Web/WebResources.h"

#include "Engine/Base/Log.h"
#include "Engine/Resources/Resources.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <sstream>
#include <string>

// Called by the loader for each file of the later group once it is in /Resources (path
// relative to it: "TavloSounds/Picnic.ogg").
extern "C" EMSCRIPTEN_KEEPALIVE void tavlo_web_resource_arrived(const char* file)
{
    if (file) KidGameTavlo::Engine::Resources::Arrived(file);
}

// clang-format off
// The later files that have not arrived yet, one per line, relative to Resources/.
EM_JS(char*, tavlo_pending_resources, (), {
    var s = Module.tavloLoad;
    var text = s && s.pending ? Object.keys(s.pending).join("\n") : "";
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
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
    for (std::string file; std::getline(in, file);)
        if (!file.empty())
        {
            Resources::ExpectLater(file);
            ++count;
        }
    if (count > 0)
        LogInfo("Resources",
                std::to_string(count) + " file(s) still arriving; their sounds start when they are here");
    return count;
}
} // namespace KidGameTavlo::Engine
