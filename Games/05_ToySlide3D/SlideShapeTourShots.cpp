#include "Games/05_ToySlide3D/SlideShapeTourShots.h"

#include "Core/Kid3DStageContext.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/05_ToySlide3D/SlideGeometry.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Games::ToySlide3D
{
using Engine::Mathf::Wrap;

void ConfigureSlideCamera(Core::Kid3DStageContext& stage, int level)
{
    const auto& rows = SlideLevelRows();
    const SlideLevelSpec& spec = rows[static_cast<size_t>(Wrap(level, static_cast<int>(rows.size())))];
    bool far = SlideGeometry::IsSpiralShape(spec.shape) || SlideGeometry::IsLoopShape(spec.shape);
    if (far)
        stage.ConfigureCamera({0.4f, 6.9f, -16.8f}, {0.2f, 2.8f, 0.1f}, 42, spec.skyColor);
    else
        stage.ConfigureCamera({0.4f, 6.4f, -15.2f}, {0.2f, 2.55f, 0.1f}, 42, spec.skyColor);
}

Engine::Node* BuildSlideShapeStage(Core::Kid3DStageContext& stage, int level)
{
    const auto& rows = SlideLevelRows();
    int index = Wrap(level, static_cast<int>(rows.size()));
    const SlideLevelSpec& spec = rows[static_cast<size_t>(index)];
    ConfigureSlideCamera(stage, index);
    Engine::Node* root = Engine::Node::Create("SlideLevel_" + std::to_string(index), stage.WorldRoot());
    stage.CreatePrimitive(Engine::PrimitiveType::Cube, "Ground", root, {0, -0.5f, 6}, {95, 1, 75},
                          stage.CreateGlossyMat(spec.groundColor, 0.35f, 0));
    SlideGeometry::BuildSlideStructure(stage, root, spec);
    return root;
}

void RegisterSlideShapeTourShots()
{
    const auto& rows = SlideLevelRows();
    for (int level = 0; level < static_cast<int>(rows.size()); ++level)
    {
        std::string name = "toyslide_shape_" + std::to_string(level + 1) + "_" +
                           SlideShapeName(rows[static_cast<size_t>(level)].shape);
        Engine::TourRegistry::Shared().Add({name, [level](Engine::Testing::Runtime& rt)
                                            {
                                                // The stage lives as long as the shot's world: its
                                                // nodes hold what they draw.
                                                Core::Kid3DStageContext stage("ToySlide3D_World", nullptr);
                                                stage.SetupToyLighting({0.82f, 0.93f, 1, 1},
                                                                       {0.96f, 0.94f, 0.88f, 1},
                                                                       {0.56f, 0.72f, 0.5f, 1});
                                                BuildSlideShapeStage(stage, level);
                                                rt.Step(1);
                                            }});
    }
}
} // namespace KidGameTavlo::Games::ToySlide3D
