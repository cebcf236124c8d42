// Hedgehog Harvest: screen, level flow, halos, drops, placing, hints; and the level table.
#include "Games/03_Hedgehog/HedgehogHarvestGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidChildNodes.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidDropTargets.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <utility>

namespace KidGameTavlo::Games::Hedgehog
{
using namespace Engine;
using Core::KidDraggableItem;
using Core::KidUiFactory;

namespace
{
const Core::KidBilingual Prompt("Bé kéo các quả ngon đặt lên đúng bóng trên lưng chú nhím nhé!",
                                "Drag each yummy treat onto its matching shadow on the hedgehog's back!");
} // namespace

// --- Screen ---

void HedgehogHarvestGame::Build(Node* root)
{
    auto rounded = Sprite("ui_rounded_rect");

    Image* frame = KidUiFactory::CreatePanel("ForestFrame", root, rounded, {0.84f, 0.96f, 0.84f, 1}, true,
                                             Color{0.54f, 0.82f, 0.5f, 1}, 6);
    // Kept as a member along with the layers below, because LoadLevel fills them again for each
    // level while this frame stays.
    _fieldRt = frame->GetRect();
    KidUiFactory::Stretch(_fieldRt.Get(), {18, 8}, {-18, -8});
    // Clips the background, the hedgehog and the tray to the frame.
    frame->GetNode()->AddComponent<RectMask>();

    KidUiFactory::CreateImage("ForestBg", frame->GetNode(),
                              {.sprite = Sprite("bg_06_spring_garden"), .stretch = true})
        ->GetRect()
        ->SetFullRect();

    _hedgehogRt =
        KidUiFactory::CreateImage("GiantHedgehog", frame->GetNode(),
                                  {.sprite = Sprite("hedgehog"), .size = {540, 540}, .position = {0, 38}})
            ->GetRect();

    // A child of the hedgehog stretched over its picture, so the slot offsets in the level table
    // are measured from the hedgehog's centre and follow it if it is moved or resized.
    _quillSlotsLayer = KidUiFactory::Stretch(KidUiFactory::CreateRect("QuillSlots", _hedgehogRt->GetNode()));

    Image* tray = KidUiFactory::CreatePanel("TreatTray", frame->GetNode(), rounded, {1, 0.99f, 0.93f, 0.92f},
                                            true, Color{0.46f, 0.78f, 0.44f, 1}, 5);
    _trayRow = tray->GetRect();
    // Anchored by fractions, 6% to 94% of the frame's width and 3% to 30% of its height, so the
    // tray scales with the screen.
    _trayRow->SetAnchorsAndOffsets({0.06f, 0.03f}, {0.94f, 0.3f});
}

// --- Level flow ---

std::vector<int> HedgehogHarvestGame::TrayOrder(int levelIndex)
{
    // Wrapped, so an index beyond the table still selects a row.
    const int index = Core::WrapLevelIndex(levelIndex, StaticLevelCount());
    const int n = static_cast<int>(Levels()[static_cast<size_t>(index)].slots.size());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    // A fixed swap per level: looks shuffled, always the same.
    for (int i = n - 1; i >= 1; --i)
    {
        // The remainder keeps j within 0 to i, so each swap stays in range and the result is a
        // permutation. For level 0 with three treats, i = 2 gives 11 % 3 = 2 (no change) and i = 1
        // gives 6 % 2 = 0, which yields the order 1, 0, 2.
        const int j = (2 * index + 5 * i + 1) % (i + 1);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
    return order;
}

// Cards are 182 wide, so five of them at 210 leave gaps of 28, and three at 280 leave gaps of 98.
// A level with more than five treats would keep 210 and widen the row further.
float HedgehogHarvestGame::TraySpacing(int count)
{
    return count < 4 ? 280.0f : count == 4 ? 245.0f : 210.0f;
}

// Clears the old level, then builds the slots in table order and the cards in shuffled order. A
// card's payload is its index in the table, which is also its index in _slots; that link is what
// pairs a treat with its shadow, so both loops must keep using the same numbering.
void HedgehogHarvestGame::LoadLevel(int levelIndex)
{
    const LevelSpec& level = EnterLevel(levelIndex);
    // A dragged treat (placed and hidden, or still held) sits on the chrome's drag layer, not
    // in the tray: destroy the treats by reference first.
    Core::KidDestroyPieces(_items);
    Core::KidDestroyChildren(_quillSlotsLayer ? _quillSlotsLayer->GetNode() : nullptr);
    Core::KidDestroyChildren(_trayRow ? _trayRow->GetNode() : nullptr);
    // The entries refer to nodes destroyed just above, so they go too before new ones are added.
    _slots.clear();
    _remaining = 0;
    if (!_quillSlotsLayer || !_trayRow) return;
    // Counts treats still to be placed; PlaceTreatDirect lowers it and finishes the level at zero.
    _remaining = static_cast<int>(level.slots.size());

    auto rounded = Sprite("ui_rounded_rect");
    auto circle = Sprite("ui_circle");
    for (const QuillSlotDef& def : level.slots)
    {
        RectTransform* slot =
            KidUiFactory::CreateRect("QuillSlot_" + def.itemKey, _quillSlotsLayer->GetNode());
        slot->SetCentered(def.offsetOnHedgehog, {def.size, def.size});

        Image* glow = KidUiFactory::CreatePanel("Glow", slot->GetNode(), circle, GlowOff);
        KidUiFactory::Stretch(glow->GetRect(), {-18, -18}, {18, 18});
        // The halo extends 18 units past the slot, and as a pointer target it could take presses
        // meant for something else.
        glow->SetRaycastTarget(false);

        // Silhouette and finished treat share one sprite, so the shadow matches the treat's
        // outline exactly.
        auto art = Sprite(def.itemKey);
        KidUiFactory::CreateImage("Silhouette", slot->GetNode(), {.sprite = art, .color = SilhouetteTint})
            ->GetRect()
            ->SetFullRect();
        Image* placed = KidUiFactory::CreateImage("Placed", slot->GetNode(), {.sprite = art});
        placed->GetRect()->SetFullRect();
        // Hidden until PlaceTreatDirect shows it in place of the card.
        placed->GetNode()->SetActive(false);

        _slots.push_back({def.itemKey, slot, placed, glow});
    }

    const std::vector<int> order = TrayOrder(LevelIndex());
    const int n = static_cast<int>(order.size());
    const float spacing = TraySpacing(n);
    // The callbacks hold a Ref instead of a bare this, so a drag event that arrives after the game
    // is gone finds null and does nothing.
    Ref<HedgehogHarvestGame> self = this;
    for (int k = 0; k < n; ++k)
    {
        const int p = order[static_cast<size_t>(k)];
        const std::string& key = level.slots[static_cast<size_t>(p)].itemKey;
        // Centres the row on the tray: four cards at spacing 245 stand at -367.5, -122.5, 122.5
        // and 367.5.
        const Vec2 home{spacing * (1 - n) / 2.0f + spacing * k, 0};
        Image* card = KidUiFactory::CreatePanel("Treat_" + key, _trayRow->GetNode(), rounded, {1, 1, 1, 1},
                                                true, Color{0.84f, 0.78f, 0.64f, 1}, 4);
        card->GetRect()->SetCentered(home, {182, 174});
        KidUiFactory::CreateImage("Art", card->GetNode(), {.sprite = Sprite(key), .size = {148, 148}});

        KidDraggableItem* item =
            AddDraggable(card->GetNode(), {.key = key,
                                           .payload = p,
                                           .homeParent = _trayRow.Get(),
                                           .homePosition = home,
                                           .onDrag =
                                               [self](KidDraggableItem* dragged, Vec3 worldPos)
                                           {
                                               if (HedgehogHarvestGame* game = self.Get())
                                                   game->OnDraggingTreat(dragged, worldPos);
                                           },
                                           .onEnd =
                                               [self](KidDraggableItem* dropped)
                                           {
                                               if (HedgehogHarvestGame* game = self.Get())
                                                   game->OnTreatDropped(dropped);
                                           },
                                           .onTap =
                                               [self](KidDraggableItem* tapped)
                                           {
                                               if (HedgehogHarvestGame* game = self.Get())
                                                   game->PlaceTreatDirect(tapped);
                                           }});
        _items.emplace_back(item);
    }

    AnnounceLevel(Prompt, "game_03");
}

// Treats that were dragged live on the chrome's drag layer, outside this game's own nodes, so they
// are destroyed by reference here. With _slots empty, SlotOf returns null for a late event.
void HedgehogHarvestGame::OnUnmount()
{
    Core::KidDestroyPieces(_items);
    _slots.clear();
}

// --- Halos, drops, placing ---

const HedgehogHarvestGame::QuillSlot* HedgehogHarvestGame::SlotOf(const KidDraggableItem* item) const
{
    if (!item) return nullptr;
    const int32_t p = item->PayloadInt();
    if (p < 0 || p >= static_cast<int32_t>(_slots.size())) return nullptr;
    const QuillSlot& slot = _slots[static_cast<size_t>(p)];
    return slot.rt ? &slot : nullptr;
}

void HedgehogHarvestGame::SetGlow(const QuillSlot* slot, Color color)
{
    if (slot)
        if (Image* glow = slot->glow.Get()) glow->SetColor(color);
}

// Dereferences slot.rt without a check, so pass a slot that came from SlotOf, which has tested it.
// The drag layer goes along as the reference for the distance, or null when there is no chrome.
float HedgehogHarvestGame::DistanceToSlot(Vec3 world, const QuillSlot& slot) const
{
    Core::KidGameChrome* chrome = Chrome();
    return Core::KidDropDistance(chrome ? chrome->DragLayer() : nullptr, world,
                                 slot.rt->GetNode()->Position());
}

// Tests just the treat's own slot, so hovering over a wrong shadow lights nothing. The colour is
// set on every drag event, which also turns the halo off again when the treat moves out of reach.
void HedgehogHarvestGame::OnDraggingTreat(KidDraggableItem* item, Vec3 worldPos)
{
    const QuillSlot* slot = SlotOf(item);
    if (!slot) return;
    SetGlow(slot, Core::KidWithinDropRadius(DistanceToSlot(worldPos, *slot), DropRadius) ? GlowOn : GlowOff);
}

void HedgehogHarvestGame::OnTreatDropped(KidDraggableItem* item)
{
    if (!item || !item->IsAlive()) return;
    const QuillSlot* slot = SlotOf(item);
    if (slot)
    {
        // Cleared before the distance test, so the halo goes out whether the drop is accepted or
        // refused.
        SetGlow(slot, GlowOff);
        // Uses the same DropRadius as the halo, so a lit halo tells the child that letting go
        // there will count.
        if (Core::KidWithinDropRadius(DistanceToSlot(item->GetNode()->Position(), *slot), DropRadius))
        {
            PlaceTreatDirect(item);
            return;
        }
    }
    RefuseDrop(item);
}

// The common end of a drop, a tap and the test helper.
void HedgehogHarvestGame::PlaceTreatDirect(KidDraggableItem* item)
{
    // A locked treat has been placed already; without this test a second event would lower
    // _remaining twice and finish the level early.
    if (!item || !item->IsAlive() || item->Locked) return;
    if (Core::KidGameChrome* chrome = Chrome()) chrome->HideHint();
    item->Locked = true;
    // Hidden rather than destroyed: the item stays in _items until the next level or the unmount,
    // and TriggerHint skips it by its lock.
    item->GetNode()->SetActive(false);
    const QuillSlot* slot = SlotOf(item);
    SetGlow(slot, GlowOff);
    if (slot)
        if (Image* placed = slot->placed.Get()) placed->GetNode()->SetActive(true);
    --_remaining;
    if (Core::KidAudioService* audio = Audio()) audio->PlayCatch();
    // In a level with three treats, the third placement brings the count to 0 and shows the
    // completion.
    if (_remaining <= 0)
        if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
}

// Points from the first unplaced treat, in tray order, to its slot. In level 0 that is the cherry,
// then the acorn once the cherry is placed. Does nothing when all treats are locked.
void HedgehogHarvestGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome) return;
    for (const Ref<KidDraggableItem>& ref : _items)
    {
        KidDraggableItem* item = ref.Get();
        if (!item || item->Locked) continue;
        if (const QuillSlot* slot = SlotOf(item))
        {
            chrome->ShowDragHint(item->GetNode()->Position(), slot->rt->GetNode()->Position(), HintSeconds);
            return;
        }
    }
}

