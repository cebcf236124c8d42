// The pictures of the first screen the game shows (the main menu and its mascot, the first
// page of cards, the icons of its buttons). main() starts their atlases decoding on worker
// threads before it opens the window, so that the menu's first frame finds them decoded.
//
// The list only saves time: a picture of the first screen missing here still loads (its
// atlas then decodes on the spot when the menu asks for it), and
// a name here that the menu does not use costs one atlas decoded early.
// The sprite manifest's "firstScreen" list (Content/sprites.json) names the same pictures:
// the baker packs them on an atlas of their own, so the menu decodes, uploads and holds that
// one small atlas only (the cards of the other pages have one of their own, which the menu
// starts decoding at its first touch). Tests/App/StartupSpritesTest.cpp holds the list to
// what the menu really loads, and to that one atlas.
#pragma once

#include <string>
#include <vector>

namespace KidGameTavlo::App
{
const std::vector<std::string>& StartupSpriteNames();
} // namespace KidGameTavlo::App
