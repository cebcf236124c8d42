/*
 * Builds the home menu's nodes once in code, then keeps them up to date by reapplying state rather
 * than by incremental edits. A page turn, a new game list or a changed setting ends in Refresh,
 * which rewrites the header and page texts and rebuilds the cards of the current page. LateUpdate
 * does the per-frame work: fitting the title and grid, and decoding pictures early. The drag
 * handlers move the same grid node that SlideRoutine animates, so a running slide is stopped
 * before another owner moves the grid. Card taps check the swipe state that the drag handlers
 * leave behind.
 */
#include "Core/KidMainMenuView.h"

#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Core/KidParentalGate.h"
#include "Core/KidProgressStore.h"
#include "Core/KidUiFactory.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
// Shared by the star totals in the header and the star counts on the cards.
constexpr Color TextBrown{0.32f, 0.2f, 0.08f, 1};

} // namespace

// Silent when there is no app or no audio service, so handlers can call it without checking.
void KidMainMenuView::PlayTap()
{
    if (_app && _app->Audio()) _app->Audio()->PlayTap();
}

// The column pitch is 386 (362 card + 24 gap) and the row pitch 380 (356 + 24). m is the number of
// cards in j's own row, which centres a short last row: with k = 6, card 4 has m = 2 and x = 0 -
// 374 + 181 = -193, and card 5 lands at +193. In a full row the centres run from -579 to 579.
// Needs 0 <= j < k, so that m is at least 1.
Vec2 KidMainMenuView::CardPosition(int j, int k)
{
    const int c = j % 4;
    const int r = j / 4;
    const int m = std::min(k - 4 * r, 4);
    const float x = 386.0f * c - (362.0f * m + 24.0f * (m - 1)) / 2 + 181;
    const float y = 190.0f - 380.0f * r;
    return {x, y};
}

int KidMainMenuView::FitTitleFontSize(Text& title, float width)
{
    title.SetFontSize(TitleFontSize);
    const float full = title.PreferredWidth();
    if (full <= width || full <= 0) return TitleFontSize;
    // Glyph advances grow almost in step with the size; hinting can round a size up by a
    // unit, so the estimate is checked and stepped down until it fits.
    int size = std::max(TitleMinFontSize, static_cast<int>(std::floor(TitleFontSize * width / full)));
    title.SetFontSize(size);
    while (size > TitleMinFontSize && title.PreferredWidth() > width)
        title.SetFontSize(--size);
    return size;
}

void KidMainMenuView::LateUpdate()
{
    const World* world = World::Current();
    const bool touched = world && world->Events().ActivePointerCount() > 0;
    // A press on a card starts its game's pictures decoding, a tenth of a second or so before
    // the release opens the level grid, which shows them.
    const KidGameDescriptor* pressed = nullptr;
    // Cards are destroyed on each rebuild, so the reference is tested before use. With several
    // cards pressed at once, the last one in page order wins.
    for (const auto& [button, game] : _cardButtons)
        if (button && button->IsPressed()) pressed = game;
    // Forgetting the game once no finger is down lets the next press on the same card ask again,
    // while holding a card asks once instead of on every frame.
    if (!touched)
        _pressedGamePrefetched = nullptr;
    else if (_app && pressed && pressed != _pressedGamePrefetched)
    {
        _pressedGamePrefetched = pressed;
        _app->PrefetchGamePictures(pressed);
    }
    // The other pages' pictures are baked on an atlas of their own. It starts decoding at the
    // first touch on the menu that is not a card's press (an arrow, the space between the
    // cards) or at the start of a swipe, well before the page turns; a child who only taps
    // cards of this page never decodes nor holds it.
    if (!_otherPagesPrefetched && _totalPages > 1 && touched && !pressed)
    {
        // OnBeginDrag sets the same flag, so whichever comes first does the work. SetGames clears
        // it.
        _otherPagesPrefetched = true;
        PrefetchOtherPages();
    }
    if (Text* title = _appTitleText.Get())
    {
        const float width = title->GetRect()->Size().x;
        // Measuring text is repeated only when the width or the text changed, for instance after a
        // language switch. The stored width starts at -1, so the first positive width triggers a
        // fit; a width of 0 has nothing to fit to yet.
        if (width > 0 && (width != _titleFittedWidth || title->GetText() != _titleFittedText))
        {
            FitTitleFontSize(*title, width);
            _titleFittedWidth = width;
            _titleFittedText = title->GetText();
        }
    }
    if (!_cardsViewport || !_cardsGrid) return;
    const Vec2 area = _cardsViewport->Size();
    // Starts at 1, so the grid is never enlarged; the tighter direction decides. A viewport 1216
    // wide and tall enough gives 1216 / 1520 = 0.8. An area of 0 is skipped, as it would scale the
    // grid to nothing.
    float s = 1;
    if (area.x > 0) s = std::min(s, area.x / PageBlockSize.x);
    if (area.y > 0) s = std::min(s, area.y / PageBlockSize.y);
    // The tolerance avoids writing the same scale again on each frame.
    if (std::fabs(_cardsGrid->GetNode()->LocalScale().x - s) > 1e-4f)
        _cardsGrid->GetNode()->SetLocalScale({s, s, 1});
}

