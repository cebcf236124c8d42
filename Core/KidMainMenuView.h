// The home screen: sky and meadow, a header with the mascot, the title, the won-levels
// counter and the language and sound buttons, and a paged grid of game cards (eight per page,
// two rows of four, each row centred) that the child pages through with the arrows or a
// horizontal swipe. A card opens that game's level grid.
//
// Swipe, in screen pixels measured from the press (scale = max(0.5, screen width / 1920)):
//
//   |dx| < 22 px          nothing moves; the card under the finger still opens on release
//   |dx| >= 22 px         a swipe: the grid follows the finger, clamped to +-480 units
//   release, x <= -85     next page slides in from the right   (x = dx / scale, units)
//   release, x >= +85     previous page slides in from the left
//   otherwise             the grid eases back to 0 in 0.2 s
//
// A card tap is ignored during a swipe and for 0.12 s after one ends, so the finger lifting
// off the glass after a swipe never opens a game by accident.
#pragma once

#include "Core/KidGameApp.h"
#include "Core/KidGameDescriptor.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Button;
class Image;
class RectTransform;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidMainMenuView final : public Engine::Behaviour,
                              public Engine::IBeginDragHandler,
                              public Engine::IDragHandler,
                              public Engine::IEndDragHandler
{
public:
    static constexpr int GamesPerPage = 8;
    static constexpr float SwipeTriggerPx = 85;
    static constexpr float DragCancelClickPx = 22;
    static constexpr float SwipeClampUnits = 480;
    static constexpr float SlideSeconds = 0.2f;
    static constexpr float SlideInFrom = 360;
    static constexpr float TapBlockAfterSwipe = 0.12f;

    void Build(KidGameApp* app, const KidGameDescriptorList& games,
               std::function<void(const KidGameDescriptor*)> onSelectGame);
    // Wraps pageIndex, refreshes, then slides the grid in from slideDir * 360 (when not 0 and
    // the menu is shown) or puts it at rest at once.
    void ShowPage(int pageIndex, bool playSound = true, int slideDir = 0);
    // Re-applies every text and the sound icon, then rebuilds the cards of the current page.
    void Refresh();
    // The games to show (the parents hide some): pages, the page indicator and the counts
    // follow; the page shown stays when it still exists.
    void SetGames(const KidGameDescriptorList& games);

    int CurrentPage() const { return _currentPage; }
    int TotalPages() const { return _totalPages; }
    bool IsSwiping() const { return _isSwiping; }
    Engine::RectTransform* CardsGrid() const { return _cardsGrid.Get(); }
    // Card centre of card j (0-based on its page) when the page holds k cards.
    static Engine::Vec2 CardPosition(int j, int k);
    // Two rows of four cards: 1520 x 736 units. On screens narrower than 16:10 the viewport
    // is narrower than that, and the grid is scaled down as a whole so no card is cut off.
    static constexpr Engine::Vec2 PageBlockSize{4 * 362 + 3 * 24, 2 * 356 + 24};
    // The page arrows stand in the side margins (centre 70 units in from the edge, 102 wide,
    // so their inner edge is 121 in); the card viewport starts 150 in, and the card grid
    // shrinks to fit it, so no card, outline or shadow ever reaches under an arrow.
    static constexpr float CardsSideInset = 150;
    // The title fills the header from the mascot to the stars pill (less a 20-unit gap) at
    // font size 48, and takes a smaller size where the header is too short for it (5:4).
    static constexpr int TitleFontSize = 48;
    static constexpr int TitleMinFontSize = 24;
    static constexpr float TitleRightGap = 20;
    // The largest font size up to 48 at which the title fits a rectangle of that width
    // (measured with the text's own font); 48 without a font.
    static int FitTitleFontSize(Engine::Text& title, float width);
    // Keeps the card grid fitted to the viewport and the title to the header.
    void LateUpdate() override;

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

private:
    void RebuildCards();
    void OnCardClicked(const KidGameDescriptor* game);
    void PrefetchOtherPages();
    void PlayTap();
    float SwipeScale() const;
    void StopSlide();
    Engine::Routine SlideRoutine(float x0);

    KidGameApp* _app = nullptr;
    KidGameDescriptorList _games;
    std::function<void(const KidGameDescriptor*)> _onSelectGame;
    Engine::Ref<Engine::Text> _appTitleText, _starsTotalText, _langLbl, _soundLbl, _pageIndicatorText;
    Engine::Ref<Engine::Image> _soundIcon;
    Engine::Ref<Engine::Node> _langBtn, _soundBtn;
    Engine::Ref<Engine::RectTransform> _cardsViewport, _cardsGrid;
    Engine::Ref<Engine::Button> _prevBtn, _nextBtn;
    int _currentPage = 0;
    int _totalPages = 1;
    Engine::Vec2 _dragStartScreenPos;
    bool _isSwiping = false;
    double _lastSwipeEndUnscaledTime = -10;
    Engine::RoutineHandle _slideCo;
    bool _built = false;
    bool _otherPagesPrefetched = false;
    // The cards of the page shown, and the game whose pictures the press on a card started
    // decoding (cleared once no finger is down).
    std::vector<std::pair<Engine::Ref<Engine::Button>, const KidGameDescriptor*>> _cardButtons;
    const KidGameDescriptor* _pressedGamePrefetched = nullptr;
    // The title text and header width the title's font size was last fitted for.
    std::string _titleFittedText;
    float _titleFittedWidth = -1;
};

// Put on every card: forwards the card's drag events to the menu, so that a swipe starting on
// a card pages the grid like one starting between cards.
class CardSwipeForwarder final : public Engine::Component,
                                 public Engine::IBeginDragHandler,
                                 public Engine::IDragHandler,
                                 public Engine::IEndDragHandler
{
public:
    Engine::Ref<KidMainMenuView> owner;
    void OnBeginDrag(Engine::PointerEventData& e) override
    {
        if (owner) owner->OnBeginDrag(e);
    }
    void OnDrag(Engine::PointerEventData& e) override
    {
        if (owner) owner->OnDrag(e);
    }
    void OnEndDrag(Engine::PointerEventData& e) override
    {
        if (owner) owner->OnEndDrag(e);
    }
};
} // namespace KidGameTavlo::Core
