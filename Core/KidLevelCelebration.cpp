// The level-complete celebration of KidGameChrome: ten balloons to pop, star confetti, pop
// bursts and the closing card, on an overlay above everything else in the chrome.
//
//   hidden -> balloon phase -> (linger 1.6 s when all were popped) -> card phase -> hidden
//             ends by: all popped | skip pressed | 11 s without a pop        then onNextLevel
//
// The child never has to press anything to move on. All randomness comes from the shared
// engine generator (Engine::Random), so a seeded run is reproducible.
#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidProgressStore.h"
#include "Engine/Base/Random.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
// The balloon and star key tables and the tint table hold six entries each, and the code below
// picks from them with a plain "% 6". A colour added or removed here must change those expressions
// too.
constexpr const char* BalloonKeys[] = {"balloon_red",  "balloon_blue",  "balloon_yellow",
                                       "balloon_pink", "balloon_green", "balloon_purple"};
constexpr const char* RichStarKeys[] = {"star3d_gold",  "star3d_pink",   "star3d_blue",
                                        "star3d_green", "star3d_purple", "star3d_orange"};
// Used only for a colour whose own picture is missing: the one fallback sprite is tinted by colour
// index, so the balloons still differ from each other.
constexpr Color FallbackBalloonTints[] = {{0.32f, 0.74f, 0.98f, 0.94f}, {1, 0.48f, 0.66f, 0.94f},
                                          {1, 0.84f, 0.24f, 0.94f},     {0.68f, 0.48f, 0.96f, 0.94f},
                                          {0.42f, 0.86f, 0.48f, 0.94f}, {1, 0.62f, 0.26f, 0.94f}};
// Both scrim colours share the same RGB and differ only in alpha, so the switch to the card phase
// darkens the picture without shifting its hue.
constexpr Color ScrimClear{0.16f, 0.2f, 0.34f, 0};
constexpr Color ScrimDim{0.16f, 0.2f, 0.34f, 0.48f};

void SetUniformScale(Node* n, float s)
{
    n->SetLocalScale({s, s, 1});
}

// Adds to the current rotation instead of setting it, so callers pass the step for this frame
// (degrees per second times dt).
void Turn(Node* n, float degrees)
{
    n->SetLocalRotation(n->LocalRotation() * Quat::Euler(0, 0, degrees));
}
} // namespace