// Meant to run once: it adds nodes under the root without removing earlier ones. Most texts are
// created empty, because the ShowPage call at the end fills them through Refresh.
void KidMainMenuView::Build(KidGameApp* app, const KidGameDescriptorList& games,
                            std::function<void(const KidGameDescriptor*)> onSelectGame)
{
    _app = app;
    _games = games;
    _onSelectGame = std::move(onSelectGame);
    // The factor 0.125 is 1 / GamesPerPage and must change with it, here and in SetGames. 9 games
    // give ceil(1.125) = 2 pages; an empty list still counts as one page, which keeps the page
    // number valid.
    _totalPages = std::max(1, static_cast<int>(std::ceil(static_cast<double>(_games.size()) * 0.125)));

    KidAssetLibrary* assets = app ? app->Assets() : nullptr;
    auto sprite = [assets](const char* key) { return KidUiFactory::GetSprite(assets, key); };
    KidSprite rounded = sprite("ui_rounded_rect");
    Node* root = GetNode();
    KidUiFactory::Stretch(root->GetOrAddComponent<RectTransform>());

    KidUiFactory::Stretch(
        KidUiFactory::CreatePanel("MenuSky", root, nullptr, {0.86f, 0.96f, 1, 1})->GetRect());
    Image* meadow = KidUiFactory::CreatePanel("MenuMeadow", root, nullptr, {0.74f, 0.92f, 0.68f, 1});
    meadow->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 0.16f});
    meadow->SetRaycastTarget(false);

    Image* header = KidUiFactory::CreatePanel("Header", root, rounded, {1, 0.99f, 0.94f, 0.98f}, true,
                                              Color{0.96f, 0.84f, 0.62f, 1}, 4);
    header->GetRect()->SetTopWide(20, 122, 44);
    Node* h = header->GetNode();

    KidUiFactory::CreateImage("Mascot", h, {.sprite = sprite("bear")})
        ->GetRect()
        ->SetAnchoredAt(RectPoint::Left, {68, 0}, {102, 102});
    Text* title =
        KidUiFactory::CreateText("Title", h, "", 48, {0.86f, 0.36f, 0.14f, 1}, TextAnchor::MiddleLeft);
    // From the mascot to the stars pill (its left edge is 416 + 236 / 2 in from the right).
    title->GetRect()->SetAnchors({0, 0}, {1, 1});
    title->GetRect()->SetOffsetMin({132, 0});
    title->GetRect()->SetOffsetMax({-(534 + TitleRightGap), 0});
    // One line always: LateUpdate shrinks the font where the line would not fit.
    title->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    _appTitleText = title;

    Image* pill = KidUiFactory::CreatePanel("StarsPill", h, rounded, {1, 0.94f, 0.66f, 1}, false,
                                            Color{0.96f, 0.7f, 0.18f, 1}, 4);
    pill->GetRect()->SetAnchoredAt(RectPoint::Right, {-416, 0}, {236, 88});
    KidUiFactory::CreateImage("StarIcon", pill->GetNode(), {.sprite = sprite("ui_icon_star")})
        ->GetRect()
        ->SetAnchoredAt(RectPoint::Left, {46, 0}, {62, 62});
    Text* count = KidUiFactory::CreateText("StarsCount", pill->GetNode(), "", 34, TextBrown);
    count->GetRect()->SetAnchorsAndOffsets({0.32f, 0}, {1, 1}, {0, 0}, {-10, 0});
    _starsTotalText = count;

    const KidIconButton lang = KidUiFactory::CreateLanguageButton(h, rounded, sprite("ui_icon_lang"),
                                                                  [this]
                                                                  {
                                                                      // Does not refresh the menu here, unlike the sound
                                                                      // button: the labels change when Refresh next runs.
                                                                      PlayTap();
                                                                      if (_app) _app->ToggleLanguage();
                                                                  });
    lang.Rect()->SetAnchoredAt(RectPoint::Right, {-214, 0}, {114, 102});
    _langLbl = lang.label;
    _langBtn = lang.GetNode();
    const KidIconButton sound = KidUiFactory::CreateIconButton("SoundBtn", h,
                                                               {.background = rounded,
                                                                .icon = sprite("ui_icon_sound_on"),
                                                                .label = "Âm thanh",
                                                                .color = {0.34f, 0.78f, 0.48f, 1},
                                                                .size = {114, 102},
                                                                .onClick = [this]
                                                                {
                                                                    // Toggle first, then refresh, so that the label and
                                                                    // icon show the new mute state.
                                                                    if (_app) _app->ToggleMute();
                                                                    Refresh();
                                                                }});
    sound.Rect()->SetAnchoredAt(RectPoint::Right, {-84, 0}, {114, 102});
    _soundLbl = sound.label;
    _soundIcon = sound.icon;
    _soundBtn = sound.GetNode();

    // The insets keep the cards clear of the other bars. At the bottom, the page indicator ends at
    // 18 + 64 = 82 units, below the viewport's edge at 96.
    RectTransform* viewport = KidUiFactory::Stretch(KidUiFactory::CreateRect("CardsViewport", root),
                                                    {CardsSideInset, 96}, {-CardsSideInset, -158});
    RectMask* mask = viewport->GetNode()->AddComponent<RectMask>();
    // Our masks grow their rectangle by a positive padding: the cards' shadows and outlines
    // may reach 18 units past the viewport before they are clipped.
    mask->padding = {18, 18, 18, 18};
    // Invisible through its zero alpha, but still a raycast target, so a press in the gaps between
    // cards lands on the viewport.
    Image* catcher = viewport->GetNode()->AddComponent<Image>();
    catcher->SetColor({1, 1, 1, 0});
    catcher->SetRaycastTarget(true);
    _cardsViewport = viewport;
    _cardsGrid = KidUiFactory::Stretch(KidUiFactory::CreateRect("CardsGrid", viewport->GetNode()));

    // The last argument is the side the new page enters from: -1 for the left here, 1 for the
    // right on the next arrow.
    Button* prev =
        KidUiFactory::CreateIconButton("PrevPageBtn", root,
                                       {.background = rounded,
                                        .icon = sprite("ui_icon_prev"),
                                        .color = {1, 0.68f, 0.22f, 1},
                                        .size = {102, 168},
                                        .onClick = [this] { ShowPage(_currentPage - 1, true, -1); }})
            .button;
    prev->GetRect()->SetAnchoredAt(RectPoint::Left, {70, -20}, {102, 168});
    _prevBtn = prev;
    Button* next =
        KidUiFactory::CreateIconButton("NextPageBtn", root,
                                       {.background = rounded,
                                        .icon = sprite("ui_icon_next"),
                                        .color = {1, 0.68f, 0.22f, 1},
                                        .size = {102, 168},
                                        .onClick = [this] { ShowPage(_currentPage + 1, true, 1); }})
            .button;
    next->GetRect()->SetAnchoredAt(RectPoint::Right, {-70, -20}, {102, 168});
    _nextBtn = next;

    Image* indicator =
        KidUiFactory::CreatePanel("PageIndicator", root, rounded, {1, 0.99f, 0.95f, 0.95f}, true);
    indicator->GetRect()->SetAnchoredAt(RectPoint::Bottom, {0, 18}, {360, 64}, RectPoint::Bottom);
    Text* pageText =
        KidUiFactory::CreateText("PageText", indicator->GetNode(), "", 30, {0.26f, 0.18f, 0.12f, 1});
    KidUiFactory::Stretch(pageText->GetRect());
    _pageIndicatorText = pageText;

    // The parents' button: small and quiet in the corner below the previous-page arrow, clear
    // of the cards and the page indicator; two fingers held on it open the parents' panel.
    KidParentsButton::Create("ParentsBtn", root, assets,
                             [this]
                             {
                                 if (KidParentalGate* gate = _app ? _app->ParentalGate() : nullptr)
                                     gate->OpenPanel();
                             });

    // Must be set before ShowPage, since Refresh returns at once while it is false and the first
    // page would stay empty.
    _built = true;
    ShowPage(0, false, 0);
}

