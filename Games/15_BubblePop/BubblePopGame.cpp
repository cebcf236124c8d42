// Bubble Pop: screen, level flow, spawning, floating, taps, hints; and the level table.
#include "Games/15_BubblePop/BubblePopGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Base/Random.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KidGameTavlo::Games::BubblePop
{
using namespace Engine;
using Core::KidUiFactory;

namespace
{
constexpr float TwoPi = 2 * Engine::kPi;
const Core::KidBilingual PromptWithTarget("Bé chạm để bóp những bong bóng có hình giống góc trái nhé!",
                                          "Tap to pop the bubbles with the matching picture!");
const Core::KidBilingual PromptAllBubbles("Bé chạm để bóp tất cả các bong bóng cầu vồng nhé!",
                                          "Pop all the magic rainbow bubbles!");
} // namespace

// --- Screen ---

void BubblePopGame::Build(Node* root)
{
    // Children of the sky are added back to front: picture, bubbles layer, badge. Moving the badge
    // ahead of the layer would let rising bubbles cover the target picture and counter.
    auto rounded = Sprite("ui_rounded_rect");

    Image* sky = KidUiFactory::CreatePanel("BubbleSky", root, rounded, {0.74f, 0.92f, 1, 1}, true,
                                           Color{0.42f, 0.78f, 0.96f, 1}, 6);
    _skyRt = sky->GetRect();
    _skyRt->SetFullRect({18, 8});
    sky->GetNode()->AddComponent<RectMask>();

    KidUiFactory::CreateImage("Bg", sky->GetNode(),
                              {.sprite = Sprite("bg_04_ocean"), .color = {1, 1, 1, 0.45f}, .stretch = true})
        ->GetRect()
        ->SetFullRect();

    _bubblesLayer = KidUiFactory::CreateRect("BubblesLayer", sky->GetNode());
    _bubblesLayer->SetFullRect();

    Image* badge = KidUiFactory::CreatePanel("TargetBadge", sky->GetNode(), rounded, {1, 0.98f, 0.9f, 0.95f},
                                             true, Color{0.96f, 0.7f, 0.24f, 1}, 4);
    badge->GetRect()->SetAnchoredAt(RectPoint::TopLeft, {26, -22}, {268, 94}, RectPoint::TopLeft);
    // The badge lies over the area where bubbles rise, so it must not take the taps meant for
    // them.
    badge->SetRaycastTarget(false);

    _targetIcon = KidUiFactory::CreateImage("Icon", badge->GetNode(), {});
    _targetIcon->GetRect()->SetAnchoredAt(RectPoint::Left, {54, 0}, {72, 72});

    Text* count = KidUiFactory::CreateText("Count", badge->GetNode(), "", 40, {0.24f, 0.16f, 0.12f, 1},
                                           TextAnchor::MiddleCenter, FontStyle::Bold, false);
    count->GetRect()->SetAnchorsAndOffsets({0.36f, 0}, {1, 1}, {0, 0}, {-10, 0});
    _counterText = count;
}

// --- Level flow ---

void BubblePopGame::LoadLevel(int levelIndex)
{
    // The level is entered first because UpdateCounter, LevelThumb's row and SpawnBubble all
    // depend on the current level.
    const LevelSpec& level = EnterLevel(levelIndex);
    _completed = false;
    _poppedCount = 0;
    _spawnTimer = 0.05f;
    _spawnSeq = 0;
    ClearBubbles();

    if (Image* icon = _targetIcon.Get()) icon->SetSprite(Sprite(LevelThumb(level)));
    UpdateCounter();
    // The sequence restarts at 0, so these three get numbers 0, 1 and 2: on a level with a target
    // picture, two targets and then a decoy at y = 110. The short first timer brings the fourth
    // bubble, a target, after about 0.05 s.
    for (float y : StartHeights)
        SpawnBubble(y);

    AnnounceLevel(level.targetKey.empty() ? PromptAllBubbles : PromptWithTarget, "game_15");
}

void BubblePopGame::OnUnmount()
{
    // Only the records go here; the nodes belong to the scene. Listeners hold weak pointers, so a
    // late click locks to null and OnBubbleTapped ignores it.
    _bubbles.clear();
}

bool BubblePopGame::AutoCompleteCurrentLevelForTest()
{
    // Leaves the same state as the last correct tap: full count, no bubbles, completion shown. On
    // the first level the counter reads "5 / 5".
    _completed = true;
    _poppedCount = CurrentLevel().targetPops;
    ClearBubbles();
    UpdateCounter();
    if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
    return true;
}

void BubblePopGame::UpdateCounter()
{
    if (Text* text = _counterText.Get())
        text->SetText(std::to_string(_poppedCount) + " / " + std::to_string(CurrentLevel().targetPops));
}

void BubblePopGame::ClearBubbles()
{
    // A node may have gone before its record, so the reference is tested before it is used.
    for (auto& bubble : _bubbles)
        if (bubble && bubble->rt) World::Destroy(bubble->rt->GetNode());
    _bubbles.clear();
}

// --- Bubbles ---

void BubblePopGame::SpawnBubble(float initialY)
{
    RectTransform* layer = _bubblesLayer.Get();
    // Returning before the sequence number is taken keeps it a count of bubbles really made.
    if (!layer) return;
    const LevelSpec& level = CurrentLevel();
    const int s = _spawnSeq++;

    // With a target picture every third bubble (2, 5, 8, ...) is a decoy.
    std::string key;
    bool isTarget = true;
    if (level.targetKey.empty() || s % 3 == 2)
    {
        // The index needs Range's upper bound to be excluded: two decoys give 0 or 1. Without
        // decoys the key stays empty and the bubble is still made.
        if (!level.decoyKeys.empty())
            key = level.decoyKeys[static_cast<size_t>(
                Random::Range(0, static_cast<int>(level.decoyKeys.size())))];
        isTarget = level.targetKey.empty();
    }
    else
    {
        key = level.targetKey;
    }

    const float skyWidth = _skyRt ? _skyRt->Size().x : 0;
    // A sky 1400 wide gives centres from -550 to 550; below 940 the floor of 320 takes over. The
    // margin of 150 covers the largest radius (106) plus the sway (28), so above that width
    // bubbles stay inside the sides.
    const float xRange = std::max(320.0f, skyWidth * 0.5f - 150);
    const float x = Random::Range(-xRange, xRange);
    const float d = Random::Range(182.0f, 212.0f);

    Image* img = KidUiFactory::CreateImage(
        "Bubble_" + key, layer->GetNode(),
        {.sprite = Sprite("bubble"), .size = {d, d}, .position = {x, initialY}, .receivesPointer = true});
    RectTransform* rt = img->GetRect();
    Button* button = rt->GetNode()->AddComponent<Button>();
    button->targetGraphic = img;

    KidUiFactory::CreateImage("InnerArt", rt->GetNode(),
                              {.sprite = Sprite(key), .size = {0.56f * d, 0.56f * d}});

    auto bubble = std::make_shared<FloatingBubble>();
    bubble->rt = rt;
    bubble->itemKey = key;
    bubble->isTarget = isTarget;
    // Speeds differ by bubble: a base of 88 gives about 77 to 100 units per second. The random
    // phase below keeps neighbours from swaying in step.
    bubble->speed = level.floatSpeed * Random::Range(0.88f, 1.14f);
    bubble->wobblePhase = Random::Range(0.0f, TwoPi);
    bubble->baseX = x;
    Ref<BubblePopGame> self = this;
    // The listener must not own the record: once the list drops it, lock() gives null and a
    // further click does nothing.
    std::weak_ptr<FloatingBubble> weak = bubble;
    button->onClick.AddListener(
        [self, weak]
        {
            if (BubblePopGame* game = self.Get()) game->OnBubbleTapped(weak.lock());
        });
    _bubbles.push_back(std::move(bubble));
}

void BubblePopGame::Update()
{
    if (_completed) return;
    const float dt = Time::UnscaledDeltaTime();
    // The sway phase is taken in double: a float clock loses the sway's smoothness after a
    // day of running.
    const double t = Time::RealtimeSinceStartup();

    // A run-out timer waits below zero until the count drops to 5, so at most 6 live at once.
    _spawnTimer -= dt;
    if (_spawnTimer <= 0 && static_cast<int>(_bubbles.size()) <= MaxAliveBeforeSpawn)
    {
        SpawnBubble(SpawnY);
        // The timer is set, not added to, so a long wait at the limit is followed by one bubble
        // and not a burst.
        _spawnTimer = SpawnInterval;
    }
    // With every bubble popped nothing moves until the next one: ask for its frame.
    if (World* world = GetNode()->GetWorld(); world && _bubbles.empty())
        world->RequestFrameAt(world->RealtimeSinceStartup() + std::max(0.0f, _spawnTimer));

    const float skyHeight = _skyRt ? _skyRt->Size().y : 0;
    // The largest radius is 106, so at 120 above the top edge a bubble is wholly out of sight
    // before it is removed. The floor of 420 applies to skies lower than 600.
    const float topLimit = std::max(420.0f, skyHeight * 0.5f + 120);
    // Runs backwards so that erasing entry i shifts only entries already handled.
    for (int i = static_cast<int>(_bubbles.size()) - 1; i >= 0; --i)
    {
        FloatingBubble& bubble = *_bubbles[static_cast<size_t>(i)];
        RectTransform* rt = bubble.rt.Get();
        if (!rt)
        {
            _bubbles.erase(_bubbles.begin() + i);
            continue;
        }
        Vec2 p = rt->AnchoredPosition();
        p.y += dt * bubble.speed;
        // Computed from the fixed centre rather than added to the last x, so the sway stays within
        // 28 units and never drifts. One swing takes about 3.5 s.
        p.x = bubble.baseX + 28 * static_cast<float>(std::sin(1.8 * t + bubble.wobblePhase));
        rt->SetAnchoredPosition(p);
        if (p.y > topLimit)
        {
            World::Destroy(rt->GetNode());
            // A target that escapes costs nothing: the count changes only on a correct tap.
            _bubbles.erase(_bubbles.begin() + i);
        }
    }
}

void BubblePopGame::OnBubbleTapped(const std::shared_ptr<FloatingBubble>& bubble)
{
    if (!bubble || _completed || !bubble->rt) return;
    Core::KidGameChrome* chrome = Chrome();
    if (chrome) chrome->HideHint();
    Core::KidAudioService* audio = Audio();

    if (!bubble->isTarget)
    {
        if (audio) audio->PlayGentleWrong();
        // Set, not multiplied: repeated taps leave it at 0.9.
        bubble->rt->GetNode()->SetLocalScale({DecoyScale, DecoyScale, DecoyScale});
        return;
    }

    // The caller's own shared_ptr keeps the record alive after the list lets go of it, which the
    // next line needs to reach the node.
    std::erase(_bubbles, bubble);
    World::Destroy(bubble->rt->GetNode());
    ++_poppedCount;
    if (audio) audio->PlayPop();
    UpdateCounter();
    if (_poppedCount >= CurrentLevel().targetPops)
    {
        // From here Update returns at once and further taps are ignored, so the count cannot pass
        // the goal.
        _completed = true;
        ClearBubbles();
        if (chrome) chrome->ShowLevelCompleted();
    }
}

void BubblePopGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome) return;
    // The list is in spawn order, so the hint goes to the oldest live target; with only decoys up,
    // no hint shows. The position is read once, while the bubble keeps rising.
    for (auto& bubble : _bubbles)
        if (bubble->isTarget && bubble->rt)
        {
            chrome->ShowTapHint(bubble->rt->GetNode()->Position(), HintSeconds);
            return;
        }
}

