/*
 * Shows one game's levels as a grid of cards and reports the tapped level to the owner. Build
 * makes the fixed parts once (background, top bar, empty grid area) and must come first;
 * ShowForGame then picks the game and calls Refresh, which throws the old cards away and makes new
 * ones from the descriptor and the saved progress. The card geometry comes from static functions
 * that depend only on the level count and the area, so layout and scaling always agree. LateUpdate
 * keeps the grid's scale right when the area changes.
 */
#include "Core/KidLevelSelectView.h"

#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"
#include "Core/KidProgressStore.h"
#include "Core/KidUiFactory.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

// Chooses the layout by level count: 3 columns up to 6 levels, 4 for 7 to 9, and 5 smaller ones
// from 10 on. The values are filled in by position, so they must follow the field order of
// GridMetrics; the 0 in second place is the row count, worked out below.
KidLevelSelectView::GridMetrics KidLevelSelectView::MetricsFor(int n)
{
    GridMetrics m{};
    const bool dense = n >= 10;
    if (dense)
        m = {5, 0, {328, 264}, {24, 22}, {174, 144}, 28, 52, 26, 58, 24, 46, 10};
    else
        m = {n >= 7 ? 4 : 3, 0, {500, 365}, {44, 38}, {260, 200}, 44, 68, 34, 76, 32, 66, 18};
    // Rounds up, so a part-filled last row counts: 7 levels in 4 columns give (7 + 3) / 4 = 2
    // rows.
    m.rows = n > 0 ? (n + m.columns - 1) / m.columns : 0;
    return m;
}

// Centre of card i relative to the middle of the grid, for 0 <= i < n. Each row is centred by its
// own number of cards m, so a short last row sits in the middle. For n = 7 and i = 4: column 0,
// row 1, m = 3, x = 250 - (1500 + 88) / 2 = -544 and y = 201.5 - 403 = -201.5.
Vec2 KidLevelSelectView::CardPosition(int i, int n)
{
    const GridMetrics g = MetricsFor(n);
    const int c = i % g.columns;
    const int r = i / g.columns;
    const int m = std::min(g.columns, n - r * g.columns);
    const float w = g.cardSize.x, h = g.cardSize.y;
    const float stepX = w + g.gap.x, stepY = h + g.gap.y;
    const float x = stepX * c + w / 2 - (w * m + g.gap.x * (m - 1)) / 2;
    const float top = (h * g.rows + g.gap.y * (g.rows - 1)) / 2 - h / 2;
    return {x, top - stepY * r};
}

// Unscaled size of all cards with their gaps. Below one full row only the columns in use count: 2
// levels give 1044 x 365.
Vec2 KidLevelSelectView::BlockSize(int n)
{
    if (n <= 0) return {0, 0};
    const GridMetrics g = MetricsFor(n);
    const int cols = std::min(n, g.columns);
    return {g.cardSize.x * cols + g.gap.x * (cols - 1), g.cardSize.y * g.rows + g.gap.y * (g.rows - 1)};
}

// Shrinks the block to fit but never enlarges it. For 7 levels the block is 2132 x 768, so an area
// of 1800 x 800 gives min(1, 0.84, 1.04) = 0.84. A side of zero, as before the first layout, is
// left out so that the scale cannot become 0.
float KidLevelSelectView::FitScale(int n, Vec2 area)
{
    const Vec2 block = BlockSize(n);
    float s = 1;
    if (block.x > 0 && area.x > 0) s = std::min(s, area.x / block.x);
    if (block.y > 0 && area.y > 0) s = std::min(s, area.y / block.y);
    return s;
}

// The area can change after Refresh, for instance when the window is resized. Only the scale is
// corrected, not the cards, and the small tolerance avoids setting it again each frame.
void KidLevelSelectView::LateUpdate()
{
    if (!_gridRt || !_game) return;
    const float s = FitScale(_game->LevelCount, _gridRt->Size());
    if (std::fabs(_gridRt->GetNode()->LocalScale().x - s) > 1e-4f)
        _gridRt->GetNode()->SetLocalScale({s, s, 1});
}

void KidLevelSelectView::PlayTap()
{
    if (_app && _app->Audio()) _app->Audio()->PlayTap();
}

