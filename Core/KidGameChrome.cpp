#include "Core/KidGameChrome.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Core
{
using namespace Engine;

void KidGameChrome::Build(KidGameApp* app, const KidGameDescriptor* descriptor, Canvas* canvas,
                          std::function<void()> onHome, std::function<void()> onOpenLevels,
                          std::function<void()> onHint, std::function<void()> onReplay,
                          std::function<void()> onNextLevel, std::function<void(int)> onSelectLevel)
{
    _app = app;
    _descriptor = descriptor;
    _canvas = canvas;
    _onHome = std::move(onHome);
    _onOpenLevels = std::move(onOpenLevels);
    _onHint = std::move(onHint);
    _onReplay = std::move(onReplay);
    _onNextLevel = std::move(onNextLevel);
    _onSelectLevel = std::move(onSelectLevel);
}
void KidGameChrome::SetLevelHeader(int levelIndex, const KidBilingual& prompt, const std::string& voiceKey, bool)
{
    _currentLevel = levelIndex;
    _currentPrompt = prompt;
    _currentVoiceKey = voiceKey;
}
void KidGameChrome::ReplayVoiceInstruction() {}
void KidGameChrome::RefreshLabels() {}
void KidGameChrome::ShowToast(const std::string&, float) {}
void KidGameChrome::ShowDragHint(Vec3, Vec3, float) {}
void KidGameChrome::ShowTapHint(Vec3, float) {}
void KidGameChrome::HideHint() {}
void KidGameChrome::SetBackdropVisible(bool) {}
bool KidGameChrome::IsHintVisible() const { return false; }
bool KidGameChrome::IsToastVisible() const { return false; }
void KidGameChrome::ShowLevelCompleted() {}
void KidGameChrome::HideCelebration() {}
void KidGameChrome::SkipBalloonPhase() {}
bool KidGameChrome::IsCelebrationVisible() const { return false; }
bool KidGameChrome::IsBalloonPhaseActive() const { return false; }
bool KidGameChrome::IsCardPhaseVisible() const { return false; }
int KidGameChrome::ActiveBalloonCount() const { return 0; }
bool KidGameChrome::PopNextBalloonForTest() { return false; }
int KidGameChrome::PopAllBalloonsForTest() { return 0; }
std::vector<Vec2> KidGameChrome::GenerateRandomBalloonSpots(int) { return {}; }
} // namespace KidGameTavlo::Core
