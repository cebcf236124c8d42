// The base every mini-game is built on. It owns what all games share: the chrome and app
// handles, the mount step, ReplayLevel, SetLanguage, Unmount, the three static level queries
// the catalog binds, the factory, and the null-safe sprite lookup. A game adds its level table,
// Build (its panels, made once), LoadLevel (one level) and its own moves:
//
//   struct LevelSpec { std::string vi, en; std::string thumbKey; int pops = 0; };
//
//   class PopGame final : public Core::KidMiniGame<PopGame, LevelSpec>
//   {
//   public:
//       static constexpr const char* NodeName = "Game_99_Pop";
//       static const std::vector<LevelSpec>& Levels();      // built once, never changed
//       void LoadLevel(int levelIndex) override
//       {
//           const LevelSpec& level = EnterLevel(levelIndex); // wraps and stores the index
//           ... rebuild the level under _board ...
//           AnnounceLevel(Prompt, "game_99");                // header, dots, spoken prompt
//       }
//       void TriggerHint() override;
//       bool AutoCompleteCurrentLevelForTest() override;
//   private:
//       void Build(Engine::Node* root) override { _board = Core::KidUiFactory::CreateRect("Board", root); }
//       Engine::Ref<Engine::RectTransform> _board;
//   };
//
// and one row in Games/GameCatalog.cpp: Core::DescribeGame<PopGame>({.Id = "99_Pop", ...}).
//
// What the base does, in order:
//   Mount       keep chrome, app and descriptor; KidGameChrome::MountGameNode; Build(root);
//               LoadLevel(startLevelIndex)
//   ReplayLevel LoadLevel(LevelIndex())
//   SetLanguage the chrome's RefreshLabels, then ApplyTexts(language)
//   Unmount     stop the routines, OnUnmount(), destroy the game's node
// A game overrides ApplyTexts when it shows texts of its own, OnUnmount when it keeps nodes
// outside its own node (pictures on the chrome's drag layer) or state to drop, and a static
// LevelThumb(const Level&) when the level grid's picture is not the row's thumbKey.
#pragma once

#include "Core/IKidMiniGame.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidLanguage.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
}

namespace KidGameTavlo::Core
{
class KidAudioService;
class KidGameChrome;
class KidIdleNudge;

// The row of a level table that only has titles and a picture for the level grid.
struct KidLevelRow
{
    std::string vi;
    std::string en;
    // Sprite key that pictures the level in the level grid.
    std::string thumbKey;
};

// The static level queries of a game class, read from its Game::Levels() table (never
// empty): what the catalog and the level grid read without creating the game.
template <class Game, class Level> struct KidLevelTable
{
    static int StaticLevelCount() { return static_cast<int>(Game::Levels().size()); }
    // idx clamped.
    static KidBilingual GetStaticLevelTitle(int idx)
    {
        const Level& row = ClampedLevel(Game::Levels(), idx);
        return {row.vi, row.en};
    }
    // idx clamped; the picture Game::LevelThumb chooses for the row.
    static std::string GetStaticLevelThumb(int idx)
    {
        return Game::LevelThumb(ClampedLevel(Game::Levels(), idx));
    }
    // The row's thumbKey. A game whose rows picture themselves otherwise declares its own.
    static std::string LevelThumb(const Level& row) { return row.thumbKey; }
};

// The running half of every game; KidMiniGame below adds the level table.
class KidMiniGameBase : public Engine::Behaviour, public IKidMiniGame
{
public:
    // --- IKidMiniGame: the shared parts (LoadLevel, TriggerHint and
    // AutoCompleteCurrentLevelForTest are the game's) ---
    void Mount(KidGameChrome* chrome, KidGameApp* app, const KidGameDescriptor* descriptor,
               int startLevelIndex) final;
    void ReplayLevel() final;
    void SetLanguage(KidLanguage language) final;
    void Unmount() final;

