/*
 * Builds a 3D scene for a game and puts the surroundings back afterwards. The camera and the
 * ambient light are shared state that outlives the context, so their old values are saved once,
 * before the first change, and Dispose writes them back. Lamps and burst pieces hang under one
 * world root and go with it. Materials created here and meshes passed to TrackMesh are collected
 * in lists, which Dispose releases after the root. Bursts run as routines on a behaviour supplied
 * by the caller and keep no pointer to the context.
 */
#include "Core/Kid3DStageContext.h"

#include "Engine/Base/Random.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/MeshRenderer.h"

#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
constexpr float kBurstSeconds = 0.65f;

// Takes both lists by value so that the coroutine owns them; references would dangle once
// Spawn3DBurst returns. The lists run in parallel, which is why a lost particle is skipped and not
// erased. Unscaled time keeps a burst moving when game time is slowed or paused.
Routine BurstRoutine(std::vector<Ref<Node>> particles, std::vector<Vec3> velocities, float sizeFactor)
{
    float e = 0;
    while (e < kBurstSeconds)
    {
        float dt = Time::UnscaledDeltaTime();
        e += dt;
        float a = Mathf::Clamp01(e / kBurstSeconds);
        // Shrinks slowly at first and quickly at the end: half way through, a sphere with factor
        // 0.26 still has scale 0.195, and at the end it is 0.
        float scale = (1 - a * a) * sizeFactor;
        for (size_t i = 0; i < particles.size(); ++i)
        {
            Node* p = particles[i].Get();
            if (!p) continue; // destroyed by someone else (a level reload)
            // Gravity changes the velocity before the move, and both use the frame's dt, so the
            // arc hardly depends on the frame rate.
            velocities[i].y -= 11.5f * dt;
            p->SetPosition(p->Position() + velocities[i] * dt);
            p->SetLocalRotation(p->LocalRotation() * Quat::Euler(220 * dt, 300 * dt, 140 * dt));
            p->SetLocalScale({scale, scale, scale});
        }
        co_await NextFrame{};
    }
    // Reached only when the routine runs to its end. If it is stopped earlier, the pieces stay
    // under the world root until that is destroyed.
    for (Ref<Node>& p : particles)
        if (p) World::Destroy(p.Get());
}
} // namespace

Kid3DStageContext::Kid3DStageContext(std::string rootName, std::shared_ptr<KidAssetLibrary> assets)
    : _assets(std::move(assets))
{
    _worldRoot = Node::Create(std::move(rootName));
}

Camera* Kid3DStageContext::ConfigureCamera(Vec3 position, Vec3 lookTarget, float fov, Color skyColor)
{
    // Prefers the main camera, then the first one in the world, and creates one only when there is
    // none. A created camera gets the main tag and stands outside the world root, so Dispose does
    // not destroy it.
    Camera* cam = Camera::Main();
    if (!cam)
    {
        std::vector<Camera*> all = Camera::AllCameras(World::Current());
        if (!all.empty()) cam = all.front();
    }
    if (!cam)
    {
        Node* n = Node::Create("Main Camera");
        if (!n) return nullptr;
        cam = n->AddComponent<Camera>();
        cam->SetMainTag(true);
    }
    Node* node = cam->GetNode();
    // Only the first call saves. A later call would otherwise store this context's own settings as
    // the original ones.
    if (!_hadSavedCam)
    {
        _hadSavedCam = true;
        _origOrtho = cam->orthographic;
        _origOrthoSize = cam->orthographicSize;
        _origFov = cam->fieldOfView;
        _origKeepWidth = cam->keepWidthOfAspect;
        _origCamPos = node->Position();
        _origCamRot = node->Rotation();
        _origClearFlags = cam->clearFlags;
        _origBgColor = cam->backgroundColor;
        _origNear = cam->nearClipPlane;
        _origFar = cam->farClipPlane;
        SaveAmbientOnce();
    }
    cam->orthographic = false;
    cam->fieldOfView = fov;
    // The scenes are framed for 16:9: a narrower screen sees them whole, from a wider angle.
    cam->keepWidthOfAspect = 16.0f / 9.0f;
    cam->nearClipPlane = 0.2f;
    cam->farClipPlane = 120;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = skyColor;
    // The position must be set before LookAt, which works out the rotation from where the node
    // stands.
    node->SetPosition(position);
    node->LookAt(lookTarget, Vec3::Up());
    _camera = cam;
    return cam;
}

