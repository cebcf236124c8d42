#include "Core/ShellTourShots.h"

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"

namespace KidGameTavlo::Core
{
// Shots of the shell (the game catalog must be registered, as the app does before a tour):
//   shell_start            the main menu one second after start-up
//   shell_standin_game     a game that runs on the stand-in screen, after the wipe
// Neither writes anything to the data folder.
void RegisterShellTourShots()
{
    auto& tour = Engine::TourRegistry::Shared();
    tour.Add({"shell_start", [](Engine::Testing::Runtime& rt)
              {
                  rt.Boot(MainSceneName);
                  rt.StepSeconds(1.0);
              }});
    tour.Add({"shell_standin_game", [](Engine::Testing::Runtime& rt)
              {
                  rt.Boot(MainSceneName);
                  if (KidGameApp* app = KidGameApp::Instance()) app->LaunchGame("03_Hedgehog", 1);
                  rt.StepSeconds(1.0);
              }});
}
} // namespace KidGameTavlo::Core
