// Count and Feed: screen, level flow, counter, drops, feeding, hints; and the level table.
#include "Games/08_CountAndFeed/CountAndFeedGame.h"

#include "Core/KidAudioService.h"
#include "Core/KidChildNodes.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidDropTargets.h"
#include "Core/KidGameChrome.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>

namespace KidGameTavlo::Games::CountAndFeed
{
using namespace Engine;
using Core::KidDraggableItem;
using Core::KidUiFactory;

namespace
{
// One prompt serves every row of the level table, so its wording names neither the animal nor the
// treat.
const Core::KidBilingual Prompt("Bé kéo hoặc chạm từng món để đếm và cho bạn ăn nhé!",
                                "Drag or tap each treat to count and feed your friend!");
} // namespace

// --- Screen ---

void CountAndFeedGame::Build(Node* root)
{
    // Builds only what stays the same from level to level. The dots holder and the plate start
    // empty and the animal has no sprite yet; LoadLevel fills all three.
    auto rounded = Sprite("ui_rounded_rect");

    Image* card = KidUiFactory::CreatePanel("FriendCard", root, rounded, {1, 0.97f, 0.88f, 1}, true,
                                            Color{0.96f, 0.72f, 0.34f, 1}, 6);
    card->GetRect()->SetAnchorsAndOffsets({0.03f, 0.05f}, {0.48f, 0.95f});

    Image* bubble = KidUiFactory::CreatePanel("Bubble", card->GetNode(), rounded, Color::White(), true,
                                              Color{0.95f, 0.64f, 0.2f, 1}, 5);
    bubble->GetRect()->SetAnchoredAt(RectPoint::Top, {0, -26}, {480, 150}, RectPoint::Top);

    _bubbleNumText = KidUiFactory::CreateText("Num", bubble->GetNode(), "", 62, {0.92f, 0.42f, 0.16f, 1},
                                              TextAnchor::MiddleCenter, FontStyle::Bold, false);
    _bubbleNumText->GetRect()->SetCentered({0, 22}, {440, 80});

    // The row is 420 wide. With dots 36 wide at a pitch of 62 it holds seven (6 * 62 + 36 = 408);
    // an eighth would stick out.
    _dotsHolder = KidUiFactory::CreateRect("Dots", bubble->GetNode());
    _dotsHolder->SetCentered({0, -44}, {420, 44});

    _animalImg =
        KidUiFactory::CreateImage("Animal", card->GetNode(), {.size = {420, 420}, .position = {0, -86}});
    _animalRt = _animalImg->GetRect();

    Image* plate = KidUiFactory::CreatePanel("FoodPlate", root, rounded, {0.95f, 0.99f, 0.93f, 1}, true,
                                             Color{0.52f, 0.84f, 0.54f, 1}, 6);
    _plateRt = plate->GetRect();
    _plateRt->SetAnchorsAndOffsets({0.52f, 0.05f}, {0.97f, 0.95f});
}

// --- Level flow ---

Vec2 CountAndFeedGame::FoodCell(int k, int count)
{
    // Without this exit a count of 0 would make perRow 0 and the divisions below would divide by
    // zero.
    if (count <= 0) return {};
    const int perRow = std::min(count, 3);
    const int rows = (count + perRow - 1) / perRow;
    // A remainder of 0 means the last row is full, not empty. Four treats give 4 % 3 = 1, so the
    // fourth sits alone in the middle of row two.
    const int lastRow = count % perRow == 0 ? perRow : count % perRow;
    const int row = k / perRow;
    const int column = k % perRow;
    const float pitch = Cell + CellGap;
    // y grows upwards, so row 0 gets the highest value and later rows subtract the pitch. For 5
    // treats there are two rows: (2 * 215 + 24) / 2 - 107.5 puts them at 119.5 and -119.5.
    const float y0 = (rows * Cell + (rows - 1) * CellGap) / 2 - Cell / 2;
    const int inRow = row == rows - 1 ? lastRow : perRow;
    // Each row is centred by its own length. For 5 treats the full row stands at x -239, 0 and
    // 239, and the row of two at -119.5 and 119.5.
    const float x0 = -(inRow * Cell + (inRow - 1) * CellGap) / 2 + Cell / 2;
    return {x0 + pitch * column, y0 - pitch * row};
}

float CountAndFeedGame::DotX(int i, int count)
{
    // The pitch is 62 and half of it, 31, centres the row on 0: three dots stand at -62, 0 and 62.
    return (1 - count) * 31.0f + 62.0f * i;
}

std::string CountAndFeedGame::ToastText(int n)
{
    return "★  " + std::to_string(n) + "!  ★";
}

// Also serves as the reset: state and old pieces go first, then dots and treats are built from the
// level's row, and the counter and announcement come last, once everything they describe exists.
void CountAndFeedGame::LoadLevel(int levelIndex)
{
    _completed = false;
    const LevelSpec& level = EnterLevel(levelIndex);
    _fedCount = 0;
    // A dragged treat (fed and hidden, or still held) sits on the chrome's drag layer, not on
    // the plate: destroy the treats by reference first.
    Core::KidDestroyPieces(_foods);
    Core::KidDestroyChildren(_plateRt ? _plateRt->GetNode() : nullptr);
    Core::KidDestroyChildren(_dotsHolder ? _dotsHolder->GetNode() : nullptr);
    _countDots.clear();
    if (!_plateRt || !_dotsHolder) return;

    if (Image* animal = _animalImg.Get()) animal->SetSprite(Sprite(level.animalKey));

    // A negative target counts as 0, which leaves both the plate and the dot row empty.
    const int count = std::max(level.targetCount, 0);
    auto circle = Sprite("ui_circle");
    for (int i = 0; i < count; ++i)
    {
        Image* dot =
            KidUiFactory::CreatePanel("Dot_" + std::to_string(i), _dotsHolder->GetNode(), circle, DotGrey);
        dot->GetRect()->SetCentered({DotX(i, count), 0}, {36, 36});
        dot->SetRaycastTarget(false);
        _countDots.emplace_back(dot);
    }

    auto rounded = Sprite("ui_rounded_rect");
    auto food = Sprite(level.foodKey);
    // The callbacks reach the game through a Ref and check it at each call, so they do nothing
    // when it no longer yields a game.
    Ref<CountAndFeedGame> self = this;
    for (int k = 0; k < count; ++k)
    {
        const Vec2 home = FoodCell(k, count);
        Image* card = KidUiFactory::CreatePanel("Food_" + std::to_string(k), _plateRt->GetNode(), rounded,
                                                Color::White(), true, Color{0.86f, 0.78f, 0.64f, 1}, 4);
        card->GetRect()->SetCentered(home, {Cell, Cell});
        KidUiFactory::CreateImage("Art", card->GetNode(), {.sprite = food, .size = {168, 168}});

        // The home parent and position are the treat's own cell on the plate. A drag ends in
        // OnFoodDropped, which checks the distance; a tap goes straight to FeedItem and needs
        // none.
        KidDraggableItem* item = AddDraggable(card->GetNode(), {.key = level.foodKey,
                                                                .payload = k,
                                                                .homeParent = _plateRt.Get(),
                                                                .homePosition = home,
                                                                .onEnd =
                                                                    [self](KidDraggableItem* dropped)
                                                                {
                                                                    if (CountAndFeedGame* game = self.Get())
                                                                        game->OnFoodDropped(dropped);
                                                                },
                                                                .onTap =
                                                                    [self](KidDraggableItem* tapped)
                                                                {
                                                                    if (CountAndFeedGame* game = self.Get())
                                                                        game->FeedItem(tapped);
                                                                }});
        _foods.emplace_back(item);
    }

    UpdateCounter();
    AnnounceLevel(Prompt, "game_08");
}

void CountAndFeedGame::OnUnmount()
{
    Core::KidDestroyPieces(_foods);
    _countDots.clear();
}

// --- Counter, drops, feeding ---

void CountAndFeedGame::UpdateCounter()
{
    if (Text* num = _bubbleNumText.Get())
        num->SetText(std::to_string(_fedCount) + " / " + std::to_string(CurrentLevel().targetCount));
    // Dots turn green from the left, whichever treat was fed: after two of three, dots 0 and 1 are
    // green and dot 2 is grey.
    for (size_t i = 0; i < _countDots.size(); ++i)
        if (Image* dot = _countDots[i].Get())
            dot->SetColor(static_cast<int>(i) < _fedCount ? DotGreen : DotGrey);
}

void CountAndFeedGame::OnFoodDropped(KidDraggableItem* food)
{
    if (!food || !food->IsAlive()) return;
    if (RectTransform* animal = _animalRt.Get())
    {
        Core::KidGameChrome* chrome = Chrome();
        // The treat and the animal sit under different parents, so both positions are compared in
        // one common space, the drag layer.
        const float d = Core::KidDropDistance(chrome ? chrome->DragLayer() : nullptr,
                                              food->GetNode()->Position(), animal->GetNode()->Position());
        if (Core::KidWithinDropRadius(d, FeedRadius))
        {
            FeedItem(food);
            return;
        }
    }
    RefuseDrop(food);
}

void CountAndFeedGame::FeedItem(KidDraggableItem* food)
{
    if (_completed || !food || !food->IsAlive() || food->Locked) return;
    Core::KidGameChrome* chrome = Chrome();
    if (chrome) chrome->HideHint();
    // The lock makes each treat count once: a second call for it stops at the check above, and
    // TriggerHint skips it. The treat is hidden rather than destroyed, so its entry in _foods
    // stays until the next load or unmount.
    food->Locked = true;
    food->GetNode()->SetActive(false);

    // Raised before the sound, the counter and the toast, which all use the new count; the first
    // treat plays step 1.
    ++_fedCount;
    if (Core::KidAudioService* audio = Audio()) audio->PlaySuccess(_fedCount);
    UpdateCounter();
    if (chrome) chrome->ShowToast(ToastText(_fedCount), ToastSeconds);

    if (_fedCount >= CurrentLevel().targetCount)
    {
        // Set before the chrome is told, so further feeding is already ignored while the win is
        // being reported.
        _completed = true;
        if (chrome) chrome->ShowLevelCompleted();
    }
}

void CountAndFeedGame::TriggerHint()
{
    Core::KidGameChrome* chrome = Chrome();
    RectTransform* animal = _animalRt.Get();
    if (!chrome || !animal) return;
    // Picks the first unfed treat in creation order, so the hint works through the plate row by
    // row from the top left. With none left, no hint is shown.
    for (const Ref<KidDraggableItem>& ref : _foods)
        if (KidDraggableItem* food = ref.Get(); food && !food->Locked)
        {
            chrome->ShowDragHint(food->GetNode()->Position(), animal->GetNode()->Position(), HintSeconds);
            return;
        }
}

bool CountAndFeedGame::AutoCompleteCurrentLevelForTest()
{
    // Goes through FeedItem, so the count, the dots and the win follow the same path as a child's
    // tap.
    Core::KidPlaceUnlockedPieces(_foods, [this](KidDraggableItem* food) { FeedItem(food); });
    return _completed;
}

// --- Level table ---

const std::vector<LevelSpec>& CountAndFeedGame::Levels()
{
    // The row order is the level order. The target sets the number of treats and dots and the
    // winning count, but the titles spell the number out themselves, so a changed target needs
    // both titles changed too.
    static const std::vector<LevelSpec> levels{
        {"Cho cún ăn 2 cục xương", "Feed Puppy 2 Bones", "mem_puppy", "food_bone", 2},
        {"Cho mèo ăn 3 bánh cá", "Feed Kitty 3 Fish Treats", "mem_kitten", "food_fishcookie", 3},
        {"Cho gấu trúc ăn 3 đốt tre", "Feed Panda 3 Bamboos", "mem_panda", "food_bamboo", 3},
        {"Cho thỏ ăn 4 củ cải hồng", "Feed Bunny 4 Radishes", "bunny", "food_radish", 4},
        {"Cho gấu ăn 5 hũ mật ong", "Feed Bear 5 Honey Jars", "bear", "food_honey", 5},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::CountAndFeed
