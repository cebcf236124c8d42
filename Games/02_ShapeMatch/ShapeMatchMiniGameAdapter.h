// Shape Match (game 02) inside the hub: the adapter through which the shell runs the
// self-contained Shape Match module. It answers the hub's level queries from its own table,
// and at Mount hides the hub's chrome (the module shows its own full-screen frame on a canvas
// above the hub's) and opens the module with options wired to the hub:
//
//   module                         hub
//   Language (start)          ◀──  the shell's language
//   InitiallyMuted            ◀──  the audio service's mute
//   WasLevelCompleted(i)      ──▶  progress store: IsLevelCompleted("02_ShapeMatch", i)
//   OnLevelCompleted(i, n)    ──▶  progress store: MarkLevelCompleted (saved at once)
//   OnMuteChanged(m)          ──▶  KidGameApp::ToggleMute when the hub differs
//   OnLanguageChanged(l)      ──▶  KidGameApp::SetLanguage when the hub differs; the shell then
//                                  calls SetLanguage here, which does not notify back
//   OnExitToMenu              ──▶  KidGameApp::ReturnToMenuFromActiveGame (unmounts this)
#pragma once

#include "Core/IKidMiniGame.h"
#include "Core/KidGameApp.h"
#include "Core/KidMiniGame.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace KidGameTavlo::Games::ShapeMatch
{
class ShapeMatchController;
using LevelSpec = Core::KidLevelRow;

class ShapeMatchMiniGameAdapter final : public Engine::Behaviour,
                                        public Core::IKidMiniGame,
                                        public Core::KidLevelTable<ShapeMatchMiniGameAdapter, LevelSpec>
{
public:
    // The node the shell creates the game on.
    static constexpr const char* NodeName = "Game_02_ShapeMatch";
    static constexpr const char* VoiceKey = "game_02";
    // The hub's six levels (titles Vietnamese first, thumbnail key): built once, never changed.
    static const std::vector<LevelSpec>& Levels();
    static Core::IKidMiniGame* CreateGame()
    {
        return Core::KidGameApp::SpawnMiniGame<ShapeMatchMiniGameAdapter>(NodeName);
    }

    void Mount(Core::KidGameChrome* chrome, Core::KidGameApp* app, const Core::KidGameDescriptor* descriptor,
               int startLevelIndex) override;
    void LoadLevel(int levelIndex) override;
    void ReplayLevel() override;
    void TriggerHint() override;
    void SetLanguage(Core::KidLanguage language) override;
    void Unmount() override;
    bool AutoCompleteCurrentLevelForTest() override;

    ShapeMatchController* Controller() const;

private:
    Engine::Ref<Core::KidGameApp> _app;
    Engine::Ref<ShapeMatchController> _controller;
};
} // namespace KidGameTavlo::Games::ShapeMatch
