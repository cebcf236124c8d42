// Size Order (game 09): the upper panel shows a row of translucent silhouettes of one picture
// in growing (in one level shrinking) sizes, all standing on one base line; the tray below
// holds the same picture in those sizes, mixed up. The child drags each picture onto the
// silhouette of its own size: a right drop fills the silhouette with a rising chime, any
// other drop sends the picture home to the tray with the gentle "wrong" sound. The level is
// won when every silhouette is filled.
//
// The shell creates the game on the node "Game_09_SizeOrder" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The static
// level table is what the game catalog and the level grid read without creating the game.
//
// Node tree under the game's node (stretched over the play stage):
//   PedestalArea             upper panel; silhouettes stand on y = -140 from its centre
//     Slot_<i>               the picture at sizes[i], dark and translucent; no touches
//       Placed               the picture itself, shown once its object is placed
//   ItemsTray                lower panel; home of every object
//     SizeItem_<f>           invisible touch square (at least 140), a KidDraggableItem
//       Art                  the picture at 82 % of its slot's side
//
// An object's payload is its size index, which is also its slot's index; tray order is a
// fixed, level-dependent swap of the size indices (no random numbers).
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Scene/Ref.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Image;
class Node;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidDraggableItem;
}

namespace KidGameTavlo::Games::SizeOrder
{
// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    // The one picture drawn at every size.
    std::string spriteKey;
    // Slot sides in canvas units, left to right.
    std::vector<float> sizes;
    // Only picks the prompt (BIG to SMALL); the order itself is sizes'.
    bool bigToSmall = false;
};

class SizeOrderGame final : public Core::KidMiniGame<SizeOrderGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_09_SizeOrder";
    // Every silhouette stands on this line (from the pedestal panel's centre).
    static constexpr float BaseLineY = -140;
    // Objects in the tray show their picture at this share of their slot's side...
    static constexpr float ItemArtScale = 0.82f;
    // ...on a touch square never smaller than this.
    static constexpr float MinTouchSide = 140;
    // A drop counts when the object's centre is at most this far from its own slot's centre.
    static constexpr float DropRadius = 215;
    static constexpr float HintSeconds = 3.2f;

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    static std::string LevelThumb(const LevelSpec& row) { return row.spriteKey; }
    // The size indices of a level's objects in tray order, left to right.
    static std::vector<int> TrayOrder(int levelIndex);
    // Centre x of slot (and tray position) i of n, from the panel's centre.
    static float ColumnX(int i, int n);

    // --- Read access for tests and tools ---
    struct SizeSlot
    {
        int sizeIndex = 0;
        Engine::Ref<Engine::RectTransform> slot;
        Engine::Ref<Engine::Image> placed;
    };
    int Remaining() const { return _remaining; }
    // In size order.
    const std::vector<SizeSlot>& Slots() const { return _slots; }
    // In tray order.
    const std::vector<Engine::Ref<Core::KidDraggableItem>>& Items() const { return _items; }
    Engine::RectTransform* PedestalRow() const { return _pedestalRow.Get(); }
    Engine::RectTransform* TrayRow() const { return _trayRow.Get(); }

    // Own operations (public so that tests can drive them directly).
    void OnItemDropped(Core::KidDraggableItem* item);
    void PlaceItem(Core::KidDraggableItem* item);

private:
    // The pedestal panel and the tray.
    void Build(Engine::Node* root) override;
    // Placed objects (and one being dragged) sit on the chrome's drag layer, outside the
    // game's node.
    void OnUnmount() override;
    // The slot of sizeIndex, or nullptr.
    const SizeSlot* SlotFor(int sizeIndex) const;

    Engine::Ref<Engine::RectTransform> _pedestalRow;
    Engine::Ref<Engine::RectTransform> _trayRow;
    std::vector<SizeSlot> _slots;
    std::vector<Engine::Ref<Core::KidDraggableItem>> _items;
    int _remaining = 0; // objects not yet placed
};
} // namespace KidGameTavlo::Games::SizeOrder