// Called from both the camera and the lighting setup, in either order; the first call takes the
// values and later ones return at once.
void Kid3DStageContext::SaveAmbientOnce()
{
    if (_hadSavedAmbient) return;
    _hadSavedAmbient = true;
    const RenderSettings& rs = RenderSettings::Current();
    _origAmbientMode = rs.ambientMode;
    _origAmbSky = rs.ambientSkyColor;
    _origAmbEq = rs.ambientEquatorColor;
    _origAmbGround = rs.ambientGroundColor;
}

void Kid3DStageContext::SetupToyLighting(Color skyAmbient, Color equatorAmbient, Color groundAmbient)
{
    // Must come before the writes below, or the toy colours would be saved as the original ones.
    SaveAmbientOnce();
    RenderSettings& rs = RenderSettings::Current();
    rs.ambientMode = AmbientMode::Trilight;
    rs.ambientSkyColor = skyAmbient;
    rs.ambientEquatorColor = equatorAmbient;
    rs.ambientGroundColor = groundAmbient;
    // The ambient colours apply even without a root; only the lamps need one. Each call adds
    // another pair of lamps, so call this once per context.
    Node* root = WorldRoot();
    if (!root) return;
    Node* key = Node::Create("SunKeyLight", root);
    key->SetLocalEulerAngles({48, -34, 0});
    Light* sun = key->AddComponent<Light>();
    sun->color = {1, 0.96f, 0.88f, 1};
    sun->intensity = 1.02f;
    sun->shadows = LightShadows::Soft;
    sun->shadowStrength = 0.34f;
    Node* fillNode = Node::Create("SkyFillLight", root);
    // Yaw 138 against the sun's -34 is 172 degrees apart, so this weaker, cooler light comes from
    // nearly the opposite side and softens the shaded faces. It casts no shadows of its own.
    fillNode->SetLocalEulerAngles({28, 138, 0});
    Light* fill = fillNode->AddComponent<Light>();
    fill->color = {0.76f, 0.91f, 1, 1};
    fill->intensity = 0.44f;
    fill->shadows = LightShadows::None;
}

const Shader* Kid3DStageContext::LitShader() const
{
    const Shader* s = Shader::Find("Tavlo/Lit");
    return s ? s : Shader::Find("Standard");
}

Kid3DStageContext::MaterialPtr Kid3DStageContext::CreateGlossyMat(Color color, float smoothness,
                                                                  float metallic,
                                                                  std::optional<Color> emission)
{
    auto m = std::make_shared<Material>(LitShader());
    m->SetColor(color);
    // LitShader may return either of two shaders with different property names, so each value is
    // written only where the property exists.
    if (m->HasProperty("_BaseColor")) m->SetColor("_BaseColor", color);
    if (m->HasProperty("_Smoothness")) m->SetFloat("_Smoothness", smoothness);
    if (m->HasProperty("_Glossiness")) m->SetFloat("_Glossiness", smoothness);
    if (m->HasProperty("_Metallic")) m->SetFloat("_Metallic", metallic);
    if (emission)
    {
        m->EnableKeyword("_EMISSION");
        if (m->HasProperty("_EmissionColor")) m->SetColor("_EmissionColor", *emission);
    }
    // The list keeps the material until Dispose, which destroys it even if a caller still holds
    // the pointer. Every call adds a new one, so share the result between objects of the same
    // look.
    _runtimeMaterials.push_back(m);
    return m;
}

