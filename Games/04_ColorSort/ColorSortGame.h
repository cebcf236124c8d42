// Colour Baskets (game 04): two or three coloured baskets stand in the lower half of the
// screen, a shelf of everyday things in the upper half. The child drags each picture into
// the basket of its colour; a right drop makes the picture vanish with a rising chime, any
// other drop sends it home to the shelf with the gentle "wrong" sound. The level is won
// when the shelf is empty.
//
// The shell creates the game on the node "Game_04_ColorSort" and mounts it into the chrome's
// play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount). The static
// level table is what the game catalog and the level grid read without creating the game.
//
// Node tree under the game's node (stretched over the play stage):
//   ItemsShelf                  upper band; home of every picture
//     Item_<key>_<k>            white card, a KidDraggableItem; child Art = the picture
//   BasketsRow                  lower band
//     Basket_<colorId>          tinted card; children BasketArt, ColorName
//
// A picture carries its basket's colour key as its item key, so the same picture can
// belong to different baskets in different levels. Shelf order is a fixed, level-dependent
// shuffle: no random numbers.
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidDraggableItem;
}

namespace KidGameTavlo::Games::ColorSort
{
// One basket of a level.
struct BasketDef
{
    // Key of the colour; the pictures that belong here carry the same key.
    std::string colorId;
    std::string vi; // colour name
    std::string en;
    Engine::Color color;
    // Sprite keys of the pictures that go into this basket.
    std::vector<std::string> itemKeys;
};

// One row of the level table: title and baskets, left to right.
struct LevelSpec
{
    std::string vi;
    std::string en;
    std::vector<BasketDef> baskets;
};

class ColorBasketSortGame final : public Core::KidMiniGame<ColorBasketSortGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_04_ColorSort";
    // A drop counts when the picture's centre is at most this far from its basket's centre.
    static constexpr float DropRadius = 230;
    static constexpr float HintSeconds = 3.2f;

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // The first picture of the first basket.
    static std::string LevelThumb(const LevelSpec& row);
    // The shelf of a level as (colour key, picture key) pairs, left to right: basket order,
    // then picture order, mixed by the level's fixed swap.
    static std::vector<std::pair<std::string, std::string>> ShelfOrder(int levelIndex);

    // --- Read access for tests and tools ---
    struct BasketSlot
    {
        std::string colorId;
        Engine::Ref<Engine::RectTransform> rt;
        Engine::Ref<Engine::Text> label;
        Core::KidBilingual name;
    };
    int Remaining() const { return _remaining; }
    const std::vector<BasketSlot>& Baskets() const { return _baskets; }
    const std::vector<Engine::Ref<Core::KidDraggableItem>>& Items() const { return _items; }
    Engine::RectTransform* ItemsRow() const { return _itemsRow.Get(); }
    Engine::RectTransform* BasketsRow() const { return _basketsRow.Get(); }

    // Own operations (public so that tests can drive them directly).
    void OnItemDropped(Core::KidDraggableItem* item);
    void AcceptIntoBasket(Core::KidDraggableItem* item);

private:
    // The shelf and the baskets' row.
    void Build(Engine::Node* root) override;
    void ApplyTexts(Core::KidLanguage language) override;
    // Placed pictures sit on the chrome's drag layer, outside the game's node.
    void OnUnmount() override;
    const BasketSlot* BasketFor(const std::string& colorId) const;

    Engine::Ref<Engine::RectTransform> _basketsRow;
    Engine::Ref<Engine::RectTransform> _itemsRow;
    std::vector<BasketSlot> _baskets;                        // left to right
    std::vector<Engine::Ref<Core::KidDraggableItem>> _items; // shelf order
    int _remaining = 0;                                      // pictures not yet placed
};
} // namespace KidGameTavlo::Games::ColorSort
