/*
 * Adds up the day's play time and swaps the child's screen for a rest screen once the daily limit
 * is reached. Update and the WakeForLimit routine both run Count, which adds the time since the
 * last call, and then Check, which decides between waiting, ShowRest and Hide. Reevaluate restarts
 * the routine whenever the limit or the allowance may have changed. Build has to run first, since
 * it loads the saved count and sets the clock from which counting starts.
 */
#include "Core/KidRestScreen.h"

#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidParentalGate.h"
#include "Core/KidSettingsStore.h"
#include "Core/KidUiFactory.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
constexpr const char* kTag = "TimeLimit";
const KidBilingual kTitle{"Đến giờ nghỉ rồi", "Time to rest"};
const KidBilingual kSubtitle{"Bé chơi giỏi lắm! Mai mình chơi tiếp nhé.",
                             "You played so well! Let's play again tomorrow."};
const KidBilingual kSpoken{"Đến giờ nghỉ rồi. Bé chơi giỏi lắm! Mai mình chơi tiếp nhé.",
                           "Time to rest. You played so well! Let's play again tomorrow."};
const KidBilingual kMoreTime{"Thêm 15 phút", "15 more minutes"};

constexpr Color kSky{0.27f, 0.31f, 0.52f, 1};
constexpr Color kHill{0.22f, 0.36f, 0.38f, 1};
constexpr Color kMoon{1, 0.95f, 0.74f, 1};
constexpr Color kText{1, 0.97f, 0.88f, 1};

double Now(const Node* node)
{
    // A node outside a world reads as time 0.
    const World* world = node->GetWorld();
    return world ? world->RealtimeSinceStartup() : 0;
}
} // namespace

void KidRestScreen::Build(KidGameApp* app)
{
    _app = app;
    _playTime.Load();
    Node* root = GetNode();
    KidUiFactory::Stretch(root->GetOrAddComponent<RectTransform>());
    // The button's callbacks outlive this call, so they hold a Ref and test it instead of keeping
    // a bare this.
    Ref<KidRestScreen> self(this);
    if (KidParentalGate* gate = app ? app->ParentalGate() : nullptr)
        gate->AddPanelButton({.name = "GateMoreTimeBtn",
                              .shape = KidGateGlyph::Shape::Clock,
                              .label = [] { return kMoreTime; },
                              .onClick =
                                  [self]
                              {
                                  if (self) self->GrantExtraTime();
                              },
                              .shown = [self] { return self && self->Resting(); }});
    // Counting starts here: the time that passed before Build is not play time.
    _lastCount = Now(root);
    _lastSave = _lastCount;
    Reevaluate();
}

