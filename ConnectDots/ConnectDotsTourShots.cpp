#include "ConnectDots/ConnectDotsTourShots.h"

#include "ConnectDots/ConnectDotsGame.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidScenes.h"
#include "Core/TourScratchData.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"

#include <functional>
#include <string>

namespace KidGameTavlo::ConnectDots
{
using Engine::Testing::Runtime;

namespace
{
enum class Stage
{
    Start,
    Half,
    Done,
    Hint
};

// Drags the finger along the active segment from its tip to t = until, one small step a
// frame, pressing first when asked.
void TraceActiveSegment(Runtime& rt, ConnectDotsGame& game, float until, bool press)
{
    const int seg = game.ActiveSegmentIndex();
    if (press) rt.Press(game.LocalToScreen(game.GetCurrentTipLocal()));
    for (float t = game.ActiveSegmentProgress() + 0.05f;
         t <= until + 1e-4f && game.ActiveSegmentIndex() == seg; t += 0.05f)
        rt.Move(game.LocalToScreen(game.EvalSegmentLocal(seg, t)));
}

// Launches Connect the Dots at level in the booted shell and plays up to stage.
void Play(Runtime& rt, Core::KidGameApp& app, int level, Stage stage)
{
    app.LaunchGame("01_ConnectDots", level);
    rt.StepSeconds(1.0);
    if (auto* game = dynamic_cast<ConnectDotsGame*>(app.ActiveMiniGame()))
    {
        const int n = static_cast<int>(ConnectDotsGame::Levels()[static_cast<size_t>(level)].pts.size());
        if (stage == Stage::Hint)
        {
            game->TriggerHint();
            rt.StepSeconds(0.9);
        }
        else if (stage == Stage::Half)
        {
            // Half the segments drawn and the next one half way, the finger still down.
            bool press = true;
            while (game->ActiveSegmentIndex() < n / 2)
            {
                TraceActiveSegment(rt, *game, 1.0f, press);
                press = false;
            }
            TraceActiveSegment(rt, *game, 0.5f, press);
            rt.StepSeconds(0.1);
        }
        else if (stage == Stage::Done)
        {
            bool press = true;
            for (int guard = 0; guard < 4 * n && !game->IsCompleted(); ++guard)
            {
                TraceActiveSegment(rt, *game, 1.0f, press);
                press = false;
            }
            rt.Release(game->LocalToScreen(game->GetCurrentTipLocal()));
            rt.StepSeconds(0.5);
            if (Core::KidGameChrome* chrome = app.ActiveChrome()) chrome->HideCelebration();
            rt.Step();
        }
    }
}

// On a scratch data folder (the tour's wins stay out of every other shot): boots the shell
// in lang and plays. The game catalog is the caller's to register (the app does it before
// the tour).
void Shoot(Runtime& rt, int level, Core::KidLanguage lang, Stage stage)
{
    Core::RegisterScenes({.language = lang});
    Core::BootOnScratchData(rt, "tavlo-dots-tour", lang,
                            [level, stage](Runtime& rt, Core::KidGameApp& app)
                            { Play(rt, app, level, stage); });
}

void AddShot(const std::string& name, int level, Core::KidLanguage lang, Stage stage)
{
    Engine::TourRegistry::Shared().Add(
        {name, [level, lang, stage](Runtime& rt) { Shoot(rt, level, lang, stage); }});
}
} // namespace

void RegisterConnectDotsTourShots()
{
    const auto vi = Core::KidLanguage::Vietnamese;
    for (int level = 0; level < ConnectDotsGame::StaticLevelCount(); ++level)
    {
        const std::string prefix =
            "connectdots_level" + std::string(level < 9 ? "0" : "") + std::to_string(level + 1);
        AddShot(prefix + "_start", level, vi, Stage::Start);
        AddShot(prefix + "_half", level, vi, Stage::Half);
        AddShot(prefix + "_done", level, vi, Stage::Done);
    }
    AddShot("connectdots_hint", 0, vi, Stage::Hint);
    AddShot("connectdots_level01_start_en", 0, Core::KidLanguage::English, Stage::Start);
    AddShot("connectdots_level01_done_en", 0, Core::KidLanguage::English, Stage::Done);
}
} // namespace KidGameTavlo::ConnectDots