// Refresh runs after the page number is set, because the cards and the indicator are made from it.
// Paging is circular: with 3 pages, index 3 shows page 0 and index -1 shows page 2.
void KidMainMenuView::ShowPage(int pageIndex, bool playSound, int slideDir)
{
    if (playSound) PlayTap();
    _currentPage = Mathf::Wrap(pageIndex, _totalPages);
    Refresh();
    if (!_cardsGrid) return;
    if (slideDir != 0 && IsActiveAndEnabled())
    {
        // The old slide has to end before the position is set, or its next step would overwrite
        // the new start.
        StopSlide();
        const float x0 = slideDir * SlideInFrom;
        _cardsGrid->SetAnchoredPosition({x0, 0});
        _slideCo = StartRoutine(SlideRoutine(x0));
    }
    else
    {
        StopSlide();
        _cardsGrid->SetAnchoredPosition({0, 0});
    }
}

// Before Build this only stores values, which Build then replaces with its own list.
void KidMainMenuView::SetGames(const KidGameDescriptorList& games)
{
    _games = games;
    _totalPages = std::max(1, static_cast<int>(std::ceil(static_cast<double>(_games.size()) * 0.125)));
    // The pictures on the other pages may differ now, so they may be requested again.
    _otherPagesPrefetched = false;
    // Clamped rather than wrapped: from page index 2, a list cut to 10 games has 2 pages and shows
    // index 1.
    if (_built) ShowPage(std::min(_currentPage, _totalPages - 1), false, 0);
}

