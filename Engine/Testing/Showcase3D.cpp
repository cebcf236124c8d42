/*
 * Builds a fixed 3D scene in code: ambient light and camera first, then lit objects under one root
 * node, then a 2D canvas with a title panel. Small helpers make the materials, primitives and
 * lights; Prim returns its node so that callers can rotate it or hang children on it, which is how
 * the face is assembled. Nodes are created without reference to the world argument, so the world
 * being filled must already be the current one. Registration wraps the builder under a scene name,
 * to be run when that scene is loaded.
 */
#include "Engine/Testing/Showcase3D.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Scene3D/Light.h"
#include "Engine/Scene3D/Material.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/Scene3D/Primitives.h"
#include "Engine/Testing/Showcase.h"
#include "Engine/Text/Font.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Engine::Testing
{
namespace
{
// Makes a new material on each call, so changing one later, as the bubble does, affects only the
// objects it was given to. Emission is switched on only when its red, green and blue sum to more
// than zero; its alpha does not count.
std::shared_ptr<Material> Glossy(Color c, float smoothness, float metallic, Color emission = {0, 0, 0, 0})
{
    auto m = std::make_shared<Material>();
    m->SetColor(c);
    m->SetColor("_BaseColor", c);
    m->SetFloat("_Smoothness", smoothness);
    m->SetFloat("_Metallic", metallic);
    if (emission.r + emission.g + emission.b > 0)
    {
        m->EnableKeyword("_EMISSION");
        m->SetColor("_EmissionColor", emission);
    }
    return m;
}

// The primitives have unit size, so scale is the finished size relative to the parent: a sphere at
// 1.2 is 1.2 across, but a cylinder or capsule is twice its y scale tall. The material replaces
// the renderer's reference and leaves the shared default untouched.
Node* Prim(PrimitiveType type, const char* name, Node* parent, Vec3 pos, Vec3 scale,
           std::shared_ptr<Material> mat)
{
    Node* n = Primitives::Create(type, name, parent);
    n->SetLocalPosition(pos);
    n->SetLocalScale(scale);
    n->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return n;
}

// Only the rotation is set, since a directional light needs no position. The shadow strength is
// written for both lights but matters only where shadows are on.
Node* Light3D(const char* name, Node* parent, Vec3 euler, Color color, float intensity, bool shadows)
{
    Node* n = Node::Create(name, parent);
    n->SetLocalEulerAngles(euler);
    Light* l = n->AddComponent<Light>();
    l->color = color;
    l->intensity = intensity;
    l->shadows = shadows ? LightShadows::Soft : LightShadows::None;
    l->shadowStrength = 0.34f;
    return n;
}
} // namespace

void BuildShowcase3D(World& world)
{
    (void)world;
    RenderSettings& rs = RenderSettings::Current();
    rs.ambientMode = AmbientMode::Trilight;
    rs.ambientSkyColor = {0.82f, 0.93f, 1, 1};
    rs.ambientEquatorColor = {0.96f, 0.94f, 0.88f, 1};
    rs.ambientGroundColor = {0.56f, 0.72f, 0.5f, 1};

    Node* camNode = Node::Create("Main Camera");
    Camera* cam = camNode->AddComponent<Camera>();
    cam->SetMainTag(true);
    cam->fieldOfView = 42;
    cam->nearClipPlane = 0.2f;
    cam->farClipPlane = 120;
    cam->backgroundColor = {0.56f, 0.85f, 1, 1};
    camNode->SetPosition({0.4f, 6.4f, -15.2f});
    // Aimed after the position is set, because the rotation depends on where the camera stands.
    // From here the target is 4.2 lower and 15.3 ahead, so the view tilts down about 15 degrees.
    camNode->LookAt({0.2f, 2.2f, 0.1f});

    Node* root = Node::Create("Showcase3D");
    Light3D("SunKeyLight", root, {48, -34, 0}, {1, 0.96f, 0.88f, 1}, 1.02f, true);
    Light3D("SkyFillLight", root, {28, 138, 0}, {0.76f, 0.91f, 1, 1}, 0.44f, false);

    // The cube is 1 high and centred at y = -0.5, which puts its top at y = 0; the heights below
    // count from there.
    Prim(PrimitiveType::Cube, "Ground", root, {0, -0.5f, 6}, {95, 1, 75},
         Glossy({0.46f, 0.84f, 0.42f, 1}, 0.35f, 0));

    // Back row: five spheres from matte to mirror-smooth (red plastic), then metal (gold).
    for (int i = 0; i < 5; ++i)
    {
        // Runs 0, 0.25, 0.5, 0.75, 1: the smoothness of the first row and the metallic value of
        // the second, whose smoothness stays at 0.85.
        float s = static_cast<float>(i) / 4;
        std::string name = "Smooth_" + std::to_string(i);
        Prim(PrimitiveType::Sphere, name.c_str(), root, {-5.2f + 1.5f * static_cast<float>(i), 0.6f, 3.2f},
             {1.2f, 1.2f, 1.2f}, Glossy({1, 0.42f, 0.56f, 1}, s, 0));
        name = "Metal_" + std::to_string(i);
        // Further back and higher, so the first row does not hide it: these spheres start at 1.85
        // - 0.6 = 1.25, just above the tops of the others at 1.2.
        Prim(PrimitiveType::Sphere, name.c_str(), root, {-5.2f + 1.5f * static_cast<float>(i), 1.85f, 4.6f},
             {1.2f, 1.2f, 1.2f}, Glossy({1, 0.82f, 0.22f, 1}, 0.85f, s));
    }
    // The four unit primitives, as they come (cylinder and capsule are 2 tall).
    Prim(PrimitiveType::Sphere, "UnitSphere", root, {2.6f, 0.5f, 1.6f}, Vec3::One(),
         Glossy({0.32f, 0.68f, 0.98f, 1}, 0.8f, 0.05f));
    Prim(PrimitiveType::Cube, "UnitCube", root, {3.9f, 0.5f, 1.6f}, Vec3::One(),
         Glossy({1, 0.58f, 0.14f, 1}, 0.7f, 0.05f))
        ->SetLocalEulerAngles({0, 30, 0});
    // Being 2 tall, the cylinder and capsule need their centres at y = 1 to stand on the ground,
    // where the sphere and cube need 0.5.
    Prim(PrimitiveType::Cylinder, "UnitCylinder", root, {5.2f, 1, 1.6f}, Vec3::One(),
         Glossy({0.68f, 0.44f, 0.98f, 1}, 0.75f, 0.05f));
    Prim(PrimitiveType::Capsule, "UnitCapsule", root, {6.5f, 1, 1.6f}, Vec3::One(),
         Glossy({0.32f, 0.84f, 0.48f, 1}, 0.8f, 0.05f));

    // A puffy golden star, turned a little so its facets catch the light.
    {
        // Built without Prim because its mesh is not one of the shared primitives. Scaling by 2.4
        // takes the outer radius from 0.44 to about 1.06.
        Node* star = Node::Create("Star3D", root);
        star->SetLocalPosition({4.3f, 3.6f, 3.4f});
        star->SetLocalScale({2.4f, 2.4f, 2.4f});
        star->SetLocalEulerAngles({-10, 20, 8});
        auto* r = star->AddComponent<MeshRenderer>();
        r->SetMesh(Primitives::PuffyStar(0.44f, 0.2f, 0.14f));
        r->SetSharedMaterial(Glossy({1, 0.82f, 0.12f, 1}, 0.92f, 0.22f, {0.32f, 0.22f, 0.02f, 1}));
    }
    // A see-through bubble in front of an opaque ball.
    Prim(PrimitiveType::Sphere, "BehindBall", root, {-1.2f, 0.7f, -0.2f}, {1.4f, 1.4f, 1.4f},
         Glossy({0.98f, 0.46f, 0.78f, 1}, 0.9f, 0.02f));
    {
        // Glossy sets only colour, smoothness, metallic and emission, so the surface mode and
        // queue that go with the 0.45 alpha are set here.
        auto glass = Glossy({0.24f, 0.84f, 0.98f, 0.45f}, 0.96f, 0);
        glass->SetFloat("_Surface", 1);
        glass->renderQueue = 3000;
        Prim(PrimitiveType::Sphere, "Bubble", root, {-1.7f, 1.0f, -1.5f}, {1.5f, 1.5f, 1.5f}, glass);
    }
    // A ball head with a cute face looking at the camera.
    {
        Node* head = Prim(PrimitiveType::Sphere, "Head", root, {-4.6f, 1.05f, -0.6f}, {2.1f, 2.1f, 2.1f},
                          Glossy({1, 0.86f, 0.18f, 1}, 0.88f, 0.04f));
        // The face is built on the head's local +z side; a yaw of 200 degrees swings that side
        // towards lower z, where the camera is.
        head->SetLocalEulerAngles({0, 200, 0});
        auto white = Glossy({1, 1, 1, 1}, 0.85f, 0);
        auto pupil = Glossy({0.12f, 0.08f, 0.08f, 1}, 0.96f, 0.08f);
        auto blush = Glossy({1, 0.56f, 0.7f, 1}, 0.65f, 0);
        // The unit sphere's radius in the head's own space, before its 2.1 scale, so offsets read
        // as fractions of the radius. An eye centre lies about 0.92 of the way out and the eye's
        // radius is 0.17, so it bulges through the surface.
        const float r = 0.5f;
        for (float s : {-1.0f, 1.0f})
        {
            Node* eye = Prim(PrimitiveType::Sphere, "EyeWhite", head, {0.34f * r * s, 0.14f * r, 0.84f * r},
                             Vec3::One() * (0.34f * r), white);
            Prim(PrimitiveType::Sphere, "Pupil", eye, {0, 0.04f, 0.32f}, Vec3::One() * 0.64f, pupil);
            // Pupil and sparkle are placed in the eye's space, so they scale with it. The
            // sparkle's x is not multiplied by s, which puts the highlight on the same side of
            // both eyes.
            Prim(PrimitiveType::Sphere, "Sparkle", eye, {-0.18f, 0.22f, 0.5f}, Vec3::One() * 0.26f, white);
            Prim(PrimitiveType::Sphere, "Blush", head, {0.56f * r * s, -0.14f * r, 0.72f * r},
                 {0.28f * r, 0.15f * r, 0.14f * r}, blush);
        }
        Prim(PrimitiveType::Sphere, "Beak", head, {0, -0.06f * r, 0.98f * r},
             {0.44f * r, 0.24f * r, 0.46f * r}, Glossy({1, 0.5f, 0.14f, 1}, 0.84f, 0.04f))
            ->SetLocalEulerAngles({6, 0, 0});
    }

    // The 2D chrome over the picture.
    Node* canvas = Node::Create("Showcase3DCanvas");
    canvas->AddComponent<Canvas>()->SetSortingOrder(10);
    canvas->AddComponent<CanvasScaler>();
    Node* panel = Node::Create("Panel", canvas);
    auto* rt = panel->GetOrAddComponent<RectTransform>();
    // Both anchors and the pivot sit at the top centre, so the size delta is the actual size and
    // the panel hangs 24 units below the top edge at any canvas width.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({1000, 120});
    rt->SetAnchoredPosition({0, -24});
    auto* img = panel->AddComponent<Image>();
    img->SetSprite(ShowcaseRoundedRect());
    img->SetType(Image::Type::Sliced);
    img->SetColor({1, 0.97f, 0.86f, 0.92f});
    panel->AddComponent<Shadow>()->SetEffectColor({0.1f, 0.1f, 0.2f, 0.3f});
    auto* o = panel->AddComponent<Outline>();
    o->SetEffectColor({0.98f, 0.68f, 0.22f, 1});
    o->SetEffectDistance({4, 4});
    Node* label = Node::Create("Label", panel);
    auto* lrt = label->GetOrAddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta make the label fill the panel and follow
    // its size.
    lrt->SetAnchors({0, 0}, {1, 1});
    lrt->SetSizeDelta({0, 0});
    auto* t = label->AddComponent<Text>();
    t->SetFont(FontLibrary::BuiltinFont());
    t->SetText("Đồ chơi 3D — glossy toys in daylight");
    t->SetFontSize(48);
    t->SetStyle(FontStyle::Bold);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor({0.76f, 0.34f, 0.1f, 1});
}

void RegisterShowcase3DScene()
{
    if (!SceneRegistry::Shared().CanLoad(kShowcase3DScene))
        SceneRegistry::Shared().Register(kShowcase3DScene, [](World& w) { BuildShowcase3D(w); });
}
} // namespace KidGameTavlo::Engine::Testing
