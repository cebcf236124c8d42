// Size Order: screen, level flow, drops, hints; and the level table.
#include "Games/09_SizeOrder/SizeOrderGame.h"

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
#include <string>
#include <utility>

namespace KidGameTavlo::Games::SizeOrder
{
using namespace Engine;
using Core::KidDraggableItem;
using Core::KidUiFactory;

namespace
{
// Announced by LoadLevel when a level's bigToSmall flag is false. The flag reaches nothing but the
// wording, so it has to agree with the order in which the level's sizes are listed.
const Core::KidBilingual PromptSmallToBig("Bé xếp các hình từ NHỎ đến LỚN vào đúng bóng nhé!",
                                          "Match each shape from SMALL to BIG!");
const Core::KidBilingual PromptBigToSmall("Bé xếp các hình từ LỚN đến NHỎ vào đúng bóng nhé!",
                                          "Match each shape from BIG to SMALL!");
// The silhouettes: the picture darkened towards night blue and made translucent.
constexpr Color SilhouetteTint{0.18f, 0.28f, 0.42f, 0.36f};
} // namespace

// --- Screen ---

void SizeOrderGame::Build(Node* root)
{
    auto rounded = Sprite("ui_rounded_rect");
    Image* pedestal = KidUiFactory::CreatePanel("PedestalArea", root, rounded, {0.92f, 0.98f, 1, 1}, true,
                                                Color{0.56f, 0.8f, 0.96f, 1}, 6);
    // LoadLevel builds nothing unless this ref and _trayRow are both set, so Build has to run
    // before a level can show its pieces.
    _pedestalRow = pedestal->GetRect();
    _pedestalRow->SetAnchorsAndOffsets({0.03f, 0.44f}, {0.97f, 0.96f});

    Image* tray = KidUiFactory::CreatePanel("ItemsTray", root, rounded, {1, 0.98f, 0.92f, 1}, true,
                                            Color{0.9f, 0.8f, 0.62f, 1}, 5);
    _trayRow = tray->GetRect();
    _trayRow->SetAnchorsAndOffsets({0.03f, 0.04f}, {0.97f, 0.41f});
}

// --- Level flow ---

float SizeOrderGame::ColumnX(int i, int n)
{
    // Three columns stand 420 apart and any other count 340. The first column lies half the row's
    // span left of centre, which keeps the row symmetric: n = 3 gives -420, 0, 420 and n = 4 gives
    // -510, -170, 170, 510. Slots and tray homes both use this, so tray position k lies straight
    // below slot k.
    const float c = n == 3 ? 420.0f : 340.0f;
    return c * static_cast<float>(1 - n) / 2 + c * static_cast<float>(i);
}

// Starts from 0..n-1 and walks down from the last position, swapping each entry with one at or
// before it, so the result always holds each size index exactly once. The added i + 1 cancels in
// the modulo, which makes the partner simply index % (i + 1). Level 0 with three sizes: i = 2
// swaps with 0 giving 2,1,0, then i = 1 swaps with 0 giving 1,2,0. A three-size level at index 5
// would come out as 0,1,2, so check the result when adding levels.
std::vector<int> SizeOrderGame::TrayOrder(int levelIndex)
{
    // The wrapped index both picks the row and drives the swaps, so an index and its wrapped form
    // give the same tray order.
    const int index = Core::WrapLevelIndex(levelIndex, StaticLevelCount());
    const int n = static_cast<int>(Levels()[static_cast<size_t>(index)].sizes.size());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    // A fixed swap per level: looks mixed up, always the same.
    for (int i = n - 1; i >= 1; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>((index + i + 1) % (i + 1))]);
    return order;
}