// Built when it shows, gone when it closes: nothing of it is held while the child plays.
void KidRestScreen::BuildContent()
{
    KidGameApp* app = _app;
    Node* root = GetNode();
    KidAssetLibrary* assets = app ? app->Assets() : nullptr;
    auto sprite = [assets](const char* key) { return KidUiFactory::GetSprite(assets, key); };

    // The whole screen takes every touch: nothing under it answers the child.
    Image* sky = KidUiFactory::CreatePanel("RestSky", root, nullptr, kSky);
    KidUiFactory::Stretch(sky->GetRect());
    sky->SetRaycastTarget(true);
    Node* content = sky->GetNode();
    _content = content;

    Image* hill = KidUiFactory::CreatePanel("RestHill", content, sprite("ui_circle"), kHill);
    hill->GetRect()->SetAnchoredAt(RectPoint::Bottom, {0, -1500}, {4200, 1900}, RectPoint::Bottom);
    hill->SetRaycastTarget(false);

    // A crescent: the moon's disc with a disc of the sky over one side.
    Image* moon = KidUiFactory::CreatePanel("RestMoon", content, sprite("ui_circle"), kMoon);
    moon->GetRect()->SetAnchoredAt(RectPoint::TopRight, {-330, -120}, {190, 190}, RectPoint::TopRight);
    moon->SetRaycastTarget(false);
    Image* bite = KidUiFactory::CreatePanel("RestMoonShade", content, sprite("ui_circle"), kSky);
    bite->GetRect()->SetAnchoredAt(RectPoint::TopRight, {-290, -96}, {170, 170}, RectPoint::TopRight);
    bite->SetRaycastTarget(false);

    // A few soft stars.
    const Vec2 stars[] = {{-720, 380}, {-430, 300}, {-180, 420}, {300, 330},
                          {470, 140},  {-820, 140}, {800, 60}};
    for (size_t i = 0; i < std::size(stars); ++i)
    {
        // Stars 0, 3 and 6 get the larger size, the rest the smaller one.
        const float size = i % 3 == 0 ? 46.0f : 32.0f;
        Image* star = KidUiFactory::CreateImage("RestStar_" + std::to_string(i), content,
                                                {.sprite = sprite("ui_icon_star"),
                                                 .color = {1, 1, 1, 0.7f},
                                                 .size = {size, size},
                                                 .position = stars[i]});
        star->SetRaycastTarget(false);
    }

    Image* bear = KidUiFactory::CreateImage(
        "RestBear", content, {.sprite = sprite("bear"), .size = {330, 330}, .position = {0, -250}});
    bear->GetNode()->SetLocalEulerAngles({0, 0, -12});
    bear->SetColor({0.86f, 0.86f, 0.96f, 1});

    // Both texts start empty; ShowRest calls RefreshTexts right after building, which fills them
    // in the current language.
    Text* title = KidUiFactory::CreateText("RestTitle", content, "", 96, kText);
    title->GetRect()->SetCentered({0, 190}, {1500, 140});
    _title = title;
    Text* subtitle = KidUiFactory::CreateText("RestSubtitle", content, "", 46, kText,
                                              TextAnchor::MiddleCenter, FontStyle::Normal);
    subtitle->GetRect()->SetCentered({0, 60}, {1500, 120});
    _subtitle = subtitle;

    // The parents' own way out, in the same corner as on the menu.
    KidParentsButton::Create("RestParentsBtn", content, assets,
                             [app]
                             {
                                 if (KidParentalGate* gate = app ? app->ParentalGate() : nullptr)
                                     gate->OpenPanel();
                             });
}

// Minutes allowed per day; 0, also returned without an app or settings, means no limit, and
// Reevaluate then starts no wake-up routine.
int KidRestScreen::DailyMinutes() const
{
    const KidSettingsStore* settings = _app ? _app->Settings() : nullptr;
    return settings ? settings->Get().dailyMinutes : 0;
}

void KidRestScreen::RefreshTexts()
{
    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    if (Text* t = _title.Get()) t->SetText(kTitle.Get(lang));
    if (Text* t = _subtitle.Get()) t->SetText(kSubtitle.Get(lang));
}

void KidRestScreen::Count()
{
    const double now = Now(GetNode());
    // A gap of 600 s counts as 120 s, and a negative one as 0.
    const double gap = std::clamp(now - _lastCount, 0.0, MaxCountedGap);
    // Moves on even while resting or paused, so that this time is not added in one lump when
    // counting resumes.
    _lastCount = now;
    if (!_resting && !_paused) _playTime.Add(gap);
    if (now - _lastSave >= SaveEverySeconds)
    {
        _lastSave = now;
        _playTime.Save();
    }
}

bool KidRestScreen::RestDue()
{
    // Already showing means no longer due; otherwise the time since the last frame is counted
    // first, so the answer is up to date.
    if (_resting) return false;
    Count();
    return _playTime.Reached(DailyMinutes());
}

void KidRestScreen::Update()
{
    Count();
    Check();
}

