// Colour Baskets: screen, level flow, drops, hints; and the level table.
#include "Games/04_ColorSort/ColorSortGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidChildNodes.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidDropTargets.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Games::ColorSort
{
using namespace Engine;
using Core::KidDraggableItem;
using Core::KidUiFactory;

namespace
{
// Each Language lookup picks one of the two strings; the prompt is the same for the whole table
// because the basket names carry what differs between levels.
const Core::KidBilingual Prompt("Bé kéo các món đồ vào giỏ cùng màu nhé!",
                                "Drag each item into the matching color basket!");
constexpr Color LabelColor{0.24f, 0.16f, 0.12f, 1};

// The basket colour moved 72 % of the way to white, alpha 1.
Color BasketFill(Color c)
{
    // Each channel keeps 28 % of its distance to 1, so Blue's red channel of 0.28 becomes about
    // 0.80. Only the card's fill is paled; its border and the basket picture use the unmixed
    // colour.
    return {c.r + (1 - c.r) * 0.72f, c.g + (1 - c.g) * 0.72f, c.b + (1 - c.b) * 0.72f, 1};
}
} // namespace

// --- Screen ---

void ColorBasketSortGame::Build(Node* root)
{
    // The shelf panel's own rect doubles as the items' row, so emptying the row in LoadLevel
    // removes the cards but leaves the panel standing. The bands stop at 0.52 and start at 0.56,
    // which keeps a gap between baskets and shelf.
    Image* shelf = KidUiFactory::CreatePanel("ItemsShelf", root, Sprite("ui_rounded_rect"),
                                             {1, 0.99f, 0.95f, 0.96f}, true, Color{0.88f, 0.8f, 0.68f, 1}, 4);
    _itemsRow = shelf->GetRect();
    _itemsRow->SetAnchorsAndOffsets({0.04f, 0.56f}, {0.96f, 0.96f});

    _basketsRow = KidUiFactory::CreateRect("BasketsRow", root);
    _basketsRow->SetAnchorsAndOffsets({0.04f, 0.04f}, {0.96f, 0.52f});
}

// --- Level flow ---

std::vector<std::pair<std::string, std::string>> ColorBasketSortGame::ShelfOrder(int levelIndex)
{
    // The wrapped index both picks the row and feeds the swap formula below, so an index that
    // wraps to the same row also gives the same order.
    const int index = Core::WrapLevelIndex(levelIndex, StaticLevelCount());
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const BasketDef& basket : Levels()[static_cast<size_t>(index)].baskets)
        for (const std::string& key : basket.itemKeys)
            pairs.emplace_back(basket.colorId, key);
    // A fixed swap per level: looks shuffled, always the same.
    for (int i = static_cast<int>(pairs.size()) - 1; i >= 1; --i)
    {
        // For i from the last pair down to 1, j stays within 0..i. Level 0 starts as tomato,
        // firetruck, duck, lemon: i = 3 gives 16 % 4 = 0, i = 2 gives 11 % 3 = 2 (no move), i = 1
        // gives 6 % 2 = 0, ending as firetruck, lemon, duck, tomato.
        const int j = (3 * index + 5 * i + 1) % (i + 1);
        std::swap(pairs[static_cast<size_t>(i)], pairs[static_cast<size_t>(j)]);
    }
    return pairs;
}

