// The frame around a running mini-game: cream backdrop, top bar with six buttons (menu,
// levels, hint, replay, language, sound), the prompt banner, the row of level dots and an
// empty play stage into which the game mounts itself. Above the stage it keeps a drag layer
// for dragged items (KidDraggableItem), a toast, a hint overlay with a pointing hand and a
// trail of dots, and the level-complete celebration (KidLevelCelebration.cpp).
//
// The shell builds a new chrome on "Chrome_" + Id for every launch and destroys it when the
// game is left; its routines end with it. Draw order under the chrome's node:
//
//   Backdrop, TopBar, PlayStage, LevelDotsBar, DragLayer, Toast, HintOverlay,
//   CelebrationOverlay        (toast, hint and celebration move to the end when shown)
//
// Games talk to it through SetLevelHeader, ShowDragHint, ShowTapHint, HideHint, ShowToast,
// RefreshLabels, SetBackdropVisible and ShowLevelCompleted. All animation uses real time.
#pragma once

#include "Core/KidLanguage.h"
#include "Core/KidUiFactory.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Canvas;
class Image;
class Node;
class RectTransform;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidGameApp;
struct KidGameDescriptor;

// What the chrome's buttons ask of the shell. Any of them may be left out (the button then
// only plays its sound).
struct KidGameChromeCallbacks
{
    std::function<void()> onHome;           // the menu button
    std::function<void()> onOpenLevels;     // the levels button
    std::function<void()> onHint;           // the hint button, after its sound
    std::function<void()> onReplay;         // the replay button
    std::function<void()> onNextLevel;      // the end of a celebration
    std::function<void(int)> onSelectLevel; // a level dot, with its 0-based level
};

// One balloon of the celebration.
struct BalloonItem
{
    Engine::Ref<Engine::RectTransform> rt;
    float restY = 0; // the height it floats at
    float baseX = 0; // its horizontal rest position
    float phase = 0; // radians; offsets its bobbing
};

class KidGameChrome final : public Engine::Behaviour
{
public:
    static constexpr int HintDotCount = 7;
    static constexpr int BalloonCount = 10;
    static constexpr int ConfettiCount = 34;
    static constexpr int PopStarCount = 32;
    static constexpr float DefaultToastSeconds = 1.3f;
    static constexpr float DefaultDragHintSeconds = 3.2f;
    static constexpr float DefaultTapHintSeconds = 2.8f;
    static constexpr float DragHintSweepSeconds = 1.35f;
    static constexpr float BalloonIdleSeconds = 11;
    static constexpr float LingerSeconds = 1.6f;
    static constexpr float CardGrowSeconds = 0.28f;
    static constexpr float CardHoldSeconds = 1.2f;
    static constexpr float PopBurstSeconds = 0.78f;

    // Called once by the shell right after adding the chrome to its node. Builds everything
    // and ends with RefreshLabels.
    void Build(KidGameApp* app, const KidGameDescriptor* descriptor, Engine::Canvas* canvas,
               KidGameChromeCallbacks callbacks);

    // --- What games use ---
    Engine::RectTransform* RootRect() const { return _rootRect.Get(); }
    Engine::RectTransform* PlayStage() const { return _playStage.Get(); }
    // The mount step every game shares: gives gameNode a rectangle, moves it under the play
    // stage without keeping its world position and stretches it over the stage with zero
    // insets. Without a chrome (a game mounted on its own) it only stretches the node.
    static Engine::RectTransform* MountGameNode(KidGameChrome* chrome, Engine::Node* gameNode);
    Engine::RectTransform* DragLayer() const { return _dragLayer.Get(); }
    Engine::Canvas* ParentCanvas() const { return _canvas.Get(); }

    // Stores the level, prompt and voice key; hides hint and celebration; refreshes the
    // labels; speaks the prompt when speakNow.
    void SetLevelHeader(int levelIndex, const KidBilingual& prompt, const std::string& voiceKey,
                        bool speakNow = true);
    // The prompt banner: speaks the current prompt again and shows it as a 1.6 s toast.
    void ReplayVoiceInstruction();
    // What the hint button does: the hint sound, then the game's TriggerHint. The idle nudge
    // (KidIdleNudge) plays the hint the same way.
    void PressHint();
    // Re-applies every text, the sound icon, the level dots and the celebration texts.
    void RefreshLabels();
    // A short message above the level dots; a new toast replaces the old one at once.
    void ShowToast(const std::string& message, float duration = DefaultToastSeconds);
    // A hand sweeping from one world point to another along a dotted arc.
    void ShowDragHint(Engine::Vec3 fromWorld, Engine::Vec3 toWorld, float duration = DefaultDragHintSeconds);
    // A bobbing hand on a world point.
    void ShowTapHint(Engine::Vec3 targetWorld, float duration = DefaultTapHintSeconds);
    void HideHint();
    // Switches the drawing of the backdrop (3D games show their view through it).
    void SetBackdropVisible(bool visible);

