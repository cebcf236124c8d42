#include "Engine/Render/UiBatcher.h"

#include "Engine/Render/Texture.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/MeshClip.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KidGameTavlo::Engine
{
namespace
{
// What a cached mesh was built from; any difference means a rebuild.
struct MeshKey
{
    uint64_t meshVersion = 0;
    Rect rect;
    Color color;
    float scale = 0;
    uint64_t effectsHash = 0;
    const Texture* texture = nullptr;
    uint64_t atlasGeneration = 0;
    bool operator==(const MeshKey&) const = default;
};

uint64_t HashFloat(uint64_t h, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return (h ^ bits) * 0x100000001B3ull;
}

// The effects on a node, found by type (dynamic_cast is the slow part of a frame, so the
// list is cached per mesh and refreshed only when the node's components change).
void FindEffects(const Node& node, std::vector<const MeshEffect*>& out)
{
    out.clear();
    for (const auto& c : node.Components())
        if (auto* e = dynamic_cast<const MeshEffect*>(c.get()); e && e->IsAlive()) out.push_back(e);
}

uint64_t EffectsHash(const std::vector<const MeshEffect*>& effects)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (const MeshEffect* e : effects)
    {
        if (!e->Enabled()) continue;
        h = HashFloat(h, static_cast<float>(reinterpret_cast<uintptr_t>(e) & 0xFFFFFF));
        h = HashFloat(h, e->effectColor.r);
        h = HashFloat(h, e->effectColor.g);
        h = HashFloat(h, e->effectColor.b);
        h = HashFloat(h, e->effectColor.a);
        h = HashFloat(h, e->effectDistance.x);
        h = HashFloat(h, e->effectDistance.y);
        h = HashFloat(h, e->useGraphicAlpha ? 1.0f : 0.0f);
    }
    return h;
}

uint64_t AtlasGenerationOf(const Text& text)
{
    // A text without a font draws with the built-in one (as its mesh does).
    const Font* font = text.GetFont() ? text.GetFont().get() : FontLibrary::BuiltinFont().get();
    if (auto* ttf = dynamic_cast<const TrueTypeFont*>(font)) return ttf->AtlasGeneration();
    return 0;
}

uint32_t PackPremultiplied(Color c)
{
    float a = Mathf::Clamp01(c.a);
    auto byte = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return byte(c.r * a) | (byte(c.g * a) << 8) | (byte(c.b * a) << 16) | (byte(a) << 24);
}

Rect Intersect(Rect a, Rect b)
{
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The area of triangle abc inside the rectangle (Sutherland-Hodgman against its four edges,
// then the shoelace formula).
double ClippedTriangleArea(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c, Rect r)
{
    struct P
    {
        double x, y;
    };
    P poly[16] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    int n = 3;
    auto clip = [&](auto inside, auto cross)
    {
        P out[16];
        int m = 0;
        for (int i = 0; i < n && m < 15; ++i)
        {
            P p = poly[i], q = poly[(i + 1) % n];
            bool pin = inside(p), qin = inside(q);
            if (pin) out[m++] = p;
            if (pin != qin) out[m++] = cross(p, q);
        }
        n = m;
        std::copy(out, out + m, poly);
    };
    auto atX = [](double x)
    {
        return [x](P p, P q)
        {
            double t = (x - p.x) / (q.x - p.x);
            return P{x, p.y + t * (q.y - p.y)};
        };
    };
    auto atY = [](double y)
    {
        return [y](P p, P q)
        {
            double t = (y - p.y) / (q.y - p.y);
            return P{p.x + t * (q.x - p.x), y};
        };
    };
    double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    clip([x0](P p) { return p.x >= x0; }, atX(x0));
    clip([x1](P p) { return p.x <= x1; }, atX(x1));
    clip([y0](P p) { return p.y >= y0; }, atY(y0));
    clip([y1](P p) { return p.y <= y1; }, atY(y1));
    double twice = 0;
    for (int i = 0; i < n; ++i)
        twice += poly[i].x * poly[(i + 1) % n].y - poly[(i + 1) % n].x * poly[i].y;
    return std::abs(twice) * 0.5;
}

struct BatchVertexOps
{
    static float X(const BatchVertex& v) { return v.x; }
    static float Y(const BatchVertex& v) { return v.y; }
    static BatchVertex Lerp(const BatchVertex& a, const BatchVertex& b, float t)
    {
        uint32_t color = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            float ca = static_cast<float>((a.color >> shift) & 0xFF),
                  cb = static_cast<float>((b.color >> shift) & 0xFF);
            color |= static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
        }
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t,
                color};
    }
};

// Occluders smaller than this (screen pixels) save less than cutting around them costs.
constexpr float kMinOccluderArea = 1024;
// Moving graphics over this share of the screen (old and new places) make a frame that is
// drawn whole: stable cuts are not kept in it.
constexpr double kWholeFrameMotion = 0.6;
// Frames a graphic stands still (unchanged, in place) before it hides what is below it again.
constexpr uint64_t kStillFrames = 20;

// The whole pixels a shape with these bounds can touch (one pixel more on each side, for
// rounding), cut to the clip (when given) and the screen; width 0 when nothing is left.
ScissorRect PixelBox(float x0, float y0, float x1, float y1, const ScissorRect* clip, int width, int height)
{
    int ax = static_cast<int>(std::floor(x0)) - 1, ay = static_cast<int>(std::floor(y0)) - 1;
    int bx = static_cast<int>(std::ceil(x1)) + 1, by = static_cast<int>(std::ceil(y1)) + 1;
    if (!(x0 <= x1 && y0 <= y1)) return {}; // NaN bounds draw nothing anyone can see
    if (clip)
    {
        ax = std::max(ax, clip->x);
        ay = std::max(ay, clip->y);
        bx = std::min(bx, clip->x + clip->width);
        by = std::min(by, clip->y + clip->height);
    }
    ax = std::max(ax, 0);
    ay = std::max(ay, 0);
    bx = std::min(bx, width);
    by = std::min(by, height);
    if (bx <= ax || by <= ay) return {};
    return {ax, ay, bx - ax, by - ay};
}

ScissorRect ToScissor(Rect r)
{
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
} // namespace

struct UiBatcher::CachedMesh
{
    std::shared_ptr<LifeAnchor> anchor; // identity: a new graphic at the same address differs
    MeshKey key;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Rect> opaque; // local rectangles where the mesh hides what is below (MeshClip.h)
    const Texture* texture = nullptr;
    bool invisible = false;     // every vertex fully transparent
    const Text* text = nullptr; // set for texts: glyph quads, snapped to whole pixels
    bool isText = false;
    // The node's effects as of the last look, and how many components it had then.
    std::vector<const MeshEffect*> effects;
    std::vector<std::shared_ptr<LifeAnchor>> effectAnchors; // outlive the effects they watch
    size_t componentCount = SIZE_MAX;
    // For stable cuts: the frame it was last rebuilt, the last frame it was drawn and where,
    // and the area of its vertices' bounds (local units).
    uint64_t rebuiltFrame = 0, drawnFrame = 0, movedFrame = 0;
    double area = 0;
    Mat4 drawnMatrix;
    bool EffectsStale(const Node& node) const
    {
        if (node.Components().size() != componentCount) return true;
        for (const auto& a : effectAnchors)
            if (!a->alive) return true;
        return false;
    }
    uint64_t lastUsed = 0;
};

UiBatcher::UiBatcher() = default;
UiBatcher::~UiBatcher() = default;

void UiBatcher::ClearCache()
{
    _cache.clear();
}

void UiBatcher::SetStableCuts(bool on)
{
    _stableCuts = on;
}

void UiBatcher::SetCutHidden(bool on)
{
    if (on == _cutHidden) return;
    _cutHidden = on;
    _cache.clear();
}

void UiBatcher::Build(World& world)
{
    // Glyph atlases replaced during the last frame are no longer drawn from.
    TrueTypeFont::ReleaseRetiredAtlases();
    ++_frame;
    _rebuilds = 0;
    _drawList.clear();
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _records.clear();
    _textures.clear();
    _screenWidth = world.Screen().width;
    _screenHeight = world.Screen().height;

    // Canvases that own a draw slot: roots and nested canvases that override sorting.
    struct Slot
    {
        Canvas* canvas;
        int order;
    };
    std::vector<Slot> slots;
    for (const auto& root : world.Roots())
    {
        if (!root->IsAlive() || !root->ActiveInHierarchy()) continue;
        for (Canvas* c : root->GetComponentsInChildren<Canvas>())
            if (c->Enabled() && (c->OverrideSorting() || c->IsRootCanvas()))
                slots.push_back({c, c->EffectiveSortingOrder()});
    }
    std::stable_sort(slots.begin(), slots.end(),
                     [](const Slot& a, const Slot& b) { return a.order < b.order; });

    Rect screen{0, 0, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
    for (const Slot& slot : slots)
    {
        Node* node = slot.canvas->GetNode();
        // Masks above an overriding canvas still clip it.
        bool clipped = false;
        Rect clip = screen;
        for (Node* n = node->Parent(); n; n = n->Parent())
            if (auto* mask = n->MayHave(Node::kHasRectMask) ? n->GetComponent<RectMask>() : nullptr;
                mask && mask->Enabled())
            {
                clip = Intersect(clip, mask->WorldClipRect());
                clipped = true;
            }
        Canvas* root = slot.canvas->RootCanvas();
        float scale = root ? root->ScaleFactor() : slot.canvas->ScaleFactor();
        CollectNode(node, node, clipped, clip, scale);
    }

    // Rebuilding a text can grow or restart its font's glyph atlas, which invalidates texts
    // built before it in this frame: check the keys again until they settle.
    for (int pass = 0; pass < 2; ++pass)
    {
        bool changed = false;
        for (auto& item : _drawList)
        {
            CachedMesh* before = item.mesh;
            uint64_t gen = before->key.atlasGeneration;
            const Texture* tex = before->key.texture;
            uint64_t now = before->text ? AtlasGenerationOf(*before->text) : 0;
            if (now != gen || item.graphic->MainTexture() != tex)
            {
                item.mesh = &MeshFor(item.graphic, item.scale);
                changed = true;
            }
        }
        if (!changed) break;
    }

    FindOccluders();
    for (size_t i = 0; i < _drawList.size(); ++i)
        Emit(_drawList[i], _occludersAfter[i]);

    // Forget meshes of graphics that no longer draw (every few seconds).
    if (_frame % 120 == 0)
        for (auto it = _cache.begin(); it != _cache.end();)
        {
            if (!it->second->anchor->alive || _frame - it->second->lastUsed > 120)
                it = _cache.erase(it);
            else
                ++it;
        }
}

void UiBatcher::FindOccluders()
{
    _occluders.clear();
    _occludersAfter.assign(_drawList.size(), 0);
    // With stable cuts a graphic that moved or changed since the last frame hides nothing
    // this frame (see SetStableCuts), unless what moves covers so much of the screen (a page
    // slide, a wipe) that the frame is drawn whole anyway: then everything cuts, as without.
    _still.assign(_drawList.size(), 1);
    double moving = 0;
    for (size_t i = 0; i < _drawList.size(); ++i)
    {
        CachedMesh& mesh = *_drawList[i].mesh;
        const Mat4& M = _drawList[i].graphic->GetNode()->LocalToWorld();
        const bool unchanged = mesh.drawnFrame + 1 == _frame && mesh.rebuiltFrame != _frame &&
                               std::memcmp(mesh.drawnMatrix.m, M.m, sizeof M.m) == 0;
        if (!unchanged) mesh.movedFrame = _frame;
        mesh.drawnFrame = _frame;
        mesh.drawnMatrix = M;
        // Still for a while: a dragged card that skips a frame between two moves (input
        // comes at its own pace) does not start and stop cutting each time.
        const bool still = _frame - mesh.movedFrame >= kStillFrames;
        _still[i] = still ? 1 : 0;
        // Its old and new places, by the area of its rectangle on screen.
        if (!still) moving += 2 * std::abs(M.m[0] * M.m[5] - M.m[1] * M.m[4]) * mesh.area;
    }
    const bool cutAll = !_stableCuts || moving > kWholeFrameMotion * _screenWidth * _screenHeight;
    for (size_t i = _drawList.size(); i-- > 0;)
    {
        _occludersAfter[i] = _occluders.size();
        const DrawItem& item = _drawList[i];
        const Mat4& M = item.graphic->GetNode()->LocalToWorld();
        if (item.mesh->opaque.empty() || (!cutAll && !_still[i])) continue;
        if (M.m[1] != 0 || M.m[4] != 0) continue; // rotated: its rectangles are not upright
        for (const Rect& r : item.mesh->opaque)
        {
            float xa = M.m[0] * r.x + M.m[12], xb = M.m[0] * (r.x + r.width) + M.m[12];
            float ya = M.m[5] * r.y + M.m[13], yb = M.m[5] * (r.y + r.height) + M.m[13];
            Rect screen{std::min(xa, xb), std::min(ya, yb), std::abs(xb - xa), std::abs(yb - ya)};
            if (item.clipped) screen = Intersect(screen, item.clip);
            screen = ShrinkRect(screen, kOcclusionMargin);
            if (screen.width * screen.height >= kMinOccluderArea) _occluders.push_back(screen);
        }
    }
}

double UiBatcher::FragmentCount() const
{
    Rect screen{0, 0, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
    double total = 0;
    for (const DrawBatch& b : _batches)
    {
        Rect area = screen;
        if (b.clipped)
            area = Intersect(screen,
                             {static_cast<float>(b.scissor.x), static_cast<float>(b.scissor.y),
                              static_cast<float>(b.scissor.width), static_cast<float>(b.scissor.height)});
        if (area.width <= 0 || area.height <= 0) continue;
        for (uint32_t i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3)
            total += ClippedTriangleArea(_vertices[_indices[i]], _vertices[_indices[i + 1]],
                                         _vertices[_indices[i + 2]], area);
    }
    return total;
}

void UiBatcher::CollectNode(Node* node, const Node* groupRoot, bool clipped, Rect clip, float scale)
{
    if (!node->IsAlive() || !node->ActiveInHierarchy()) return;
    const auto& components = node->Components();
    if (node != groupRoot)
        if (auto* c = node->MayHave(Node::kHasCanvas) ? node->GetComponent<Canvas>() : nullptr;
            c && c->Enabled() && c->OverrideSorting())
            return; // drawn in its own slot
    // A mask clips what is below it, not its own graphic (whose shadow would be cut off).
    if (node->MayHave(Node::kHasGraphic) && (!clipped || (clip.width > 0 && clip.height > 0)))
        for (const auto& c : components)
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsAlive() && g->Enabled())
            {
                CachedMesh& mesh = MeshFor(g, scale);
                if (!mesh.invisible && !mesh.indices.empty())
                    _drawList.push_back({g, &mesh, clipped, clip, scale});
            }
    if (auto* mask = node->MayHave(Node::kHasRectMask) ? node->GetComponent<RectMask>() : nullptr;
        mask && mask->Enabled())
    {
        clip = Intersect(clip, mask->WorldClipRect());
        clipped = true;
    }
    if (clipped && (clip.width <= 0 || clip.height <= 0)) return;
    for (const auto& child : node->Children())
        CollectNode(child.get(), groupRoot, clipped, clip, scale);
}

UiBatcher::CachedMesh& UiBatcher::MeshFor(Graphic* g, float scale)
{
    auto& slot = _cache[g];
    if (!slot) slot = std::make_unique<CachedMesh>();
    CachedMesh& m = *slot;
    m.lastUsed = _frame;
    if (m.anchor != g->Anchor())
    {
        // A graphic new to the cache (or a new one at a recycled address).
        m.text = dynamic_cast<const Text*>(g);
        m.isText = m.text != nullptr;
        m.componentCount = SIZE_MAX;
        m.key = {};
    }
    const Node& node = *g->GetNode();
    if (m.EffectsStale(node))
    {
        FindEffects(node, m.effects);
        m.effectAnchors.clear();
        for (const MeshEffect* e : m.effects)
            m.effectAnchors.push_back(e->Anchor());
        m.componentCount = node.Components().size();
    }
    RectTransform* rt = g->GetRect();
    MeshKey key;
    key.meshVersion = g->MeshVersion();
    key.rect = rt ? rt->GetLocalRect() : Rect{};
    key.color = g->DrawColor();
    key.scale = scale;
    key.effectsHash = EffectsHash(m.effects);
    key.texture = g->MainTexture();
    key.atlasGeneration = m.text ? AtlasGenerationOf(*m.text) : 0;
    if (m.anchor == g->Anchor() && m.key == key) return m;

    ++_rebuilds;
    m.rebuiltFrame = _frame;
    _scratch.Clear();
    g->BuildMesh(_scratch);
    if (_cutHidden) CutHiddenCopies(_scratch);
    m.anchor = g->Anchor();
    // The glyph atlas may have changed while the text was laid out: key on the result.
    key.texture = g->MainTexture();
    key.atlasGeneration = m.text ? AtlasGenerationOf(*m.text) : 0;
    m.key = key;
    m.texture = key.texture;
    m.vertices = _scratch.vertices;
    if (_cutHidden)
        HiddenUnder(_scratch.covers, m.opaque, 4);
    else
        m.opaque.clear();
    m.indices.clear();
    // Drop indices that point past the vertices (a custom mesh with a bug draws what it can).
    uint32_t n = static_cast<uint32_t>(m.vertices.size());
    for (size_t i = 0; i + 2 < _scratch.indices.size(); i += 3)
        if (_scratch.indices[i] < n && _scratch.indices[i + 1] < n && _scratch.indices[i + 2] < n)
            m.indices.insert(m.indices.end(), _scratch.indices.begin() + static_cast<std::ptrdiff_t>(i),
                             _scratch.indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    m.invisible =
        std::all_of(m.vertices.begin(), m.vertices.end(), [](const UIVertex& v) { return v.color.a <= 0; });
    m.area = 0;
    if (!m.vertices.empty())
    {
        float x0 = m.vertices[0].position.x, x1 = x0, y0 = m.vertices[0].position.y, y1 = y0;
        for (const UIVertex& v : m.vertices)
        {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        m.area = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    }
    return m;
}

void UiBatcher::Emit(const DrawItem& item, size_t occluderCount)
{
    const CachedMesh& mesh = *item.mesh;
    const Mat4& M = item.graphic->GetNode()->LocalToWorld();
    uint32_t base = static_cast<uint32_t>(_vertices.size());
    // Glyph quads sit whole pixels apart; moving an upright text by the fraction of its first
    // corner puts every glyph bitmap exactly on screen pixels, so text stays sharp.
    float snapX = 0, snapY = 0;
    if (mesh.isText && !mesh.vertices.empty() && M.m[1] == 0 && M.m[4] == 0)
    {
        const Vec3& p = mesh.vertices.back().position;
        float x = M.m[0] * p.x + M.m[8] * p.z + M.m[12];
        float y = M.m[5] * p.y + M.m[9] * p.z + M.m[13];
        snapX = std::round(x) - x;
        snapY = std::round(y) - y;
    }
    bool plain = mesh.texture == nullptr;
    for (const UIVertex& v : mesh.vertices)
    {
        const Vec3& p = v.position;
        float x = M.m[0] * p.x + M.m[4] * p.y + M.m[8] * p.z + M.m[12] + snapX;
        float y = M.m[1] * p.x + M.m[5] * p.y + M.m[9] * p.z + M.m[13] + snapY;
        float u = plain ? kPlainUv : v.uv.x + (mesh.isText ? kGlyphUvOffset : 0.0f);
        float w = plain ? kPlainUv : 1.0f - v.uv.y;
        _vertices.push_back({x, y, u, w, PackPremultiplied(v.color)});
    }
    // The graphic's bounds and what it draws, before any cut.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull + (hash >> 29); };
    if (_vertices.size() > base)
    {
        x0 = x1 = _vertices[base].x;
        y0 = y1 = _vertices[base].y;
        for (size_t i = base; i < _vertices.size(); ++i)
        {
            const BatchVertex& v = _vertices[i];
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
            uint64_t xy, uv;
            std::memcpy(&xy, &v.x, 8);
            std::memcpy(&uv, &v.u, 8);
            mix(xy);
            mix(uv);
            mix(v.color);
        }
    }
    for (uint32_t i : mesh.indices)
        mix(i);
    // The occluders over this graphic's bounds. They are part of what it draws: another cut
    // is other triangles, which may differ anywhere in it by a rounding.
    _hiding.clear();
    if (occluderCount > 0 && _vertices.size() > base)
        for (size_t k = 0; k < occluderCount; ++k)
            if (Overlaps(_occluders[k], x0, y0, x1, y1))
            {
                const Rect& r = _occluders[k];
                _hiding.push_back(r);
                uint64_t xy, wh;
                std::memcpy(&xy, &r.x, 8);
                std::memcpy(&wh, &r.width, 8);
                mix(xy);
                mix(wh);
            }
    uint32_t first = static_cast<uint32_t>(_indices.size());
    if (_hiding.empty())
        for (uint32_t i : mesh.indices)
            _indices.push_back(base + i);
    else
    {
        TriangleClipper<BatchVertex, BatchVertexOps> clipper;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        {
            uint32_t a = base + mesh.indices[t], b = base + mesh.indices[t + 1],
                     c = base + mesh.indices[t + 2];
            _pieces.clear();
            if (!clipper.Subtract(_vertices[a], _vertices[b], _vertices[c], _hiding.data(), _hiding.size(),
                                  _pieces))
            {
                _indices.insert(_indices.end(), {a, b, c});
                continue;
            }
            for (const BatchVertex& v : _pieces)
            {
                _indices.push_back(static_cast<uint32_t>(_vertices.size()));
                _vertices.push_back(v);
            }
        }
    }
    ScissorRect scissor = item.clipped ? ToScissor(item.clip) : ScissorRect{};
    const Texture* tex = mesh.texture;
    DrawRecord record;
    record.id = mesh.anchor.get();
    if (tex) mix(tex->Id()), mix(tex->Version());
    mix(item.clipped ? 1 : 0);
    if (item.clipped)
        mix(static_cast<uint64_t>(static_cast<uint32_t>(scissor.x)) << 32 | static_cast<uint32_t>(scissor.y)),
            mix(static_cast<uint64_t>(static_cast<uint32_t>(scissor.width)) << 32 |
                static_cast<uint32_t>(scissor.height));
    record.hash = hash;
    record.box = PixelBox(x0, y0, x1, y1, item.clipped ? &scissor : nullptr, _screenWidth, _screenHeight);
    _records.push_back(record);

    uint32_t indexCount = static_cast<uint32_t>(_indices.size()) - first;
    if (indexCount == 0) return; // wholly hidden

    if (tex && std::find(_textures.begin(), _textures.end(), tex) == _textures.end())
        _textures.push_back(tex);
    // Which slot this graphic needs: sprites or glyphs (plain colour needs neither).
    const Texture* sprite = mesh.isText ? nullptr : tex;
    const Texture* glyphs = mesh.isText ? tex : nullptr;
    // A large plain area (a backdrop) keeps out of batches that sample a texture, whose
    // shader would sample for every one of its fragments too (step 5).
    bool largePlain = false;
    if (!tex)
    {
        double area = 0;
        for (size_t i = first; i + 2 < _indices.size(); i += 3)
        {
            const BatchVertex &a = _vertices[_indices[i]], &b = _vertices[_indices[i + 1]],
                              &c = _vertices[_indices[i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
        }
        largePlain = area >= kLargePlainFraction * static_cast<double>(_screenWidth) * _screenHeight;
    }
    if (!_batches.empty())
    {
        // A batch samples sprites or glyphs, never both (see UiBatcher.h, step 5).
        DrawBatch& last = _batches.back();
        const bool samples = last.texture || last.glyphTexture;
        bool spriteFits =
            !sprite || (!last.glyphTexture && (!last.texture || last.texture == sprite) && !last.largePlain);
        bool glyphsFit = !glyphs || (!last.texture && (!last.glyphTexture || last.glyphTexture == glyphs) &&
                                     !last.largePlain);
        if (spriteFits && glyphsFit && !(largePlain && samples) && last.clipped == item.clipped &&
            (!item.clipped || last.scissor == scissor))
        {
            if (sprite) last.texture = sprite;
            if (glyphs) last.glyphTexture = glyphs;
            last.largePlain = last.largePlain || largePlain;
            last.indexCount += indexCount;
            last.bounds = UnionBox(last.bounds, record.box);
            return;
        }
    }
    DrawBatch b;
    b.texture = sprite;
    b.glyphTexture = glyphs;
    b.largePlain = largePlain;
    b.clipped = item.clipped;
    b.scissor = scissor;
    b.firstIndex = first;
    b.indexCount = indexCount;
    b.bounds = record.box;
    _batches.push_back(b);
}
} // namespace KidGameTavlo::Engine