// Builds the whole overlay once and leaves it hidden; ShowLevelCompleted and CelebrationRoutine
// only switch its parts on and off. Children are made from back to front: confetti, balloons,
// banner, skip button, card. Balloons and confetti pieces are not made here but anew for each
// celebration.
void KidGameChrome::BuildCelebrationOverlay()
{
    KidAssetLibrary* assets = _app ? _app->Assets() : nullptr;
    auto sprite = [assets](const char* key) { return KidUiFactory::GetSprite(assets, key); };
    KidSprite rounded = sprite("ui_rounded_rect");

    // The overlay's root is the scrim itself, so one node carries the dimming, the touch blocking
    // and the visibility of everything under it. It starts clear and lets touches through;
    // ShowCardPhase turns both round.
    Image* scrim = KidUiFactory::CreatePanel("CelebrationOverlay", GetNode(), nullptr, ScrimClear);
    KidUiFactory::Stretch(scrim->GetRect());
    scrim->SetRaycastTarget(false);
    Node* root = scrim->GetNode();
    _celebrationRoot = root;
    _celebScrim = scrim;

    _confettiLayer = KidUiFactory::Stretch(KidUiFactory::CreateRect("Confetti", root));
    _balloonsLayer = KidUiFactory::Stretch(KidUiFactory::CreateRect("BalloonsLayer", root));

    Image* prompt = KidUiFactory::CreatePanel("BalloonPrompt", root, rounded, {1, 0.96f, 0.72f, 0.96f}, true,
                                              Color{0.96f, 0.66f, 0.18f, 1}, 4);
    // The banner lies above the balloon layer, so it must not take touches, or a balloon floating
    // behind it could not be popped.
    prompt->SetRaycastTarget(false);
    prompt->GetRect()->SetAnchoredAt(RectPoint::Top, {0, -156}, {640, 76}, RectPoint::Top);
    Text* bannerText = KidUiFactory::CreateText("BTxt", prompt->GetNode(), "", 34, {0.32f, 0.18f, 0.08f, 1});
    KidUiFactory::Stretch(bannerText->GetRect());
    _balloonBannerGo = prompt->GetNode();
    _balloonBannerText = bannerText;
    prompt->GetNode()->SetActive(false);

    const KidIconButton skip = KidUiFactory::CreateIconButton("SkipBalloonsBtn", root,
                                                              {.background = rounded,
                                                               .icon = sprite("ui_icon_next"),
                                                               .label = "Bỏ qua",
                                                               .color = {0.34f, 0.8f, 0.42f, 1},
                                                               .size = {180, 128},
                                                               .onClick = [this] { SkipBalloonPhase(); },
                                                               .labelFontSize = 24});
    skip.Rect()->SetAnchoredAt(RectPoint::BottomRight, {-36, 26}, {180, 128}, RectPoint::BottomRight);
    _skipBalloonsBtnGo = skip.GetNode();
    _skipBalloonsLbl = skip.label;
    skip.GetNode()->SetActive(false);

    Image* card = KidUiFactory::CreatePanel("Card", root, rounded, {1, 0.98f, 0.92f, 1}, true,
                                            Color{1, 0.78f, 0.28f, 1}, 8);
    card->GetRect()->SetSizeDelta({840, 144});
    // The head text stays empty here, like the banner's; RefreshCelebrationLabels writes both at
    // the start of each celebration, in the language of that moment.
    Text* head = KidUiFactory::CreateText("Head", card->GetNode(), "", 54, {0.24f, 0.16f, 0.12f, 1});
    head->GetRect()->SetSizeDelta({820, 76});
    _celebCardRt = card->GetRect();
    _celebHeadText = head;
    card->GetNode()->SetActive(false);

    root->SetActive(false);
}

// Can be called at any time, before the overlay is built as well. The head text is the last text
// BuildCelebrationOverlay makes, so its absence means there is nothing to label yet.
void KidGameChrome::RefreshCelebrationLabels()
{
    if (!_celebHeadText) return;
    const bool en = Lang() == KidLanguage::English;
    if (_balloonBannerText)
        _balloonBannerText->SetText(en ? "★ Pop the Balloons! ★" : "★ Bé chạm bóp bóng bay nào! ★");
    if (_skipBalloonsLbl) _skipBalloonsLbl->SetText(en ? "Skip" : "Bỏ qua");
    _celebHeadText->SetText(en ? "You did it!" : "Bé giỏi quá!");
}

// Returns a reference to a function-local static, which stays valid for the rest of the run, so
// callers may hold on to it.
const KidBilingual& KidGameChrome::PraisePrompt()
{
    static const KidBilingual praise{"Tuyệt vời quá bé ơi!", "Awesome job! You did it!"};
    return praise;
}

