/*
 * Forwards the shell's calls to concrete screen classes, chosen at compile time by which headers
 * exist. Each header found defines a TAVLO_HAS_ macro, and every function below tests its macro to
 * pick the real body or the fallback. The Build functions add the component to the given node and
 * hand it back as a plain Component; later calls take that pointer and recover the class with a
 * checked cast, except the chrome calls, which take the typed pointer from AsChrome.
 */
#include "Core/KidShellScreens.h"

#include "Core/KidGameApp.h"
#include "Engine/Scene/Node.h"
#include "Engine/UI/Canvas.h"

// The screens' headers, when they are part of the build.
#if __has_include("Core/KidMainMenuView.h")
#include "Core/KidMainMenuView.h"
// Defined only after the include succeeded, so the bodies that test it can rely on the complete
// class. The parameters are marked maybe_unused because the fallback bodies leave them untouched.
#define TAVLO_HAS_MAIN_MENU 1
#endif
#if __has_include("Core/KidLevelSelectView.h")
#include "Core/KidLevelSelectView.h"
#define TAVLO_HAS_LEVEL_SELECT 1
#endif
#if __has_include("Core/KidRainbowTransition.h")
#include "Core/KidRainbowTransition.h"
#define TAVLO_HAS_RAINBOW 1
#endif
#if __has_include("Core/KidGameChrome.h")
#include "Core/KidGameChrome.h"
#define TAVLO_HAS_CHROME 1
#endif

