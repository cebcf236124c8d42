// The Shape Match tour shots (`tavlo --tour DIR`, TAVLO_TOUR_FILTER=shapematch): every level in
// the hub at its start, with a piece in flight over its slot and with every piece placed, in
// both languages; the hint, the balloons and the card of the celebration; and the module alone
// in its own scene.
#pragma once

namespace KidGameTavlo::Games::ShapeMatch
{
void RegisterShapeMatchTourShots();
}