// Records the win, sounds it and then starts the overlay. The steps depend on their order: the old
// state is read before the level is marked, and the labels are refreshed after it so that they can
// show the new progress. Progress, app and audio may each be null, and the rest still runs.
void KidGameChrome::ShowLevelCompleted()
{
    HideHint();
    _levelWon = true;
    KidProgressStore* progress = _app ? _app->Progress() : nullptr;
    bool wasDone = false;
    bool fullSet = false;
    if (progress && _descriptor)
    {
        // Asked before marking, because afterwards the answer would be true for every win. With 6
        // levels and 5 done, winning the sixth gives wasDone false and a count of 6, so
        // PlayCelebration gets true. Playing that level again gives wasDone true, and it gets
        // false.
        wasDone = progress->IsLevelCompleted(_descriptor->Id, _currentLevel);
        progress->MarkLevelCompleted(_descriptor->Id, _currentLevel);
        fullSet = progress->GetCompletedCount(_descriptor->Id) == _descriptor->LevelCount;
    }
    RefreshLabels();
    if (KidAudioService* audio = _app ? _app->Audio() : nullptr)
    {
        audio->PlayCelebration(!wasDone && fullSet);
        audio->SpeakPrompt(PraiseVoiceKey, PraisePrompt(), Lang());
    }
    if (!_celebrationRoot) return;
    _celebrationRoot->SetActive(true);
    // Moves the overlay to the end of the chrome's children, so it also covers siblings that were
    // added after it was built.
    _celebrationRoot->SetAsLastSibling();
    // A celebration still running is stopped first; two routines at once would share the same
    // balloon list, confetti list and skip flag.
    StopRoutine(_celebRoutine);
    _celebRoutine = {};
    _celebRoutine = StartRoutine(CelebrationRoutine());
}

// Ends a celebration at any point without calling onNextLevel, and does no harm when none is
// running. The routine is stopped before the lists are cleared, so it cannot go on to spawn into
// an overlay that is being taken down. Pop bursts are not tracked here: each one removes its own
// pieces.
void KidGameChrome::HideCelebration()
{
    StopRoutine(_celebRoutine);
    _celebRoutine = {};
    ClearConfetti();
    ClearBalloons();
    if (_balloonBannerGo) _balloonBannerGo->SetActive(false);
    if (_skipBalloonsBtnGo) _skipBalloonsBtnGo->SetActive(false);
    if (_celebrationRoot) _celebrationRoot->SetActive(false);
}

// Only raises a flag, which CelebrationRoutine reads in its balloon and linger loops; the phase
// itself ends there. Further presses return early, so the tap sounds once per celebration.
void KidGameChrome::SkipBalloonPhase()
{
    if (_skipBalloonsRequested) return;
    _skipBalloonsRequested = true;
    PlayTap();
}

bool KidGameChrome::IsCelebrationVisible() const
{
    return _celebrationRoot && _celebrationRoot->ActiveSelf();
}

// Also true during the linger after the last pop, since the balloon layer stays on until
// ShowCardPhase. Both tests use the state in the hierarchy, so a hidden overlay gives false
// whatever its children are set to.
bool KidGameChrome::IsBalloonPhaseActive() const
{
    return _balloonsLayer && _balloonsLayer->GetNode()->ActiveInHierarchy() &&
           !(_celebCardRt && _celebCardRt->GetNode()->ActiveInHierarchy());
}

bool KidGameChrome::IsCardPhaseVisible() const
{
    return IsCelebrationVisible() && _celebCardRt && _celebCardRt->GetNode()->ActiveSelf();
}

// Counts only entries whose node is still alive. An entry with a dead Ref can stay in the list
// until the balloon loop next drops it.
int KidGameChrome::ActiveBalloonCount() const
{
    int n = 0;
    for (const BalloonItem& b : _activeBalloons)
        n += b.rt ? 1 : 0;
    return n;
}

bool KidGameChrome::PopNextBalloonForTest()
{
    for (const BalloonItem& b : _activeBalloons)
        if (b.rt)
        {
            PopBalloon(b.rt.Get());
            return true;
        }
    return false;
}

// Goes from the back because PopBalloon erases from this same list; the lower indices keep their
// meaning. The bounds check covers a list that shrank by more than one entry. The skip request at
// the end also cuts the linger, so the card phase comes next.
int KidGameChrome::PopAllBalloonsForTest()
{
    int count = 0;
    for (int i = static_cast<int>(_activeBalloons.size()) - 1; i >= 0; --i)
    {
        if (i >= static_cast<int>(_activeBalloons.size())) continue;
        if (RectTransform* rt = _activeBalloons[i].rt.Get())
        {
            PopBalloon(rt);
            ++count;
        }
    }
    SkipBalloonPhase();
    return count;
}

