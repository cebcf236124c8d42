// A stand-in mini-game for games whose own screen is not built yet. It mounts into the
// chrome's play stage like any game, sets the level header with the game's prompt, shows the
// level title big in the middle and a large "tap to win" button that completes the level, so
// that navigation, the level grid and progress work end to end. Its levels are the
// descriptor's (count, titles).
//
// A game that is still a stand-in is a class with its real level table on KidStandInGame:
//
//   class HedgehogHarvestGame : public Core::KidStandInGame<HedgehogHarvestGame>
//   {
//   public:
//       static constexpr const char* NodeName = "Game_03_Hedgehog";
//       static const std::vector<Core::KidLevelRow>& Levels();
//   };
//
// When its own screen lands, the class moves onto KidMiniGame (Core/KidMiniGame.h) and keeps
// its table.
#pragma once

#include "Core/KidMiniGame.h"

namespace KidGameTavlo::Engine
{
class Text;
class Node;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidPlaceholderGame final : public KidMiniGameBase
{
public:
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;

    bool IsLevelComplete() const { return _completed; }

private:
    void Build(Engine::Node* root) override;
    void ApplyTexts(KidLanguage language) override;
    int LevelCount() const override;
    void Complete();

    Engine::Ref<Engine::Node> _winButton;
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::Text> _buttonLabel;
    bool _completed = false;
};

// The static half of a game that is still the stand-in: the level queries from
// Game::Levels(), and a factory that makes the stand-in on the node Game::NodeName.
template <class Game, class Level = KidLevelRow> struct KidStandInGame : KidLevelTable<Game, Level>
{
    static IKidMiniGame* CreateGame()
    {
        return KidGameApp::SpawnMiniGame<KidPlaceholderGame>(Game::NodeName);
    }
};
} // namespace KidGameTavlo::Core
