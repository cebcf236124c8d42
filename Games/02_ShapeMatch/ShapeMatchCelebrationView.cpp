// Sections of this file, in order:
//   Building               the balloon tints, the overlay and its texts
//   Language               relabelling in the current language
//   Queries                what is shown, balloons left, the skip button
//   Show, hide and skip    starting, ending and cutting the balloon phase short
//   Test hooks             popping balloons without a finger
//   Balloons and confetti  spots, spawning, popping and the falling stars
//   Routines               the pop burst and the whole celebration
#include "Games/02_ShapeMatch/ShapeMatchCelebrationView.h"

#include "Engine/Base/Random.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/02_ShapeMatch/ShapeMatchUi.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Games::ShapeMatch
{
using namespace Engine;
using namespace Engine::Mathf;

namespace
{
// The two scrim colours share one tint and differ in alpha, 0 and 0.5. Celebrate sets the clear
// one when the balloons start and the dim one when the card appears, with no fade between them.
constexpr Color kScrimClear{0.16f, 0.2f, 0.34f, 0};
constexpr Color kScrimDim{0.16f, 0.2f, 0.34f, 0.5f};
const BilingualText kBanner{"★ Bé chạm bóp bóng bay nào! ★", "★ Pop the Balloons! ★"};
const BilingualText kSkip{"Bỏ qua", "Skip"};
const BilingualText kHeadline{"Bé giỏi quá!", "You did it!"};

void SetScale(Node* node, float s)
{
    // A null node is accepted because Celebrate scales the card through a pointer that may be
    // empty. The z scale stays 1.
    if (node) node->SetLocalScale({s, s, 1});
}
} // namespace

// --- Building ---

const std::array<Color, 6>& ShapeMatchCelebrationView::BalloonTints()
{
    // Built once, on the first call, and shared from then on. SpawnBalloon takes a tint from here
    // when the catalog has no coloured balloon pictures; the array size has to match its "% 6" and
    // the 6 used in Celebrate.
    static const std::array<Color, 6> tints{
        Color{0.32f, 0.74f, 0.98f, 0.94f}, Color{1, 0.48f, 0.66f, 0.94f},     Color{1, 0.84f, 0.24f, 0.94f},
        Color{0.68f, 0.48f, 0.96f, 0.94f}, Color{0.42f, 0.86f, 0.48f, 0.94f}, Color{1, 0.62f, 0.26f, 0.94f}};
    return tints;
}

// Builds the whole overlay once and leaves it inactive; Show and Celebrate then just switch its
// parts on and off. Without a catalog the sprites stay empty, but the nodes and texts are still
// made, so the later phases run the same way.
void ShapeMatchCelebrationView::Build(const std::shared_ptr<const ShapeMatchLevelCatalog>& catalog,
                                      std::shared_ptr<Font> uiFont, std::function<void()> onNextClicked,
                                      std::function<void()> onBalloonPoppedSfx,
                                      std::function<void()> onButtonSfx)
{
    ShapeMatchSprite rounded;
    if (catalog)
    {
        _circleSprite = catalog->uiCircle;
        _starSprite = catalog->iconStar;
        // With no balloon picture the plain circle stands in, and SpawnBalloon tints either of
        // them.
        _balloonSprite = catalog->iconBalloon ? catalog->iconBalloon : catalog->uiCircle;
        _coloredBalloons = catalog->coloredBalloons;
        _coloredStars3D = catalog->coloredStars3D;
        rounded = catalog->uiRoundedRect;
    }
    _font = std::move(uiFont);
    _onNextLevel = std::move(onNextClicked);
    _onBalloonPoppedSfx = std::move(onBalloonPoppedSfx);
    _onButtonSfx = std::move(onButtonSfx);

    Node* node = GetNode();
    Ui::Stretch(node->GetOrAddComponent<RectTransform>());
    // The scrim is an image on the overlay's own node. It starts clear and takes no touches, so it
    // does not get in the way of the balloons; Celebrate makes it a touch blocker for the card
    // phase.
    _scrimImage = Ui::AddImage(node, nullptr, kScrimClear, false);
    _confettiLayer = Ui::Stretch(Ui::MakeRect("ConfettiLayer", node));
    _balloonsLayer = Ui::Stretch(Ui::MakeRect("BalloonsLayer", node));

    Image* banner = Ui::MakeImage("BalloonBanner", node, rounded, {1, 0.96f, 0.72f, 0.96f}, false, true);
    Ui::Place(banner->GetRect(), {0.5f, 1}, {0, -158}, {640, 76}, {0.5f, 1});
    Ui::AddOutline(banner->GetNode(), {0.96f, 0.66f, 0.18f, 1}, {4, -4});
    _balloonBannerText =
        CreateText("BannerText", banner->GetNode(), 34, {0.32f, 0.18f, 0.08f, 1}, {0, 0}, {610, 64});
    _balloonBannerGo = banner->GetNode();
    banner->GetNode()->SetActive(false);

    Image* skip = Ui::MakeImage("SkipBalloonsBtn", node, rounded, {0.34f, 0.8f, 0.42f, 1}, true, true);
    Ui::Place(skip->GetRect(), {1, 0}, {-36, 26}, {184, 128}, {1, 0});
    Ui::AddShadow(skip->GetNode(), {0.18f, 0.14f, 0.1f, 0.25f}, {0, -6});
    Button* button = skip->GetNode()->AddComponent<Button>();
    button->targetGraphic = skip;
    // The listener holds a Ref instead of a bare this, so a click that arrives after the view is
    // gone does nothing.
    button->onClick.AddListener(
        [self = Ref<ShapeMatchCelebrationView>(this)]
        {
            if (self) self->SkipBalloons();
        });
    Image* icon = Ui::MakeImage("Icon", skip->GetNode(), catalog ? catalog->iconNext : nullptr,
                                Color::White(), false, false, true);
    Ui::Place(icon->GetRect(), {0.5f, 0.5f}, {0, 18}, {64, 64});
    _skipBtnLabel = CreateText("SkipLbl", skip->GetNode(), 24, Color::White(), {0, -38}, {170, 38});
    Ui::AddOutline(_skipBtnLabel->GetNode(), {0.18f, 0.12f, 0.08f, 0.45f}, {1.5f, -1.5f});
    _skipBtnGo = skip->GetNode();
    // Stays hidden until Celebrate opens the balloon phase; the banner above is treated the same
    // way.
    skip->GetNode()->SetActive(false);

    Image* card = Ui::MakeImage("CelebrationCard", node, rounded, {1, 0.98f, 0.92f, 1}, false, true);
    Ui::Place(card->GetRect(), {0.5f, 0.5f}, {0, 0}, {840, 144});
    Ui::AddOutline(card->GetNode(), {1, 0.78f, 0.28f, 1}, {8, -8});
    _headlineText = CreateText("Headline", card->GetNode(), 58, {0.24f, 0.16f, 0.12f, 1}, {0, 0}, {820, 84});
    _cardRt = card->GetRect();
    // CreateText gives its texts no wording. This call fills in all three, so it has to come after
    // the last of them is made.
    RefreshLocalization();
    node->SetActive(false);
}

// Makes a bold, centred text in the view's font, placed relative to the middle of its parent.
// _font must be set first, which is why Build stores it before making any text.
Text* ShapeMatchCelebrationView::CreateText(std::string name, Node* parent, int size, Color color, Vec2 pos,
                                            Vec2 sizeDelta)
{
    Text* text =
        Ui::MakeText(std::move(name), parent, _font, size, FontStyle::Bold, color, TextAnchor::MiddleCenter);
    Ui::Place(text->GetRect(), {0.5f, 0.5f}, pos, sizeDelta);
    return text;
}

// --- Language ---

void ShapeMatchCelebrationView::RefreshLocalization()
{
    // The texts are looked up through Refs and skipped when empty, so a language change before
    // Build is harmless: the language is stored, and Build labels the texts with it.
    if (Text* t = _balloonBannerText.Get()) t->SetText(kBanner.Get(_language));
    if (Text* t = _skipBtnLabel.Get()) t->SetText(kSkip.Get(_language));
    if (Text* t = _headlineText.Get()) t->SetText(kHeadline.Get(_language));
}

void ShapeMatchCelebrationView::SetLanguage(ShapeMatchLanguage language)
{
    _language = language;
    RefreshLocalization();
}

// --- Queries ---

bool ShapeMatchCelebrationView::IsVisible() const
{
    return GetNode() && GetNode()->ActiveSelf();
}

// True from the start of Celebrate until the card comes up, including the short wait after the
// last pop, because the balloon layer stays active through that wait.
bool ShapeMatchCelebrationView::IsBalloonPhaseActive() const
{
    return IsVisible() && _balloonsLayer && _balloonsLayer->GetNode()->ActiveSelf() && _cardRt &&
           !_cardRt->GetNode()->ActiveSelf();
}

bool ShapeMatchCelebrationView::IsCardPhaseVisible() const
{
    // Visibility is tested first because Hide leaves the card node active: after a finished
    // celebration the card's own flag would still say yes.
    return IsVisible() && _cardRt && _cardRt->GetNode()->ActiveSelf();
}

int ShapeMatchCelebrationView::ActiveBalloonCount() const
{
    // Counts entries whose node is still alive. An entry with a dead node can stay in the list
    // until Celebrate's next pass removes it, so this may be less than the list's size.
    return static_cast<int>(std::count_if(_balloons.begin(), _balloons.end(),
                                          [](const BalloonItem& b) { return static_cast<bool>(b.rt); }));
}

Node* ShapeMatchCelebrationView::SkipButton() const
{
    return _skipBtnGo.Get();
}

// --- Show, hide and skip ---

void ShapeMatchCelebrationView::Show(const BilingualText& completedLevelTitle, bool isFinalLevel,
                                     ShapeMatchLanguage language)
{
    (void)completedLevelTitle;
    (void)isFinalLevel;
    // The language is stored and the texts relabelled before the overlay becomes active, so it
    // does not come up in the previous language.
    _language = language;
    RefreshLocalization();
    GetNode()->SetActive(true);
    GetNode()->SetAsLastSibling();
    // A second Show during a celebration restarts it: the running routine is stopped first,
    // otherwise two of them would move the same balloons and confetti.
    if (_celebrateRoutine) StopRoutine(_celebrateRoutine);
    _celebrateRoutine = StartRoutine(Celebrate());
}

// Ends the celebration from any phase without calling the next-level callback. LoadLevel calls it
// on each level load, also when nothing is showing. The pop count and the skip flag are left as
// they are; Celebrate resets them at its start.
void ShapeMatchCelebrationView::Hide()
{
    if (_celebrateRoutine) StopRoutine(_celebrateRoutine);
    _celebrateRoutine = {};
    ClearConfetti();
    ClearBalloons();
    // Sweeps out whatever is still in the layer after ClearBalloons. The loop relies on Destroy
    // taking the child out of its parent at once, since it asks for child 0 until the count
    // reaches zero.
    if (RectTransform* layer = _balloonsLayer.Get())
        while (layer->GetNode()->ChildCount() > 0)
        {
            Node* child = layer->GetNode()->Child(0);
            World::Destroy(child);
        }
    if (Node* banner = _balloonBannerGo.Get()) banner->SetActive(false);
    if (Node* skip = _skipBtnGo.Get()) skip->SetActive(false);
    GetNode()->SetActive(false);
}

// Just raises a flag; Celebrate reads it on its next frame and does the cleaning up itself.
// Further presses return early until Celebrate resets the flag, so the button sound plays once.
void ShapeMatchCelebrationView::SkipBalloons()
{
    if (_skipRequested) return;
    _skipRequested = true;
    if (_onButtonSfx) _onButtonSfx();
}

// --- Test hooks ---

bool ShapeMatchCelebrationView::PopNextBalloonForTest()
{
    // Goes through PopBalloon, so the sound, the count and the burst are the same as for a touch.
    // It returns right after the pop because PopBalloon erases from the list this loop is walking.
    for (const BalloonItem& b : _balloons)
        if (RectTransform* rt = b.rt.Get())
        {
            PopBalloon(rt);
            return true;
        }
    return false;
}

// Pops the balloons that have spawned so far and returns their number, which can be below
// BalloonCount early in the phase. Setting the skip flag then keeps Celebrate from spawning the
// rest or waiting after the last pop, without the button sound.
int ShapeMatchCelebrationView::PopAllBalloonsForTest()
{
    int popped = 0;
    // Walks from the back so that erasing entry i leaves the lower indices valid. The size is
    // checked again on each turn in case the pop callback has shortened the list further.
    for (int i = static_cast<int>(_balloons.size()) - 1; i >= 0; --i)
    {
        if (i >= static_cast<int>(_balloons.size())) continue;
        if (RectTransform* rt = _balloons[static_cast<size_t>(i)].rt.Get())
        {
            PopBalloon(rt);
            ++popped;
        }
    }
    _skipRequested = true;
    return popped;
}

// --- Balloons and confetti ---

std::vector<Vec2> ShapeMatchCelebrationView::GenerateRandomBalloonSpots(int count)
{
    std::vector<Vec2> spots;
    // The distance a new spot must keep from the earlier ones, loosened pass by pass: 45 tries at
    // 215, then 45 at 175, then 45 at 135. Crowded layouts thus still find a place, while roomy
    // ones stay well spread.
    constexpr float kMinDistance[3] = {215, 175, 135};
    for (int n = 0; n < count; ++n)
    {
        bool placed = false;
        for (int pass = 0; pass < 3 && !placed; ++pass)
            for (int attempt = 0; attempt < 45 && !placed; ++attempt)
            {
                const Vec2 p{Random::Range(-760.0f, 760.0f), Random::Range(-155.0f, 190.0f)};
                if (p.x > 540 && p.y < -120) continue;
                const bool crowded =
                    std::any_of(spots.begin(), spots.end(),
                                [&](Vec2 q) { return Vec2::Distance(p, q) < kMinDistance[pass]; });
                if (crowded) continue;
                spots.push_back(p);
                placed = true;
            }
        // After 135 failed tries the spot is taken without a distance check, so the result has
        // exactly count entries. This range starts at y = -120 and therefore still stays out of
        // the Skip corner, which lies below that.
        if (!placed) spots.push_back({Random::Range(-720.0f, 720.0f), Random::Range(-120.0f, 180.0f)});
    }
    return spots;
}

ShapeMatchSprite ShapeMatchCelebrationView::StarOrCircle(int i) const
{
    // Coloured stars are dealt in turn by index: with 5 pictures, i = 7 gives picture 2. Without
    // them the plain star is used, then the circle; i must not be negative.
    if (!_coloredStars3D.empty()) return _coloredStars3D[static_cast<size_t>(i) % _coloredStars3D.size()];
    return _starSprite ? _starSprite : _circleSprite;
}

void ShapeMatchCelebrationView::SpawnConfettiBurst(int count)
{
    RectTransform* layer = _confettiLayer.Get();
    if (!layer) return;
    for (int i = 0; i < count; ++i)
    {
        Image* img = Ui::MakeImage("Confetti_" + std::to_string(i), layer->GetNode(), StarOrCircle(i),
                                   Color::White(), false, false, true);
        const float side = Random::Range(32.0f, 56.0f);
        // The stars start in a band between y = 360 and 760, so they drift in spread out instead
        // of as one row.
        Ui::Place(img->GetRect(), {0.5f, 0.5f},
                  {Random::Range(-880.0f, 880.0f), Random::Range(360.0f, 760.0f)}, {side, side});
        _confetti.push_back({img->GetRect(),
                             img,
                             {Random::Range(-55.0f, 55.0f), Random::Range(-205.0f, -115.0f)},
                             Random::Range(-150.0f, 150.0f)});
    }
}

// Moves the confetti by one frame. Celebrate calls it from each of its waiting loops, so the stars
// keep falling through both phases; a loop that left it out would freeze them.
void ShapeMatchCelebrationView::TickConfetti(float dt)
{
    const float time = static_cast<float>(Time::RealtimeSinceStartup());
    for (size_t i = 0; i < _confetti.size(); ++i)
    {
        ConfettiItem& c = _confetti[i];
        RectTransform* rt = c.rt.Get();
        if (!rt) continue;
        Vec2 p = rt->AnchoredPosition();
        p.y += c.vel.y * dt;
        // A star that falls below -620 goes back to 620 at a new x, so the same stars serve for
        // the whole celebration. At 115 to 205 units per second that trip takes about 6 to 11 s.
        if (p.y < -620)
        {
            p.y = 620;
            p.x = Random::Range(-880.0f, 880.0f);
        }
        else
            p.x += c.vel.x * dt + 28 * dt * std::sin(3 * time + static_cast<float>(i));
        rt->SetAnchoredPosition(p);
        Node* node = rt->GetNode();
        node->SetLocalEulerAngles({0, 0, node->LocalEulerAngles().z + c.rotSpeed * dt});
    }
}

void ShapeMatchCelebrationView::ClearConfetti()
{
    _confetti.clear();
    // Also the rings and stars of pop bursts that were cut short.
    if (RectTransform* layer = _confettiLayer.Get())
        while (layer->GetNode()->ChildCount() > 0)
            World::Destroy(layer->GetNode()->Child(0));
}

void ShapeMatchCelebrationView::ClearBalloons()
{
    // Destroys the nodes first and then empties the list. No pop is counted and no burst starts,
    // unlike PopBalloon.
    for (BalloonItem& b : _balloons)
        if (RectTransform* rt = b.rt.Get()) World::Destroy(rt->GetNode());
    _balloons.clear();
}

// Makes balloon k below the play area at y = -620, already at its spot's x; Celebrate then lifts
// it to the spot's y. k must be a valid index in both spots and order.
void ShapeMatchCelebrationView::SpawnBalloon(int k, const std::vector<Vec2>& spots,
                                             const std::vector<int>& order)
{
    RectTransform* layer = _balloonsLayer.Get();
    if (!layer) return;
    ShapeMatchSprite sprite;
    Color color = Color::White();
    // The shuffled number picks a picture, or a tint when there are no coloured pictures. Coloured
    // pictures keep a white tint, so their own colours show unchanged.
    const int colour = order[static_cast<size_t>(k)];
    if (!_coloredBalloons.empty())
        sprite = _coloredBalloons[static_cast<size_t>(colour) % _coloredBalloons.size()];
    else
    {
        sprite = _balloonSprite;
        color = BalloonTints()[static_cast<size_t>(colour % 6)];
    }
    Image* img =
        Ui::MakeImage("SMBalloon_" + std::to_string(k), layer->GetNode(), sprite, color, true, false, true);
    // One random factor scales both sides, which keeps the proportions: 218 x 288 becomes about
    // 192 x 253 at 0.88 and 244 x 323 at 1.12.
    const float s = Random::Range(0.88f, 1.12f);
    const Vec2 spot = spots[static_cast<size_t>(k)];
    Ui::Place(img->GetRect(), {0.5f, 0.5f}, {spot.x, -620}, {218 * s, 288 * s});
    Button* button = img->GetNode()->AddComponent<Button>();
    button->targetGraphic = img;
    // Both the view and the balloon are held as Refs, so a click on a balloon that was destroyed
    // meanwhile is ignored.
    button->onClick.AddListener(
        [self = Ref<ShapeMatchCelebrationView>(this), rt = Ref<RectTransform>(img->GetRect())]
        {
            if (self && rt) self->PopBalloon(rt.Get());
        });
    // The random phase, a point on a full circle, keeps the balloons from bobbing in step.
    _balloons.push_back({img->GetRect(), spot.y, spot.x, Random::Range(0.0f, 2 * kPi)});
}

// Pops one balloon if it is still in the list. Taking it out first means a second click on the
// same balloon finds nothing, so it is counted and heard once. Celebrate notices the pop through
// _poppedCount.
void ShapeMatchCelebrationView::PopBalloon(RectTransform* brt)
{
    auto it = std::find_if(_balloons.begin(), _balloons.end(),
                           [brt](const BalloonItem& b) { return brt && b.rt.Get() == brt; });
    if (it == _balloons.end()) return;
    _balloons.erase(it);
    ++_poppedCount;
    if (_onBalloonPoppedSfx) _onBalloonPoppedSfx();
    // The position is read before the node is destroyed, because the burst starts where the
    // balloon was.
    const Vec2 at = brt->AnchoredPosition();
    World::Destroy(brt->GetNode());
    StartRoutine(PopBurst(at));
}

// --- Routines ---

Routine ShapeMatchCelebrationView::PopBurst(Vec2 at)
{
    // The burst lives in the confetti layer, not the balloon layer: it outlasts its balloon and
    // the balloon layer may be switched off meanwhile. It also lets ClearConfetti remove a burst
    // that was cut short.
    RectTransform* layer = _confettiLayer.Get();
    if (!layer) co_return;
    Node* parent = layer->GetNode();
    Image* ring = Ui::MakeImage("SMPopRing", parent, _circleSprite, {1, 0.98f, 0.8f, 0.78f}, false);
    Ui::Place(ring->GetRect(), {0.5f, 0.5f}, at, {130, 130});
    Image* inner = Ui::MakeImage("SMPopRingInner", parent, _circleSprite, {1, 1, 1, 0.88f}, false);
    Ui::Place(inner->GetRect(), {0.5f, 0.5f}, at, {86, 86});
    struct Star
    {
        Ref<Image> image;
        Vec2 pos, vel;
        float spin, baseScale;
    };
    std::vector<Star> stars;
    for (int i = 0; i < PopStarCount; ++i)
    {
        // The first 20 of the 32 stars are large and fast, the other 12 smaller and slower, which
        // gives the burst some depth.
        const bool large = i < 20;
        const float size = large ? Random::Range(46.0f, 80.0f) : Random::Range(26.0f, 44.0f);
        const float speed = large ? Random::Range(210.0f, 470.0f) : Random::Range(140.0f, 370.0f);
        const Vec2 start = at + Random::InsideUnitCircle() * 18;
        Image* star = Ui::MakeImage("SMPopStar_" + std::to_string(i), parent, StarOrCircle(i), Color::White(),
                                    false, false, true);
        Ui::Place(star->GetRect(), {0.5f, 0.5f}, start, {size, size});
        // The directions are spread evenly round the circle, about 0.2 radians apart, then
        // jittered by up to 0.22 so the pattern does not look regular. The extra 85 in y gives the
        // stars a lift before gravity pulls them down.
        const float theta = static_cast<float>(i) * 2 * kPi / PopStarCount + Random::Range(-0.22f, 0.22f);
        stars.push_back({star, start, Vec2{std::cos(theta), std::sin(theta)} * speed + Vec2{0, 85},
                         Random::Range(-320.0f, 320.0f), Random::Range(0.85f, 1.32f)});
    }
    // From here on the images are reached through Refs, because ClearConfetti may destroy them
    // while this routine waits for a frame.
    Ref<Image> ringRef = ring, innerRef = inner;
    float elapsed = 0;
    while (elapsed < PopBurstSeconds)
    {
        const float dt = Time::UnscaledDeltaTime();
        elapsed += dt;
        const float t = Clamp01(elapsed / PopBurstSeconds);
        if (Image* r = ringRef.Get())
        {
            // The outer ring grows from 0.55 to 2.9 times its 130 units, about 377 at the end,
            // while it fades. The inner one runs ahead: it is fully clear at t = 2/3, before it
            // stops growing at about t = 0.71.
            SetScale(r->GetNode(), 0.55f + 2.35f * t);
            r->SetColor({1, 0.98f, 0.8f, 0.7f * std::pow(1 - t, 1.4f)});
        }
        if (Image* r = innerRef.Get())
        {
            SetScale(r->GetNode(), 0.4f + 1.7f * Clamp01(1.4f * t));
            r->SetColor({1, 1, 1, 0.82f * Clamp01(1 - 1.5f * t)});
        }
        for (size_t i = 0; i < stars.size(); ++i)
        {
            Star& s = stars[i];
            Image* img = s.image.Get();
            if (!img) continue;
            s.vel.y -= 390 * dt;
            s.pos += s.vel * dt;
            img->GetRect()->SetAnchoredPosition(s.pos);
            Node* n = img->GetNode();
            n->SetLocalEulerAngles({0, 0, n->LocalEulerAngles().z + s.spin * dt});
            // The sine makes each star twinkle between 0.28 and 1.08 of its base scale, and the
            // last factor shrinks it to 18 % by the end. Its alpha stays full for the first third
            // of the burst and then falls to zero.
            SetScale(n, s.baseScale * (0.68f + 0.4f * std::sin(1.1f * static_cast<float>(i) + 30 * elapsed)) *
                            (1 - 0.82f * t));
            img->SetColor(Color::White().WithAlpha(Clamp01(1.5f * (1 - t))));
        }
        co_await NextFrame{};
    }
    World::Destroy(ringRef.Get() ? ringRef->GetNode() : nullptr);
    World::Destroy(innerRef.Get() ? innerRef->GetNode() : nullptr);
    for (Star& s : stars)
        if (Image* img = s.image.Get()) World::Destroy(img->GetNode());
}

// Runs the whole celebration as one routine: reset, balloon loop, optional wait, card pop, hold,
// then the callback. Other methods steer it through _skipRequested, _poppedCount and _balloons,
// which it reads once per frame. It uses unscaled time, so a changed time scale does not slow it.
Routine ShapeMatchCelebrationView::Celebrate()
{
    // Leftovers and the two counters are cleared before the first frame. A skip flag still set
    // from the last celebration would end the balloon phase before it began.
    ClearConfetti();
    ClearBalloons();
    _skipRequested = false;
    _poppedCount = 0;
    SpawnConfettiBurst(ConfettiCount);
    if (Image* scrim = _scrimImage.Get())
    {
        scrim->SetColor(kScrimClear);
        scrim->SetRaycastTarget(false);
    }
    if (RectTransform* card = _cardRt.Get()) card->GetNode()->SetActive(false);
    if (RectTransform* layer = _balloonsLayer.Get()) layer->GetNode()->SetActive(true);
    if (Node* banner = _balloonBannerGo.Get()) banner->SetActive(true);
    if (Node* skip = _skipBtnGo.Get()) skip->SetActive(true);

    const std::vector<Vec2> spots = GenerateRandomBalloonSpots(BalloonCount);
    const int colours = _coloredBalloons.empty() ? 6 : static_cast<int>(_coloredBalloons.size());
    std::vector<int> order(BalloonCount);
    // Colours are dealt in turn and then shuffled, so they stay evenly spread: ten balloons over
    // six tints use four tints twice and two once. Independent random picks could repeat one
    // colour many times.
    for (int i = 0; i < BalloonCount; ++i)
        order[static_cast<size_t>(i)] = i % colours;
    // The shuffle swaps entry i with one at or before it. Range must leave out its upper bound:
    // for i = 9 it may return 0 to 9, and 10 would lie outside the vector.
    for (int i = BalloonCount - 1; i >= 1; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(Random::Range(0, i + 1))]);

    float balloonTime = 0, spawnTimer = 0, idleSeconds = 0;
    int spawned = 0, lastPopCount = 0;
    // The last condition keeps the loop going while balloons are still due, even if the child has
    // popped those already there. An empty list alone does not mean the phase is done.
    while (!_skipRequested && idleSeconds < IdleSeconds && (spawned < BalloonCount || !_balloons.empty()))
    {
        const float dt = Time::UnscaledDeltaTime();
        balloonTime += dt;
        // Pops are noticed by comparing the count with last frame's, so a pop after 10 s without
        // one starts the idle time again from zero.
        if (_poppedCount == lastPopCount)
            idleSeconds += dt;
        else
            idleSeconds = 0;
        lastPopCount = _poppedCount;
        spawnTimer -= dt;
        TickConfetti(dt);
        while (spawned < BalloonCount && spawnTimer <= 0)
        {
            SpawnBalloon(spawned, spots, order);
            ++spawned;
            // The first balloon leaves the timer at zero, so the second follows in the same frame
            // and the child has something to pop at once. The other eight come 0.1 to 0.16 s
            // apart.
            spawnTimer = spawned == 1 ? 0 : Random::Range(0.1f, 0.16f);
        }
        // Goes backwards because entries with a dead node are erased on the way.
        for (int i = static_cast<int>(_balloons.size()) - 1; i >= 0; --i)
        {
            BalloonItem& b = _balloons[static_cast<size_t>(i)];
            RectTransform* rt = b.rt.Get();
            if (!rt)
            {
                _balloons.erase(_balloons.begin() + i);
                continue;
            }
            // The balloon follows a moving target: 22 units up and down and 18 sideways round its
            // spot. The height may change by at most 540 units per second, so a balloon with its
            // spot at y = 190 rises for about 1.5 s and then floats, with the same formula for
            // both.
            const float targetY = b.restY + 22 * std::sin(b.phase + 2.2f * balloonTime);
            const float x = b.baseX + 18 * std::sin(b.phase + 1.7f * balloonTime);
            const float y = rt->AnchoredPosition().y;
            const float step = 540 * dt;
            rt->SetAnchoredPosition({x, y + Clamp(targetY - y, -step, step)});
        }
        co_await NextFrame{};
    }

    // The wait lets the last burst and the confetti play out. It applies when the child popped the
    // balloons to the end; after a skip or an idle timeout the card comes straight away, and a
    // skip during the wait cuts it short.
    if (!_skipRequested && _poppedCount > 0 && _balloons.empty())
    {
        float linger = 0;
        while (linger < LingerSeconds && !_skipRequested)
        {
            const float dt = Time::UnscaledDeltaTime();
            linger += dt;
            TickConfetti(dt);
            co_await NextFrame{};
        }
    }

    // A skip or a timeout leaves balloons floating, so they are removed before the layer is
    // switched off.
    ClearBalloons();
    if (RectTransform* layer = _balloonsLayer.Get()) layer->GetNode()->SetActive(false);
    if (Node* banner = _balloonBannerGo.Get()) banner->SetActive(false);
    if (Node* skip = _skipBtnGo.Get()) skip->SetActive(false);
    if (Image* scrim = _scrimImage.Get())
    {
        scrim->SetColor(kScrimDim);
        scrim->SetRaycastTarget(true);
    }
    Node* card = _cardRt ? _cardRt->GetNode() : nullptr;
    if (card)
    {
        card->SetActive(true);
        // The small scale is set together with activation; otherwise the card could show for a
        // moment at the full size left from an earlier celebration.
        SetScale(card, 0.65f);
    }
    float elapsed = 0;
    while (elapsed < CardPopSeconds)
    {
        const float dt = Time::UnscaledDeltaTime();
        elapsed += dt;
        const float t = Clamp01(elapsed / CardPopSeconds);
        // The card overshoots and settles: it grows from 0.65 to 1.06 during the first 65 % of the
        // time (0.195 s) and then shrinks to 1. At t = 0.825 it is at 1.03.
        SetScale(card, t < 0.65f ? 0.65f + 0.41f * (t / 0.65f) : 1.06f - 0.06f * ((t - 0.65f) / 0.35f));
        TickConfetti(dt);
        co_await NextFrame{};
    }
    SetScale(card, 1);
    float hold = 0;
    while (hold < CardHoldSeconds)
    {
        const float dt = Time::UnscaledDeltaTime();
        hold += dt;
        TickConfetti(dt);
        co_await NextFrame{};
    }
    // The handle is cleared before the callback, which loads the next level and so calls Hide.
    // With the handle still set, Hide would stop this routine while it is running.
    _celebrateRoutine = {};
    // The callback is copied to a local so the function object stays alive for the call, whatever
    // happens to this view meanwhile.
    std::function<void()> next = _onNextLevel;
    if (next) next();
}
} // namespace KidGameTavlo::Games::ShapeMatch