// Takes balloons away without a pop: no sound, no burst and no change to _balloonsPopped. The
// second loop also removes nodes under the layer that the list no longer names. It counts down so
// that the indices hold even if a destroyed child leaves the layer at once.
void KidGameChrome::ClearBalloons()
{
    for (BalloonItem& b : _activeBalloons)
        if (b.rt) World::Destroy(b.rt->GetNode());
    _activeBalloons.clear();
    if (_balloonsLayer)
    {
        Node* layer = _balloonsLayer->GetNode();
        for (int i = layer->ChildCount() - 1; i >= 0; --i)
            World::Destroy(layer->Child(i));
    }
}

void KidGameChrome::ClearConfetti()
{
    for (auto& piece : _confettiItems)
        if (piece) World::Destroy(piece->GetNode());
    _confettiItems.clear();
}

// The one way a balloon is popped, by touch or by test. The list is the authority: a balloon no
// longer in it is ignored, so a second tap on the same one neither counts nor sounds twice.
// Raising _balloonsPopped is what resets the idle clock in CelebrationRoutine.
void KidGameChrome::PopBalloon(RectTransform* rt)
{
    auto it = std::find_if(_activeBalloons.begin(), _activeBalloons.end(),
                           [rt](const BalloonItem& b) { return rt && b.rt.Get() == rt; });
    if (it == _activeBalloons.end()) return;
    _activeBalloons.erase(it);
    ++_balloonsPopped;
    if (_app && _app->Audio()) _app->Audio()->PlayPop();
    // The position is read while the node is still there; the burst gets a copy and no longer
    // needs the balloon.
    const Vec2 centre = rt->AnchoredPosition();
    World::Destroy(rt->GetNode());
    StartRoutine(PopBurstRoutine(centre));
}

// Gives exactly count spots (none for zero or less), spread by trial and error. Each spot gets up
// to 45 tries at a spacing of 215, then 45 at 175 and 45 at 135. After those 135 misses it is
// placed without a distance check, so the loop always ends and balloons may then overlap.
std::vector<Vec2> KidGameChrome::GenerateRandomBalloonSpots(int count)
{
    static constexpr float PassMinDistance[] = {215, 175, 135};
    std::vector<Vec2> spots;
    spots.reserve(std::max(0, count));
    for (int s = 0; s < count; ++s)
    {
        bool placed = false;
        for (float minDist : PassMinDistance)
        {
            for (int attempt = 0; attempt < 45 && !placed; ++attempt)
            {
                const Vec2 c{Random::Range(-760.0f, 760.0f), Random::Range(-155.0f, 190.0f)};
                if (c.x > 540 && c.y < -120) continue; // the skip button's corner
                bool clear = true;
                for (const Vec2& other : spots)
                    if (Vec2::Distance(c, other) < minDist)
                    {
                        clear = false;
                        break;
                    }
                if (clear)
                {
                    spots.push_back(c);
                    placed = true;
                }
            }
            if (placed) break;
        }
        // The lower limit of -120 keeps this last resort out of the skip button's corner, which
        // begins below -120.
        if (!placed) spots.push_back({Random::Range(-720.0f, 720.0f), Random::Range(-120.0f, 180.0f)});
    }
    return spots;
}

// Piece i moves with velocity i, so a dead piece is skipped and not erased; erasing it would hand
// its speed to its neighbour. Taking the shorter length makes this do nothing once the confetti
// list has been cleared.
void KidGameChrome::TickConfetti(const std::vector<Vec2>& velocities, float dt)
{
    const size_t n = std::min(velocities.size(), _confettiItems.size());
    for (size_t i = 0; i < n; ++i)
    {
        RectTransform* rt = _confettiItems[i].Get();
        if (!rt) continue;
        Vec2 p = rt->AnchoredPosition();
        const float y = p.y + velocities[i].y * dt;
        // A piece that fell out at the bottom starts again at the top at a new x, so a fixed
        // number of pieces rains without end. At 115 to 205 units per second, the 1200 units take
        // about 6 to 10 seconds.
        if (y < -600)
            p = {Random::Range(-860.0f, 860.0f), 600};
        else
            p = {p.x + velocities[i].x * dt, y};
        rt->SetAnchoredPosition(p);
        Turn(rt->GetNode(), 140 * dt);
    }
}

