// 3D Toy Slide: the screen overlay, the level flow, launching and the queue, pointer input,
// hints and the automation hook. The level table is SlideLevels.cpp.
#include "Games/05_ToySlide3D/ToySlide3DGame.h"

#include "Core/Kid3DTouchStage.h"
#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <string>

namespace KidGameTavlo::Games::ToySlide3D
{
using namespace Engine;
using Core::Kid3DTouchStage;
using Core::KidUiFactory;

namespace
{
const Core::KidBilingual Prompt("Bé chạm hoặc vuốt bạn đồ chơi để trượt xuống cầu trượt 3D nhé!",
                                "Tap or swipe the cute 3D toy to zoom down the slide!");
const Core::KidBilingual ButtonLabel("Trượt nào!  ▼", "Slide Down!  ▼");
} // namespace

// --- Screen ---

void ToySlide3DGame::Build(Node* root)
{
    // Invisible, but it takes the touches of the whole stage.
    Kid3DTouchStage::CoverPlayStage(Chrome(), root->GetRect());
    BuildHudOverlay(root->GetRect());

    // The stage only reads the library while the game is mounted, and the shell outlives the
    // game: it gets a handle that does not own the shell's library.
    Core::KidGameApp* app = App();
    // An aliasing shared_ptr with an empty owner: it carries the raw pointer but has no control
    // block, so dropping the last copy deletes nothing. Without an app it holds null.
    std::shared_ptr<Core::KidAssetLibrary> assets(std::shared_ptr<void>(), app ? app->Assets() : nullptr);
    _stage = std::make_unique<Core::Kid3DStageContext>(WorldRootName, std::move(assets));
    _stage->SetupToyLighting({0.82f, 0.93f, 1, 1}, {0.96f, 0.94f, 0.88f, 1}, {0.56f, 0.72f, 0.5f, 1});
    // Built once per mount, not per level; SpawnBurst hands this mesh to the star bursts.
    _starMesh = _stage->Build3DStarMesh(0.44f, 0.2f, 0.14f);
}

void ToySlide3DGame::BuildHudOverlay(RectTransform* parent)
{
    if (!parent) return;
    Node* p = parent->GetNode();
    auto rounded = Sprite("ui_rounded_rect");

    Image* pill = KidUiFactory::CreatePanel("SlideCounterPill", p, rounded, {1, 0.97f, 0.86f, 0.95f}, true,
                                            Color{0.98f, 0.68f, 0.22f, 1}, 4);
    pill->GetRect()->SetAnchoredAt(RectPoint::TopRight, {-28, -18}, {190, 74}, RectPoint::TopRight);
    Image* star = KidUiFactory::CreateImage("StarIcon", pill->GetNode(), {.sprite = Sprite("ui_icon_star")});
    star->GetRect()->SetAnchoredAt(RectPoint::Left, {38, 0}, {46, 46});
    // "0 / 4" is a placeholder that UpdateHud replaces with the real counts when a level loads.
    Text* count = KidUiFactory::CreateText("Count", pill->GetNode(), "0 / 4", 34, {0.76f, 0.34f, 0.1f, 1},
                                           TextAnchor::MiddleCenter, FontStyle::Bold, false);
    count->GetRect()->SetAnchorsAndOffsets({0.32f, 0}, {0.96f, 1});
    _counterText = count;

    Image* btnImg =
        KidUiFactory::CreatePanel("SlideNowBtn", p, rounded, {1, 0.46f, 0.26f, 1}, true, Color::White(), 4);
    btnImg->GetRect()->SetAnchoredAt(RectPoint::BottomLeft, {34, 22}, {276, 84}, RectPoint::BottomLeft);
    Button* button = btnImg->GetNode()->AddComponent<Button>();
    button->targetGraphic = btnImg;
    // The click handler holds a Ref and tests Get() at the time of the click, instead of capturing
    // a bare this that could dangle.
    Ref<ToySlide3DGame> self(this);
    button->onClick.AddListener(
        [self]
        {
            if (ToySlide3DGame* game = self.Get()) game->LaunchNextToy();
        });
    _slideNowBtn = button;
    Text* label = KidUiFactory::CreateText("Label", btnImg->GetNode(), ButtonLabel.vi, 30, Color::White(),
                                           TextAnchor::MiddleCenter, FontStyle::Bold, false);
    KidUiFactory::Stretch(label->GetRect());
    _slideNowLbl = label;
}

Node* ToySlide3DGame::SlideNowButton() const
{
    Button* b = _slideNowBtn.Get();
    return b ? b->GetNode() : nullptr;
}

// Derives the HUD from the counters, so it has to run after they or _toys change. The button goes
// away when the last toy is launched, not when it lands: with four toys, _nextToyIdx == 4 hides it
// while the counter may still read "3 / 4".
void ToySlide3DGame::UpdateHud()
{
    if (Text* text = _counterText.Get())
        text->SetText(std::to_string(_landedCount) + " / " + std::to_string(_toys.size()));
    if (Text* label = _slideNowLbl.Get()) label->SetText(ButtonLabel.Get(Language()));
    if (Node* button = SlideNowButton())
        button->SetActive(!_completed && _nextToyIdx < static_cast<int>(_toys.size()));
}

// The argument is unused because UpdateHud asks Language() for the current language itself.
void ToySlide3DGame::ApplyTexts(Core::KidLanguage)
{
    UpdateHud();
}

void ToySlide3DGame::OnUnmount()
{
    Kid3DTouchStage::UncoverPlayStage(Chrome());
    // Dispose needs the stage alive, so it comes before the reset. Afterwards StageCamera returns
    // null, which stops presses and hints, and the emptied _toys makes LaunchNextToy return false.
    if (_stage) _stage->Dispose();
    _stage.reset();
    _starMesh.reset();
    _toys.clear();
    _slideStars.clear();
    _clouds.clear();
    _poolBalls.clear();
}

// --- Level flow ---

void ToySlide3DGame::StopRoutinesAndBursts()
{
    // Routines are stopped first so that none goes on moving toys that the caller is about to drop
    // or place by hand.
    StopAllRoutines();
    _poolBallJiggle.clear();
    Node* world = _stage ? _stage->WorldRoot() : nullptr;
    if (!world) return;
    // Burst and splash nodes are looked up directly under the world root, so destroying the level
    // root would not remove them. Walking backwards keeps the indices still to be visited valid if
    // a destroyed child leaves the list at once. The match is by name, so renaming those nodes
    // where they are spawned means changing it here as well.
    for (int i = world->ChildCount() - 1; i >= 0; --i)
    {
        Node* child = world->Child(i);
        if (child && (child->Name() == "BurstStar3D" || child->Name() == "Splash3D")) World::Destroy(child);
    }
}

// Depends on nothing but its arguments, so the tour shots can call it without a game. Spiral and
// loop shapes get a camera 1.6 further back (z -16.8 against -15.2) and 0.5 higher, with the
// second point raised by 0.25.
void ToySlide3DGame::ConfigureLevelCamera(Core::Kid3DStageContext& stage, const SlideLevelSpec& levelRow)
{
    if (IsSpiralShape(levelRow.shape) || IsLoopShape(levelRow.shape))
        stage.ConfigureCamera({0.4f, 6.9f, -16.8f}, {0.2f, 2.8f, 0.1f}, 42, levelRow.skyColor);
    else
        stage.ConfigureCamera({0.4f, 6.4f, -15.2f}, {0.2f, 2.55f, 0.1f}, 42, levelRow.skyColor);
}

// Clears the old level completely before building the new one: routines, counters, lists, then the
// node tree. It works for a first load, a change of level and a replay, since the old root may be
// null.
void ToySlide3DGame::LoadLevel(int levelIndex)
{
    StopRoutinesAndBursts();
    const SlideLevelSpec& levelRow = EnterLevel(levelIndex);
    _completed = false;
    _nextToyIdx = 0;
    _landedCount = 0;
    _toys.clear();
    _slideStars.clear();
    _clouds.clear();
    _poolBalls.clear();
    _poolBallRest.clear();
    _beaconArrow.Reset();
    _waterSurface.Reset();
    _pointerStartedNearTop = false;
    // Destroying the root takes the nodes under it along, the slide structure included, so they
    // need no separate clean-up.
    if (Node* old = _levelRoot.Get()) World::Destroy(old);
    _levelRoot.Reset();

    // Without a stage nothing is spawned and _toys stays empty: the counter reads "0 / 0", the
    // launch button is hidden and LaunchNextToy refuses.
    if (_stage && _stage->WorldRoot())
    {
        _levelRoot = Node::Create("SlideLevel_" + std::to_string(LevelIndex()), _stage->WorldRoot());
        ConfigureLevelCamera(*_stage, levelRow);
        BuildEnvironment(levelRow);
        BuildSlideStructure(levelRow);
        BuildLandingPool(levelRow);
        SpawnCollectibleSlideStars(levelRow);
        SpawnWaitingToys(levelRow);
    }
    // Has to follow SpawnWaitingToys, because the total and the button's visibility come from
    // _toys.size().
    UpdateHud();
    AnnounceLevel(Prompt, "game_05");
}

void ToySlide3DGame::BuildSlideStructure(const SlideLevelSpec& levelRow)
{
    if (_stage) SlideGeometry::BuildSlideStructure(*_stage, _levelRoot.Get(), levelRow);
}

// --- Launch and queue ---

bool ToySlide3DGame::LaunchNextToy()
{
    // Button, tap and swipe all end up here, so the checks are made once for the three.
    // _nextToyIdx equals the number of toys when none is left to launch.
    if (_completed || _nextToyIdx >= static_cast<int>(_toys.size())) return false;
    if (Core::KidGameChrome* chrome = Chrome()) chrome->HideHint();
    std::shared_ptr<ToyActor> toy = _toys[static_cast<size_t>(_nextToyIdx)];
    if (toy->sliding || toy->landed) return false;
    // Set before the routine starts, so a press or a second launch sees the toy as sliding
    // straight away. Nothing waits for the toy before it, so several can be on the slide together.
    toy->sliding = true;
    // order keeps the launched toy's own index, while _nextToyIdx already names the new front of
    // the queue, which AdvanceQueuePositions relies on.
    const int order = _nextToyIdx++;
    if (Core::KidAudioService* audio = Audio()) audio->PlayPickup();
    StartRoutine(SlideToyCo(toy, order));
    AdvanceQueuePositions();
    return true;
}

// Moves the waiting toys up one place. After toy 0 of four is launched, _nextToyIdx is 1, so toys
// 1, 2 and 3 hop to slots 0, 1 and 2. After the last launch the loop does nothing and the arrow is
// switched off.
void ToySlide3DGame::AdvanceQueuePositions()
{
    const SlideShape shape = CurrentLevel().shape;
    for (int i = _nextToyIdx; i < static_cast<int>(_toys.size()); ++i)
        StartRoutine(
            HopToSlotCo(_toys[static_cast<size_t>(i)], GetWaitingSlotPosition(shape, i - _nextToyIdx)));
    if (Node* arrow = _beaconArrow.Get()) arrow->SetActive(_nextToyIdx < static_cast<int>(_toys.size()));
    UpdateHud();
}

// --- Pointer input ---

Camera* ToySlide3DGame::StageCamera() const
{
    return _stage ? _stage->Camera3D() : nullptr;
}

// False means no camera or a point not in front of it. In the first case screen is left untouched;
// in the second it is still written, so callers must check the result before using it.
bool ToySlide3DGame::WorldToScreen(Vec3 world, Vec2& screen) const
{
    Camera* cam = StageCamera();
    if (!cam) return false;
    Vec3 p = cam->WorldToScreenPoint(world);
    screen = {p.x, p.y};
    return p.z > 0;
}

void ToySlide3DGame::SpawnBurst(Vec3 worldPos, Color color, int count, float speed, bool stars)
{
    if (_stage) _stage->Spawn3DBurst(this, worldPos, color, count, speed, stars, stars ? _starMesh : nullptr);
}

// Tests the press in a fixed order: sliding toys, landed toys, then the front of the queue. The
// first hit wins, by launch order and not by distance. Hitting a sliding or landed toy returns
// early, so playing with it does not also prepare a launch.
void ToySlide3DGame::OnPointerDown(PointerEventData& e)
{
    Camera* cam = StageCamera();
    if (_completed || !cam) return;
    _pointerDownPos = e.position;
    _pointerStartedNearTop = false;
    const Ray ray = cam->ScreenPointToRay(e.position);
    Core::KidAudioService* audio = Audio();

    for (const auto& toy : _toys)
    {
        Node* n = toy->root.Get();
        if (toy->sliding && n &&
            Kid3DTouchStage::DistanceRayToPoint(ray, n->Position()) < SlidingToyPickRadius)
        {
            toy->spinBoost = 1;
            if (audio) audio->PlayPop();
            SpawnBurst(n->Position(), {1, 0.86f, 0.22f, 1}, 8, 3.8f, true);
            return;
        }
    }
    for (const auto& toy : _toys)
    {
        Node* n = toy->root.Get();
        if (toy->landed && n && Kid3DTouchStage::DistanceRayToPoint(ray, n->Position()) < LandedToyPickRadius)
        {
            StartRoutine(HopLandedToyCo(toy));
            if (audio) audio->PlayPop();
            return;
        }
    }
    // A press near the next toy or the tower deck only sets the flag; the launch follows from
    // OnDrag or OnPointerUp. The deck serves as a second target for presses that miss the toy.
    if (_nextToyIdx < static_cast<int>(_toys.size()))
    {
        Node* next = _toys[static_cast<size_t>(_nextToyIdx)]->root.Get();
        if (next && Kid3DTouchStage::DistanceRayToPoint(ray, next->Position()) < NextToyPickRadius)
            _pointerStartedNearTop = true;
        else if (Kid3DTouchStage::DistanceRayToPoint(ray, GetDeckCenter(CurrentLevel().shape)) <
                 DeckPickRadius)
            _pointerStartedNearTop = true;
    }
}

void ToySlide3DGame::OnDrag(PointerEventData& e)
{
    if (_completed || !_pointerStartedNearTop) return;
    const Vec2 moved = e.position - _pointerDownPos;
    // Rightward or downward movement counts, the way the slide runs; y grows upward on the screen,
    // hence the minus sign. The distance is measured from the press, not from the previous drag
    // event.
    if (moved.x > SwipePixels || -moved.y > SwipePixels)
    {
        // Cleared before launching, so later drag events and the release of the same press cannot
        // launch a second toy.
        _pointerStartedNearTop = false;
        LaunchNextToy();
    }
}

// Handles presses that OnDrag has not used up. No distance is checked, so a plain tap launches,
// and so does a drag too short to be a swipe.
void ToySlide3DGame::OnPointerUp(PointerEventData&)
{
    if (_completed || !_pointerStartedNearTop) return;
    _pointerStartedNearTop = false;
    LaunchNextToy();
}

// --- Hint and automation ---

void ToySlide3DGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome || _completed || _nextToyIdx >= static_cast<int>(_toys.size()) || !StageCamera()) return;
    const SlideShape shape = CurrentLevel().shape;
    const Camera* cam = StageCamera();
    // The hint runs from just below the top (t = 0.04) to a little past the middle (t = 0.55),
    // lifted 0.7 and 0.5 above the centre line. Its direction matches a swipe that OnDrag accepts,
    // and LaunchNextToy hides it.
    chrome->ShowDragHint(
        Kid3DTouchStage::OverlayPointOf(cam, EvalSlidePoint(shape, 0.04f) + Vec3{0, 0.7f, 0}),
        Kid3DTouchStage::OverlayPointOf(cam, EvalSlidePoint(shape, 0.55f) + Vec3{0, 0.5f, 0}), HintSeconds);
}

