#include "Core/KidPlaceholderGame.h"

namespace KidGameTavlo::Core
{
void KidPlaceholderGame::Mount(KidGameChrome*, KidGameApp* app, const KidGameDescriptor* descriptor, int startLevelIndex)
{
    _app = app;
    _descriptor = descriptor;
    LoadLevel(startLevelIndex);
}
void KidPlaceholderGame::LoadLevel(int levelIndex)
{
    _levelIndex = levelIndex;
    _completed = false;
}
void KidPlaceholderGame::TriggerHint() {}
void KidPlaceholderGame::SetLanguage(KidLanguage) {}
void KidPlaceholderGame::Unmount() {}
bool KidPlaceholderGame::AutoCompleteCurrentLevelForTest()
{
    Complete();
    return _completed;
}
void KidPlaceholderGame::Complete() { _completed = true; }
void KidPlaceholderGame::ApplyTexts() {}
} // namespace KidGameTavlo::Core
