// Count and Feed (game 08): an animal friend sits on a card on the left with a speech bubble
// that counts fed over wanted treats and shows one dot per treat; a plate on the right holds
// exactly as many treats as the friend wants. The child drags each treat to the animal (or
// simply taps it). Every treat fed lights the next dot green, plays a rising chime and
// flashes a toast with the count; the level is won when the plate is empty.
//
// The shell creates the game on the node "Game_08_CountAndFeed" and mounts it into the
// chrome's play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount).
// The static level table is what the game catalog and the level grid read without creating
// the game.
//
// Node tree under the game's node (stretched over the play stage):
//   FriendCard                  left card
//     Bubble                    speech bubble at the top: Num ("fed / wanted"), Dots/Dot_<i>
//     Animal                    420 x 420 picture of the friend
//   FoodPlate                   right card; home of the treats
//     Food_<k>                  white card, a KidDraggableItem; child Art = the treat
//
// Treats sit on a grid of at most three a row, every row centred. A drop counts when the
// treat is at most 320 from the animal's centre, measured in the chrome's drag layer.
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
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidDraggableItem;
}

namespace KidGameTavlo::Games::CountAndFeed
{
// One row of the level table.
struct LevelSpec
{
    std::string vi;
    std::string en;
    std::string animalKey; // sprite of the friend
    std::string foodKey;   // sprite of the treat
    // Treats to feed; also the number of treats on the plate.
    int targetCount = 0;
};

class CountAndFeedGame final : public Core::KidMiniGame<CountAndFeedGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_08_CountAndFeed";
    static constexpr float FeedRadius = 320;
    static constexpr float HintSeconds = 3.2f;
    static constexpr float ToastSeconds = 0.9f;
    static constexpr float Cell = 215;
    static constexpr float CellGap = 24;
    static constexpr Engine::Color DotGrey{0.86f, 0.86f, 0.88f, 1};
    static constexpr Engine::Color DotGreen{0.36f, 0.82f, 0.44f, 1};

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;
    bool IsIdleNudgeHeld() const override { return _completed; }

    // --- Own operations (public so that tests can drive them directly) ---
    // The bubble's "fed / wanted" and the dots: green for each treat fed.
    void UpdateCounter();
    // The end of a drag: feeds the treat when it is within the radius of the animal, else
    // the "wrong" sound and back to its cell.
    void OnFoodDropped(Core::KidDraggableItem* food);
    // Feeds one treat (also what a tap does). Ignored once the level is won and for missing
    // or locked treats; the last one reports the level won.
    void FeedItem(Core::KidDraggableItem* food);

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // The row's animal.
    static std::string LevelThumb(const LevelSpec& row) { return row.animalKey; }
    // The plate cell of treat k of count, from the plate's centre.
    static Engine::Vec2 FoodCell(int k, int count);
    // The x of dot i of count in the bubble's dot row.
    static float DotX(int i, int count);
    // The toast after n treats: "★  n!  ★".
    static std::string ToastText(int n);

    // --- Read access for tests and tools ---
    int FedCount() const { return _fedCount; }
    bool IsCompleted() const { return _completed; }
    const std::vector<Engine::Ref<Core::KidDraggableItem>>& Foods() const { return _foods; }
    const std::vector<Engine::Ref<Engine::Image>>& CountDots() const { return _countDots; }
    Engine::Text* CounterText() const { return _bubbleNumText.Get(); }
    Engine::RectTransform* Animal() const { return _animalRt.Get(); }
    Engine::Image* AnimalImage() const { return _animalImg.Get(); }
    Engine::RectTransform* Plate() const { return _plateRt.Get(); }

private:
    // The friend's card with its bubble and picture, and the plate.
    void Build(Engine::Node* root) override;
    // Dragged treats sit on the chrome's drag layer, outside the game's node.
    void OnUnmount() override;

    Engine::Ref<Engine::RectTransform> _animalRt;
    Engine::Ref<Engine::Image> _animalImg;
    Engine::Ref<Engine::Text> _bubbleNumText;
    Engine::Ref<Engine::RectTransform> _dotsHolder;
    Engine::Ref<Engine::RectTransform> _plateRt;
    std::vector<Engine::Ref<Core::KidDraggableItem>> _foods; // creation order
    std::vector<Engine::Ref<Engine::Image>> _countDots;      // left to right
    int _fedCount = 0;
    bool _completed = false;
};
} // namespace KidGameTavlo::Games::CountAndFeed
