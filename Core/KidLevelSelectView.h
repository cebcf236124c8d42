// The level grid of one game: a top bar with the menu button, the game's name and the
// language button, and one card per level with its picture, number, title and a filled or
// empty star; completed levels are tinted green. A card starts that level (the shell plays
// the wipe and launches the game at its midpoint).
//
// Layout: up to 9 levels are "roomy" (3 columns, 4 from 7 levels on), 10 or more are "dense"
// (5 columns). Each row is centred on its own and the block of rows is centred vertically.
// A block larger than the grid's rectangle (four roomy columns are 2132 units wide, three
// roomy rows 1171 high; narrow screens shrink the rectangle further) is scaled down as a
// whole until it fits, so no card is ever cut off the screen.
#pragma once

#include "Core/KidGameApp.h"
#include "Core/KidGameDescriptor.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <functional>

namespace KidGameTavlo::Engine
{
class RectTransform;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidLevelSelectView final : public Engine::Behaviour
{
public:
    // The measures of one layout mode.
    struct GridMetrics
    {
        int columns;
        int rows;
        Engine::Vec2 cardSize;
        Engine::Vec2 gap;
        Engine::Vec2 pictureSize;
        float pictureY;
        float badgeSize;
        int numberFont;
        float starSize;
        int titleFont;
        float titleHeight;
        float titleY;
    };
    static GridMetrics MetricsFor(int levelCount);
    // Centre of card i relative to the grid's centre.
    static Engine::Vec2 CardPosition(int i, int levelCount);

    void Build(KidGameApp* app, std::function<void()> onBack,
               std::function<void(const KidGameDescriptor*, int)> onPickLevel);
    // Remembers the game, shows the view and rebuilds it.
    void ShowForGame(const KidGameDescriptor* game);
    // Re-applies the header and rebuilds every card; nothing without a game or while hidden.
    void Refresh();
    // Destroys the cards (their thumbnails are the game's pictures, on its own atlases, which
    // the menu does not hold); the next ShowForGame builds them again.
    void ReleaseCards();

    // The size of the block of cards (without the overhanging badges).
    static Engine::Vec2 BlockSize(int levelCount);
    // The uniform scale that fits the block into an area of this size (at most 1).
    static float FitScale(int levelCount, Engine::Vec2 area);
    // Keeps the grid fitted to the current screen.
    void LateUpdate() override;

    const KidGameDescriptor* Game() const { return _game; }
    Engine::RectTransform* Grid() const { return _gridRt.Get(); }

private:
    void PlayTap();

    KidGameApp* _app = nullptr;
    const KidGameDescriptor* _game = nullptr;
    std::function<void()> _onBack;
    std::function<void(const KidGameDescriptor*, int)> _onPickLevel;
    Engine::Ref<Engine::Text> _headerTitle;
    Engine::Ref<Engine::Text> _langLbl;
    Engine::Ref<Engine::RectTransform> _gridRt;
};
} // namespace KidGameTavlo::Core
