// One entry of the game registry: what the menus, the level grid, the chrome and the shell
// know about a game without creating it. Filled once when the catalog is registered
// (Games/GameCatalog.cpp) and shared read-only afterwards.
#pragma once

#include "Core/KidLanguage.h"
#include "Engine/Math/Math.h"

#include <functional>
#include <string>

namespace KidGameTavlo::Core
{
class IKidMiniGame;

struct KidGameDescriptor
{
    // Stable identifier ("01_ConnectDots", "15_Game"): key of the completed levels in the
    // progress store and part of the chrome node's name ("Chrome_" + Id).
    std::string Id;
    // Game number 1..15, shown on the menu card.
    int Order = 0;
    KidBilingual Title;
    // One-sentence instruction for the whole game (spoken fall-back text).
    KidBilingual Prompt;
    // Voice-clip key of the game prompt ("game_03"); the level prompts use the same key.
    std::string VoiceKey;
    // Menu card picture ("card_01".."card_15"); also the level grid's fall-back thumbnail.
    std::string CardSpriteKey;
    Engine::Color ThemeColor{1, 1, 1, 1};
    // Copied from the game class's StaticLevelCount at registration; at least 1.
    int LevelCount = 0;
    bool IsOriginalDesign = false;
    // Bound to the class's GetStaticLevelTitle / GetStaticLevelThumb (index clamped).
    std::function<KidBilingual(int)> GetLevelTitle;
    std::function<std::string(int)> GetLevelThumbKey;
    // A new, unmounted game on a fresh top-level node named after the game.
    std::function<IKidMiniGame*()> CreateGame;
};
} // namespace KidGameTavlo::Core
