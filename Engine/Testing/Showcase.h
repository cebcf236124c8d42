// The engine showcase: one screen with every 2D feature the renderer has, for the tour and
// the screenshot test. Nine-slice panels with shadows and outlines, a rotated line, masked
// content, Vietnamese and English texts at several sizes and all nine alignments (bold and
// an outlined title), a raw image of a CPU-written texture with a uv rectangle, a custom mesh
// graphic with per-vertex colours, preserve-aspect sprites and two overlapping canvases.
//
// Everything it draws is made here (procedural sprites, the built-in font), so its picture
// depends on the engine alone, never on the baked content.
#pragma once

#include <memory>

namespace KidGameTavlo::Engine
{
class World;
class Node;
struct Sprite;

namespace Testing
{
// The scene name the showcase registers under.
inline constexpr const char* kShowcaseScene = "EngineShowcase";

// Builds the showcase's root nodes in the world.
void BuildShowcase(World& world);
// Registers BuildShowcase in SceneRegistry under kShowcaseScene (idempotent).
void RegisterShowcaseScene();

// Procedural sprites (cached): a rounded rectangle with nine-slice borders and a soft disc.
std::shared_ptr<const Sprite> ShowcaseRoundedRect();
std::shared_ptr<const Sprite> ShowcaseDisc();
} // namespace Testing
} // namespace KidGameTavlo::Engine
