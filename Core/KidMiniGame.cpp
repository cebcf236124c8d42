/*
 * Carries a mini-game from mounting to destruction around the hooks that a game fills in. Mounting
 * stores the handles, sets up the idle nudge and ends in the first LoadLevel; ReplayLevel goes
 * through that same hook. A game's LoadLevel calls back here, first to store the wrapped index and
 * then to announce it, so _levelIndex is the state that links a load, its header and a replay. The
 * chrome, app and nudge are held by weak references, so helpers look them up at each use and do
 * without them when they are null.
 */
#include "Core/KidMiniGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidIdleNudge.h"
#include "Core/KidWobble.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"

namespace KidGameTavlo::Core
{
void KidMiniGameBase::Mount(KidGameChrome* chrome, KidGameApp* app, const KidGameDescriptor* descriptor,
                            int startLevelIndex)
{
    _chrome = chrome;
    _app = app;
    _descriptor = descriptor;
    Engine::Node* node = GetNode();
    KidGameChrome::MountGameNode(chrome, node);
    if (chrome)
    {
        // The nudge's callback holds a Ref instead of this, so it can still be asked once the game
        // is gone; a missing game then counts as held.
        Engine::Ref<KidMiniGameBase> self(this);
        // Set up before Build and LoadLevel so that the first AnnounceLevel already finds a nudge
        // to restart. IdleNudgeFirstDelay is read once here, so an override can't depend on
        // anything Build creates.
        _idleNudge = node->AddComponent<KidIdleNudge>();
        _idleNudge->Configure(chrome, app, IdleNudgeFirstDelay(),
                              [self]
                              {
                                  const KidMiniGameBase* game = self.Get();
                                  return !game || game->IsIdleNudgeHeld();
                              });
    }
    Build(node);
    LoadLevel(startLevelIndex);
}

void KidMiniGameBase::ReplayLevel()
{
    LoadLevel(_levelIndex);
}

void KidMiniGameBase::SetLanguage(KidLanguage language)
{
    if (KidGameChrome* chrome = Chrome()) chrome->RefreshLabels();
    ApplyTexts(language);
}

void KidMiniGameBase::Unmount()
{
    // Routines stop first, so that none resumes on nodes or state that OnUnmount drops.
    StopAllRoutines();
    OnUnmount();
    Engine::World::Destroy(GetNode());
}

void KidMiniGameBase::ApplyTexts(KidLanguage) {}

void KidMiniGameBase::OnUnmount() {}

int KidMiniGameBase::EnterLevelIndex(int levelIndex)
{
    _levelIndex = WrapLevelIndex(levelIndex, LevelCount());
    return _levelIndex;
}

void KidMiniGameBase::AnnounceLevel(const KidBilingual& prompt, const std::string& voiceKey)
{
    // Reads the stored index, so EnterLevelIndex must have run for this level or the header shows
    // the previous one.
    if (KidGameChrome* chrome = Chrome()) chrome->SetLevelHeader(_levelIndex, prompt, voiceKey, true);
    RestartIdleNudge();
}

void KidMiniGameBase::RestartIdleNudge()
{
    if (KidIdleNudge* nudge = _idleNudge.Get()) nudge->Restart();
}

float KidMiniGameBase::IdleNudgeFirstDelay() const
{
    return KidIdleNudge::DefaultFirstDelay;
}

bool KidMiniGameBase::IsIdleNudgeHeld() const
{
    return false;
}

KidDraggableItem* KidMiniGameBase::AddDraggable(Engine::Node* node, KidDraggableItemDesc desc)
{
    if (!node) return nullptr;
    if (KidGameChrome* chrome = Chrome())
    {
        // A layer or canvas set by the caller wins over the chrome's.
        if (!desc.dragLayer) desc.dragLayer = chrome->DragLayer();
        if (!desc.canvas) desc.canvas = chrome->ParentCanvas();
    }
    Engine::Ref<KidMiniGameBase> self(this);
    // The caller's onBegin is moved into the wrapper before the wrapper replaces it, so the lambda
    // never calls itself. It still runs when the game is gone.
    desc.onBegin = [self, onBegin = std::move(desc.onBegin)](KidDraggableItem* item)
    {
        if (KidMiniGameBase* game = self.Get())
        {
            if (KidGameChrome* chrome = game->Chrome()) chrome->HideHint();
            if (KidAudioService* audio = game->Audio()) audio->PlayPickup();
        }
        if (onBegin) onBegin(item);
    };
    KidDraggableItem* item = node->AddComponent<KidDraggableItem>();
    item->Configure(std::move(desc));
    return item;
}

void KidMiniGameBase::RefuseDrop(KidDraggableItem* item)
{
    if (KidAudioService* audio = Audio()) audio->PlayGentleWrong();
    // The sound has played by now even for a null or dead item; only the movement needs a living
    // one.
    if (!item || !item->IsAlive()) return;
    item->ReturnHome();
    KidWobble::Play(item->GetNode());
}

KidAudioService* KidMiniGameBase::Audio() const
{
    KidGameApp* app = App();
    return app ? app->Audio() : nullptr;
}

KidLanguage KidMiniGameBase::Language() const
{
    KidGameApp* app = App();
    return app ? app->Language() : KidLanguage::Vietnamese;
}

KidSprite KidMiniGameBase::Sprite(std::string_view key) const
{
    KidGameApp* app = App();
    return KidUiFactory::GetSprite(app ? app->Assets() : nullptr, key);
}
} // namespace KidGameTavlo::Core