// Call once before ShowForGame. The app may be null: the buttons then make no sound and the
// language button does nothing. Texts that depend on the game or the language stay empty until
// Refresh.
void KidLevelSelectView::Build(KidGameApp* app, std::function<void()> onBack,
                               std::function<void(const KidGameDescriptor*, int)> onPickLevel)
{
    _app = app;
    _onBack = std::move(onBack);
    _onPickLevel = std::move(onPickLevel);
    KidAssetLibrary* assets = app ? app->Assets() : nullptr;
    auto sprite = [assets](const char* key) { return KidUiFactory::GetSprite(assets, key); };
    KidSprite rounded = sprite("ui_rounded_rect");
    Node* root = GetNode();
    KidUiFactory::Stretch(root->GetOrAddComponent<RectTransform>());

    KidUiFactory::Stretch(
        KidUiFactory::CreatePanel("LevelBg", root, nullptr, {0.99f, 0.96f, 0.89f, 1})->GetRect());
    Image* bar = KidUiFactory::CreatePanel("TopBar", root, rounded, {1, 0.99f, 0.95f, 0.97f}, true);
    bar->GetRect()->SetTopWide(16, 124, 24);

    KidUiFactory::CreateIconButton("BackHome", bar->GetNode(),
                                   {.background = rounded,
                                    .icon = sprite("ui_icon_home"),
                                    .label = "Menu",
                                    .color = {0.98f, 0.5f, 0.34f, 1},
                                    .size = {122, 102},
                                    .onClick =
                                        [this]
                                    {
                                        PlayTap();
                                        if (_onBack) _onBack();
                                    },
                                    .labelFontSize = 20})
        .Rect()
        ->SetAnchoredAt(RectPoint::Left, {78, 0}, {122, 102});

    Text* name = KidUiFactory::CreateText("GameName", bar->GetNode(), "", 44, {0.24f, 0.16f, 0.12f, 1});
    KidUiFactory::Stretch(name->GetRect(), {160, 0}, {-160, 0});
    _headerTitle = name;

    const KidIconButton lang =
        KidUiFactory::CreateLanguageButton(bar->GetNode(), rounded, sprite("ui_icon_lang"),
                                           [this]
                                           {
                                               PlayTap();
                                               if (_app) _app->ToggleLanguage();
                                           });
    lang.Rect()->SetAnchoredAt(RectPoint::Right, {-78, 0}, {114, 102});
    _langLbl = lang.label;

    // The top inset of 166 clears the bar, which ends at 16 + 124 = 140, and leaves a gap of 26.
    _gridRt = KidUiFactory::Stretch(KidUiFactory::CreateRect("LevelsGrid", root), {60, 40}, {-60, -166});
}

// Keeps only the pointer, so the descriptor must live as long as the view shows it. The node is
// activated first because Refresh does nothing on a hidden view.
void KidLevelSelectView::ShowForGame(const KidGameDescriptor* game)
{
    _game = game;
    GetNode()->SetActive(true);
    Refresh();
}

void KidLevelSelectView::ReleaseCards()
{
    if (!_gridRt) return;
    Node* grid = _gridRt->GetNode();
    for (int i = grid->ChildCount() - 1; i >= 0; --i)
        World::Destroy(grid->Child(i));
}

