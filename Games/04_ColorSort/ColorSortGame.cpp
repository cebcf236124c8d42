// Colour Baskets: the level table and the static queries.
#include "Games/04_ColorSort/ColorSortGame.h"

#include <algorithm>

namespace KidGameTavlo::Games::ColorSort
{
namespace
{
// The six basket colours, each with the pictures it takes in one level.
BasketDef Red(std::vector<std::string> items) { return {"red", "Đỏ", "Red", {0.95f, 0.34f, 0.36f, 1}, std::move(items)}; }
BasketDef Yellow(std::vector<std::string> items) { return {"yellow", "Vàng", "Yellow", {1, 0.8f, 0.22f, 1}, std::move(items)}; }
BasketDef Blue(std::vector<std::string> items) { return {"blue", "Xanh dương", "Blue", {0.28f, 0.66f, 0.96f, 1}, std::move(items)}; }
BasketDef Green(std::vector<std::string> items) { return {"green", "Xanh lá", "Green", {0.32f, 0.8f, 0.42f, 1}, std::move(items)}; }
BasketDef Purple(std::vector<std::string> items) { return {"purple", "Tím", "Purple", {0.64f, 0.42f, 0.9f, 1}, std::move(items)}; }
BasketDef Pink(std::vector<std::string> items) { return {"pink", "Hồng", "Pink", {1, 0.5f, 0.68f, 1}, std::move(items)}; }
} // namespace

const std::vector<LevelSpec>& ColorBasketSortGame::Levels()
{
    static const std::vector<LevelSpec> levels = {
        {"Đỏ & Vàng", "Red & Yellow",
         {Red({"cs_tomato", "cs_firetruck"}), Yellow({"cs_duck", "cs_lemon"})}},
        {"Xanh dương & Xanh lá", "Blue & Green",
         {Blue({"cs_dolphin", "cs_umbrella"}), Green({"cs_frog", "cs_broccoli"})}},
        {"Đỏ, Vàng & Xanh dương", "Red, Yellow & Blue",
         {Red({"cs_heart_toy", "cs_tomato"}), Yellow({"cs_cheese", "cs_duck"}), Blue({"cs_blue_gem", "cs_dolphin"})}},
        {"Tím, Hồng & Xanh lá", "Purple, Pink & Green",
         {Purple({"cs_eggplant", "cs_octopus"}), Pink({"cs_piggy", "cs_donut_pink"}), Green({"cs_leaf", "cs_frog"})}},
        {"Giỏ màu cầu vồng", "Rainbow Baskets",
         {Red({"cs_firetruck", "cs_heart_toy"}), Pink({"cs_pink_bow", "cs_piggy"}), Purple({"cs_purple_gift", "cs_octopus"})}},
    };
    return levels;
}

int ColorBasketSortGame::StaticLevelCount() { return static_cast<int>(Levels().size()); }

static const LevelSpec& ClampedRow(int idx)
{
    const auto& levels = ColorBasketSortGame::Levels();
    return levels[static_cast<size_t>(std::clamp(idx, 0, static_cast<int>(levels.size()) - 1))];
}

Core::KidBilingual ColorBasketSortGame::GetStaticLevelTitle(int idx)
{
    const LevelSpec& row = ClampedRow(idx);
    return Core::KidBilingual(row.vi, row.en);
}

std::string ColorBasketSortGame::GetStaticLevelThumb(int idx)
{
    return ClampedRow(idx).baskets.front().itemKeys.front();
}
} // namespace KidGameTavlo::Games::ColorSort
