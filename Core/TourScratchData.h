// What the tour shots that would change the player's stored data share: each runs on an empty
// scratch data folder of its own (progress and preferences start fresh), and the player's
// folder is put back when the shot's steps are done.
//
//   WithScratchDataFolder("tavlo-coloring-tour", [&] { ...boot, launch, paint... });
//   BootOnScratchData(rt, "tavlo-menu-tour", KidLanguage::English,
//                     [](Runtime& rt, KidGameApp& app) { ...taps on the menu... });
#pragma once

#include "Core/KidLanguage.h"

#include <functional>

namespace KidGameTavlo::Engine::Testing
{
class Runtime;
}

namespace KidGameTavlo::Core
{
class KidGameApp;

// Points the data folder at a new scratch folder (its name starts with folderPrefix), reloads
// the preferences, runs steps, then points both back at the player's folder. Without a
// scratch folder steps do not run.
void WithScratchDataFolder(const char* folderPrefix, const std::function<void()>& steps);

// On a scratch data folder: boots the main scene, switches the app to lang when it is not in
// it already, and runs steps on the app.
void BootOnScratchData(Engine::Testing::Runtime& rt, const char* folderPrefix, KidLanguage lang,
                       const std::function<void(Engine::Testing::Runtime&, KidGameApp&)>& steps);
} // namespace KidGameTavlo::Core
