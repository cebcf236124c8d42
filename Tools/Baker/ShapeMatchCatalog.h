// The Shape Match level catalog: Content/ShapeMatchLevelCatalog.json, checked and written to
// the resource folder as ShapeMatchLevelCatalog.json, where the module loads it by name.
//
// What the check refuses (the bake stops with a message naming the level and piece):
//   - text that is not a JSON object, no "levels", a level without pieces or with more than
//     six (the tray holds three rows of two), a level without a title in both languages
//   - a piece without an id, two pieces of one level with the same id
//   - "sizeNormalizedHeight" outside 0.18..0.56, "snapRadiusMultiplier" outside 1.05..3
//   - "targetNormalizedPosition" whose slot (a square of that edge, on the 16:9 picture
//     area) reaches outside the area, and two slots of one level that overlap
//   - a colour that is not four numbers in 0..1
//   - any sprite field (piece, silhouette, background, UI sprites, the sprite lists) naming
//     a key the sprite manifest does not define
// A content folder without the file bakes without a catalog (the module then shows its
// empty screen).
#pragma once

#include <set>
#include <string>

namespace KidGameTavlo::Baker
{
// Checks contentDir/ShapeMatchLevelCatalog.json against the sprite keys and writes it to
// outDir; returns the number of levels (0 when there is no catalog). Throws BakeError.
int BakeShapeMatchCatalog(const std::string& contentDir, const std::string& outDir,
                          const std::set<std::string>& spriteKeys);
} // namespace KidGameTavlo::Baker
