/*
 * Builds a picture of each level's slide without running the game. Registration walks the level
 * table and stores one closure per row; a closure that runs makes its own stage, lights it, has
 * BuildSlideShapeStage add ground and slide, and steps the runtime once. Camera and slide come
 * from the same functions the game uses, so a change there shows up in the pictures too.
 */
#include "Games/05_ToySlide3D/SlideShapeTourShots.h"

#include "Core/Kid3DStageContext.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/05_ToySlide3D/SlideGeometry.h"
#include "Games/05_ToySlide3D/ToySlide3DGame.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Games::ToySlide3D
{
using Engine::Mathf::Wrap;

void ConfigureSlideCamera(Core::Kid3DStageContext& stage, int level)
{
    const auto& rows = ToySlide3DGame::Levels();
    ToySlide3DGame::ConfigureLevelCamera(
        stage, rows[static_cast<size_t>(Wrap(level, static_cast<int>(rows.size())))]);
}

Engine::Node* BuildSlideShapeStage(Core::Kid3DStageContext& stage, int level)
{
    const auto& rows = ToySlide3DGame::Levels();
    // Wrapped once here so that the row and the node name agree: with seven rows, level 7 gives
    // row 0 and "SlideLevel_0". ConfigureSlideCamera wraps again, which leaves an index already in
    // range unchanged.
    int index = Wrap(level, static_cast<int>(rows.size()));
    const SlideLevelSpec& levelRow = rows[static_cast<size_t>(index)];
    ConfigureSlideCamera(stage, index);
    Engine::Node* root = Engine::Node::Create("SlideLevel_" + std::to_string(index), stage.WorldRoot());
    stage
        .CreatePrimitive(Engine::PrimitiveType::Cube, "Ground", root, {0, -0.5f, 6}, {95, 1, 75},
                         stage.CreateGlossyMat(levelRow.groundColor, 0.35f, 0))
        ->GetComponent<Engine::MeshRenderer>()
        ->castShadows = false; // receives only, as in the game
    SlideGeometry::BuildSlideStructure(stage, root, levelRow);
    return root;
}

void RegisterSlideShapeTourShots()
{
    const auto& rows = ToySlide3DGame::Levels();
    for (int level = 0; level < static_cast<int>(rows.size()); ++level)
    {
        // The number in the name counts from 1, unlike the index: level 3 becomes
        // "toyslide_shape_4_DoubleWave".
        std::string name = "toyslide_shape_" + std::to_string(level + 1) + "_" +
                           SlideShapeName(rows[static_cast<size_t>(level)].shape);
        // The closure copies level because it can outlive the loop variable; the row is looked up
        // again when the shot runs.
        Engine::TourRegistry::Shared().Add({name, [level](Engine::Testing::Runtime& rt)
                                            {
                                                // The stage lives as long as the shot's world: its
                                                // nodes hold what they draw.
                                                Core::Kid3DStageContext stage("ToySlide3D_World", nullptr);
                                                // The same three colours as in
                                                // ToySlide3DGame::Build. Change both places
                                                // together, or the shots no longer match the game's
                                                // lighting.
                                                stage.SetupToyLighting({0.82f, 0.93f, 1, 1},
                                                                       {0.96f, 0.94f, 0.88f, 1},
                                                                       {0.56f, 0.72f, 0.5f, 1});
                                                BuildSlideShapeStage(stage, level);
                                                rt.Step(1);
                                            }});
    }
}
} // namespace KidGameTavlo::Games::ToySlide3D
