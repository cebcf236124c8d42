// The 3D world of one 3D mini-game: a root node for everything the game builds, the borrowed
// main camera (pointed at the world, given back exactly as it was at Dispose), the toy-like
// daylight (ambient gradient, a key light with soft shadows and a fill light), the glossy
// and see-through materials, tracking of every material and generated mesh so that Dispose
// releases them together, and builders for primitives, the puffy star, a cute face and
// short particle bursts.
//
//   _stage = std::make_unique<Kid3DStageContext>("ToySlide3D_World", app->Assets());
//   _stage->SetupToyLighting(sky, equator, ground);
//   _starMesh = _stage->Build3DStarMesh(0.44f, 0.2f, 0.14f);
//   ... per level: _stage->ConfigureCamera(pos, target, 42, levelRow.skyColor); build under WorldRoot()
//   ... at unmount, after stopping the game's routines: _stage->Dispose();
//
// A plain object (not a behaviour); main thread only. Materials are the engine's lit shader
// ("Tavlo/Lit", else "Standard"): the asset library of this program carries no material
// templates, so none are copied.
#pragma once

#include "Core/KidAssetLibrary.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Scene3D/Light.h"
#include "Engine/Scene3D/Material.h"
#include "Engine/Scene3D/Mesh.h"
#include "Engine/Scene3D/Primitives.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Node;
class Behaviour;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class Kid3DStageContext
{
public:
    using MaterialPtr = std::shared_ptr<Engine::Material>;
    using MeshPtr = std::shared_ptr<Engine::Mesh>;

    // Creates the world root node rootName at the top level of the current world.
    Kid3DStageContext(std::string rootName, std::shared_ptr<KidAssetLibrary> assets);
    Kid3DStageContext(const Kid3DStageContext&) = delete;
    Kid3DStageContext& operator=(const Kid3DStageContext&) = delete;

    Engine::Node* WorldRoot() const { return _worldRoot.Get(); }
    // The camera the last ConfigureCamera set up; null before the first call.
    Engine::Camera* Camera3D() const { return _camera.Get(); }

    // Borrows the main camera (else any camera, else a new "Main Camera" tagged main, which
    // then stays in the scene), saving its state and the ambient light on the first call
    // only; then: perspective, fov, near 0.2, far 120, solid clear colour skyColor, at
    // position looking at lookTarget with world up.
    Engine::Camera* ConfigureCamera(Engine::Vec3 position, Engine::Vec3 lookTarget, float fov,
                                    Engine::Color skyColor);
    // The three-colour ambient gradient and the lights "SunKeyLight" (soft shadows) and
    // "SkyFillLight" under the world root.
    void SetupToyLighting(Engine::Color skyAmbient, Engine::Color equatorAmbient,
                          Engine::Color groundAmbient);

    MaterialPtr CreateGlossyMat(Engine::Color color, float smoothness, float metallic,
                                std::optional<Engine::Color> emission = std::nullopt);
    MaterialPtr CreateTransparentMat(Engine::Color color, float smoothness);
    // Records a generated mesh for Dispose; a null mesh is returned as it is.
    MeshPtr TrackMesh(MeshPtr m);

    // A primitive under parent with local position and scale (no collision shape: picking
    // is ray arithmetic, and the engine makes none, so keepCollider changes nothing); mat,
    // when given, becomes its shared material. The shared built-in mesh is not tracked.
    Engine::Node* CreatePrimitive(Engine::PrimitiveType type, std::string name, Engine::Node* parent,
                                  Engine::Vec3 localPos, Engine::Vec3 localScale, MaterialPtr mat,
                                  bool keepCollider = false);
    // The puffy five-pointed star "Star3D" (Engine::Primitives::PuffyStar), tracked.
    MeshPtr Build3DStarMesh(float outerR, float innerR, float depth);
    // Eyes with pupils and sparkles, blush and a nose or beak on head (local +z is the face).
    void AddKawaii3DFace(Engine::Node* head, float radius, MaterialPtr whiteMat, MaterialPtr pupilMat,
                         MaterialPtr blushMat, MaterialPtr noseMat, bool isBeak);
    // A 0.65 s burst of count particles flying out of worldPos (stars when starShape and
    // starMesh, else little spheres), run as a routine on runner. Nothing without a runner
    // or a world root.
    void Spawn3DBurst(Engine::Behaviour* runner, Engine::Vec3 worldPos, Engine::Color burstColor, int count,
                      float speed, bool starShape, MeshPtr starMesh);

    // Gives the camera and ambient light back, destroys the world root, and destroys every
    // tracked material and mesh. Once; the context is not used afterwards.
    //
    // The ambient light is saved before whichever call changes it first: the games set up
    // their lighting before their first ConfigureCamera, and the ambient given back must be
    // the one from before the game, not the game's own.
    void Dispose();

    const std::vector<MaterialPtr>& RuntimeMaterials() const { return _runtimeMaterials; }
    const std::vector<MeshPtr>& RuntimeMeshes() const { return _runtimeMeshes; }

private:
    const Engine::Shader* LitShader() const;
    void SaveAmbientOnce();

    Engine::Ref<Engine::Node> _worldRoot;
    Engine::Ref<Engine::Camera> _camera;
    std::shared_ptr<KidAssetLibrary> _assets;
    std::vector<MaterialPtr> _runtimeMaterials;
    std::vector<MeshPtr> _runtimeMeshes;
    bool _hadSavedCam = false;
    bool _origOrtho = false;
    float _origOrthoSize = 5;
    float _origFov = 60;
    float _origKeepWidth = 0;
    Engine::Vec3 _origCamPos{};
    Engine::Quat _origCamRot{};
    Engine::CameraClearFlags _origClearFlags = Engine::CameraClearFlags::SolidColor;
    Engine::Color _origBgColor{};
    float _origNear = 0.3f, _origFar = 1000;
    bool _hadSavedAmbient = false;
    Engine::AmbientMode _origAmbientMode = Engine::AmbientMode::Skybox;
    Engine::Color _origAmbSky{}, _origAmbEq{}, _origAmbGround{};
};
} // namespace KidGameTavlo::Core
