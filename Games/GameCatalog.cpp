#include "Games/GameCatalog.h"

#include "Core/KidGameApp.h"

namespace KidGameTavlo::Games
{
std::vector<Core::KidGameDescriptor> BuildGameCatalog() { return {}; }
void RegisterGameCatalog() { Core::KidGameApp::SetCatalogProvider(&BuildGameCatalog); }
} // namespace KidGameTavlo::Games