// Tears the previous level down completely before building the next, so it also serves to restart
// the same level. The pieces must be destroyed while _items still refers to them, hence the
// clear() calls come afterwards.
void ColorBasketSortGame::LoadLevel(int levelIndex)
{
    const LevelSpec& level = EnterLevel(levelIndex);
    // Placed pictures (and one still being dragged) sit on the chrome's drag layer, not
    // on the shelf: destroy them by reference.
    Core::KidDestroyPieces(_items);
    Core::KidDestroyChildren(_basketsRow ? _basketsRow->GetNode() : nullptr);
    Core::KidDestroyChildren(_itemsRow ? _itemsRow->GetNode() : nullptr);
    _baskets.clear();
    _items.clear();
    // Zeroed before the early return, so a game without its rows holds no count left over from the
    // previous level.
    _remaining = 0;
    if (!_basketsRow || !_itemsRow) return;

    auto rounded = Sprite("ui_rounded_rect");
    const Core::KidLanguage lang = Language();

    // Baskets, centred on the row.
    const int n = static_cast<int>(level.baskets.size());
    // Two baskets stand at x = -230 and 230, three at -440, 0 and 440. Accept circles of radius
    // 230 therefore touch or overlap slightly, which does no harm because a drop is tested only
    // against baskets of its own colour.
    const float basketStep = n == 2 ? 460.0f : 440.0f;
    auto basketSprite = Sprite("basket");
    for (int i = 0; i < n; ++i)
    {
        const BasketDef& def = level.baskets[static_cast<size_t>(i)];
        Image* panel = KidUiFactory::CreatePanel("Basket_" + def.colorId, _basketsRow->GetNode(), rounded,
                                                 BasketFill(def.color), true, def.color, 6);
        RectTransform* rt = panel->GetRect();
        rt->SetCentered({basketStep * (1 - n) / 2.0f + basketStep * i, 0}, {360, 330});
        KidUiFactory::CreateImage(
            "BasketArt", panel->GetNode(),
            {.sprite = basketSprite, .color = def.color, .size = {230, 230}, .position = {0, 22}});

        Core::KidBilingual name(def.vi, def.en);
        Text* label = KidUiFactory::CreateText("ColorName", panel->GetNode(), name.Get(lang), 34, LabelColor,
                                               TextAnchor::MiddleCenter, FontStyle::Bold, false);
        label->GetRect()->SetCentered({0, -122}, {320, 52});
        _baskets.push_back({def.colorId, rt, label, name});
    }

    // Pictures on the shelf.
    const auto pairs = ShelfOrder(LevelIndex());
    const int count = static_cast<int>(pairs.size());
    _remaining = count;
    // Four cards stand at -390, -130, 130 and 390; six run from -575 to 575. With cards 188 wide,
    // the tighter step still leaves 42 between neighbours.
    const float itemStep = count < 5 ? 260.0f : 230.0f;
    // The drag callback reaches the game through this Ref and tests it on every drop, so a
    // callback that outlives the game does nothing.
    Ref<ColorBasketSortGame> self = this;
    for (int k = 0; k < count; ++k)
    {
        const auto& [colorId, pictureKey] = pairs[static_cast<size_t>(k)];
        const Vec2 home{itemStep * (1 - count) / 2.0f + itemStep * k, 0};
        Image* card =
            KidUiFactory::CreatePanel("Item_" + pictureKey + "_" + std::to_string(k), _itemsRow->GetNode(),
                                      rounded, {1, 1, 1, 1}, true, Color{0.84f, 0.78f, 0.68f, 1}, 3);
        card->GetRect()->SetCentered(home, {188, 188});
        KidUiFactory::CreateImage("Art", card->GetNode(), {.sprite = Sprite(pictureKey), .size = {154, 154}});

        // The key is the basket's colour, not the picture: OnItemDropped and TriggerHint match it
        // against BasketSlot::colorId. Home is given relative to the shelf row, the same position
        // the card was just placed at.
        KidDraggableItem* item =
            AddDraggable(card->GetNode(), {.key = colorId,
                                           .payload = k,
                                           .homeParent = _itemsRow.Get(),
                                           .homePosition = home,
                                           .onEnd = [self](KidDraggableItem* dropped)
                                           {
                                               if (ColorBasketSortGame* game = self.Get())
                                                   game->OnItemDropped(dropped);
                                           }});
        _items.emplace_back(item);
    }

    AnnounceLevel(Prompt, "game_04");
}

// Each slot keeps its name in both languages, so a language switch rewrites the labels in place
// and leaves the pictures and the progress of the level untouched.
void ColorBasketSortGame::ApplyTexts(Core::KidLanguage language)
{
    for (BasketSlot& basket : _baskets)
        if (Text* label = basket.label.Get()) label->SetText(basket.name.Get(language));
}

void ColorBasketSortGame::OnUnmount()
{
    Core::KidDestroyPieces(_items);
    _baskets.clear();
}

// --- Drops ---

const ColorBasketSortGame::BasketSlot* ColorBasketSortGame::BasketFor(const std::string& colorId) const
{
    // The result points into _baskets and is valid only until LoadLevel or OnUnmount clears that
    // vector. A basket whose rect is gone counts as missing, so callers may use rt without testing
    // it again.
    for (const BasketSlot& basket : _baskets)
        if (basket.colorId == colorId && basket.rt) return &basket;
    return nullptr;
}

// Looks only at baskets with the picture's own colour key; landing on another basket, between
// baskets or back on the shelf all end in RefuseDrop.
void ColorBasketSortGame::OnItemDropped(KidDraggableItem* item)
{
    if (!item || !item->IsAlive() || !_basketsRow) return;
    // Picture and basket live under different parents, so both centres are converted to the
    // baskets' row and DropRadius is measured in that row's units. Example: a red picture dropped
    // 130 across and 150 up from its basket gives 39400, under 230 * 230 = 52900, and is accepted.
    const Vec2 at = RectUtility::WorldToLocal(_basketsRow.Get(), item->GetNode()->Position());
    for (const BasketSlot& basket : _baskets)
    {
        if (basket.colorId != item->ItemKey() || !basket.rt) continue;
        const Vec2 centre = RectUtility::WorldToLocal(_basketsRow.Get(), basket.rt->GetNode()->Position());
        const float dx = at.x - centre.x, dy = at.y - centre.y;
        // A hair of slack so that a drop at exactly the radius survives the matrix round trip.
        if (dx * dx + dy * dy <= DropRadius * DropRadius + 0.01f)
        {
            AcceptIntoBasket(item);
            return;
        }
    }
    RefuseDrop(item);
}

