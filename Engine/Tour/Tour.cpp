/*
 * Keeps a process-wide list of named shots, each a setup callback plus a screen size, and fills it
 * with the engine's own showcase shots. Add checks and clamps a shot before storing it, so Find
 * hands out only entries that passed. Registering runs no setup: the callbacks boot their scene
 * only when someone calls them with a Runtime.
 */
#include "Engine/Tour/Tour.h"

#include "Engine/Base/Log.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Testing/Showcase.h"
#include "Engine/Testing/Showcase3D.h"

#include <algorithm>
#include <cctype>

namespace KidGameTavlo::Engine
{
namespace
{
bool IsSafeName(const std::string& name)
{
    // The cast matters: isalnum is undefined for a negative char, which a UTF-8 byte can be.
    return !name.empty() && name.size() <= 100 &&
           std::all_of(name.begin(), name.end(),
                       [](char c)
                       { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}
} // namespace

TourRegistry& TourRegistry::Shared()
{
    static TourRegistry registry;
    return registry;
}

bool TourRegistry::Add(TourShot shot)
{
    if (!IsSafeName(shot.name) || !shot.setup)
    {
        LogWarning("Tour", "refusing shot \"" + shot.name +
                               "\": the name must be letters, digits, '_' or '-' and it needs a setup");
        return false;
    }
    // Sizes are corrected, not refused: a width of 0 becomes 16, 10000 becomes 8192.
    shot.width = std::clamp(shot.width, 16, 8192);
    shot.height = std::clamp(shot.height, 16, 8192);
    for (auto& existing : _shots)
        if (existing.name == shot.name)
        {
            LogWarning("Tour", "shot \"" + shot.name + "\" registered twice; the later one wins");
            // Replaced in place, so the shot keeps its position and names stay unique, which lets
            // Find stop at the first match.
            existing = std::move(shot);
            return true;
        }
    _shots.push_back(std::move(shot));
    return true;
}

const TourShot* TourRegistry::Find(const std::string& name) const
{
    // The result points into _shots; a later Add of the same name overwrites what it points to.
    for (const auto& s : _shots)
        if (s.name == name) return &s;
    return nullptr;
}

void RegisterEngineTourShots()
{
    Testing::RegisterShowcaseScene();
    auto boot = [](Testing::Runtime& rt)
    {
        rt.Boot(Testing::kShowcaseScene);
        rt.Step(2);
    };
    TourRegistry::Shared().Add({"engine_showcase", boot});
    // The same screen on a smaller screen: the canvas scales by 2/3, the text is rasterised
    // at the new pixel size and stays sharp.
    TourRegistry::Shared().Add({"engine_showcase_1280x720", boot, 1280, 720});
    // The 3D view under a 2D panel.
    Testing::RegisterShowcase3DScene();
    TourRegistry::Shared().Add({"engine_showcase_3d", [](Testing::Runtime& rt)
                                {
                                    rt.Boot(Testing::kShowcase3DScene);
                                    rt.Step(2);
                                }});
}
} // namespace KidGameTavlo::Engine
