// Dress-Up Bear: screen, level flow, drops, wearing, hints; and the level table.
#include "Games/13_DressUp/DressUpBearGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidChildNodes.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidDropTargets.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Games::DressUp
{
using namespace Engine;
using Core::KidDraggableItem;
using Core::KidUiFactory;

namespace
{
const Core::KidBilingual Prompt("Bé kéo hoặc chạm quần áo để mặc cho bạn gấu nhé!",
                                "Drag or tap clothes to dress up our cute teddy bear!");
} // namespace

// --- Screen ---

void DressUpBearGame::Build(Node* root)
{
    auto rounded = Sprite("ui_rounded_rect");

    // The room's colour is the level's from the first load on.
    _roomPanel = KidUiFactory::CreatePanel("BearRoom", root, rounded, {0.92f, 0.97f, 1, 1}, true,
                                           Color{0.74f, 0.84f, 0.96f, 1}, 6);
    _bearStageRt = _roomPanel->GetRect();
    _bearStageRt->SetAnchorsAndOffsets({0.03f, 0.04f}, {0.58f, 0.96f});

    Image* bear =
        KidUiFactory::CreateImage("TeddyBear", _roomPanel->GetNode(),
                                  {.sprite = Sprite("bear"), .size = {540, 540}, .position = {0, -20}});
    _bearRt = bear->GetRect();

    _slotsOnBear = KidUiFactory::Stretch(KidUiFactory::CreateRect("ClothesOnBear", _roomPanel->GetNode()));

    Image* wardrobe = KidUiFactory::CreatePanel("Wardrobe", root, rounded, {1, 0.96f, 0.92f, 1}, true,
                                                Color{0.94f, 0.76f, 0.64f, 1}, 6);
    _wardrobeRt = wardrobe->GetRect();
    _wardrobeRt->SetAnchorsAndOffsets({0.61f, 0.04f}, {0.97f, 0.96f});
}

// --- Level flow ---

float DressUpBearGame::CardY(int k, int count)
{
    // Half the column's height gives its top edge, half a card less gives the first centre, and
    // each later card is one pitch lower. For three cards the column is 3 * 210 + 2 * 24 = 678
    // high, so the centres are 339 - 105 = 234, then 0, then -234.
    return (count * CardSize.y + (count - 1) * CardGap) / 2 - CardSize.y / 2 - (CardSize.y + CardGap) * k;
}

// Clears the previous level, then builds a spot, its full-colour picture and a wardrobe card for
// each table row in a single pass. Row k therefore has the same index in the level's clothes, in
// _targetSlots and in _wardrobeItems, and WearCloth and TriggerHint depend on that when they use a
// card's payload as a spot index.
void DressUpBearGame::LoadLevel(int levelIndex)
{
    const LevelSpec& level = EnterLevel(levelIndex);
    // A dragged piece (worn and hidden, or still held) sits on the chrome's drag layer, not in
    // the wardrobe: destroy the pieces by reference first.
    Core::KidDestroyPieces(_wardrobeItems);
    Core::KidDestroyChildren(_slotsOnBear ? _slotsOnBear->GetNode() : nullptr);
    Core::KidDestroyChildren(_wardrobeRt ? _wardrobeRt->GetNode() : nullptr);
    // The spots must start again from index 0, or the new cards' payloads would select entries of
    // the previous level.
    _targetSlots.clear();
    // The room panel is built once and reused by the levels, so its colour has to be set on each
    // load.
    if (Image* room = _roomPanel.Get()) room->SetColor(level.roomBg);
    const int count = static_cast<int>(level.clothes.size());
    _remaining = count;
    // Without either parent there is nowhere to put the pieces, so none are made and the level is
    // not announced.
    if (!_slotsOnBear || !_wardrobeRt) return;

    auto rounded = Sprite("ui_rounded_rect");
    // The card callbacks capture a Ref instead of the raw pointer and test it on each call, so a
    // drag or tap that arrives after the game is gone does nothing.
    Ref<DressUpBearGame> self = this;
    // The column of cards with a margin: shrunk as one on a wardrobe too short for it (20:9).
    const float column = static_cast<float>(count) * CardSize.y + static_cast<float>(count - 1) * CardGap;
    // A margin of 12 on each side is part of the measured size: three cards need 360 + 24 = 384 by
    // 678 + 24 = 702.
    const float fit = KidUiFactory::FitScale({CardSize.x + 2 * 12, column + 2 * 12}, _wardrobeRt->Size());
    for (int k = 0; k < count; ++k)
    {
        const ClothingSlot& cloth = level.clothes[static_cast<size_t>(k)];
        auto art = Sprite(cloth.itemKey);

        Image* spot = KidUiFactory::CreateImage("Wear_" + cloth.itemKey, _slotsOnBear->GetNode(),
                                                {.sprite = art,
                                                 .color = {1, 1, 1, PreviewAlpha},
                                                 .size = {cloth.sizeOnBear, cloth.sizeOnBear},
                                                 .position = cloth.offsetOnBear});
        // The full-colour picture is a child stretched over its spot, so it takes the spot's place
        // and size from one set of table values. Wearing a piece only has to activate it; the
        // faint preview needs no change.
        Image* worn = KidUiFactory::CreateImage("Worn", spot->GetNode(), {.sprite = art});
        KidUiFactory::Stretch(worn->GetRect());
        worn->GetNode()->SetActive(false);
        _targetSlots.push_back({cloth.itemKey, spot->GetRect(), worn});

        // The card keeps its full CardSize and is shrunk by its node's scale, which does not move
        // its centre. The centre is therefore multiplied by the same factor, so that the gaps
        // shrink with the cards: at a fit of 0.5 the top card sits at 117 instead of 234.
        const Vec2 home{0, CardY(k, count) * fit};
        Image* card = KidUiFactory::CreatePanel("Cloth_" + std::to_string(k), _wardrobeRt->GetNode(), rounded,
                                                Color::White(), true, Color{0.88f, 0.78f, 0.68f, 1}, 4);
        card->GetRect()->SetCentered(home, CardSize);
        card->GetNode()->SetLocalScale({fit, fit, 1});
        KidUiFactory::CreateImage("Art", card->GetNode(), {.sprite = art, .size = {180, 180}});

        // The home values repeat the parent, position and scale the card was just given. They must
        // stay in step with them, or a refused piece would settle somewhere other than where it
        // started.
        KidDraggableItem* item = AddDraggable(card->GetNode(), {.key = cloth.itemKey,
                                                                .payload = k,
                                                                .homeParent = _wardrobeRt.Get(),
                                                                .homePosition = home,
                                                                .restScale = fit,
                                                                .onEnd =
                                                                    [self](KidDraggableItem* dropped)
                                                                {
                                                                    if (DressUpBearGame* game = self.Get())
                                                                        game->OnClothDropped(dropped);
                                                                },
                                                                .onTap =
                                                                    [self](KidDraggableItem* tapped)
                                                                {
                                                                    if (DressUpBearGame* game = self.Get())
                                                                        game->WearCloth(tapped);
                                                                }});
        _wardrobeItems.emplace_back(item);
    }

    // The announcement comes last, when the cards and spots it speaks of are in place.
    AnnounceLevel(Prompt, "game_13");
}

void DressUpBearGame::OnUnmount()
{
    Core::KidDestroyPieces(_wardrobeItems);
    _targetSlots.clear();
}

// --- Drops, wearing ---

void DressUpBearGame::OnClothDropped(KidDraggableItem* item)
{
    // A piece that is already worn is skipped here without a refusal, so it cannot be sent back to
    // the wardrobe.
    if (!item || !item->IsAlive() || item->Locked) return;
    if (RectTransform* room = _bearStageRt.Get())
    {
        Core::KidGameChrome* chrome = Chrome();
        // The dragged piece and the room have different parents, so their positions are compared
        // in the drag layer's space. The target is the room's centre rather than the piece's own
        // spot, which gives hats and shoes the same tolerance. A piece 300 across and 200 up from
        // the centre is about 361 away and counts.
        const float d = Core::KidDropDistance(chrome ? chrome->DragLayer() : nullptr,
                                              item->GetNode()->Position(), room->GetNode()->Position());
        if (Core::KidWithinDropRadius(d, WearRadius))
        {
            WearCloth(item);
            return;
        }
    }
    // Reached when the piece is too far away and also when there is no room to measure against.
    RefuseDrop(item);
}

// The single way a piece gets worn: drops, taps and the automatic run all end here, so the count,
// the chime and the win are handled in one place.
void DressUpBearGame::WearCloth(KidDraggableItem* item)
{
    if (!item || !item->IsAlive() || item->Locked) return;
    Core::KidGameChrome* chrome = Chrome();
    if (chrome) chrome->HideHint();
    // The lock is what keeps the count right: a second call for the same piece stops at the guard
    // above, so each piece lowers _remaining once.
    item->Locked = true;
    // The card is hidden, not destroyed, and stays in _wardrobeItems. The chime below needs that
    // list at its full length, and the next load or unmount destroys the card.
    item->GetNode()->SetActive(false);
    const int slot = item->PayloadInt();
    if (slot >= 0 && slot < static_cast<int>(_targetSlots.size()))
        if (Image* worn = _targetSlots[static_cast<size_t>(slot)].worn.Get())
            worn->GetNode()->SetActive(true);

    --_remaining;
    // The count is already lowered, so the difference is the number of pieces worn so far: with
    // three pieces the chime gets 1, 2 and then 3.
    if (Core::KidAudioService* audio = Audio())
        audio->PlaySuccess(static_cast<int>(_wardrobeItems.size()) - _remaining);
    if (_remaining < 1 && chrome) chrome->ShowLevelCompleted();
}

// Shows the drag for the first piece not yet worn, from wherever its card is now to its own spot.
// The list is in table order, so the hints work down the wardrobe from the top.
void DressUpBearGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    if (!chrome) return;
    for (const Ref<KidDraggableItem>& ref : _wardrobeItems)
        if (KidDraggableItem* item = ref.Get(); item && !item->Locked)
        {
            const int slot = item->PayloadInt();
            if (slot < 0 || slot >= static_cast<int>(_targetSlots.size())) return;
            RectTransform* spot = _targetSlots[static_cast<size_t>(slot)].spot.Get();
            if (!spot) return;
            chrome->ShowDragHint(item->GetNode()->Position(), spot->GetNode()->Position(), HintSeconds);
            return;
        }
}

