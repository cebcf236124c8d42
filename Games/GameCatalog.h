// The registry of the fifteen mini-games: each descriptor's texts, keys and colour, its level
// count and level queries from the game class's static level table, and its factory.
// RegisterGameCatalog() hands the catalog to the shell (KidGameApp::SetCatalogProvider); the
// app and the tests call it before booting the "Main" scene.
#pragma once

#include "Core/KidGameDescriptor.h"

#include <vector>

namespace KidGameTavlo::Games
{
// The fifteen descriptors in registry order.
std::vector<Core::KidGameDescriptor> BuildGameCatalog();
void RegisterGameCatalog();
} // namespace KidGameTavlo::Games