    // --- Celebration (KidLevelCelebration.cpp) ---
    // The praise spoken when a level is won, and its voice key.
    static constexpr const char* PraiseVoiceKey = "praise_1";
    static const KidBilingual& PraisePrompt();
    // The one call a game makes when the current level is won: records it, cheers and runs
    // the balloons -> card sequence, then calls onNextLevel.
    void ShowLevelCompleted();
    void HideCelebration();
    // The skip button: the sequence moves to the card in its next frame.
    void SkipBalloonPhase();
    bool IsCelebrationVisible() const;
    // From ShowLevelCompleted until the next SetLevelHeader: the level is won.
    bool IsLevelWon() const { return _levelWon; }
    bool IsBalloonPhaseActive() const;
    bool IsCardPhaseVisible() const;
    int ActiveBalloonCount() const;
    int BalloonsPoppedCount() const { return _balloonsPopped; }
    int ConfettiCountNow() const { return static_cast<int>(_confettiItems.size()); }
    bool PopNextBalloonForTest();
    int PopAllBalloonsForTest();

    // --- Read-only state (tests, tour) ---
    int CurrentLevel() const { return _currentLevel; }
    const KidBilingual& CurrentPrompt() const { return _currentPrompt; }
    const std::string& CurrentVoiceKey() const { return _currentVoiceKey; }
    bool IsHintVisible() const;
    bool IsToastVisible() const;
    const KidGameDescriptor* Descriptor() const { return _descriptor; }

    // Balloon rest spots: up to three passes with minimum distances 215, 175, 135, 45
    // candidates each, never in the skip button's lower-right corner (unless all passes fail).
    static std::vector<Engine::Vec2> GenerateRandomBalloonSpots(int count);

private:
    KidLanguage Lang() const;
    void PlayTap();
    // One of the top bar's 108 x 102 buttons, its centre x from the bar's left (x > 0) or right
    // (x < 0) edge.
    KidIconButton AddTopBarButton(Engine::RectTransform* bar, const std::string& name, float x,
                                  KidIconButtonDesc desc);
    void BuildLevelDots(KidSprite rounded, KidSprite starSprite);
    void BuildToast(KidSprite rounded);
    void BuildHintOverlay(KidSprite circle, KidSprite hand);
    void BuildCelebrationOverlay();
    void RefreshCelebrationLabels();
    Engine::Vec2 WorldToHintLocal(Engine::Vec3 world) const;

    Engine::Routine ToastRoutine(float duration);
    Engine::Routine DragHintRoutine(Engine::Vec3 fromWorld, Engine::Vec3 toWorld, float duration);
    Engine::Routine TapHintRoutine(Engine::Vec3 targetWorld, float duration);

    // Celebration pieces.
    Engine::Routine CelebrationRoutine();
    Engine::Routine PopBurstRoutine(Engine::Vec2 centre);
    void ClearBalloons();
    void ClearConfetti();
    void PopBalloon(Engine::RectTransform* rt);
    void SpawnBalloon(int n, Engine::Vec2 spot, int colourIndex);
    void TickConfetti(const std::vector<Engine::Vec2>& velocities, float dt);
    void ShowCardPhase();

    KidGameApp* _app = nullptr;
    const KidGameDescriptor* _descriptor = nullptr;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::RectTransform> _rootRect, _playStage, _dragLayer;
    Engine::Ref<Engine::Image> _backdropImg;

    int _currentLevel = 0;
    bool _levelWon = false;
    KidBilingual _currentPrompt;
    std::string _currentVoiceKey;

    Engine::Ref<Engine::Text> _homeLbl, _levelsLbl, _hintLbl, _replayLbl, _langLbl, _soundLbl;
    Engine::Ref<Engine::Image> _soundIcon;
    Engine::Ref<Engine::Text> _titleText, _promptText;
    Engine::Ref<Engine::RectTransform> _levelDotsBar;
    std::vector<Engine::Ref<Engine::Image>> _dotBgs;
    std::vector<Engine::Ref<Engine::Node>> _dotStars;

    Engine::Ref<Engine::RectTransform> _hintRoot;
    std::array<Engine::Ref<Engine::Image>, HintDotCount> _hintDots;
    Engine::Ref<Engine::RectTransform> _hintHandRt;
    Engine::Ref<Engine::Image> _hintHandImg;
    Engine::RoutineHandle _hintRoutine;

    Engine::Ref<Engine::RectTransform> _toastRt;
    Engine::Ref<Engine::Text> _toastText;
    Engine::RoutineHandle _toastRoutine;

    KidGameChromeCallbacks _callbacks;

    // Celebration state.
    Engine::Ref<Engine::Node> _celebrationRoot;
    Engine::Ref<Engine::Image> _celebScrim;
    Engine::Ref<Engine::RectTransform> _confettiLayer, _balloonsLayer;
    Engine::Ref<Engine::Node> _balloonBannerGo;
    Engine::Ref<Engine::Text> _balloonBannerText;
    Engine::Ref<Engine::Node> _skipBalloonsBtnGo;
    Engine::Ref<Engine::Text> _skipBalloonsLbl;
    Engine::Ref<Engine::RectTransform> _celebCardRt;
    Engine::Ref<Engine::Text> _celebHeadText;
    Engine::RoutineHandle _celebRoutine;
    std::vector<Engine::Ref<Engine::RectTransform>> _confettiItems;
    std::vector<BalloonItem> _activeBalloons;
    int _balloonsPopped = 0;
    bool _skipBalloonsRequested = false;
    // Sprites looked up at the start of each celebration.
    std::vector<KidSprite> _balloonSprites;
    KidSprite _fallbackBalloon;
    std::vector<KidSprite> _richStars;
    KidSprite _circleSprite;
};
} // namespace KidGameTavlo::Core