void SizeOrderGame::LoadLevel(int levelIndex)
{
    // Has to come first: the TrayOrder call further down reads LevelIndex(), which must already
    // name the level being built.
    const LevelSpec& level = EnterLevel(levelIndex);
    // Placed objects (and one still being dragged) sit on the chrome's drag layer, not in the
    // tray: destroy them by reference.
    Core::KidDestroyPieces(_items);
    Core::KidDestroyChildren(_pedestalRow ? _pedestalRow->GetNode() : nullptr);
    Core::KidDestroyChildren(_trayRow ? _trayRow->GetNode() : nullptr);
    _slots.clear();
    const int n = static_cast<int>(level.sizes.size());
    // Counts every object as open before any is built. PlaceItem takes one off for each object it
    // locks.
    _remaining = n;
    if (!_pedestalRow || !_trayRow) return;

    auto picture = Sprite(level.spriteKey);

    // Silhouettes, standing on the base line.
    for (int i = 0; i < n; ++i)
    {
        // The image is placed by its centre, so half the side is added to the base line to set its
        // lower edge there. A side of 125 gives y = -77.5 and 275 gives y = -2.5; both reach down
        // to exactly -140.
        const float s = level.sizes[static_cast<size_t>(i)];
        Image* slot = KidUiFactory::CreateImage("Slot_" + std::to_string(i), _pedestalRow->GetNode(),
                                                {.sprite = picture,
                                                 .color = SilhouetteTint,
                                                 .size = {s, s},
                                                 .position = {ColumnX(i, n), s / 2 + BaseLineY}});
        Image* placed = KidUiFactory::CreateImage("Placed", slot->GetNode(), {.sprite = picture});
        placed->GetRect()->SetFullRect();
        // The full-colour copy is built now but hidden. PlaceItem only has to switch it on, and it
        // already has the silhouette's place and size.
        placed->GetNode()->SetActive(false);
        _slots.push_back({i, slot->GetRect(), placed});
    }

    // Objects in the tray. The touch square is invisible and never smaller than 140, so that
    // the smallest pictures are still easy to pick up.
    const std::vector<int> order = TrayOrder(LevelIndex());
    Ref<SizeOrderGame> self = this;
    for (int k = 0; k < n; ++k)
    {
        // k is the place in the tray and f the size index that lies there. The position comes from
        // k, while the name, key, payload and picture size come from f; mixing them up would send
        // objects to the wrong silhouettes.
        const int f = order[static_cast<size_t>(k)];
        const float g = level.sizes[static_cast<size_t>(f)] * ItemArtScale;
        // A slot of 125 gives a picture of 102.5 on a square of 140, while a slot of 275 gives
        // 225.5 for both. Slots below about 171 get the minimum square.
        const float side = std::max(g, MinTouchSide);
        const Vec2 home{ColumnX(k, n), 0};
        Image* touch = KidUiFactory::CreateImage(
            "SizeItem_" + std::to_string(f), _trayRow->GetNode(),
            {.color = {1, 1, 1, 0}, .size = {side, side}, .position = home, .receivesPointer = true});
        KidUiFactory::CreateImage("Art", touch->GetNode(), {.sprite = picture, .size = {g, g}});
        KidDraggableItem* item = AddDraggable(touch->GetNode(), {.key = std::to_string(f),
                                                                 .payload = f,
                                                                 .homeParent = _trayRow.Get(),
                                                                 .homePosition = home,
                                                                 .onEnd = [self](KidDraggableItem* dropped)
                                                                 {
                                                                     // The callback goes through a Ref and checks it, so
                                                                     // a drop that ends after the game is gone does
                                                                     // nothing.
                                                                     if (SizeOrderGame* game = self.Get())
                                                                         game->OnItemDropped(dropped);
                                                                 }});
        _items.emplace_back(item);
    }

    AnnounceLevel(level.bigToSmall ? PromptBigToSmall : PromptSmallToBig, "game_09");
}

void SizeOrderGame::OnUnmount()
{
    Core::KidDestroyPieces(_items);
    _slots.clear();
}

// --- Drops ---

const SizeOrderGame::SizeSlot* SizeOrderGame::SlotFor(int sizeIndex) const
{
    // Matches by size index and passes over a slot whose rect no longer exists, so callers may use
    // slot->slot without another check. The pointer leads into _slots and is good only until
    // LoadLevel or OnUnmount clears it.
    for (const SizeSlot& slot : _slots)
        if (slot.sizeIndex == sizeIndex && slot.slot) return &slot;
    return nullptr;
}

