/*
 * Runs a tour shot's steps with the data folder swapped for a temporary one, then swaps it back.
 * The boot helper builds on the swap, so the app starts up and is driven entirely inside it.
 */
#include "Core/TourScratchData.h"

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Persistence/ScratchFolder.h"
#include "Engine/Testing/Runtime.h"

#include <string>

namespace KidGameTavlo::Core
{
void WithScratchDataFolder(const char* folderPrefix, const std::function<void()>& steps)
{
    const std::string previous = Engine::DataFolder::Path();
    Engine::ScratchFolder scratch(folderPrefix);
    if (!scratch.Ok()) return;
    Engine::DataFolder::SetPath(scratch.Path());
    // Preferences are already in memory, so changing the path alone would leave the old ones in
    // use.
    Engine::PlayerPrefs::Reload();

    steps();

    // The path goes back while scratch still exists; scratch is destroyed only when the function
    // returns.
    Engine::DataFolder::SetPath(previous);
    Engine::PlayerPrefs::Reload();
}

void BootOnScratchData(Engine::Testing::Runtime& rt, const char* folderPrefix, KidLanguage lang,
                       const std::function<void(Engine::Testing::Runtime&, KidGameApp&)>& steps)
{
    WithScratchDataFolder(folderPrefix,
                          [&]
                          {
                              rt.Boot(MainSceneName);
                              if (KidGameApp* app = KidGameApp::Instance())
                              {
                                  if (lang != app->Language()) app->SetLanguage(lang);
                                  steps(rt, *app);
                              }
                          });
}
} // namespace KidGameTavlo::Core
