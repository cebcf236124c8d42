// A stand-in mini-game for games whose own screen is not built yet. It mounts into the
// chrome's play stage like any game, sets the level header with the game's prompt, shows the
// level title big in the middle and a large "tap to win" button that completes the level, so
// that navigation, the level grid and progress work end to end.
#pragma once

#include "Core/IKidMiniGame.h"
#include "Core/KidLanguage.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

namespace KidGameTavlo::Engine
{
class Text;
class Node;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidPlaceholderGame final : public Engine::Behaviour, public IKidMiniGame
{
public:
    void Mount(KidGameChrome* chrome, KidGameApp* app, const KidGameDescriptor* descriptor,
               int startLevelIndex) override;
    void LoadLevel(int levelIndex) override;
    void ReplayLevel() override { LoadLevel(_levelIndex); }
    void TriggerHint() override;
    void SetLanguage(KidLanguage language) override;
    void Unmount() override;
    bool AutoCompleteCurrentLevelForTest() override;

    int CurrentLevelIndex() const { return _levelIndex; }
    bool IsLevelComplete() const { return _completed; }

private:
    void Complete();
    void ApplyTexts();

    KidGameChrome* Chrome() const;

    Engine::Ref<KidGameChrome> _chrome;
    KidGameApp* _app = nullptr;
    const KidGameDescriptor* _descriptor = nullptr;
    Engine::Ref<Engine::Node> _winButton;
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::Text> _buttonLabel;
    int _levelIndex = 0;
    bool _completed = false;
};
} // namespace KidGameTavlo::Core