// Does the bookkeeping of a right drop without checking colour or distance; the caller has to have
// done that. The lock is set before the count changes, so a second call for the same picture
// returns early and cannot lower _remaining twice.
void ColorBasketSortGame::AcceptIntoBasket(KidDraggableItem* item)
{
    if (!item || !item->IsAlive() || item->Locked) return;
    item->Locked = true;
    // The picture vanishes; it is not moved into the basket.
    item->GetNode()->SetActive(false);
    --_remaining;
    // Placed pictures stay in _items, hidden and locked, so its size remains the level's total.
    // With four pictures the argument runs 1, 2, 3, 4.
    if (Core::KidAudioService* audio = Audio())
        audio->PlaySuccess(static_cast<int>(_items.size()) - _remaining);
    if (_remaining <= 0)
        if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
}

// Picks the first unplaced picture in shelf order whose basket still exists and hints from where
// the picture is now. When everything is placed the loop simply ends without a hint.
void ColorBasketSortGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome) return;
    for (const Ref<KidDraggableItem>& ref : _items)
    {
        KidDraggableItem* item = ref.Get();
        if (!item || item->Locked) continue;
        if (const BasketSlot* basket = BasketFor(item->ItemKey()))
        {
            chrome->ShowDragHint(item->GetNode()->Position(), basket->rt->GetNode()->Position(), HintSeconds);
            return;
        }
    }
}

// Places each piece through AcceptIntoBasket, so count, sounds and the level-won report behave as
// in real play. A picture that is no longer alive is not counted down, and the result is then
// false.
bool ColorBasketSortGame::AutoCompleteCurrentLevelForTest()
{
    Core::KidPlaceUnlockedPieces(_items, [this](KidDraggableItem* item) { AcceptIntoBasket(item); });
    return _remaining == 0;
}

// --- Level table ---

namespace
{
// The six basket colours, each with the pictures it takes in one level.
BasketDef Red(std::vector<std::string> items)
{
    // The first string is the colour key and must be unique within a level: a drop would accept
    // either of two baskets sharing it, while BasketFor would return only the first.
    return {"red", "Đỏ", "Red", {0.95f, 0.34f, 0.36f, 1}, std::move(items)};
}
BasketDef Yellow(std::vector<std::string> items)
{
    return {"yellow", "Vàng", "Yellow", {1, 0.8f, 0.22f, 1}, std::move(items)};
}
BasketDef Blue(std::vector<std::string> items)
{
    return {"blue", "Xanh dương", "Blue", {0.28f, 0.66f, 0.96f, 1}, std::move(items)};
}
BasketDef Green(std::vector<std::string> items)
{
    return {"green", "Xanh lá", "Green", {0.32f, 0.8f, 0.42f, 1}, std::move(items)};
}
BasketDef Purple(std::vector<std::string> items)
{
    return {"purple", "Tím", "Purple", {0.64f, 0.42f, 0.9f, 1}, std::move(items)};
}
BasketDef Pink(std::vector<std::string> items)
{
    return {"pink", "Hồng", "Pink", {1, 0.5f, 0.68f, 1}, std::move(items)};
}
} // namespace

// Rows hold two or three baskets of two pictures each, the counts the steps in LoadLevel are laid
// out for. The rows' order is their level index, which also enters ShelfOrder's formula, so moving
// a row changes its shelf.
const std::vector<LevelSpec>& ColorBasketSortGame::Levels()
{
    static const std::vector<LevelSpec> levels = {
        {"Đỏ & Vàng", "Red & Yellow", {Red({"cs_tomato", "cs_firetruck"}), Yellow({"cs_duck", "cs_lemon"})}},
        {"Xanh dương & Xanh lá",
         "Blue & Green",
         {Blue({"cs_dolphin", "cs_umbrella"}), Green({"cs_frog", "cs_broccoli"})}},
        {"Đỏ, Vàng & Xanh dương",
         "Red, Yellow & Blue",
         {Red({"cs_heart_toy", "cs_tomato"}), Yellow({"cs_cheese", "cs_duck"}),
          Blue({"cs_blue_gem", "cs_dolphin"})}},
        {"Tím, Hồng & Xanh lá",
         "Purple, Pink & Green",
         {Purple({"cs_eggplant", "cs_octopus"}), Pink({"cs_piggy", "cs_donut_pink"}),
          Green({"cs_leaf", "cs_frog"})}},
        {"Giỏ màu cầu vồng",
         "Rainbow Baskets",
         {Red({"cs_firetruck", "cs_heart_toy"}), Pink({"cs_pink_bow", "cs_piggy"}),
          Purple({"cs_purple_gift", "cs_octopus"})}},
    };
    return levels;
}

std::string ColorBasketSortGame::LevelThumb(const LevelSpec& row)
{
    // front() needs a non-empty vector, so every row must have a basket and its first basket a
    // picture.
    return row.baskets.front().itemKeys.front();
}
} // namespace KidGameTavlo::Games::ColorSort