bool ToySlide3DGame::AutoCompleteCurrentLevelForTest()
{
    if (_completed) return true;
    // Must come first: a slide or hop still running would move toys away from the places given to
    // them below.
    StopRoutinesAndBursts();
    const int total = static_cast<int>(_toys.size());
    for (int i = 0; i < total; ++i)
    {
        ToyActor& toy = *_toys[static_cast<size_t>(i)];
        toy.sliding = false;
        toy.landed = true;
        toy.restPos = GetLandingSlotPosition(i, total);
        if (Node* n = toy.root.Get()) n->SetPosition(toy.restPos);
        // A routine stopped midway never finishes its animation, so the scale is put back to one
        // here; the pool balls are returned to their rest positions below for the same reason.
        if (Node* vis = toy.visual.Get()) vis->SetLocalScale(Vec3::One());
    }
    // The two lists are matched by index, and the loop stops at the shorter one. Rest positions of
    // balls are local, whereas a toy's restPos is a world position.
    for (size_t i = 0; i < _poolBalls.size() && i < _poolBallRest.size(); ++i)
        if (Node* ball = _poolBalls[i].Get()) ball->SetLocalPosition(_poolBallRest[i]);
    // Both counters jump to the total before UpdateHud, so four toys show "4 / 4" and the button
    // disappears. _completed then blocks further launches, presses and hints until LoadLevel
    // resets it.
    _nextToyIdx = _landedCount = total;
    _completed = true;
    UpdateHud();
    if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
    return true;
}
} // namespace KidGameTavlo::Games::ToySlide3D