void SizeOrderGame::OnItemDropped(KidDraggableItem* item)
{
    // A locked object has been counted already. Leaving here keeps it from being refused and sent
    // home as well.
    if (!item || !item->IsAlive() || item->Locked || !_pedestalRow) return;
    // Only the object's own silhouette takes it; another one counts as a miss.
    if (const SizeSlot* slot = SlotFor(item->PayloadInt()))
    {
        // Both centres are brought into the pedestal's local space, so DropRadius is measured in
        // canvas units whatever the screen scale. An offset of (129, 172) is exactly 215 long and
        // still counts. Neighbouring circles overlap, as columns are at most 420 apart, which does
        // no harm because only the object's own slot is tested.
        const Vec2 at = RectUtility::WorldToLocal(_pedestalRow.Get(), item->GetNode()->Position());
        const Vec2 centre = RectUtility::WorldToLocal(_pedestalRow.Get(), slot->slot->GetNode()->Position());
        const float dx = at.x - centre.x, dy = at.y - centre.y;
        // A hair of slack so that a drop at exactly the radius survives the matrix round trip.
        if (dx * dx + dy * dy <= DropRadius * DropRadius + 0.01f)
        {
            PlaceItem(item);
            return;
        }
    }
    RefuseDrop(item);
}

void SizeOrderGame::PlaceItem(KidDraggableItem* item)
{
    // The lock makes placing a one-time step: a second call for the same object returns here, so
    // _remaining cannot be lowered twice for it.
    if (!item || !item->IsAlive() || item->Locked) return;
    item->Locked = true;
    item->GetNode()->SetActive(false);
    if (const SizeSlot* slot = SlotFor(item->PayloadInt()))
        if (Image* placed = slot->placed.Get()) placed->GetNode()->SetActive(true);
    --_remaining;
    // Runs after the count has dropped, so the argument is the number placed so far: 1, 2, 3 in a
    // level of three.
    if (Core::KidAudioService* audio = Audio())
        audio->PlaySuccess(static_cast<int>(_items.size()) - _remaining);
    if (_remaining < 1)
        if (Core::KidGameChrome* chrome = Chrome()) chrome->ShowLevelCompleted();
}

void SizeOrderGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome) return;
    // Points from the first unplaced object in tray order, not size order, to its slot. In level 0
    // that is the middle size. With everything placed the loop runs out and no hint appears.
    for (const Ref<KidDraggableItem>& ref : _items)
    {
        KidDraggableItem* item = ref.Get();
        if (!item || item->Locked) continue;
        if (const SizeSlot* slot = SlotFor(item->PayloadInt()))
            chrome->ShowDragHint(item->GetNode()->Position(), slot->slot->GetNode()->Position(), HintSeconds);
        return;
    }
}

bool SizeOrderGame::AutoCompleteCurrentLevelForTest()
{
    // Uses the same PlaceItem as a real drop, so silhouettes fill, chimes play and the completion
    // screen comes up as in normal play.
    Core::KidPlaceUnlockedPieces(_items, [this](KidDraggableItem* item) { PlaceItem(item); });
    return _remaining == 0;
}

// --- Level table ---

const std::vector<LevelSpec>& SizeOrderGame::Levels()
{
    // A size's position in its list is the index that payloads and slots share. Sizes within one
    // level should differ, since an object is accepted only by its own index and equal pictures
    // could not be told apart.
    static const std::vector<LevelSpec> levels{
        {"Búp bê Nga Nhỏ → Lớn", "Dolls Small → Big", "sz_matryoshka", {125, 195, 275}, false},
        {"Khủng long Nhỏ → Lớn", "Dinos Small → Big", "sz_dino", {130, 205, 285}, false},
        {"Bánh Cupcake Nhỏ → Lớn", "Cupcakes Small → Big", "sz_cupcake", {125, 195, 275}, false},
        {"Người tuyết Lớn → Nhỏ", "Snowmen Big → Small", "sz_snowman", {285, 200, 125}, true},
        {"4 Robot Nhỏ → Lớn", "4 Robots Small → Big", "sz_robot", {115, 168, 222, 280}, false},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::SizeOrder