Kid3DStageContext::MaterialPtr Kid3DStageContext::CreateTransparentMat(Color color, float smoothness)
{
    auto m = std::make_shared<Material>(LitShader());
    m->SetFloat("_Surface", 1);
    m->SetFloat("_Blend", 0);
    m->SetInt("_SrcBlend", 5);
    m->SetInt("_DstBlend", 10);
    // Without depth writes, a see-through surface does not hide things drawn after it that lie
    // behind it.
    m->SetInt("_ZWrite", 0);
    m->EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
    m->SetOverrideTag("RenderType", "Transparent");
    m->renderQueue = 3000;
    m->SetColor(color);
    if (m->HasProperty("_BaseColor")) m->SetColor("_BaseColor", color);
    if (m->HasProperty("_Smoothness")) m->SetFloat("_Smoothness", smoothness);
    _runtimeMaterials.push_back(m);
    return m;
}

// Passes m through, ignoring null. Dispose calls Release once per entry, so hand in each mesh
// once, and only meshes this context may release.
Kid3DStageContext::MeshPtr Kid3DStageContext::TrackMesh(MeshPtr m)
{
    if (m) _runtimeMeshes.push_back(m);
    return m;
}

Node* Kid3DStageContext::CreatePrimitive(PrimitiveType type, std::string name, Node* parent, Vec3 localPos,
                                         Vec3 localScale, MaterialPtr mat, bool keepCollider)
{
    (void)keepCollider; // the engine's primitives have no collision shape to keep or remove
    Node* n = Primitives::Create(type, std::move(name));
    if (!n) return nullptr;
    // Parenting comes first, so position and scale below are read in the parent's space. Without a
    // parent the node stays outside the world root and Dispose does not remove it.
    if (parent) n->SetParent(parent, false);
    n->SetLocalPosition(localPos);
    n->SetLocalScale(localScale);
    if (mat)
        if (auto* r = n->GetComponent<MeshRenderer>()) r->SetSharedMaterial(std::move(mat));
    return n;
}

Kid3DStageContext::MeshPtr Kid3DStageContext::Build3DStarMesh(float outerR, float innerR, float depth)
{
    MeshPtr m = Primitives::PuffyStar(outerR, innerR, depth);
    m->SetName("Star3D");
    return TrackMesh(m);
}

// Builds the face on the head's +z side from multiples of radius, which is in the head's local
// units. The loop mirrors eyes and cheeks through s.
void Kid3DStageContext::AddKawaii3DFace(Node* head, float radius, MaterialPtr whiteMat, MaterialPtr pupilMat,
                                        MaterialPtr blushMat, MaterialPtr noseMat, bool isBeak)
{
    if (!head) return;
    const float r = radius;
    for (float s : {-1.0f, 1.0f})
    {
        Node* eye =
            CreatePrimitive(PrimitiveType::Sphere, "EyeWhite", head, {0.34f * r * s, 0.14f * r, 0.84f * r},
                            Vec3::One() * (0.34f * r), whiteMat);
        // Pupil and sparkle are children of the eye and inherit its scale of 0.34 r, so their
        // numbers carry no r: the pupil ends up at 0.64 * 0.34 r, about 0.22 r.
        CreatePrimitive(PrimitiveType::Sphere, "Pupil", eye, {0, 0.04f, 0.32f}, Vec3::One() * 0.64f,
                        pupilMat);
        CreatePrimitive(PrimitiveType::Sphere, "Sparkle", eye, {-0.18f, 0.22f, 0.5f}, Vec3::One() * 0.26f,
                        whiteMat);
        CreatePrimitive(PrimitiveType::Sphere, "Blush", head, {0.56f * r * s, -0.14f * r, 0.72f * r},
                        {0.28f * r, 0.15f * r, 0.14f * r}, blushMat);
    }
    // A null nose material means a face with neither nose nor beak.
    if (!noseMat) return;
    if (!isBeak)
        CreatePrimitive(PrimitiveType::Sphere, "Nose", head, {0, -0.05f * r, 0.94f * r},
                        {0.22f * r, 0.16f * r, 0.18f * r}, noseMat);
    else
        CreatePrimitive(PrimitiveType::Sphere, "Beak", head, {0, -0.06f * r, 0.98f * r},
                        {0.44f * r, 0.24f * r, 0.46f * r}, noseMat)
            ->SetLocalEulerAngles({6, 0, 0});
}