// Puts one balloon below its spot, at y = -620, and lists it; the balloon loop then lifts it to
// spot.y. The random factor r scales width and height alike, so 218 x 288 becomes anything from
// about 192 x 253 to 244 x 323 with the shape kept.
void KidGameChrome::SpawnBalloon(int n, Vec2 spot, int colourIndex)
{
    if (!_balloonsLayer) return;
    const float r = Random::Range(0.88f, 1.12f);
    KidSprite sprite =
        colourIndex < static_cast<int>(_balloonSprites.size()) ? _balloonSprites[colourIndex] : nullptr;
    Color tint = Color::White();
    if (!sprite)
    {
        sprite = _fallbackBalloon;
        tint = FallbackBalloonTints[colourIndex % 6];
    }
    Image* img = KidUiFactory::CreateImage("CelebBalloon_" + std::to_string(n), _balloonsLayer->GetNode(),
                                           {.sprite = sprite,
                                            .color = tint,
                                            .size = {218 * r, 288 * r},
                                            .position = {spot.x, -620},
                                            .receivesPointer = true});
    RectTransform* rt = img->GetRect();
    Button* button = img->GetNode()->AddComponent<Button>();
    button->targetGraphic = img;
    // The listener holds a Ref and asks for the balloon again at click time, so a click that
    // arrives after the balloon is gone does nothing.
    Ref<RectTransform> handle = rt;
    button->onClick.AddListener(
        [this, handle]
        {
            if (RectTransform* alive = handle.Get()) PopBalloon(alive);
        });
    _activeBalloons.push_back({rt, spot.y, spot.x, Random::Range(0.0f, 2 * kPi)});
}

// Balloons left over from a skip or an idle timeout vanish here without a burst. The confetti
// stays, since CelebrationRoutine keeps it falling behind the card. The card starts at scale 0.7,
// which is where the grow loop picks it up.
void KidGameChrome::ShowCardPhase()
{
    ClearBalloons();
    if (_balloonsLayer) _balloonsLayer->GetNode()->SetActive(false);
    if (_balloonBannerGo) _balloonBannerGo->SetActive(false);
    if (_skipBalloonsBtnGo) _skipBalloonsBtnGo->SetActive(false);
    if (_celebScrim)
    {
        // Now nothing below can be touched until the next level loads.
        _celebScrim->SetColor(ScrimDim);
        _celebScrim->SetRaycastTarget(true);
    }
    if (_celebCardRt)
    {
        _celebCardRt->GetNode()->SetActive(true);
        SetUniformScale(_celebCardRt->GetNode(), 0.7f);
    }
}