// Works without an app too: it then falls back to Vietnamese, sound on and both buttons shown.
// Because it also rebuilds the cards, card nodes must not be kept across a call.
void KidMainMenuView::Refresh()
{
    if (!_built) return;
    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    const bool en = lang == KidLanguage::English;
    const bool muted = _app && _app->Audio() && _app->Audio()->IsMuted();
    // The parents may take the language and sound buttons off; the language button then
    // moves into the sound button's place at the end of the header.
    const bool showLang = !_app || _app->ShowsLanguageButton();
    const bool showSound = !_app || _app->ShowsSoundButton();
    if (Node* b = _langBtn.Get())
    {
        b->SetActive(showLang);
        // These offsets repeat the button positions set in Build, -214 for language and -84 for
        // sound, so change them together.
        b->GetComponent<RectTransform>()->SetAnchoredPosition({showSound ? -214.0f : -84.0f, 0});
    }
    if (Node* b = _soundBtn.Get()) b->SetActive(showSound);
    // With the games the parents left fitting one page there is nothing to page to.
    for (Button* arrow : {_prevBtn.Get(), _nextBtn.Get()})
        if (arrow) arrow->GetNode()->SetActive(_totalPages > 1);
    const std::string count = std::to_string(_games.size());
    if (_appTitleText)
        _appTitleText->SetText(en ? "Kid Game Tavlo  •  " + count +
                                        (_games.size() == 1 ? " Fun Game" : " Fun Games")
                                  : "Kid Game Tavlo  •  " + count + " Trò Chơi Cho Bé");
    if (_langLbl) _langLbl->SetText(en ? "EN" : "VI");
    if (_soundLbl) _soundLbl->SetText(en ? (muted ? "Muted" : "Sound") : (muted ? "Tắt" : "Âm thanh"));
    if (_soundIcon && _app && _app->Assets())
        _soundIcon->SetSprite(_app->Assets()->GetSprite(muted ? "ui_icon_sound_off" : "ui_icon_sound_on"));
    if (_starsTotalText)
    {
        // Sums over the whole list shown, not just the current page. An empty entry adds nothing.
        int total = 0;
        int won = 0;
        KidProgressStore* progress = _app ? _app->Progress() : nullptr;
        for (auto& g : _games)
        {
            total += g ? g->LevelCount : 0;
            won += g && progress ? progress->GetCompletedCount(g->Id) : 0;
        }
        _starsTotalText->SetText(std::to_string(won) + " / " + std::to_string(total));
    }
    if (_pageIndicatorText)
    {
        const std::string pages = std::to_string(_currentPage + 1) + " / " + std::to_string(_totalPages);
        _pageIndicatorText->SetText(en ? "Page " + pages + "   (" + count +
                                             (_games.size() == 1 ? " Game)" : " Games)")
                                       : "Trang " + pages + "   (" + count + " Trò)");
    }
    RebuildCards();
}