// Rebuilds everything from the current state, so it serves for a new game, a new language and new
// progress alike. A hidden view is skipped; the next ShowForGame brings it up to date.
void KidLevelSelectView::Refresh()
{
    if (!_game || !GetNode()->ActiveInHierarchy()) return;
    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    const bool en = lang == KidLanguage::English;
    if (_headerTitle)
        _headerTitle->SetText(_game->Title.Get(lang) + (en ? "  —  Choose a Level" : "  —  Chọn màn chơi"));
    if (_langLbl)
    {
        _langLbl->SetText(en ? "EN" : "VI");
        // The label's parent is the button itself, so this hides the whole control when the app
        // does not offer a language choice.
        if (Node* button = _langLbl->GetNode()->Parent())
            button->SetActive(!_app || _app->ShowsLanguageButton());
    }
    if (!_gridRt) return;
    // Comes before the check for zero levels, so a game without levels does not leave the previous
    // game's cards on screen.
    ReleaseCards();
    Node* grid = _gridRt->GetNode();

    const int n = _game->LevelCount;
    if (n <= 0) return;
    const GridMetrics g = MetricsFor(n);
    const float fit = FitScale(n, _gridRt->Size());
    // Set here already, so the new cards do not have to wait for LateUpdate to get their scale.
    grid->SetLocalScale({fit, fit, 1});
    KidAssetLibrary* assets = _app ? _app->Assets() : nullptr;
    auto sprite = [assets](const std::string& key) { return KidUiFactory::GetSprite(assets, key); };
    KidSprite rounded = sprite("ui_rounded_rect");
    KidSprite circle = sprite("ui_circle");
    // The game's card picture stands in for a missing thumbnail only: it lies on the menu's
    // atlases, which a grid of thumbnails would otherwise decode for nothing.
    KidSprite cardSprite;
    KidProgressStore* progress = _app ? _app->Progress() : nullptr;
    const KidGameDescriptor* game = _game;

    for (int i = 0; i < n; ++i)
    {
        // Levels count from 0 in the progress store and in the callback; only the texts on the
        // card show i + 1.
        const bool done = progress && progress->IsLevelCompleted(game->Id, i);
        Image* card = KidUiFactory::CreatePanel("LevelCard_" + std::to_string(i + 1), grid, rounded,
                                                done ? Color{0.92f, 0.99f, 0.92f, 1} : Color::White(), true,
                                                done ? Color{0.36f, 0.8f, 0.44f, 1} : game->ThemeColor, 6);
        card->GetRect()->SetCentered(CardPosition(i, n), g.cardSize);
        Node* c = card->GetNode();
        Button* button = c->AddComponent<Button>();
        button->targetGraphic = card;
        // Captures the game this card was built for and not the member _game, so a tap always
        // reports the pair the card shows.
        button->onClick.AddListener(
            [this, game, i]
            {
                PlayTap();
                if (_onPickLevel) _onPickLevel(game, i);
            });

        const std::string thumbKey = game->GetLevelThumbKey ? game->GetLevelThumbKey(i) : game->CardSpriteKey;
        KidSprite thumbSprite = sprite(thumbKey);
        // Looked up at the first missing thumbnail and then kept for the cards that follow.
        if (!thumbSprite && !cardSprite) cardSprite = sprite(game->CardSpriteKey);
        KidUiFactory::CreateImage("Thumb", c,
                                  {.sprite = thumbSprite ? thumbSprite : cardSprite,
                                   .size = g.pictureSize,
                                   .position = {0, g.pictureY}});

        const float e = g.badgeSize;
        Image* badge = KidUiFactory::CreatePanel("Num", c, circle, game->ThemeColor);
        badge->SetRaycastTarget(false);
        // The offset is a share of the badge's own size, so the badge keeps its place in the
        // corner in both card sizes; the star opposite does the same.
        badge->GetRect()->SetAnchoredAt(RectPoint::TopLeft, {0.65f * e, -0.65f * e}, {e, e});
        Text* num = KidUiFactory::CreateText("N", badge->GetNode(), std::to_string(i + 1), g.numberFont,
                                             Color::White(), TextAnchor::MiddleCenter, FontStyle::Bold, true);
        KidUiFactory::Stretch(num->GetRect());

        KidUiFactory::CreateImage("Star", c, {.sprite = sprite(done ? "ui_icon_star" : "ui_icon_star_empty")})
            ->GetRect()
            ->SetAnchoredAt(RectPoint::TopRight, {-0.62f * g.starSize, -0.62f * g.starSize},
                            {g.starSize, g.starSize});

        // A game without its own level titles gets a numbered one in the current language, such as
        // "Level 3" for i = 2.
        const std::string title = game->GetLevelTitle ? game->GetLevelTitle(i).Get(lang)
                                                      : (en ? "Level " : "Màn ") + std::to_string(i + 1);
        Text* titleText = KidUiFactory::CreateText("Title", c, title, g.titleFont, {0.24f, 0.16f, 0.12f, 1});
        titleText->GetRect()->SetBottomWide(g.titleY, g.titleHeight, 10);
    }
}
} // namespace KidGameTavlo::Core
