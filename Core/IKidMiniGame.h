// The interface of a running mini-game, and the index rules every game shares.
//
// A game is a behaviour (Engine::Behaviour) that also implements IKidMiniGame. The shell
// creates it on a fresh top-level UI node (KidGameApp::SpawnMiniGame), calls Mount once, then
// any number of LoadLevel / ReplayLevel / TriggerHint / SetLanguage in any order, then Unmount
// once; afterwards it never touches the instance again.
//
//   Mount      keep chrome and app, move the node under chrome->PlayStage() and stretch it,
//              build the screen, start level startLevelIndex (already clamped) as LoadLevel.
//   LoadLevel  wrap the index, rebuild the level, end with chrome->SetLevelHeader(...).
//   Unmount    stop routines, undo changes outside the own node, destroy the own node.
//
// A won level is reported once, by calling the chrome's ShowLevelCompleted(); the game never
// moves on to the next level by itself.
//
// Games do not implement this interface from scratch: Core/KidMiniGame.h is the base that owns
// Mount, ReplayLevel, SetLanguage, Unmount and the static level queries.
#pragma once

#include "Core/KidLanguage.h"

#include <vector>

namespace KidGameTavlo::Core
{
class KidGameChrome;
class KidGameApp;
struct KidGameDescriptor;

class IKidMiniGame
{
public:
    virtual ~IKidMiniGame() = default;

    virtual void Mount(KidGameChrome* chrome, KidGameApp* app, const KidGameDescriptor* descriptor,
                       int startLevelIndex) = 0;
    virtual void LoadLevel(int levelIndex) = 0;
    virtual void ReplayLevel() = 0;
    virtual void TriggerHint() = 0;
    virtual void SetLanguage(KidLanguage language) = 0;
    virtual void Unmount() = 0;
    // Finishes the current level through the game's own winning path; true when it is then
    // complete. For automated play-throughs only.
    virtual bool AutoCompleteCurrentLevelForTest() = 0;
};

// ((i mod n) + n) mod n: where an index chooses a level to play. 0 when n <= 0.
constexpr int WrapLevelIndex(int index, int count)
{
    if (count <= 0) return 0;
    return ((index % count) + count) % count;
}

// clamp(i, 0, n - 1): where an index chooses a thing to show. 0 when n <= 0.
constexpr int ClampLevelIndex(int index, int count)
{
    if (count <= 0 || index < 0) return 0;
    return index >= count ? count - 1 : index;
}

// The row of a static level table that level index shows, the index clamped: what every
// game's GetStaticLevelTitle and GetStaticLevelThumb read. The table is never empty.
template <class Row> const Row& ClampedLevel(const std::vector<Row>& rows, int index)
{
    return rows[static_cast<size_t>(ClampLevelIndex(index, static_cast<int>(rows.size())))];
}
} // namespace KidGameTavlo::Core
