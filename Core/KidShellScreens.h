// The shell's seam to the screens it drives: main menu, level grid, rainbow wipe and game
// chrome. Each call goes to the screen class when its header is part of the build and is a
// safe no-op (nullptr / false) otherwise, so the shell and the stand-in game compile and run
// whichever screens exist. Screens are held as plain components; only this file knows their
// classes.
#pragma once

#include "Core/KidGameDescriptor.h"
#include "Core/KidLanguage.h"
#include "Core/KidUiFactory.h"
#include "Engine/Math/Math.h"

#include <functional>
#include <string>

namespace KidGameTavlo::Engine
{
class Canvas;
class Component;
class Node;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidGameApp;
class KidGameChrome;

namespace ShellScreens
{
// --- Main menu ("MainMenuView") ---
Engine::Component* BuildMainMenu(KidGameApp& app, Engine::Node* node,
                                 std::function<void(const KidGameDescriptor*)> onSelectGame);
void RefreshMainMenu(Engine::Component* menu);

// --- Level grid ("LevelSelectView") ---
Engine::Component* BuildLevelSelect(KidGameApp& app, Engine::Node* node, std::function<void()> onBack,
                                    std::function<void(const KidGameDescriptor*, int)> onPickLevel);
void ShowLevelSelectFor(Engine::Component* levelSelect, const KidGameDescriptor* game);
void RefreshLevelSelect(Engine::Component* levelSelect);

// --- Rainbow wipe ("RainbowTransition") ---
Engine::Component* BuildTransition(Engine::Node* node, KidSprite circleSprite);
// Plays the wipe with onMidpoint; false (nothing played) without a transition.
bool PlayWipe(Engine::Component* transition, std::function<void()> onMidpoint);

// --- Game chrome ("Chrome_" + Id) ---
struct ChromeCallbacks
{
    std::function<void()> onHome, onOpenLevels, onHint, onReplay, onNextLevel;
    std::function<void(int)> onSelectLevel;
};
Engine::Component* BuildChrome(KidGameApp& app, Engine::Node* node, const KidGameDescriptor* game,
                               Engine::Canvas* canvas, ChromeCallbacks callbacks);
KidGameChrome* AsChrome(Engine::Component* chrome);
Engine::Component* ChromeAsComponent(KidGameChrome* chrome);
void RefreshChromeLabels(KidGameChrome* chrome);
// Where a game mounts its node; nullptr without a chrome.
Engine::Node* ChromePlayStage(KidGameChrome* chrome);
// Returns false when there is no chrome to take the call.
bool ChromeSetLevelHeader(KidGameChrome* chrome, int levelIndex, const KidBilingual& prompt,
                          const std::string& voiceKey, bool speakNow = true);
bool ChromeShowLevelCompleted(KidGameChrome* chrome);
// The bobbing hand on a world point; false without a chrome.
bool ChromeShowTapHint(KidGameChrome* chrome, Engine::Vec3 targetWorld, float duration);
} // namespace ShellScreens
} // namespace KidGameTavlo::Core
