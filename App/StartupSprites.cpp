/*
 * Supplies one shared, fixed list of sprite names for callers that load pictures early.
 */
#include "App/StartupSprites.h"

namespace KidGameTavlo::App
{
const std::vector<std::string>& StartupSpriteNames()
{
    // Built on the first call and never changed, so the returned reference stays valid afterwards.
    static const std::vector<std::string> names = {
        "ui_rounded_rect",  "ui_circle",         "bear",         "ui_icon_star", "ui_icon_lang",
        "ui_icon_sound_on", "ui_icon_sound_off", "ui_icon_prev", "ui_icon_next", "ui_icon_home",
        "card_01",          "card_02",           "card_03",      "card_04",      "card_05",
        "card_06",          "card_07",           "card_08"};
    return names;
}
} // namespace KidGameTavlo::App
