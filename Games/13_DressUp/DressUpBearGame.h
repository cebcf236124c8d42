// Dress-Up Bear (game 13): a teddy bear stands in a tinted room on the left with faint previews
// of three pieces of clothing where they belong on it; a wardrobe on the right holds the
// pieces. The child drags a piece onto the bear (or simply taps it); the piece then shows on
// the bear in full colour with a rising chime. The level is won when the bear wears all three.
//
// The shell creates the game on the node "Game_13_DressUpBear" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The static
// level table is what the game catalog and the level grid read without creating the game.
//
// Node tree under the game's node (stretched over the play stage):
//   BearRoom                    left panel, tinted with the level's colour
//     TeddyBear                 540 x 540 picture of the bear
//     ClothesOnBear             stretched over the room; spots relative to its centre
//       Wear_<key>              faint preview of the piece on its spot; child Worn = the piece
//   Wardrobe                    right panel; home of the pieces
//     Cloth_<k>                 white card, a KidDraggableItem; child Art = the piece
//
// There is no wrong spot: a piece dropped anywhere within 380 of the room's centre (measured
// in the chrome's drag layer) goes to its own spot. A piece's payload is its row in the level
// table, which is also the index of its spot.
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

namespace KidGameTavlo::Games::DressUp
{
// One piece of clothing of a level.
struct ClothingSlot
{
    std::string itemKey; // sprite of the piece
    // Centre of the spot from the centre of the room, canvas units.
    Engine::Vec2 offsetOnBear;
    // Side of the square spot.
    float sizeOnBear = 0;
};

// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    Engine::Color roomBg; // colour of the room panel
    std::vector<ClothingSlot> clothes;
};

class DressUpBearGame final : public Core::KidMiniGame<DressUpBearGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_13_DressUpBear";
    // A drop counts when the piece is at most this far from the room's centre.
    static constexpr float WearRadius = 380;
    static constexpr float HintSeconds = 3.2f;
    static constexpr Engine::Vec2 CardSize{360, 210};
    static constexpr float CardGap = 24;
    static constexpr float PreviewAlpha = 0.28f;

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;

    // --- Own operations (public so that tests can drive them directly) ---
    // The end of a drag: the piece is worn when it is within the radius of the room's
    // centre, else the "wrong" sound and back to the wardrobe.
    void OnClothDropped(Core::KidDraggableItem* item);
    // Puts the piece on its spot (also what a tap does). Ignored for missing or locked
    // pieces; the last one reports the level won.
    void WearCloth(Core::KidDraggableItem* item);

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // The row's first piece.
    static std::string LevelThumb(const LevelSpec& row);
    // The wardrobe card y of piece k of count (cards 24 apart, centred as a column).
    static float CardY(int k, int count);

    // --- Read access for tests and tools ---
    // One spot on the bear, in table order.
    struct TargetSlot
    {
        std::string key;
        Engine::Ref<Engine::RectTransform> spot;
        Engine::Ref<Engine::Image> worn;
    };
    int Remaining() const { return _remaining; }
    const std::vector<TargetSlot>& TargetSlots() const { return _targetSlots; }
    const std::vector<Engine::Ref<Core::KidDraggableItem>>& WardrobeItems() const { return _wardrobeItems; }
    Engine::Image* RoomPanel() const { return _roomPanel.Get(); }
    Engine::RectTransform* BearStage() const { return _bearStageRt.Get(); }
    Engine::RectTransform* SlotsOnBear() const { return _slotsOnBear.Get(); }
    Engine::RectTransform* Wardrobe() const { return _wardrobeRt.Get(); }
    Engine::RectTransform* Bear() const { return _bearRt.Get(); }

private:
    // The room with the bear and its spots' layer, and the wardrobe.
    void Build(Engine::Node* root) override;
    // Dragged pieces sit on the chrome's drag layer, outside the game's node.
    void OnUnmount() override;

    Engine::Ref<Engine::Image> _roomPanel;
    Engine::Ref<Engine::RectTransform> _bearStageRt;
    Engine::Ref<Engine::RectTransform> _bearRt;
    Engine::Ref<Engine::RectTransform> _slotsOnBear;
    Engine::Ref<Engine::RectTransform> _wardrobeRt;
    std::vector<TargetSlot> _targetSlots;                            // table order
    std::vector<Engine::Ref<Core::KidDraggableItem>> _wardrobeItems; // top to bottom
    int _remaining = 0;                                              // pieces not yet worn
};
} // namespace KidGameTavlo::Games::DressUp