void KidMainMenuView::RebuildCards()
{
    if (!_cardsGrid) return;
    Node* grid = _cardsGrid->GetNode();
    // Runs backwards so that the remaining indices stay valid even if a child leaves the list at
    // once.
    for (int i = grid->ChildCount() - 1; i >= 0; --i)
        World::Destroy(grid->Child(i));
    // Clears the list together with the cards, as LateUpdate looks for the pressed card here.
    _cardButtons.clear();

    const int count = static_cast<int>(_games.size());
    const int first = _currentPage * GamesPerPage;
    // The number of cards on this page: with 19 games on page index 2, first is 16 and k = min(19,
    // 24) - 16 = 3. An empty list gives 0 and leaves the grid bare.
    const int k = std::min(count, first + GamesPerPage) - first;
    if (k <= 0) return;

    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    KidAssetLibrary* assets = _app ? _app->Assets() : nullptr;
    auto sprite = [assets](const std::string& key) { return KidUiFactory::GetSprite(assets, key); };
    KidSprite rounded = sprite("ui_rounded_rect");
    KidSprite circle = sprite("ui_circle");
    KidSprite star = sprite("ui_icon_star");
    KidProgressStore* progress = _app ? _app->Progress() : nullptr;

    for (int j = 0; j < k; ++j)
    {
        // The click listener and _cardButtons keep this raw pointer, so the descriptor must
        // outlive the card. An empty entry is skipped but keeps its slot, leaving a gap in the
        // row.
        const KidGameDescriptor* game = _games[first + j].get();
        if (!game) continue;
        Image* card = KidUiFactory::CreatePanel("GameCard_" + game->Id, grid, rounded, Color::White(), true,
                                                game->ThemeColor, 6);
        card->GetRect()->SetCentered(CardPosition(j, k), {362, 356});
        Node* c = card->GetNode();
        Button* button = c->AddComponent<Button>();
        button->targetGraphic = card;
        button->onClick.AddListener([this, game] { OnCardClicked(game); });
        _cardButtons.emplace_back(button, game);
        c->AddComponent<CardSwipeForwarder>()->owner = this;

        KidUiFactory::CreateImage("Thumb", c, {.sprite = sprite(game->CardSpriteKey)})
            ->GetRect()
            ->SetAnchoredAt(RectPoint::Top, {0, -14}, {328, 246}, RectPoint::Top);

        Image* badge = KidUiFactory::CreatePanel("NumBadge", c, circle, game->ThemeColor);
        // Lets a press on the badge hit the card beneath it; the star pill does the same.
        badge->SetRaycastTarget(false);
        badge->GetRect()->SetAnchoredAt(RectPoint::TopLeft, {32, -32}, {54, 54});
        Text* num = KidUiFactory::CreateText("Num", badge->GetNode(), std::to_string(game->Order), 26,
                                             Color::White(), TextAnchor::MiddleCenter, FontStyle::Bold, true);
        KidUiFactory::Stretch(num->GetRect());

        Image* pill = KidUiFactory::CreatePanel("StarPill", c, rounded, {1, 0.96f, 0.78f, 0.96f});
        pill->SetRaycastTarget(false);
        pill->GetRect()->SetAnchoredAt(RectPoint::TopRight, {-18, -18}, {114, 44}, RectPoint::TopRight);
        KidUiFactory::CreateImage("S", pill->GetNode(),
                                  {.sprite = star, .size = {30, 30}, .position = {-30, 0}});
        const int done = progress ? progress->GetCompletedCount(game->Id) : 0;
        Text* countText = KidUiFactory::CreateText(
            "C", pill->GetNode(), std::to_string(done) + "/" + std::to_string(game->LevelCount), 22,
            TextBrown);
        countText->GetRect()->SetCentered({16, 0}, {72, 38});

        Text* title =
            KidUiFactory::CreateText("Title", c, game->Title.Get(lang), 28, {0.22f, 0.16f, 0.12f, 1});
        title->GetRect()->SetBottomWide(12, 76, 10);
    }
}

// Collects the card pictures outside the current page's range. With 20 games on page index 1,
// games 8 to 15 are left out and the other 12 are requested.
void KidMainMenuView::PrefetchOtherPages()
{
    KidAssetLibrary* assets = _app ? _app->Assets() : nullptr;
    if (!assets) return;
    std::vector<std::string> keys;
    const int first = _currentPage * GamesPerPage;
    for (int i = 0; i < static_cast<int>(_games.size()); ++i)
        if ((i < first || i >= first + GamesPerPage) && _games[i]) keys.push_back(_games[i]->CardSpriteKey);
    assets->PrefetchSprites(keys);
}

