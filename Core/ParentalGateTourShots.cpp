/*
 * Queues up pictures of the parents' corner: its button on the menu, the panel, the settings page
 * and the rest screen, in several languages and window shapes. Registering runs nothing; each
 * picture is a name, a size and a function of steps kept in the shared tour registry. When the
 * tour plays one, the app boots on a scratch data folder in the wanted language, settles for half
 * a second, and then the steps bring it to the state to show. Steps put data into the app's stores
 * first and then open or refresh the screen that shows it.
 */
#include "Core/ParentalGateTourShots.h"

#include "Core/KidGameApp.h"
#include "Core/KidParentalGate.h"
#include "Core/KidProgressStore.h"
#include "Core/KidRestScreen.h"
#include "Core/KidScenes.h"
#include "Core/KidSettingsPage.h"
#include "Core/KidSettingsStore.h"
#include "Core/TourScratchData.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"

#include <functional>
#include <string>

namespace KidGameTavlo::Core
{
using Engine::Testing::Runtime;

namespace
{
// Wraps steps in the boot that these pictures share and adds the result to the registry under
// name, which also tells the language and shape variants apart. Steps get an app that is already
// running, so they need only the part that differs.
void Shot(const std::string& name, KidLanguage lang, std::function<void(Runtime&, KidGameApp&)> steps,
          int width = 1920, int height = 1080)
{
    Engine::TourRegistry::Shared().Add({name,
                                        [lang, steps = std::move(steps)](Runtime& rt)
                                        {
                                            // The inner lambda may hold steps by reference because
                                            // BootOnScratchData calls it before returning, while
                                            // the registered closure that owns steps is still
                                            // alive.
                                            BootOnScratchData(rt, "tavlo-gate-tour", lang,
                                                              [&steps](Runtime& booted, KidGameApp& app)
                                                              {
                                                                  booted.StepSeconds(0.5);
                                                                  steps(booted, app);
                                                              });
                                        },
                                        width, height});
}

// Two fingertips on the parents' button, held for `seconds`.
void Hold(Runtime& rt, const char* node, double seconds)
{
    // Searches the live roots for a parents' button on a node of the given name, and looks no
    // further once a root has given one. The fingers are left down on return, so the picture shows
    // them still holding unless the caller releases them.
    Engine::Node* button = nullptr;
    for (const auto& root : rt.GetWorld().Roots())
        if (!button && root->IsAlive())
            for (auto* b : root->GetComponentsInChildren<KidParentsButton>(false))
                if (b->GetNode()->Name() == node) button = b->GetNode();
    // Without the button nothing is pressed and no time passes; the shot then shows the screen as
    // it stands.
    if (!button) return;
    const Engine::Vec2 at = Runtime::ScreenPointOf(button);
    // The offset grows with the screen height: 36 pixels at 1080 and 24 at 720. The fingers land
    // that far above and below the button's centre, 72 pixels apart at 1080.
    const float step = 36.0f * static_cast<float>(rt.GetWorld().Screen().height) / 1080.0f;
    rt.Press(at - Engine::Vec2{0, step}, 0);
    rt.Press(at + Engine::Vec2{0, step}, 1);
    rt.StepSeconds(seconds);
}
} // namespace

// Adds 21 shots: three and then four for each of the two languages, and seven single ones in one
// language or shape. Needs to run before the tour starts.
void RegisterParentalGateTourShots()
{
    for (KidLanguage lang : {KidLanguage::Vietnamese, KidLanguage::English})
    {
        const std::string suffix = lang == KidLanguage::English ? "_en" : "_vi";
        Shot("parents_menu" + suffix, lang, [](Runtime&, KidGameApp&) {});
        Shot(
            "parents_menu_4x3" + suffix, lang, [](Runtime&, KidGameApp&) {}, 1440, 1080);
        Shot("parents_panel" + suffix, lang,
             [](Runtime& rt, KidGameApp&)
             {
                 // A tenth of a second past HoldSeconds, so the hold is clearly complete and does
                 // not end right on its limit.
                 Hold(rt, "ParentsBtn", KidGateHold::HoldSeconds + 0.1);
                 // Both fingers are lifted here, so the panel is pictured without a hold still
                 // going on.
                 rt.Release(Engine::Vec2{0, 0}, 1);
                 rt.Release(Engine::Vec2{0, 0}, 0);
             });
    }
    // The settings page, with a little progress, a hidden game and a limit to show.
    auto settings = [](Runtime& rt, KidGameApp& app)
    {
        // The stores are filled before the page opens, so it opens on these values. Each store may
        // be absent, and its part is then skipped.
        if (KidProgressStore* progress = app.Progress())
        {
            progress->MarkLevelCompleted("01_ConnectDots", 0);
            progress->MarkLevelCompleted("01_ConnectDots", 1);
            progress->MarkLevelCompleted("03_Hedgehog", 0);
        }
        if (KidSettingsStore* store = app.Settings())
        {
            store->SetGameHidden("06_Game", true);
            store->SetDailyMinutes(30);
            store->SetMusicVolume(0.4f);
        }
        if (KidSettingsPage* page = app.SettingsPage()) page->Open();
        rt.StepSeconds(0.2);
    };
    auto rest = [](Runtime& rt, KidGameApp& app)
    {
        if (KidSettingsStore* store = app.Settings()) store->SetDailyMinutes(15);
        if (KidRestScreen* screen = app.RestScreen())
        {
            // 16 * 60 = 960 seconds of play against the limit of 15 minutes, 900 seconds, set just
            // above: one minute over. Reevaluate comes last because it has to see both the limit
            // and the time.
            screen->PlayTime().Add(16 * 60);
            screen->Reevaluate();
        }
        rt.StepSeconds(0.3);
    };
    for (KidLanguage lang : {KidLanguage::Vietnamese, KidLanguage::English})
    {
        const std::string suffix = lang == KidLanguage::English ? "_en" : "_vi";
        Shot("parents_settings" + suffix, lang, settings);
        Shot("parents_settings_confirm" + suffix, lang,
             [settings](Runtime& rt, KidGameApp& app)
             {
                 // Starts from the same filled page as the plain settings shot, then taps its way
                 // on from there. The page is fetched again because settings hands nothing back.
                 settings(rt, app);
                 KidSettingsPage* page = app.SettingsPage();
                 if (!page) return;
                 rt.Tap(page->GetNode()->Find("SettingsContent/SettingsBlock/FreshStartBtn"));
                 rt.Tap(page->GetNode()->Find("SettingsContent/ConfirmDialog/ConfirmBox/ConfirmYesBtn"));
                 rt.StepSeconds(0.2);
             });
        Shot("parents_rest" + suffix, lang, rest);
        Shot("parents_rest_panel" + suffix, lang,
             [rest](Runtime& rt, KidGameApp& app)
             {
                 rest(rt, app);
                 // The rest screen has a parents' button of its own, so the hold looks for that
                 // node's name and not the menu's.
                 Hold(rt, "RestParentsBtn", KidGateHold::HoldSeconds + 0.1);
             });
    }
    // The menu as the child meets it with six games left and both buttons off.
    Shot("parents_menu_hidden_en", KidLanguage::English,
         [](Runtime& rt, KidGameApp& app)
         {
             if (KidSettingsStore* store = app.Settings())
             {
                 for (const char* id : {"01_ConnectDots", "04_Game", "05_Game", "06_Game", "07_Game",
                                        "09_Game", "10_Game", "12_Game", "13_Game"})
                     store->SetGameHidden(id, true);
                 store->SetShowLanguageButton(false);
                 store->SetShowSoundButton(false);
             }
             // The app booted before these settings were written, so it is told to take them up
             // now.
             app.ApplySettings();
             rt.StepSeconds(0.3);
         });
    // The same steps at other shapes: 1440 by 1080 is 4:3 and 2400 by 1080 is 20:9, to show how
    // the layout copes with a narrow and a wide window.
    Shot("parents_settings_4x3_en", KidLanguage::English, settings, 1440, 1080);
    Shot("parents_settings_20x9_vi", KidLanguage::Vietnamese, settings, 2400, 1080);
    Shot("parents_rest_20x9_en", KidLanguage::English, rest, 2400, 1080);
    // Half the hold time with the fingers still down catches the ring partly filled, before the
    // hold completes.
    Shot("parents_ring_half_vi", KidLanguage::Vietnamese,
         [](Runtime& rt, KidGameApp&) { Hold(rt, "ParentsBtn", KidGateHold::HoldSeconds / 2); });
    Shot(
        "parents_panel_4x3_en", KidLanguage::English,
        [](Runtime& rt, KidGameApp&) { Hold(rt, "ParentsBtn", KidGateHold::HoldSeconds + 0.1); }, 1440, 1080);
    Shot("parents_prompt_in_game_vi", KidLanguage::Vietnamese,
         [](Runtime& rt, KidGameApp& app)
         {
             // The prompt is asked for during a game, so without a game to launch or a gate to ask
             // the shot stays on the menu.
             if (app.Games().empty() || !app.ParentalGate()) return;
             app.LaunchGame(app.Games().front().get(), 0);
             rt.StepSeconds(0.6);
             app.ParentalGate()->AskFromWindow();
             rt.StepSeconds(0.2);
         });
}
} // namespace KidGameTavlo::Core
