// What the tour shots of Pattern Train and Shadow Pairs share: each shot switches the app's
// language the way the language button does, launches its game at a level (no wipe) and lets
// it settle for a second; every level is shot in both languages, plus the first level's hint.
//
//   AddBilingualLevelShots("patterntrain", "11_Game", PatternTrainGame::StaticLevelCount());
//   auto* game = dynamic_cast<PatternTrainGame*>(LaunchInLanguage(rt, KidLanguage::English, "11_Game", 4));
#pragma once

#include "Core/KidLanguage.h"

#include <string>

namespace KidGameTavlo::Engine::Testing
{
class Runtime;
}

namespace KidGameTavlo::Core
{
class IKidMiniGame;
}

namespace KidGameTavlo::Games
{
// Boots the shell, switches the app to lang when it is not in it already, launches gameId at
// level and runs one second. The running game, or null when the shell did not come up.
Core::IKidMiniGame* LaunchInLanguage(Engine::Testing::Runtime& rt, Core::KidLanguage lang, const char* gameId,
                                     int level);

// "<prefix>_level<n>_vi" and "<prefix>_level<n>_en" for every level, then "<prefix>_hint":
// the first level in Vietnamese with the hint playing for half a second.
void AddBilingualLevelShots(const std::string& prefix, const char* gameId, int levelCount);
} // namespace KidGameTavlo::Games