// Goes through PlaceTreatDirect, so sound, count and completion run as in real play.
bool HedgehogHarvestGame::AutoCompleteCurrentLevelForTest()
{
    Core::KidPlaceUnlockedPieces(_items, [this](KidDraggableItem* item) { PlaceTreatDirect(item); });
    return _remaining == 0;
}

// --- Level table ---

const std::vector<LevelSpec>& HedgehogHarvestGame::Levels()
{
    // Built on the first call and kept for the rest of the program, so references to its rows stay
    // valid. Each slot lists the sprite key, the offset from the hedgehog's centre and the side of
    // its square. The number of slots in a row also sets the tray's spacing and order.
    static const std::vector<LevelSpec> levels{
        {"Quả ngon mùa thu",
         "Autumn Treats",
         {{"hh_acorn", {-135, 155}, 148}, {"hh_cherry", {0, 215}, 148}, {"strawberry", {130, 155}, 144}}},
        {"Vườn quả rực rỡ",
         "Sunny Fruits",
         {{"hh_pear", {-145, 150}, 146}, {"hh_plum", {0, 218}, 152}, {"banana", {140, 150}, 146}}},
        {"Thu hoạch khu rừng",
         "Forest Harvest",
         {{"carrot", {-165, 130}, 140},
          {"hh_acorn", {-55, 215}, 140},
          {"hh_pinecone", {68, 212}, 140},
          {"hh_berry", {165, 130}, 136}}},
        {"Quả mọng ngọt ngào",
         "Sweet Berries",
         {{"hh_cherry", {-165, 130}, 142},
          {"hh_berry", {-55, 215}, 142},
          {"hh_plum", {68, 212}, 136},
          {"strawberry", {165, 130}, 136}}},
        {"Tiệc lớn của Nhím",
         "Hedgehog Big Feast",
         {{"hh_acorn", {-190, 110}, 132},
          {"hh_pear", {-102, 198}, 132},
          {"hh_pinecone", {0, 232}, 134},
          {"hh_cherry", {102, 198}, 132},
          {"hh_berry", {190, 110}, 132}}},
    };
    return levels;
}

// The first treat stands for the level, so the first row gives hh_acorn; a row without slots gives
// an empty key.
std::string HedgehogHarvestGame::LevelThumb(const LevelSpec& row)
{
    return row.slots.empty() ? std::string() : row.slots.front().itemKey;
}
} // namespace KidGameTavlo::Games::Hedgehog