// --- Level table ---

const std::vector<LevelSpec>& BubblePopGame::Levels()
{
    // Columns follow LevelSpec's field order. A row's decoys must not include its own target, or a
    // bubble with the right picture would be judged wrong.
    static const std::vector<LevelSpec> levels = {
        {"Bong bóng Kẹo ngọt", "Candy Bubbles", "pop_candy", {"pop_crown", "pop_rainbow"}, 5, 88},
        {"Bong bóng Vương miện", "Crown Bubbles", "pop_crown", {"pop_candy", "cs_duck"}, 5, 96},
        {"Bong bóng Cầu vồng", "Rainbow Bubbles", "pop_rainbow", {"sz_cupcake", "mem_chick"}, 6, 104},
        {"Bong bóng Vịt vàng", "Ducky Bubbles", "cs_duck", {"pop_candy", "pop_crown"}, 6, 110},
        {"Bong bóng Lễ hội",
         "Party Bubbles",
         "",
         {"pop_candy", "pop_crown", "pop_rainbow", "cs_duck", "sz_cupcake"},
         8,
         118},
    };
    return levels;
}

std::string BubblePopGame::LevelThumb(const LevelSpec& row)
{
    // LoadLevel uses this for the badge too, so the level without a target shows a plain bubble
    // there.
    return row.targetKey.empty() ? std::string("bubble") : row.targetKey;
}
} // namespace KidGameTavlo::Games::BubblePop