bool DressUpBearGame::AutoCompleteCurrentLevelForTest()
{
    // Pieces go through WearCloth as in play, so the chimes and the win report happen here too.
    // Pieces already worn are locked and do not count twice.
    Core::KidPlaceUnlockedPieces(_wardrobeItems, [this](KidDraggableItem* item) { WearCloth(item); });
    return _remaining == 0;
}

// --- Level table ---

std::string DressUpBearGame::LevelThumb(const LevelSpec& row)
{
    // Calling front() on an empty list is undefined, so a row without clothes yields an empty
    // name.
    return row.clothes.empty() ? std::string() : row.clothes.front().itemKey;
}

const std::vector<LevelSpec>& DressUpBearGame::Levels()
{
    // A row holds the two titles, the room colour and the clothes as sprite, centre and side. The
    // order of the clothes matters: it sets the card order, the spot index, the hint order and the
    // thumbnail. Offsets are centres with y upwards, so a hat at 215 with side 240 covers 95 to
    // 335.
    static const std::vector<LevelSpec> levels{
        {"Đi dạo nắng ấm",
         "Sunny Walk",
         {0.9f, 0.97f, 1, 1},
         {{"hat_sun", {0, 215}, 240}, {"shirt_red", {0, -68}, 275}, {"shoes_blue", {0, -220}, 245}}},
        {"Ngày mưa vui vẻ",
         "Rainy Day",
         {0.86f, 0.93f, 0.99f, 1},
         {{"hat_rain", {0, 215}, 240}, {"shirt_yellow", {0, -68}, 275}, {"shoes_yellow", {0, -220}, 245}}},
        {"Tiệc sinh nhật",
         "Birthday Party",
         {1, 0.93f, 0.96f, 1},
         {{"hat_party", {0, 232}, 220}, {"bowtie", {0, 20}, 175}, {"shoes_blue", {0, -220}, 245}}},
        {"Gấu phi hành gia",
         "Space Bear",
         {0.88f, 0.87f, 0.99f, 1},
         {{"hat_helmet", {0, 138}, 285}, {"shirt_space", {0, -68}, 275}, {"shoes_yellow", {0, -220}, 245}}},
        {"Đi biển mùa hè",
         "Beach Fun",
         {0.86f, 0.98f, 0.96f, 1},
         {{"hat_sun", {0, 215}, 240}, {"glasses", {0, 128}, 195}, {"swimring", {0, -95}, 300}}},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::DressUp