    // The level being played, wrapped into the table.
    int LevelIndex() const { return _levelIndex; }
    // The game's idle nudge; null when mounted without a chrome.
    KidIdleNudge* IdleNudge() const { return _idleNudge.Get(); }

protected:
    // --- Hooks ---
    // Builds the game's panels under root (the game's own node, stretched over the play
    // stage) once, before the first LoadLevel.
    virtual void Build(Engine::Node* root) = 0;
    // Re-applies the game's own texts in language (the chrome's are done already).
    virtual void ApplyTexts(KidLanguage language);
    // Drops what the game keeps outside its own node, just before the node is destroyed.
    virtual void OnUnmount();
    // How many levels LoadLevel wraps into.
    virtual int LevelCount() const = 0;
    // The idle nudge (Core/KidIdleNudge.h): seconds without a touch before the first one,
    // and whether the game is busy now (a round change, a ride, a level finishing) so that
    // it waits. The chrome's celebration, a won level, the wipe and a finger down hold it
    // for every game already.
    virtual float IdleNudgeFirstDelay() const;
    virtual bool IsIdleNudgeHeld() const;

    // --- Helpers for LoadLevel and the moves ---
    // Wraps levelIndex into the table and makes it the current level; returns it.
    int EnterLevelIndex(int levelIndex);
    // The chrome's header for the current level: title, level dots, prompt banner; speaks the
    // prompt. Without a chrome nothing happens.
    void AnnounceLevel(const KidBilingual& prompt, const std::string& voiceKey);
    // Starts the idle nudge's count over (a new round that the game shows without a level
    // load). AnnounceLevel does it for every level.
    void RestartIdleNudge();
    // A drop that misses: the gentle "wrong" sound, the piece goes home and wobbles there
    // (Core/KidWobble.h) so that the child sees it was not the place.
    void RefuseDrop(KidDraggableItem* item);
    // Makes node a draggable item of this game. Left out of desc: the drag layer and canvas
    // are the chrome's. Every pick-up hides the chrome's hint and plays the pick-up sound
    // before desc.onBegin.
    KidDraggableItem* AddDraggable(Engine::Node* node, KidDraggableItemDesc desc);

    // Held weakly: the shell destroys the chrome right after Unmount. Each may be null (a
    // game mounted on its own in a test).
    KidGameChrome* Chrome() const { return _chrome.Get(); }
    KidGameApp* App() const { return _app.Get(); }
    KidAudioService* Audio() const;
    const KidGameDescriptor* Descriptor() const { return _descriptor; }
    // The shell's language; Vietnamese without a shell.
    KidLanguage Language() const;
    // The sprite of key; nullptr without a shell or such a picture (it then draws plain).
    KidSprite Sprite(std::string_view key) const;

private:
    Engine::Ref<KidGameChrome> _chrome;
    Engine::Ref<KidGameApp> _app;
    const KidGameDescriptor* _descriptor = nullptr;
    Engine::Ref<KidIdleNudge> _idleNudge;
    int _levelIndex = 0;
};

// A game class with its static level table: Game::Levels() and Game::NodeName.
template <class Game, class Level>
class KidMiniGame : public KidMiniGameBase, public KidLevelTable<Game, Level>
{
public:
    using KidLevelTable<Game, Level>::StaticLevelCount;

    // A new, unmounted game on a fresh top-level node named Game::NodeName.
    static IKidMiniGame* CreateGame() { return KidGameApp::SpawnMiniGame<Game>(Game::NodeName); }

protected:
    // The current level's row.
    const Level& CurrentLevel() const { return ClampedLevel(Game::Levels(), LevelIndex()); }
    // EnterLevelIndex, then the row of that level.
    const Level& EnterLevel(int levelIndex)
    {
        EnterLevelIndex(levelIndex);
        return CurrentLevel();
    }
    int LevelCount() const final { return StaticLevelCount(); }
};

// A descriptor row of the catalog with the game class's level count, level queries and
// factory bound to it; the row gives the rest (designated initialisers, in field order):
//   DescribeGame<BubblePopGame>({.Id = "15_Game", .Order = 15, .Title = {"…", "Pop Bubbles"}, …})
template <class Game> KidGameDescriptor DescribeGame(KidGameDescriptor row)
{
    row.LevelCount = Game::StaticLevelCount();
    row.GetLevelTitle = &Game::GetStaticLevelTitle;
    row.GetLevelThumbKey = &Game::GetStaticLevelThumb;
    row.CreateGame = &Game::CreateGame;
    return row;
}
} // namespace KidGameTavlo::Core
