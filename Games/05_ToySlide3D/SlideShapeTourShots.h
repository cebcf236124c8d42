// Tour shots of the seven slide shapes ("toyslide_shape_<level>_<ShapeName>"), each seen
// from the game's camera for that level under its toy lighting: the tower, ladder, chute,
// rails and supports on the level's ground colour, under its sky.
#pragma once

namespace KidGameTavlo::Core
{
class Kid3DStageContext;
}
namespace KidGameTavlo::Engine
{
class Node;
}

namespace KidGameTavlo::Games::ToySlide3D
{
// Configures the camera and lighting for level (wrapped into the seven rows) and builds the
// ground and the slide structure under a fresh "SlideLevel_<n>" node of the world root;
// returns that node.
Engine::Node* BuildSlideShapeStage(Core::Kid3DStageContext& stage, int level);
// The level's camera: the spiral and loop shapes' from further back and higher.
void ConfigureSlideCamera(Core::Kid3DStageContext& stage, int level);

void RegisterSlideShapeTourShots();
} // namespace KidGameTavlo::Games::ToySlide3D
