// The CPU half of the 3D view: everything a frame needs except the GL calls, so that it runs
// (and is tested and measured) on the null renderer.
//
//   Render3D r;
//   if (r.Build(world)) { const Frame3D& f = r.Frame(); ... }   // false: no 3D camera
//
// Build, once per frame:
//   1. Camera: Camera::ForRendering(world); none means no 3D view (a 2D-only frame pays for
//      one empty-list check). View, projection and the frustum planes.
//   2. Lights: the ambient gradient of RenderSettings and up to two directional lights; the
//      first with shadows casts the shadow map.
//   3. Renderers: every enabled MeshRenderer of the world that can draw, with a finite world
//      matrix. Its world box is tested against the frustum; those inside become draws:
//      opaque ones sorted front to back (early depth rejects what is hidden), transparent
//      ones back to front (they blend over what is behind them and do not write depth).
//      Every opaque shadow caster, in view or not, goes into the shadow list.
//   4. Shadow projection: an orthographic box along the light that covers the visible
//      receivers inside the first kShadowDistance units of the view, reaching back toward
//      the light far enough to hold every caster; snapped to whole shadow-map texels so that
//      edges do not crawl as the camera moves. Each receiver learns whether any caster's
//      light-space box reaches over it (Draw3D::shadowed): the rest skip the shadow taps.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Scene3D/Material.h"

#include <cstdint>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;
class Mesh;

struct Draw3D
{
    const Mesh* mesh = nullptr;
    uint32_t meshId = 0;
    Mat4 model;
    float normalMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // column-major 3 x 3
    SurfaceParams surface;
    float depth = 0; // along the view axis, of the world box centre
    bool receiveShadows = true;
    // Back faces culled: built-in primitives without a mirroring scale. Generated meshes are
    // drawn two-sided (lit from the side that faces the camera), whatever their winding.
    bool cullBack = false;
    // Reads the shadow map: it receives shadows and some caster other than itself lies
    // between it and the key light (set with the shadow box; false without shadows). A
    // built-in primitive is convex and cannot shadow its own lit side, so its own caster
    // copy does not count; a generated mesh may shadow itself.
    bool shadowed = false;
    int caster = -1; // this renderer's entry in Frame3D::casters, -1 when it casts none
    // The renderer drawn (its identity from frame to frame; never dereferenced by the back end).
    const void* source = nullptr;
};

struct DirectionalLight3D
{
    Vec3 direction{0, -1, 0}; // the way the light travels, unit length
    Color color{1, 1, 1, 1};
    float intensity = 1; // finite, at least 0
};

struct Frame3D
{
    int width = 1, height = 1;
    // The share of width and height the view renders at before it is upscaled into the
    // screen (Render3DScale.h); 1 draws at the screen's own resolution.
    float renderScale = 1;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor{0, 0, 0, 1};
    Mat4 view, projection, viewProjection;
    Vec3 cameraPosition{};
    Color ambientSky, ambientEquator, ambientGround;
    int lightCount = 0;
    DirectionalLight3D lights[2];
    // Shadows of light 0 when on.
    bool shadows = false;
    float shadowStrength = 0;
    Mat4 lightViewProjection;
    float shadowTexelWorld = 0;      // one shadow texel in world units (for the normal offset)
    std::vector<Draw3D> opaque;      // front to back
    std::vector<Draw3D> transparent; // back to front
    std::vector<Draw3D> casters;     // opaque shadow casters, any order
    int culled = 0;                  // renderers outside the frustum
    int rejected = 0;                // renderers with a non-finite matrix
};

class Render3D
{
public:
    static constexpr float kShadowDistance = 40;

    // The shadow map's size in texels (the GL side allocates it); used for texel snapping.
    int shadowMapSize = 2048;
    // The resolution scale the next frames render at (0.6 to 1; Frame3D::renderScale).
    float resolutionScale = 1;

    // Fills Frame(); false (and an empty frame) when the world has no enabled camera.
    bool Build(const World& world);
    const Frame3D& Frame() const { return _frame; }

private:
    void FitShadow(const Camera& camera, float nearZ, float farZ);
    Frame3D _frame;
};
} // namespace KidGameTavlo::Engine
