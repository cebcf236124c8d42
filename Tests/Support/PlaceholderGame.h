// A stand-in mini-game for the shell's tests (a catalog whose game stands in for a plain
// one). It mounts into the chrome's play stage like any game, sets the level header with the
// game's prompt, shows the level title big in the middle and a large "tap to win" button that
// completes the level, so that navigation, the level grid and progress work end to end. Its
// levels are the descriptor's (count, titles).
//
//   Core::KidGameApp::SpawnMiniGame<Testing::KidPlaceholderGame>("Game_02_ShapeMatch");
#pragma once

#include "Core/KidMiniGame.h"

namespace KidGameTavlo::Engine
{
class Text;
class Node;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Testing
{
class KidPlaceholderGame final : public Core::KidMiniGameBase
{
public:
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;

    bool IsLevelComplete() const { return _completed; }

private:
    void Build(Engine::Node* root) override;
    void ApplyTexts(Core::KidLanguage language) override;
    int LevelCount() const override;
    void Complete();

    Engine::Ref<Engine::Node> _winButton;
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::Text> _buttonLabel;
    bool _completed = false;
};
} // namespace KidGameTavlo::Testing
