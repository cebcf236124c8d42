// Easy Colouring's tour shots and the finger work they share with the tests.
//
//   coloring_<page>_blank     the level as it opens: example on the left, blank page
//   coloring_<page>_half      the first half of the parts painted by real drags
//   coloring_<page>_done      every part painted by real drags, the celebration starting
//   coloring_hint             the hint on a fresh House (Yellow in hand: the hand on Red)
//   coloring_hint_paint       the hint with Red in hand (the hand on the roof)
//   coloring_wrong_en         a press with the wrong crayon, in English: toast, red frame,
//                             the right crayon pulsing
#pragma once

namespace KidGameTavlo::Engine::Testing
{
class Runtime;
}

namespace KidGameTavlo::Games::EasyColoring
{
class EasyColoringGame;

void RegisterEasyColoringTourShots();

// Paints region (1-based) of the current page as a child would: a tap on the crayon the
// region wants (when it is not the selected one), then one drag along the region's covering
// path, one frame per move. False when there is no such region or it did not finish.
bool PaintRegionByDrag(Engine::Testing::Runtime& rt, EasyColoringGame& game, int region);
} // namespace KidGameTavlo::Games::EasyColoring
