// Hedgehog Harvest (game 03): a giant hedgehog stands in a garden with dark silhouettes of
// fruits and nuts on its back; a tray at the bottom holds the matching treats. The child
// drags each treat onto its own silhouette (or simply taps it). While a treat is carried
// near its silhouette, that silhouette's halo glows green; a placed treat shows in full
// colour on the hedgehog's back with the "catch" sound. The level is won when every
// silhouette is filled.
//
// The shell creates the game on the node "Game_03_Hedgehog" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The static
// level table is what the game catalog and the level grid read without creating the game.
//
// Node tree under the game's node (stretched over the play stage):
//   ForestFrame                 rounded garden frame, clips its children
//     ForestBg                  garden picture over the whole frame
//     GiantHedgehog             540 x 540 picture
//       QuillSlots              over the hedgehog; slot offsets are from its centre
//         QuillSlot_<key>       Glow (halo, transparent until lit), Silhouette, Placed
//     TreatTray                 home of the treats
//       Treat_<key>             white card, a KidDraggableItem; child Art = the treat
//
// A treat's payload is the index of its slot in Slots(): that is how it finds its
// silhouette. Tray order is a fixed, level-dependent swap of the slot order: no random
// numbers. Drop and glow distances are measured in the chrome's drag layer.
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Math/Math.h"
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

namespace KidGameTavlo::Games::Hedgehog
{
// One silhouette on the hedgehog's back.
struct QuillSlotDef
{
    // Sprite key of the treat that fills it.
    std::string itemKey;
    // The slot's centre from the centre of the hedgehog picture.
    Engine::Vec2 offsetOnHedgehog;
    // Side of the square slot.
    float size = 0;
};

// One row of the level table: title and the silhouettes in table order.
struct LevelSpec
{
    std::string vi;
    std::string en;
    std::vector<QuillSlotDef> slots;
};

class HedgehogHarvestGame final : public Core::KidMiniGame<HedgehogHarvestGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_03_Hedgehog";
    // A treat carried or dropped at most this far from its slot's centre lights the halo or
    // is placed.
    static constexpr float DropRadius = 195;
    static constexpr float HintSeconds = 3.2f;
    static constexpr Engine::Color GlowOff{1, 0.92f, 0.36f, 0};
    static constexpr Engine::Color GlowOn{0.46f, 0.96f, 0.56f, 0.65f};
    static constexpr Engine::Color SilhouetteTint{0.14f, 0.18f, 0.24f, 0.68f};

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;

    // --- Own operations (public so that tests can drive them directly) ---
    // Every drag step: lights the treat's own halo when worldPos is within the radius of its
    // slot, darkens it otherwise.
    void OnDraggingTreat(Core::KidDraggableItem* item, Engine::Vec3 worldPos);
    // The end of a drag: places the treat when it is within the radius of its own slot, else
    // the "wrong" sound and back to the tray. The halo goes dark either way.
    void OnTreatDropped(Core::KidDraggableItem* item);
    // Fills the treat's slot (also what a tap on a tray treat does). Locked or missing
    // treats are ignored; the last one reports the level won.
    void PlaceTreatDirect(Core::KidDraggableItem* item);

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // The first slot's treat.
    static std::string LevelThumb(const LevelSpec& row);
    // The tray of a level, left to right, as slot indices: the slot order mixed by the
    // level's fixed swap.
    static std::vector<int> TrayOrder(int levelIndex);
    // Centre distance between neighbouring treats in a tray of count treats.
    static float TraySpacing(int count);

    // --- Read access for tests and tools ---
    struct QuillSlot
    {
        std::string key;
        Engine::Ref<Engine::RectTransform> rt;
        Engine::Ref<Engine::Image> placed;
        Engine::Ref<Engine::Image> glow;
    };
    int Remaining() const { return _remaining; }
    const std::vector<QuillSlot>& Slots() const { return _slots; }
    const std::vector<Engine::Ref<Core::KidDraggableItem>>& Items() const { return _items; }
    Engine::RectTransform* TrayRow() const { return _trayRow.Get(); }
    Engine::RectTransform* Hedgehog() const { return _hedgehogRt.Get(); }

private:
    // The frame, garden, hedgehog and tray.
    void Build(Engine::Node* root) override;
    // Dragged treats sit on the chrome's drag layer, outside the game's node.
    void OnUnmount() override;
    // The slot of a treat's payload, or null when the payload is not a slot index.
    const QuillSlot* SlotOf(const Core::KidDraggableItem* item) const;
    void SetGlow(const QuillSlot* slot, Engine::Color color);
    // Distance in the drag layer between a world point and a slot's centre.
    float DistanceToSlot(Engine::Vec3 world, const QuillSlot& slot) const;

    Engine::Ref<Engine::RectTransform> _fieldRt;
    Engine::Ref<Engine::RectTransform> _hedgehogRt;
    Engine::Ref<Engine::RectTransform> _quillSlotsLayer;
    Engine::Ref<Engine::RectTransform> _trayRow;
    std::vector<QuillSlot> _slots;                           // table order
    std::vector<Engine::Ref<Core::KidDraggableItem>> _items; // tray order
    int _remaining = 0;                                      // empty slots
};
} // namespace KidGameTavlo::Games::Hedgehog