// Decides from the current count alone, so Update and the wake-up routine may both call it in any
// order. While resting it can only hide the screen; otherwise it can only show it, at once outside
// a game and after the grace period inside one.
void KidRestScreen::Check()
{
    if (_resting)
    {
        // A new day (local midnight) lifts the rest by itself.
        if (!_playTime.Reached(DailyMinutes())) Hide();
        return;
    }
    if (_paused || !_playTime.Reached(DailyMinutes())) return;
    const bool inGame = _app && _app->ActiveChromeNode();
    const double now = Now(GetNode());
    if (inGame)
    {
        // The level in play may finish first, for a while.
        if (_reachedAt < 0)
        {
            _reachedAt = now;
            LogInfo(kTag, "today's play time is up; the level in play may finish");
        }
        if (now - _reachedAt < GraceSeconds) return;
    }
    ShowRest();
}

void KidRestScreen::ShowRest()
{
    if (_resting) return;
    // Set before the calls below, so a nested ShowRest returns at once and Count adds nothing
    // more.
    _resting = true;
    // Clears the grace start, so the next time the limit falls due in a game the full grace period
    // applies again.
    _reachedAt = -1;
    LogInfo(kTag, "today's play time is up: the rest screen shows");
    _playTime.Save();
    // The game is left and the parents' panel closed before the content is built, so the rest
    // screen comes up over the menu.
    if (_app && _app->ActiveChromeNode()) _app->ShowMainMenu(false);
    if (KidParentalGate* gate = _app ? _app->ParentalGate() : nullptr) gate->ClosePanel();
    BuildContent();
    RefreshTexts();
    if (KidAudioService* audio = _app ? _app->Audio() : nullptr)
    {
        audio->PlayRestTune();
        audio->SpeakPrompt("time_to_rest", kSpoken, _app->Language());
    }
}

void KidRestScreen::Hide()
{
    if (!_resting) return;
    _resting = false;
    if (Node* content = _content.Get()) World::Destroy(content);
    // The content is built anew by the next ShowRest, so nothing is kept here.
    _content.Reset();
    LogInfo(kTag, "the rest screen closes");
    if (KidAudioService* audio = _app ? _app->Audio() : nullptr) audio->SetMenuMusic(true);
}

void KidRestScreen::Reevaluate()
{
    // Counting restarts from now; SetPaused has already run Count, so its call loses no play time.
    _lastCount = Now(GetNode());
    if (_resting && !_playTime.Reached(DailyMinutes())) Hide();
    // With time left again, an old grace start must go, or the next limit would find its 300 s
    // already used up.
    if (!_playTime.Reached(DailyMinutes())) _reachedAt = -1;
    // The old routine is stopped before a new one starts, so at most one is waiting, and it
    // computes its delay from the new limit.
    StopRoutine(_wakeCo);
    _wakeCo = {};
    if (DailyMinutes() > 0 && IsActiveAndEnabled()) _wakeCo = StartRoutine(WakeForLimit());
}

void KidRestScreen::GrantExtraTime()
{
    _playTime.GrantExtra(ExtraMinutesPerGrant);
    LogInfo(kTag, "a parent granted " + std::to_string(ExtraMinutesPerGrant) + " more minutes for today");
    Reevaluate();
}

void KidRestScreen::SetPaused(bool paused)
{
    // Runs under the old pause state: on pausing it adds the play time up to this moment, on
    // resuming it skips the time spent paused.
    Count();
    _paused = paused;
    if (!paused) Reevaluate();
}

// Wakes the loop when the allowance falls due (or after a minute, to save the count; a new
// day or a grant moves the deadline), so a still screen still rests on time.
Routine KidRestScreen::WakeForLimit()
{
    for (;;)
    {
        const double left = _playTime.SecondsLeft(DailyMinutes());
        // With 1800 s left it sleeps 60 s, with 12 s left 12 s. Once nothing is left the lower
        // bound gives a check every half second, which covers the grace period and the rest
        // without spinning.
        co_await WaitSeconds{static_cast<float>(std::clamp(left, 0.5, SaveEverySeconds))};
        Count();
        Check();
    }
}

void KidRestScreen::OnDestroy()
{
    // Adds the last stretch since the previous frame before the final save.
    Count();
    _playTime.Save();
}
} // namespace KidGameTavlo::Core