// The two tests cover both orders of events: a click arriving before the drag's end finds
// _isSwiping set, and one arriving after it falls within the time limit. A swipe ending at 10.00 s
// blocks a tap at 10.05 s but not one at 10.20 s.
void KidMainMenuView::OnCardClicked(const KidGameDescriptor* game)
{
    if (_isSwiping || Time::RealtimeSinceStartup() - _lastSwipeEndUnscaledTime < TapBlockAfterSwipe) return;
    PlayTap();
    if (_onSelectGame) _onSelectGame(game);
}

// Converts screen pixels to layout units, so a swipe covers a similar share of the screen on
// different widths. A 1280-pixel screen gives 0.667, so the 85-unit trigger takes about 57 pixels;
// the floor of 0.5 applies below 960 pixels. Without a world the scale is 1.
float KidMainMenuView::SwipeScale() const
{
    const World* world = World::Current();
    const float width = world ? static_cast<float>(world->Screen().width) : 1920.0f;
    return std::max(0.5f, width / 1920.0f);
}

// Also called when no slide is running, so StopRoutine is handed an empty handle at times, as on
// the first ShowPage.
void KidMainMenuView::StopSlide()
{
    StopRoutine(_slideCo);
    _slideCo = {};
}

void KidMainMenuView::OnBeginDrag(PointerEventData& e)
{
    if (_totalPages <= 1) return;
    if (!_otherPagesPrefetched)
    {
        _otherPagesPrefetched = true;
        PrefetchOtherPages();
    }
    // Not a swipe yet: OnDrag decides that once the finger has moved far enough, so a slightly
    // shaky tap still counts as a tap.
    _isSwiping = false;
    // Measured from the press, so the distance counts the platform's own drag threshold too.
    _dragStartScreenPos = e.pressPosition;
    // Otherwise the slide would keep writing the grid's position against the finger.
    StopSlide();
}

void KidMainMenuView::OnDrag(PointerEventData& e)
{
    if (_totalPages <= 1 || !_cardsGrid) return;
    const float dx = e.position.x - _dragStartScreenPos.x;
    // The threshold applies only until the swipe begins. After that the grid follows the finger
    // even back to within 22 pixels of the press.
    if (!_isSwiping && std::fabs(dx) < DragCancelClickPx) return;
    _isSwiping = true;
    _cardsGrid->SetAnchoredPosition({Mathf::Clamp(dx / SwipeScale(), -SwipeClampUnits, SwipeClampUnits), 0});
}

// Uses the unclamped distance for the page choice. On a 1280-pixel screen, a release 60 pixels to
// the left gives x = -90, past -85, so the next page comes in.
void KidMainMenuView::OnEndDrag(PointerEventData& e)
{
    if (!_isSwiping) return;
    _isSwiping = false;
    // Recorded before ShowPage rebuilds the cards, so the tap block covers the new ones as well.
    _lastSwipeEndUnscaledTime = Time::RealtimeSinceStartup();
    const float x = (e.position.x - _dragStartScreenPos.x) / SwipeScale();
    if (x <= -SwipeTriggerPx)
        ShowPage(_currentPage + 1, true, 1);
    else if (x >= SwipeTriggerPx)
        ShowPage(_currentPage - 1, true, -1);
    else if (_cardsGrid)
    {
        StopSlide();
        // Eases back from where the grid really stands, which may be the clamped 480 units rather
        // than the finger's full distance.
        _slideCo = StartRoutine(SlideRoutine(_cardsGrid->AnchoredPosition().x));
    }
}

// Cubic ease-out from x0 to 0: fast at first, slow at the end. From 360, halfway through at 0.1 s,
// the grid is at 360 * 0.5 * 0.5 * 0.5 = 45. Unscaled time keeps the pace independent of the
// game's time scale.
Routine KidMainMenuView::SlideRoutine(float x0)
{
    for (float e = 0; e < SlideSeconds;)
    {
        e += Time::UnscaledDeltaTime();
        const float a = Mathf::Clamp01(e / SlideSeconds);
        const float u = 1 - a;
        // Tested on each step, since the grid may be destroyed while the routine waits for the
        // next frame.
        if (_cardsGrid) _cardsGrid->SetAnchoredPosition({x0 * u * u * u, 0});
        co_await NextFrame{};
    }
    if (_cardsGrid) _cardsGrid->SetAnchoredPosition({0, 0});
    // Drops the handle of the finished routine, so a later StopSlide has nothing old to stop.
    _slideCo = {};
}
} // namespace KidGameTavlo::Core
