#include "Engine/Render/Render3D.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Light.h"
#include "Engine/Scene3D/Mesh.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/Scene3D/Primitives.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Engine
{
namespace
{
struct Plane
{
    float a, b, c, d;
};

bool FiniteMatrix(const Mat4& m)
{
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

// The six clip planes of a view-projection matrix (GL clip space), pointing inward.
void FrustumPlanes(const Mat4& m, Plane out[6])
{
    auto row = [&](int r) { return Plane{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Plane p, Plane q, float s) {
        return Plane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
    };
    out[0] = add(r3, r0, 1);
    out[1] = add(r3, r0, -1);
    out[2] = add(r3, r1, 1);
    out[3] = add(r3, r1, -1);
    out[4] = add(r3, r2, 1);
    out[5] = add(r3, r2, -1);
}

bool BoxOutside(const Plane planes[6], const Bounds& b)
{
    for (int i = 0; i < 6; ++i)
    {
        const Plane& p = planes[i];
        float dist = p.a * b.center.x + p.b * b.center.y + p.c * b.center.z + p.d;
        float radius =
            std::fabs(p.a) * b.extents.x + std::fabs(p.b) * b.extents.y + std::fabs(p.c) * b.extents.z;
        if (dist + radius < 0) return true;
    }
    return false;
}

// The cofactor matrix of the upper 3 x 3 (the inverse transpose times the determinant), with
// the determinant's sign: normals stay right for any scale, zero scales included.
float NormalMatrix(const Mat4& m, float out[9])
{
    float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    float det = a * c00 + b * c01 + c * c02;
    float s = det < 0 ? -1.0f : 1.0f;
    // Column-major: column k holds the cofactors of column k of m (row k of the inverse).
    out[0] = s * c00;
    out[1] = s * c10;
    out[2] = s * c20;
    out[3] = s * c01;
    out[4] = s * c11;
    out[5] = s * c21;
    out[6] = s * c02;
    out[7] = s * c12;
    out[8] = s * c22;
    return det;
}

DirectionalLight3D ToFrameLight(const Light& l)
{
    float k = std::isfinite(l.intensity) ? std::max(0.0f, l.intensity) : 0.0f;
    return {l.Direction(), l.color, k};
}

void Corners(const Bounds& b, Vec3 out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = b.center + Vec3{(i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                                 (i & 4) ? b.extents.z : -b.extents.z};
}

// The coarsest level of detail of a round primitive whose outline stays within half a pixel
// (or shadow texel) of the true circle at the given radius in pixels: a polygon of n
// sides strays r (1 - cos(pi / n)), about r (pi / n)^2 / 2, from it.
int DetailFor(float radiusPixels)
{
    constexpr float kTolerance = 0.5f;
    float needed = kPi * std::sqrt(std::max(radiusPixels, 0.0f) / (2 * kTolerance));
    int level = 0;
    while (level + 1 < Primitives::kDetailLevels &&
           static_cast<float>(Primitives::SegmentsAt(level + 1)) >= needed)
        ++level;
    return level;
}

float MaxExtent(const Bounds& b)
{
    return std::max(b.extents.x, std::max(b.extents.y, b.extents.z));
}

// The largest singular value of the matrix with columns a, b (and c): how far it stretches
// any unit vector of their plane (or of space).
float LargestStretch(Vec3 a, Vec3 b)
{
    double g00 = Vec3::Dot(a, a), g11 = Vec3::Dot(b, b), g01 = Vec3::Dot(a, b);
    double d = g00 - g11;
    return static_cast<float>(std::sqrt(0.5 * (g00 + g11 + std::sqrt(d * d + 4 * g01 * g01))));
}

float LargestStretch(Vec3 a, Vec3 b, Vec3 c)
{
    // The largest eigenvalue of the Gram matrix, by the closed form for symmetric 3 x 3.
    double g[3][3] = {{Vec3::Dot(a, a), Vec3::Dot(a, b), Vec3::Dot(a, c)},
                      {0, Vec3::Dot(b, b), Vec3::Dot(b, c)},
                      {0, 0, Vec3::Dot(c, c)}};
    g[1][0] = g[0][1];
    g[2][0] = g[0][2];
    g[2][1] = g[1][2];
    double off = g[0][1] * g[0][1] + g[0][2] * g[0][2] + g[1][2] * g[1][2];
    double q = (g[0][0] + g[1][1] + g[2][2]) / 3;
    double largest = std::max(g[0][0], std::max(g[1][1], g[2][2]));
    if (off > 1e-12 * q * q)
    {
        double p = std::sqrt(((g[0][0] - q) * (g[0][0] - q) + (g[1][1] - q) * (g[1][1] - q) +
                              (g[2][2] - q) * (g[2][2] - q) + 2 * off) /
                             6);
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = (g[i][j] - (i == j ? q : 0)) / p;
        double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        double phi = std::acos(std::clamp(det / 2, -1.0, 1.0)) / 3;
        largest = std::max(largest, q + 2 * p * std::cos(phi));
    }
    return static_cast<float>(std::sqrt(std::max(largest, 0.0)));
}

// The radius (world units) of the largest circle a round primitive's outline approximates:
// the unit sphere's and capsule's half-unit balls, and the cylinder's half-unit discs across
// y, stretched by the model matrix. Tighter than the world box, which grows with rotation
// (and, for a capsule or cylinder, with its height). 0 for anything else.
float RoundRadius(const Mesh* mesh, const Mat4& model)
{
    auto column = [&](int k) { return Vec3{model(0, k), model(1, k), model(2, k)}; };
    if (mesh == Primitives::Get(PrimitiveType::Cylinder).get())
        return 0.5f * LargestStretch(column(0), column(2)) * 1.0001f;
    if (mesh == Primitives::Get(PrimitiveType::Sphere).get() ||
        mesh == Primitives::Get(PrimitiveType::Capsule).get())
        return 0.5f * LargestStretch(column(0), column(1), column(2)) * 1.0001f;
    return 0;
}

struct Box
{
    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    void Add(Vec3 p)
    {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    bool Empty() const { return mn.x > mx.x; }
};
} // namespace

bool Render3D::Build(const World& world)
{
    Frame3D& f = _frame;
    f.opaque.clear();
    f.transparent.clear();
    f.casters.clear();
    f.culled = f.rejected = 0;
    f.lightCount = 0;
    f.shadows = false;
    Camera* camera = Camera::ForRendering(&world);
    if (!camera) return false;

    f.width = std::max(1, world.Screen().width);
    f.height = std::max(1, world.Screen().height);
    f.renderScale = std::isfinite(resolutionScale) ? std::clamp(resolutionScale, 0.25f, 1.0f) : 1.0f;
    f.clearFlags = camera->clearFlags;
    f.clearColor = camera->backgroundColor;
    f.view = camera->WorldToCameraMatrix();
    f.projection = camera->ProjectionMatrix();
    f.viewProjection = f.projection * f.view;
    f.cameraPosition = camera->GetNode()->Position();
    if (!FiniteMatrix(f.viewProjection))
    {
        // A camera at a non-finite place shows only its clear colour.
        f.viewProjection = f.view = f.projection = Mat4::Identity();
        return true;
    }
    Vec3 camForward = camera->GetNode()->Forward().Normalized();

    const RenderSettings& rs = RenderSettings::Current();
    f.ambientSky = rs.ambientSkyColor;
    bool gradient = rs.ambientMode == AmbientMode::Trilight;
    f.ambientEquator = gradient ? rs.ambientEquatorColor : rs.ambientSkyColor;
    f.ambientGround = gradient ? rs.ambientGroundColor : rs.ambientSkyColor;

    // Lights: the shadow caster (if any) goes first.
    Light* shadowLight = nullptr;
    std::vector<Light*> lights = Light::AllLights(&world);
    for (Light* l : lights)
        if (l->shadows != LightShadows::None)
        {
            shadowLight = l;
            break;
        }
    if (shadowLight)
    {
        f.lights[f.lightCount++] = ToFrameLight(*shadowLight);
        f.shadowStrength =
            Mathf::Clamp01(std::isfinite(shadowLight->shadowStrength) ? shadowLight->shadowStrength : 1);
    }
    for (Light* l : lights)
        if (l != shadowLight && f.lightCount < 2) f.lights[f.lightCount++] = ToFrameLight(*l);

    Plane planes[6];
    FrustumPlanes(f.viewProjection, planes);
    for (MeshRenderer* r : MeshRenderer::Registered())
    {
        if (!r->IsAlive() || !r->CanDraw()) continue;
        Node* node = r->GetNode();
        if (!node || node->GetWorld() != &world || !node->ActiveInHierarchy() || !r->Enabled()) continue;
        const Mat4& model = node->LocalToWorld();
        if (!FiniteMatrix(model))
        {
            ++f.rejected;
            continue;
        }
        const Mesh& mesh = *r->GetMesh();
        Bounds wb = mesh.GetBounds().Transformed(model);
        SurfaceParams surface = r->SharedMaterial()->Resolve();
        Draw3D d;
        d.mesh = &mesh;
        d.meshId = mesh.Id();
        d.model = model;
        d.source = r;
        float det = NormalMatrix(model, d.normalMatrix);
        d.surface = surface;
        d.depth = Vec3::Dot(wb.center - f.cameraPosition, camForward);
        d.receiveShadows = r->receiveShadows;
        d.cullBack = mesh.IsBuiltin() && det > 0;
        if (r->castShadows && !surface.transparent && shadowLight)
        {
            d.caster = static_cast<int>(f.casters.size());
            f.casters.push_back(d);
        }
        if (BoxOutside(planes, wb))
        {
            ++f.culled;
            continue;
        }
        (surface.transparent ? f.transparent : f.opaque).push_back(d);
    }
    // Round primitives small on screen draw coarser copies: w of the nearest point of the
    // box gives the pixels per world unit, for perspective and orthographic alike. The pixels
    // are the ones the view renders (below full scale, fewer): tiny triangles cost a software
    // rasteriser a whole block of fragments each, and the upscale smooths the outline anyway.
    const float pixelsPerUnitAtW = f.projection(1, 1) * 0.5f * static_cast<float>(f.height) * f.renderScale;
    auto screenDetail = [&](Draw3D& d)
    {
        if (!d.mesh->IsBuiltin()) return;
        Bounds wb = d.mesh->GetBounds().Transformed(d.model);
        float nearest = std::max(d.depth - MaxExtent(wb), std::max(1e-3f, camera->nearClipPlane));
        float w = f.projection(3, 2) * nearest + f.projection(3, 3);
        if (!(w > 1e-6f)) return;
        d.mesh = Primitives::AtDetail(d.mesh, DetailFor(RoundRadius(d.mesh, d.model) * pixelsPerUnitAtW / w));
        d.meshId = d.mesh->Id();
    };
    for (Draw3D& d : f.opaque)
        screenDetail(d);
    for (Draw3D& d : f.transparent)
        screenDetail(d);
    std::sort(f.opaque.begin(), f.opaque.end(),
              [](const Draw3D& a, const Draw3D& b) { return a.depth < b.depth; });
    std::stable_sort(f.transparent.begin(), f.transparent.end(),
                     [](const Draw3D& a, const Draw3D& b) { return a.depth > b.depth; });

    if (shadowLight && f.shadowStrength > 0 && !f.casters.empty())
    {
        float nearZ = std::max(1e-3f, camera->nearClipPlane), farZ = camera->farClipPlane;
        FitShadow(*camera, nearZ, std::min(std::max(farZ, nearZ + 1e-3f), kShadowDistance));
    }
    return true;
}

void Render3D::FitShadow(const Camera& camera, float nearZ, float farZ)
{
    Frame3D& f = _frame;
    Quat lightRot = Quat::LookRotation(f.lights[0].direction, Vec3::Up());
    Mat4 lightView = Mat4::TRS({}, lightRot, Vec3::One()).Inverse();

    // The view's frustum up to the shadow distance, in light space.
    Box frustum;
    for (float depth : {nearZ, farZ})
        for (float sx : {0.0f, 1.0f})
            for (float sy : {0.0f, 1.0f})
            {
                Vec3 p = camera.ScreenToWorldPoint(
                    {sx * static_cast<float>(f.width), sy * static_cast<float>(f.height), depth});
                frustum.Add(lightView.MultiplyPoint(p));
            }
    // Visible receivers and every caster, in light space.
    Box receivers, casters;
    auto lightBox = [&](const Draw3D& d)
    {
        Vec3 corners[8];
        Corners(d.mesh->GetBounds().Transformed(d.model), corners);
        Box b;
        for (const Vec3& c : corners)
            b.Add(lightView.MultiplyPoint(c));
        return b;
    };
    for (const Draw3D& d : f.opaque)
    {
        if (!d.receiveShadows) continue;
        Box b = lightBox(d);
        receivers.Add(b.mn);
        receivers.Add(b.mx);
    }
    for (const Draw3D& d : f.casters)
    {
        Box b = lightBox(d);
        casters.Add(b.mn);
        casters.Add(b.mx);
    }
    if (receivers.Empty()) return;
    Vec3 mn{std::max(frustum.mn.x, receivers.mn.x), std::max(frustum.mn.y, receivers.mn.y), 0};
    Vec3 mx{std::min(frustum.mx.x, receivers.mx.x), std::min(frustum.mx.y, receivers.mx.y), 0};
    if (mn.x >= mx.x || mn.y >= mx.y) return;
    // A square map over the larger side keeps texels square; snap to whole texels.
    float size = std::max(mx.x - mn.x, mx.y - mn.y) * 1.02f;
    int texels = std::max(16, shadowMapSize);
    float texel = size / static_cast<float>(texels);
    Vec3 centre = (mn + mx) * 0.5f;
    float left = std::floor((centre.x - size * 0.5f) / texel) * texel;
    float bottom = std::floor((centre.y - size * 0.5f) / texel) * texel;
    float nearL = std::min(casters.Empty() ? receivers.mn.z : casters.mn.z, receivers.mn.z) - 0.5f;
    float farL = receivers.mx.z + 0.5f;
    if (!(size > 1e-4f) || !std::isfinite(size) || !(farL > nearL)) return;
    f.lightViewProjection =
        Mat4::Orthographic(left, left + size, bottom, bottom + size, nearL, farL) * lightView;
    f.shadowTexelWorld = texel;
    f.shadows = FiniteMatrix(f.lightViewProjection);
    if (!f.shadows) return;
    // Which receivers a caster can darken: some point of the caster's world box, moved
    // along the light (t >= 0), lands in the receiver's world box (both grown by the
    // filter's reach and the normal offset, a few texels). That is, the ray from the origin
    // along the light meets the box R - C = [R.min - C.max, R.max - C.min].
    const float reach = 4 * texel;
    const Vec3 dir = f.lights[0].direction;
    std::vector<Bounds> casterWorld;
    casterWorld.reserve(f.casters.size());
    for (const Draw3D& d : f.casters)
        casterWorld.push_back(d.mesh->GetBounds().Transformed(d.model));
    auto at = [](const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
    auto rayMeets = [&](const Bounds& r, const Bounds& c)
    {
        float t0 = 0, t1 = 1e30f;
        for (int k = 0; k < 3; ++k)
        {
            float gap = at(r.center, k) - at(c.center, k), span = at(r.extents, k) + at(c.extents, k) + reach;
            float lo = gap - span, hi = gap + span, dk = at(dir, k);
            if (std::fabs(dk) < 1e-6f)
            {
                if (lo > 0 || hi < 0) return false;
                continue;
            }
            float a = lo / dk, b = hi / dk;
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
            if (t0 > t1) return false;
        }
        return true;
    };
    auto markShadowed = [&](Draw3D& d)
    {
        if (!d.receiveShadows) return;
        Bounds r = d.mesh->GetBounds().Transformed(d.model);
        for (size_t i = 0; i < casterWorld.size() && !d.shadowed; ++i)
        {
            if (static_cast<int>(i) == d.caster && d.mesh->IsBuiltin()) continue;
            d.shadowed = rayMeets(r, casterWorld[i]);
        }
    };
    for (Draw3D& d : f.opaque)
        markShadowed(d);
    for (Draw3D& d : f.transparent)
        markShadowed(d);
    // Casters' round primitives at the detail their size in shadow texels needs.
    for (Draw3D& d : f.casters)
    {
        if (!d.mesh->IsBuiltin()) continue;
        d.mesh = Primitives::AtDetail(d.mesh, DetailFor(RoundRadius(d.mesh, d.model) / texel));
        d.meshId = d.mesh->Id();
    }
}
} // namespace KidGameTavlo::Engine
