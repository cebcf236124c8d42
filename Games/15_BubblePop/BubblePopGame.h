// Bubble Pop (game 15): bubbles carrying small pictures rise through a sky panel; the child
// taps the ones that carry the picture shown in the badge at the top left. Decoys play the
// gentle "wrong" sound and shrink a little. The last level has no target picture: every
// bubble counts.
//
// The shell creates the game on the node "Game_15_BubblePop" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The static
// level table is what the game catalog and the level grid read without creating the game.
//
// Node tree under the game's node (stretched over the play stage):
//   BubbleSky (clips its children)
//     Bg                      ocean picture, faint
//     BubblesLayer            bubbles, positioned relative to its centre
//       Bubble_<key>          clickable bubble image, child InnerArt = the picture
//     TargetBadge             drawn above the bubbles
//       Icon, Count
//
// One level:
//   playing   bubbles spawn (every 1.05 s while at most 5 are alive), rise, sway, take taps
//   completed no bubbles, no per-frame work, taps ignored; only LoadLevel leaves it
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Scene/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
class Image;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::BubblePop
{
// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    // Sprite key of the picture to pop; empty: every bubble is a target.
    std::string targetKey;
    // Pictures of the decoys (and of all bubbles when targetKey is empty).
    std::vector<std::string> decoyKeys;
    // Correct pops that finish the level.
    int targetPops = 0;
    // Base rise speed, canvas units per second.
    float floatSpeed = 0;
};

// One bubble on screen. The node belongs to the scene; the record only refers to it.
class FloatingBubble
{
public:
    Engine::Ref<Engine::RectTransform> rt;
    std::string itemKey; // sprite drawn inside
    bool isTarget = false;
    float speed = 0;       // units per second
    float wobblePhase = 0; // radians
    float baseX = 0;       // horizontal centre of the sway
};

class BubblePopGame final : public Core::KidMiniGame<BubblePopGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_15_BubblePop";
    // Start heights of the three bubbles of a fresh level, and of every later one.
    static constexpr float StartHeights[3] = {-220, -55, 110};
    static constexpr float SpawnY = -440;
    static constexpr float SpawnInterval = 1.05f;
    static constexpr int MaxAliveBeforeSpawn = 5; // a bubble spawns only while at most 5 live
    static constexpr float DecoyScale = 0.9f;
    static constexpr float HintSeconds = 2.2f;

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;
    bool IsIdleNudgeHeld() const override { return _completed; }

    // --- Frame ---
    void Update() override;

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // The row's target picture, or "bubble" for the level without one.
    static std::string LevelThumb(const LevelSpec& row);

    // --- Read access for tests and tools ---
    int PoppedCount() const { return _poppedCount; }
    bool IsCompleted() const { return _completed; }
    int SpawnSequence() const { return _spawnSeq; }
    const std::vector<std::shared_ptr<FloatingBubble>>& Bubbles() const { return _bubbles; }
    Engine::RectTransform* SkyRect() const { return _skyRt.Get(); }
    Engine::Image* TargetIcon() const { return _targetIcon.Get(); }
    Engine::Text* CounterText() const { return _counterText.Get(); }

    // Own operations (public so that tests can drive them directly).
    void SpawnBubble(float initialY);
    void OnBubbleTapped(const std::shared_ptr<FloatingBubble>& bubble);

private:
    // Sky, ocean picture, bubbles layer and the target badge.
    void Build(Engine::Node* root) override;
    void OnUnmount() override;
    void UpdateCounter();
    void ClearBubbles();

    Engine::Ref<Engine::RectTransform> _skyRt;
    Engine::Ref<Engine::RectTransform> _bubblesLayer;
    Engine::Ref<Engine::Image> _targetIcon;
    Engine::Ref<Engine::Text> _counterText;
    // In spawn order, oldest first.
    std::vector<std::shared_ptr<FloatingBubble>> _bubbles;
    int _poppedCount = 0;
    float _spawnTimer = 0;
    // Bubbles spawned since the level was loaded; every third one (2, 5, 8, ...) is a decoy.
    int _spawnSeq = 0;
    bool _completed = false;
};
} // namespace KidGameTavlo::Games::BubblePop
