/*
 * Registers named screenshots with the shared tour registry; each entry carries a function that
 * drives the running game to the state to be captured. Most go through Shoot, which launches a
 * level inside the hub and then acts out one Moment on its controller. The scripts advance time
 * themselves with StepSeconds, so the waits decide which frame of an animation is caught. A launch
 * that fails ends the script early without an error.
 */
#include "Games/02_ShapeMatch/ShapeMatchTourShots.h"

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Engine/UI/RectUtility.h"
#include "Games/02_ShapeMatch/ShapeMatchCelebrationView.h"
#include "Games/02_ShapeMatch/ShapeMatchController.h"
#include "Games/02_ShapeMatch/ShapeMatchEntry.h"
#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"
#include "Games/02_ShapeMatch/ShapeMatchPieceView.h"
#include "Games/02_ShapeMatch/ShapeMatchSlotView.h"
#include "Games/GameCatalog.h"

#include <string>

namespace KidGameTavlo::Games::ShapeMatch
{
namespace
{
using Engine::Testing::Runtime;

enum class Moment
{
    Start,
    InFlight,
    AllPlaced,
    Hint,
    Balloons,
    Card,
};

// Returns null when the boot fails, there is no app, or the active mini game is not this module's
// adapter. The catalog and the scenes are registered before Boot, which looks up the main scene by
// name. The second of stepping gives the launch time to finish before the adapter is asked for.
ShapeMatchController* LaunchInHub(Runtime& rt, int level, bool english)
{
    RegisterGameCatalog();
    Core::RegisterScenes({.language = english ? Core::KidLanguage::English : Core::KidLanguage::Vietnamese});
    if (!rt.Boot(Core::MainSceneName)) return nullptr;
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    if (!app) return nullptr;
    app->LaunchGame("02_ShapeMatch", level);
    rt.StepSeconds(1.0);
    auto* adapter = dynamic_cast<ShapeMatchMiniGameAdapter*>(app->ActiveMiniGame());
    return adapter ? adapter->Controller() : nullptr;
}

// Holds the first piece of the tray most of the way to its slot, where the slot glows.
void PieceInFlight(Runtime& rt, ShapeMatchController* c)
{
    const auto pieces = c->ActivePieces();
    if (pieces.empty()) return;
    ShapeMatchSlotView* slot = c->FindSlotById(pieces[0]->PieceId());
    if (!slot) return;
    const Engine::Vec2 from = Runtime::ScreenPointOf(pieces[0]->GetNode());
    const Engine::Vec2 to = Engine::RectUtility::WorldToScreenPoint(slot->GetNode()->Position());
    rt.Press(from);
    // Eight small moves imitate a finger, with i = 4 at the midpoint. The path ends (60, 40)
    // screen units off the slot's centre, so the piece does not cover the glow entirely. There is
    // no release, which leaves the piece held for the shot.
    for (int i = 1; i <= 8; ++i)
        rt.Move(Engine::Vec2::Lerp(from, to + Engine::Vec2{60, 40}, static_cast<float>(i) / 8));
    rt.StepSeconds(0.3);
}

void Shoot(Runtime& rt, int level, bool english, Moment moment)
{
    ShapeMatchController* c = LaunchInHub(rt, level, english);
    if (!c) return;
    switch (moment)
    {
    case Moment::Start:
        break;
    case Moment::InFlight:
        PieceInFlight(rt, c);
        break;
    case Moment::AllPlaced:
        // Runs until the controller reports that it placed nothing more.
        while (c->TryAutoPlaceNextPieceForTest())
        {
        }
        rt.StepSeconds(0.3); // bounces and star bursts under way
        break;
    case Moment::Hint:
        c->TriggerHint(true);
        rt.StepSeconds(0.55);
        break;
    case Moment::Balloons:
    case Moment::Card:
        while (c->TryAutoPlaceNextPieceForTest())
        {
        }
        // The longer wait lets the celebration get past the placing effects, which the 0.3 s of
        // AllPlaced is meant to catch.
        rt.StepSeconds(2.8);
        // The card shot continues from the balloon state: it pops one balloon, skips the rest and
        // waits for the card.
        if (moment == Moment::Card && c->CelebrationView())
        {
            c->CelebrationView()->PopNextBalloonForTest();
            c->CelebrationView()->SkipBalloons();
            rt.StepSeconds(0.6);
        }
        break;
    }
}

void Add(const std::string& name, int level, bool english, Moment moment)
{
    // Captured by value, since the function runs after Add has returned and its parameters are
    // gone.
    Engine::TourRegistry::Shared().Add(
        {name, [level, english, moment](Runtime& rt) { Shoot(rt, level, english, moment); }});
}
} // namespace

void RegisterShapeMatchTourShots()
{
    const int levels = ShapeMatchMiniGameAdapter::StaticLevelCount();
    for (const bool english : {false, true})
    {
        const std::string suffix = english ? "_en" : "";
        for (int level = 0; level < levels; ++level)
        {
            // Names count from 1 while levels count from 0: level 0 in English gives
            // shapematch_level1_en, shapematch_level1_drag_en and shapematch_level1_done_en.
            const std::string base = "shapematch_level" + std::to_string(level + 1);
            Add(base + suffix, level, english, Moment::Start);
            Add(base + "_drag" + suffix, level, english, Moment::InFlight);
            Add(base + "_done" + suffix, level, english, Moment::AllPlaced);
        }
        Add("shapematch_hint" + suffix, 0, english, Moment::Hint);
        Add("shapematch_balloons" + suffix, 2, english, Moment::Balloons);
        Add("shapematch_card" + suffix, 2, english, Moment::Card);
    }
    // Boots the module's own scene directly, so that scene has to be registered here on top of the
    // hub's.
    Engine::TourRegistry::Shared().Add({"shapematch_scene", [](Runtime& rt)
                                        {
                                            RegisterGameCatalog();
                                            Core::RegisterScenes();
                                            RegisterShapeMatchScene();
                                            if (!rt.Boot(ShapeMatchEntry::SceneName)) return;
                                            rt.StepSeconds(1.0);
                                        }});
    // The widest board on a 4:3 tablet.
    Engine::TourRegistry::Shared().Add(
        {"shapematch_level6_tablet", [](Runtime& rt) { Shoot(rt, 5, false, Moment::Start); }, 1024, 768});
}
} // namespace KidGameTavlo::Games::ShapeMatch
