// The screenshot tour: named shots that `tavlo --tour DIR` renders to DIR/<name>.png with
// no display (Engine/Platform/Egl/TourRunner.h), and that screenshot tests reuse.
//
// A shot's setup gets a fresh headless runtime (a new world on a manual clock, at the shot's
// size) and drives it like a test would: boot a scene, tap, step frames. After the setup
// the runner steps one more frame on the GL renderer and reads it back.
//
//   TourRegistry::Shared().Add({"menu_page1_vi", [](Testing::Runtime& rt) {
//       rt.Boot("Main");
//       rt.StepSeconds(1.0);
//   }});
//
// Each layer registers its own shots from one function it owns (RegisterCoreTourShots,
// RegisterGameTourShots); the app calls them before running the tour.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
namespace Testing
{
class Runtime;
}

struct TourShot
{
    std::string name; // file name without ".png": letters, digits, '_' and '-'
    std::function<void(Testing::Runtime&)> setup;
    int width = 1920;
    int height = 1080;
};

class TourRegistry
{
public:
    static TourRegistry& Shared();
    // Adds a shot; a shot with the same name replaces the earlier one (one log line). A name
    // that is not a safe file name is refused (one log line).
    bool Add(TourShot shot);
    const std::vector<TourShot>& Shots() const { return _shots; }
    const TourShot* Find(const std::string& name) const;
    void Clear() { _shots.clear(); }

private:
    std::vector<TourShot> _shots;
};

// Registers the engine's own shots ("engine_showcase", "engine_showcase_3d").
void RegisterEngineTourShots();
} // namespace KidGameTavlo::Engine