namespace KidGameTavlo::Core::ShellScreens
{
Engine::Component* BuildMainMenu([[maybe_unused]] KidGameApp& app, [[maybe_unused]] Engine::Node* node,
                                 [[maybe_unused]] std::function<void(const KidGameDescriptor*)> onSelectGame)
{
#ifdef TAVLO_HAS_MAIN_MENU
    auto* menu = node->AddComponent<KidMainMenuView>();
    // The menu receives the game list here, at build time, whereas the level grid is given its
    // game later through ShowLevelSelectFor.
    menu->Build(&app, app.Games(), std::move(onSelectGame));
    return menu;
#else
    return nullptr;
#endif
}

void RefreshMainMenu([[maybe_unused]] Engine::Component* menu)
{
#ifdef TAVLO_HAS_MAIN_MENU
    // The dynamic_cast yields null both for a null pointer and for a component of another class,
    // so either case skips the call.
    if (auto* view = dynamic_cast<KidMainMenuView*>(menu)) view->Refresh();
#endif
}

Engine::Component*
BuildLevelSelect([[maybe_unused]] KidGameApp& app, [[maybe_unused]] Engine::Node* node,
                 [[maybe_unused]] std::function<void()> onBack,
                 [[maybe_unused]] std::function<void(const KidGameDescriptor*, int)> onPickLevel)
{
#ifdef TAVLO_HAS_LEVEL_SELECT
    auto* view = node->AddComponent<KidLevelSelectView>();
    view->Build(&app, std::move(onBack), std::move(onPickLevel));
    return view;
#else
    return nullptr;
#endif
}

void ShowLevelSelectFor([[maybe_unused]] Engine::Component* levelSelect,
                        [[maybe_unused]] const KidGameDescriptor* game)
{
#ifdef TAVLO_HAS_LEVEL_SELECT
    // Only the view is checked; the game pointer is passed on as it is, null included.
    if (auto* view = dynamic_cast<KidLevelSelectView*>(levelSelect)) view->ShowForGame(game);
#endif
}

void RefreshLevelSelect([[maybe_unused]] Engine::Component* levelSelect)
{
#ifdef TAVLO_HAS_LEVEL_SELECT
    if (auto* view = dynamic_cast<KidLevelSelectView*>(levelSelect)) view->Refresh();
#endif
}

Engine::Component* BuildTransition([[maybe_unused]] Engine::Node* node,
                                   [[maybe_unused]] KidSprite circleSprite)
{
#ifdef TAVLO_HAS_RAINBOW
    auto* transition = node->AddComponent<KidRainbowTransition>();
    transition->Build(std::move(circleSprite));
    return transition;
#else
    return nullptr;
#endif
}

// The callback is taken by value, so on a false result it is destroyed without having run. A
// caller that still needs the screen change must do it itself and keep its own copy of the
// callback.
bool PlayWipe([[maybe_unused]] Engine::Component* transition,
              [[maybe_unused]] std::function<void()> onMidpoint)
{
#ifdef TAVLO_HAS_RAINBOW
    if (auto* wipe = dynamic_cast<KidRainbowTransition*>(transition))
    {
        wipe->PlayWipe(std::move(onMidpoint));
        return true;
    }
#endif
    return false;
}

Engine::Component* BuildChrome([[maybe_unused]] KidGameApp& app, [[maybe_unused]] Engine::Node* node,
                               [[maybe_unused]] const KidGameDescriptor* game,
                               [[maybe_unused]] Engine::Canvas* canvas,
                               [[maybe_unused]] ChromeCallbacks callbacks)
{
#ifdef TAVLO_HAS_CHROME
    auto* chrome = node->AddComponent<KidGameChrome>();
    // Callbacks are matched by position. The first five share the type std::function<void()>, so
    // swapping two of them would still compile and would connect a button to the wrong action.
    chrome->Build(&app, game, canvas, std::move(callbacks.onHome), std::move(callbacks.onOpenLevels),
                  std::move(callbacks.onHint), std::move(callbacks.onReplay),
                  std::move(callbacks.onNextLevel), std::move(callbacks.onSelectLevel));
    return chrome;
#else
    return nullptr;
#endif
}

// Gives null for a null or foreign component as well as in a build without the chrome, and the
// chrome functions below accept that null.
KidGameChrome* AsChrome([[maybe_unused]] Engine::Component* chrome)
{
#ifdef TAVLO_HAS_CHROME
    return dynamic_cast<KidGameChrome*>(chrome);
#else
    return nullptr;
#endif
}

// The header only forward-declares KidGameChrome, so code that sees no more than that cannot
// convert the pointer to its base class; here the full class is known.
Engine::Component* ChromeAsComponent([[maybe_unused]] KidGameChrome* chrome)
{
#ifdef TAVLO_HAS_CHROME
    return chrome;
#else
    return nullptr;
#endif
}

void RefreshChromeLabels([[maybe_unused]] KidGameChrome* chrome)
{
#ifdef TAVLO_HAS_CHROME
    if (chrome) chrome->RefreshLabels();
#endif
}

Engine::Node* ChromePlayStage([[maybe_unused]] KidGameChrome* chrome)
{
#ifdef TAVLO_HAS_CHROME
    // Null can mean no chrome or a chrome whose stage is null, so callers must test the result
    // before mounting a game under it.
    if (chrome)
        if (auto* stage = chrome->PlayStage()) return stage->GetNode();
#endif
    return nullptr;
}

bool ChromeSetLevelHeader([[maybe_unused]] KidGameChrome* chrome, [[maybe_unused]] int levelIndex,
                          [[maybe_unused]] const KidBilingual& prompt,
                          [[maybe_unused]] const std::string& voiceKey, [[maybe_unused]] bool speakNow)
{
#ifdef TAVLO_HAS_CHROME
    if (chrome)
    {
        // True means that the call was handed over, not that the chrome reported success; the same
        // holds for the two functions below.
        chrome->SetLevelHeader(levelIndex, prompt, voiceKey, speakNow);
        return true;
    }
#endif
    return false;
}

bool ChromeShowLevelCompleted([[maybe_unused]] KidGameChrome* chrome)
{
#ifdef TAVLO_HAS_CHROME
    if (chrome)
    {
        chrome->ShowLevelCompleted();
        return true;
    }
#endif
    return false;
}
bool ChromeShowTapHint([[maybe_unused]] KidGameChrome* chrome, [[maybe_unused]] Engine::Vec3 targetWorld,
                       [[maybe_unused]] float duration)
{
#ifdef TAVLO_HAS_CHROME
    if (chrome)
    {
        chrome->ShowTapHint(targetWorld, duration);
        return true;
    }
#endif
    return false;
}
} // namespace KidGameTavlo::Core::ShellScreens