// Runs one celebration from clean overlay to onNextLevel, one step per frame. It uses unscaled
// time, so a changed time scale neither slows nor stops it. Pops and skip presses arrive between
// frames through _activeBalloons, _balloonsPopped and _skipBalloonsRequested, which each loop
// reads again after its co_await.
Routine KidGameChrome::CelebrationRoutine()
{
    // --- Start: a clean overlay ---
    RefreshCelebrationLabels();
    ClearBalloons();
    ClearConfetti();
    _balloonsPopped = 0;
    KidAssetLibrary* assets = _app ? _app->Assets() : nullptr;
    auto sprite = [assets](const char* key) { return KidUiFactory::GetSprite(assets, key); };
    // These sprites are members because SpawnBalloon and PopBurstRoutine use them too; they must
    // be filled before the first balloon can be popped.
    _circleSprite = sprite("ui_circle");
    _balloonSprites.clear();
    for (const char* key : BalloonKeys)
        _balloonSprites.push_back(sprite(key));
    _fallbackBalloon = sprite("balloon_pop");
    if (!_fallbackBalloon) _fallbackBalloon = _circleSprite;
    _richStars.clear();
    KidSprite plainStar = sprite("ui_icon_star");
    for (const char* key : RichStarKeys)
    {
        KidSprite s = sprite(key);
        _richStars.push_back(s ? s : plainStar);
    }

    std::vector<Vec2> velocities;
    velocities.reserve(ConfettiCount);
    if (_confettiLayer)
        for (int i = 0; i < ConfettiCount; ++i)
        {
            KidSprite s = _richStars[i % 6] ? _richStars[i % 6] : _circleSprite;
            const float side = Random::Range(32.0f, 56.0f);
            const float x = Random::Range(-860.0f, 860.0f);
            // The wide range of starting heights staggers the fall; from one height the pieces
            // would come down as a visible row.
            const float y = Random::Range(320.0f, 760.0f);
            Image* piece = KidUiFactory::CreateImage("Conf_" + std::to_string(i), _confettiLayer->GetNode(),
                                                     {.sprite = s, .size = {side, side}, .position = {x, y}});
            _confettiItems.emplace_back(piece->GetRect());
            const float vx = Random::Range(-55.0f, 55.0f);
            const float vy = Random::Range(-205.0f, -115.0f);
            velocities.push_back({vx, vy});
        }

    // Cleared before the skip button is shown, because a press left from the previous celebration
    // would end this balloon phase at once.
    _skipBalloonsRequested = false;
    if (_celebScrim)
    {
        _celebScrim->SetColor(ScrimClear);
        _celebScrim->SetRaycastTarget(false);
    }
    if (_celebCardRt) _celebCardRt->GetNode()->SetActive(false);
    if (_balloonsLayer) _balloonsLayer->GetNode()->SetActive(true);
    if (_balloonBannerGo) _balloonBannerGo->SetActive(true);
    if (_skipBalloonsBtnGo) _skipBalloonsBtnGo->SetActive(true);

    const std::vector<Vec2> spots = GenerateRandomBalloonSpots(BalloonCount);
    int colourOrder[BalloonCount];
    // Colours are dealt evenly and then shuffled. With ten balloons the indices are 0 to 5 and
    // then 0 to 3, so four colours come twice and two once, in a random order.
    for (int i = 0; i < BalloonCount; ++i)
        colourOrder[i] = i % 6;
    // A Fisher-Yates shuffle. It relies on the integer Range leaving out its upper bound, so that
    // k can swap with any index from 0 to k, itself included.
    for (int k = BalloonCount - 1; k >= 1; --k)
        std::swap(colourOrder[k], colourOrder[Random::Range(0, k + 1)]);

    // --- Balloon phase ---
    float elapsed = 0, spawnTimer = 0, idle = 0;
    int spawned = 0, lastPopCount = 0;
    // An empty list ends the phase only when every balloon has been spawned; otherwise a child who
    // pops the first ones quickly would finish before the rest appear.
    while (!_skipBalloonsRequested && idle < BalloonIdleSeconds &&
           (spawned < BalloonCount || !_activeBalloons.empty()))
    {
        const float dt = Time::UnscaledDeltaTime();
        elapsed += dt;
        // The idle clock compares the pop count with that of the previous frame, so any pop sets
        // it back to 0. It runs from the first frame, the time spent spawning included.
        if (_balloonsPopped == lastPopCount)
            idle += dt;
        else
            idle = 0;
        lastPopCount = _balloonsPopped;
        spawnTimer -= dt;
        TickConfetti(velocities, dt);

        while (spawned < BalloonCount && spawnTimer <= 0)
        {
            SpawnBalloon(spawned, spots[spawned], colourOrder[spawned]);
            // The first balloon leaves the timer at 0, so the second comes in the same frame and
            // the phase opens with two. From then on the gap is 0.1 to 0.16 s. A long frame does
            // not release a batch, because the timer is set anew and not added to.
            spawnTimer = spawned == 0 ? 0 : Random::Range(0.1f, 0.16f);
            ++spawned;
        }

        // Goes backwards so that erasing a dead entry does not make the loop skip the next one.
        // The reference b is no longer valid after the erase, hence the continue.
        for (int i = static_cast<int>(_activeBalloons.size()) - 1; i >= 0; --i)
        {
            BalloonItem& b = _activeBalloons[i];
            RectTransform* rt = b.rt.Get();
            if (!rt)
            {
                _activeBalloons.erase(_activeBalloons.begin() + i);
                continue;
            }
            Vec2 p = rt->AnchoredPosition();
            // The same step does the rise and the bobbing. The target swings 22 units around
            // restY, and the balloon follows at no more than 540 units per second: from -620 to a
            // rest height of 100 takes about 1.3 s, after which it stays on the target. The random
            // phase keeps the balloons out of step.
            const float targetY = b.restY + 22 * std::sin(b.phase + 2.2f * elapsed);
            const float maxStep = 540 * dt;
            p.y += Mathf::Clamp(targetY - p.y, -maxStep, maxStep);
            p.x = b.baseX + 18 * std::sin(b.phase + 1.7f * elapsed);
            rt->SetAnchoredPosition(p);
        }
        co_await NextFrame{};
    }

    // --- Linger after the last pop, unless skipped ---
    if (!_skipBalloonsRequested && _balloonsPopped > 0 && _activeBalloons.empty())
    {
        for (float linger = 0; linger < LingerSeconds && !_skipBalloonsRequested;)
        {
            const float dt = Time::UnscaledDeltaTime();
            linger += dt;
            TickConfetti(velocities, dt);
            co_await NextFrame{};
        }
    }

    // --- Card phase ---
    ShowCardPhase();
    for (float e = 0; e < CardGrowSeconds;)
    {
        const float dt = Time::UnscaledDeltaTime();
        e += dt;
        if (_celebCardRt)
            SetUniformScale(_celebCardRt->GetNode(), 0.7f + 0.3f * std::min(1.0f, e / CardGrowSeconds));
        TickConfetti(velocities, dt);
        co_await NextFrame{};
    }
    if (_celebCardRt) SetUniformScale(_celebCardRt->GetNode(), 1);
    for (float e = 0; e < CardHoldSeconds;)
    {
        const float dt = Time::UnscaledDeltaTime();
        e += dt;
        TickConfetti(velocities, dt);
        co_await NextFrame{};
    }

    _celebRoutine = {}; // so that HideCelebration does not stop this very routine
    // The overlay goes before the callback, so its scrim no longer blocks touches when the next
    // level is loaded. The callback comes last because it may start new work on this chrome.
    HideCelebration();
    if (_callbacks.onNextLevel) _callbacks.onNextLevel();
}