void Kid3DStageContext::Spawn3DBurst(Behaviour* runner, Vec3 worldPos, Color burstColor, int count,
                                     float speed, bool starShape, MeshPtr starMesh)
{
    Node* root = WorldRoot();
    if (!runner || !runner->IsAlive() || !root) return;
    // One material serves the whole burst, but it stays in the material list until Dispose, so
    // each burst adds one entry.
    MaterialPtr mat = CreateGlossyMat(burstColor, 0.9f, 0.1f, burstColor * 0.25f);
    // Asking for stars without a mesh falls back to spheres, which also use the smaller size
    // factor below.
    bool stars = starShape && starMesh;
    std::vector<Ref<Node>> particles;
    std::vector<Vec3> velocities;
    for (int i = 0; i < count; ++i)
    {
        Node* p;
        if (stars)
        {
            p = Node::Create("BurstStar3D", root);
            auto* r = p->AddComponent<MeshRenderer>();
            r->SetMesh(starMesh);
            r->SetSharedMaterial(mat);
        }
        else
            p = CreatePrimitive(PrimitiveType::Sphere, "Splash3D", root, {}, Vec3::One(), mat);
        p->SetPosition(worldPos);
        // Spreads the pieces evenly round a circle, then shifts each by up to 0.25 radians. With
        // count 8 the step is 45 degrees and the shift at most about 14, so neighbours keep their
        // order.
        float theta =
            2 * kPi * static_cast<float>(i) / static_cast<float>(count) + Random::Range(-0.25f, 0.25f);
        float h = speed * Random::Range(0.45f, 1.0f);
        // At speed 4 this gives 3 to 5.4 upwards; against a gravity of 11.5 the pieces peak after
        // 0.26 to 0.47 seconds and fall again before the burst ends.
        float vertical = speed * Random::Range(0.75f, 1.35f);
        particles.emplace_back(p);
        velocities.push_back({h * std::cos(theta), vertical, h * std::sin(theta)});
    }
    runner->StartRoutine(BurstRoutine(std::move(particles), std::move(velocities), stars ? 0.65f : 0.26f));
}

void Kid3DStageContext::Dispose()
{
    // Restores only if ConfigureCamera saved something and the camera still exists. The ambient
    // values below have their own flag and come back even when the camera is gone.
    if (Camera* cam = _camera.Get(); _hadSavedCam && cam)
    {
        cam->orthographic = _origOrtho;
        cam->orthographicSize = _origOrthoSize;
        cam->fieldOfView = _origFov;
        cam->keepWidthOfAspect = _origKeepWidth;
        cam->GetNode()->SetPosition(_origCamPos);
        cam->GetNode()->SetRotation(_origCamRot);
        cam->clearFlags = _origClearFlags;
        cam->backgroundColor = _origBgColor;
        cam->nearClipPlane = _origNear;
        cam->farClipPlane = _origFar;
    }
    if (_hadSavedAmbient)
    {
        RenderSettings& rs = RenderSettings::Current();
        rs.ambientMode = _origAmbientMode;
        rs.ambientSkyColor = _origAmbSky;
        rs.ambientEquatorColor = _origAmbEq;
        rs.ambientGroundColor = _origAmbGround;
    }
    // The root goes before the materials and meshes because the nodes under it use them.
    if (Node* root = _worldRoot.Get()) World::Destroy(root);
    _worldRoot.Reset();
    for (MaterialPtr& m : _runtimeMaterials)
        if (m) m->Destroy();
    for (MeshPtr& m : _runtimeMeshes)
        if (m) m->Release();
    // Emptied so that a repeated call does not release the same entries again.
    _runtimeMaterials.clear();
    _runtimeMeshes.clear();
}
} // namespace KidGameTavlo::Core
