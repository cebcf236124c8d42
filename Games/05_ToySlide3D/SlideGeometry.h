// The Toy Slide's geometry: the seven slide shapes' centre lines as closed-form functions of
// t (0 at the top, 1 at the bottom), the moving frame along them, the chute and rail meshes
// swept along a centre line, and the tower with its deck, ladder and supports.
//
// World layout (+x right of the camera, +y up, +z away from it): the tower stands on the
// left (x about -4 to -5), the slide ends on the right at x = 3.35 (plain shapes) or 3.45
// (spiral and loop shapes), 0.92 to 0.96 above the ground, where the landing area begins.
//
// The curve functions keep no state; the builders make their nodes, materials and meshes
// through the game's stage context (so Dispose releases them).
#pragma once

#include "Engine/Math/Math.h"
#include "Games/05_ToySlide3D/SlideLevels.h"

#include <memory>

namespace KidGameTavlo::Core
{
class Kid3DStageContext;
}
namespace KidGameTavlo::Engine
{
class Mesh;
class Node;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ToySlide3D
{
struct SlideGeometry
{
    // Segments of a swept mesh: 84 for spiral and loop shapes, 46 for the plain ones.
    static int SegmentCount(SlideShape sh);

    static bool IsSpiralShape(SlideShape sh);
    static bool IsLoopShape(SlideShape sh);
    // The centre-line point at t (clamped to 0..1); a value outside the enumeration is
    // drawn as MegaLoopWave.
    static Engine::Vec3 EvalSlidePoint(SlideShape shape, float t);
    // Position, direction of travel and the rider's up at t: central differences of step
    // 0.008 (one-sided at the ends); inside a loop up points to the loop's centre.
    static void EvalSlideFrame(SlideShape shape, float t, Engine::Vec3& pos, Engine::Vec3& fwd,
                               Engine::Vec3& up);
    // Centre of the tower deck.
    static Engine::Vec3 GetDeckCenter(SlideShape shape);

    // The chute ("SlideChute3D", one pass of the 12-point channel outline) or the rails
    // ("SlideRails3D", the 5-point lip outline and its mirror), swept over N + 1 rings,
    // in level-root coordinates, normals and bounds computed, registered with the stage.
    static std::shared_ptr<Engine::Mesh> BuildSlideChuteMesh(Core::Kid3DStageContext& stage, SlideShape shape,
                                                             bool isRails);
    // Tower, deck, posts, rail posts, finials, back rail, ladder, chute, rails and supports
    // under levelRoot, with the level's tower, rail and chute colours.
    static void BuildSlideStructure(Core::Kid3DStageContext& stage, Engine::Node* levelRoot,
                                    const SlideLevelSpec& levelRow);
};
} // namespace KidGameTavlo::Games::ToySlide3D