// Plays one pop: two growing rings and a spray of stars. Each pop has its own routine, so several
// can overlap, and it lives on the confetti layer, which stays visible into the card phase.
Routine KidGameChrome::PopBurstRoutine(Vec2 centre)
{
    if (!_confettiLayer) co_return;
    Node* layer = _confettiLayer->GetNode();
    Image* outer = KidUiFactory::CreateImage("PopRing", layer,
                                             {.sprite = _circleSprite,
                                              .color = {1, 0.98f, 0.8f, 0.78f},
                                              .size = {130, 130},
                                              .position = centre,
                                              .stretch = true});
    Image* inner = KidUiFactory::CreateImage("PopRingInner", layer,
                                             {.sprite = _circleSprite,
                                              .color = {1, 1, 1, 0.88f},
                                              .size = {86, 86},
                                              .position = centre,
                                              .stretch = true});
    // From here on the pieces are reached only through Refs, because the layer can be torn down
    // while the routine waits between frames.
    Ref<Image> outerRef = outer, innerRef = inner;

    struct Star
    {
        Ref<Image> img;
        Vec2 velocity;
        float spin;
        float baseScale;
    };
    std::vector<Star> stars;
    stars.reserve(PopStarCount);
    for (int i = 0; i < PopStarCount; ++i)
    {
        const bool big = i < 20;
        const float side = big ? Random::Range(46.0f, 80.0f) : Random::Range(26.0f, 44.0f);
        const float speed = big ? Random::Range(210.0f, 470.0f) : Random::Range(140.0f, 370.0f);
        // Checks the list's length as well as the entry, so a burst without star pictures falls
        // back to the circle.
        KidSprite s = i % 6 < static_cast<int>(_richStars.size()) && _richStars[i % 6] ? _richStars[i % 6]
                                                                                       : _circleSprite;
        Image* img = KidUiFactory::CreateImage(
            "PopStar_" + std::to_string(i), layer,
            {.sprite = s, .size = {side, side}, .position = centre + Random::InsideUnitCircle() * 18});
        // Stars leave in evenly spaced directions, each turned by up to 0.22 rad (about 13
        // degrees), so the ring closes without looking regular. The added 85 upwards makes the
        // spray rise a little before the pull of 390 per second squared brings it down.
        const float angle = 2 * kPi * i / PopStarCount + Random::Range(-0.22f, 0.22f);
        const Vec2 velocity = Vec2{std::cos(angle), std::sin(angle)} * speed + Vec2{0, 85};
        const float spin = Random::Range(-320.0f, 320.0f);
        const float baseScale = Random::Range(0.85f, 1.32f);
        stars.push_back({img, velocity, spin, baseScale});
    }

    for (float e = 0; e < PopBurstSeconds;)
    {
        const float dt = Time::UnscaledDeltaTime();
        e += dt;
        // The progress a runs from 0 to 1 and drives every fade and scale below. The outer ring
        // grows from 0.55 to 2.9 times its size. The inner one is quicker: it is fully faded at a
        // = 0.67, just before it stops growing at a = 0.71.
        const float a = std::min(1.0f, e / PopBurstSeconds);
        if (Image* o = outerRef.Get())
        {
            SetUniformScale(o->GetNode(), 0.55f + 2.35f * a);
            o->SetColor(o->GetColor().WithAlpha(0.7f * std::pow(1 - a, 1.4f)));
        }
        if (Image* in = innerRef.Get())
        {
            SetUniformScale(in->GetNode(), 0.4f + 1.7f * std::min(1.0f, 1.4f * a));
            in->SetColor(in->GetColor().WithAlpha(0.82f * std::max(0.0f, 1 - 1.5f * a)));
        }
        // Clamped, so the stars stay fully opaque for the first third and then fade evenly: at a =
        // 0.5 alpha is 0.75, at a = 1 it is 0.
        const float alpha = Mathf::Clamp01(1.5f * (1 - a));
        for (int i = 0; i < static_cast<int>(stars.size()); ++i)
        {
            Star& s = stars[i];
            Image* img = s.img.Get();
            if (!img) continue;
            s.velocity.y -= 390 * dt;
            RectTransform* rt = img->GetRect();
            rt->SetAnchoredPosition(rt->AnchoredPosition() + s.velocity * dt);
            Turn(img->GetNode(), s.spin * dt);
            // The sine makes each star twinkle, shifted by its index so they do not pulse
            // together; the last factor shrinks them to 18 percent by the end.
            SetUniformScale(img->GetNode(),
                            s.baseScale * (0.68f + 0.4f * std::sin(1.1f * i + 30 * e)) * (1 - 0.82f * a));
            img->SetColor(Color::White().WithAlpha(alpha));
        }
        // Leaves before the wait, so the faded pieces are removed in this same frame and not one
        // frame later.
        if (e >= PopBurstSeconds) break;
        co_await NextFrame{};
    }
    if (Image* o = outerRef.Get()) World::Destroy(o->GetNode());
    if (Image* in = innerRef.Get()) World::Destroy(in->GetNode());
    for (Star& s : stars)
        if (Image* img = s.img.Get()) World::Destroy(img->GetNode());
}
} // namespace KidGameTavlo::Core
