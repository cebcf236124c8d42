// The CPU half of the canvas pass (CanvasPass in RenderPass.h): turns a world's canvases
// into one vertex buffer and a short list of draw batches. No GL here, so it is tested and
// benchmarked without a GPU; the GL half (Engine/Platform/Gl/GlCanvasDrawer) draws what it
// produces.
//
// Per frame:
//   1. Canvases by EffectiveSortingOrder (stable: equal orders keep tree order); in each,
//      depth-first tree order. A nested canvas with overrideSorting draws in its own slot;
//      other nested canvases draw inline with their parent. Only active nodes and enabled
//      graphics draw.
//   2. Each graphic's mesh (Graphic::BuildMesh, effects included, then CutHiddenCopies) is
//      cached and rebuilt only
//      when its mesh version, rectangle, colour, canvas scale, effects or texture (for
//      text: the glyph atlas generation) changed.
//   3. Vertices go through the node's LocalToWorld into screen pixels (origin bottom-left).
//      Colours become premultiplied RGBA8; uvs flip to rows-from-the-top textures.
//   4. Clipping: each RectMask intersects the clip rectangle of everything below it (its
//      WorldClipRect, axis-aligned; a rotated mask clips to its bounding box); the mask's
//      own graphic is not clipped. The clip becomes a scissor rectangle; an empty clip
//      skips the graphic.
//   5. Consecutive graphics share one batch while the clip stays the same and they draw
//      from the same texture: sprites and raw images from one in the sprite slot, text from
//      one glyph atlas in the glyph slot. Text vertices carry u + kGlyphUvOffset so the
//      shader samples the glyph slot; a graphic without a texture (plain rectangles, custom
//      meshes) carries u = kPlainUv and draws its vertex colour without sampling, so it
//      fits any batch, unless it is large (kLargePlainFraction of the screen: a backdrop);
//      then it draws in a batch without textures, with the plain graphics around it. Sprites
//      and text never share a batch: a software rasteriser runs both sides of the shader's
//      branch for every fragment, so a batch with an atlas in each slot samples two large
//      textures everywhere, where one with the 1 x 1 white texture in the unused slot samples
//      one (measured on llvmpipe, Tools/Bench BM_ShellGl_Frame: the menu drawn as 3 mixed
//      batches took 10.8 ms a frame, as 43 batches of one kind 6.7 ms). The GL drawer's
//      shader for a batch samples only the textures it has, so plain fragments in a batch of
//      their own sample nothing. A screen is then a few dozen draw calls.
//   6. Records: each graphic's DrawRecord (identity, a hash of what it draws, its pixel box)
//      and each batch's bounds, from which CanvasPass tells the rectangles that changed.
//      The hash covers the vertices before the occlusion cut and the occluders that cut
//      them (another cut is other triangles; see SetStableCuts).
//   7. Occlusion: where a graphic's mesh hides what is below (HiddenUnder of its covers,
//      MeshClip.h; only for an upright node, cut to its clip), the parts of graphics drawn
//      before it are cut out of their triangles, so the backdrop under the cards is not
//      shaded twice. The picture is the same: every cut pixel is overwritten (or shows
//      through by less than one colour level).
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/UI/VertexHelper.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;
class Node;
class Graphic;
class Texture;
struct LifeAnchor;

// The uv of vertices that draw their colour without sampling a texture.
inline constexpr float kPlainUv = -1.0f;
// Added to the u of text vertices: they sample the batch's glyph texture.
inline constexpr float kGlyphUvOffset = 2.0f;

struct BatchVertex
{
    float x, y;     // screen pixels, origin bottom-left
    float u, v;     // texture coordinates, v = 0 at the top row of the texture
    uint32_t color; // premultiplied RGBA8, r in the lowest byte
};

struct ScissorRect
{
    int x = 0, y = 0, width = 0, height = 0; // pixels, origin bottom-left
    bool operator==(const ScissorRect&) const = default;
    bool Empty() const { return width <= 0 || height <= 0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(width) * height; }
};

// The smallest box holding both (an empty one adds nothing).
inline ScissorRect UnionBox(const ScissorRect& a, const ScissorRect& b)
{
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The pixels in both (width 0 when none).
inline ScissorRect IntersectBox(const ScissorRect& a, const ScissorRect& b)
{
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

struct DrawBatch
{
    const Texture* texture = nullptr;      // sprites and raw images (nullptr: none in the batch)
    const Texture* glyphTexture = nullptr; // the glyph atlas of its texts (nullptr: none)
    bool clipped = false;
    ScissorRect scissor;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // The pixels its triangles can touch (the union of its graphics' DrawRecord boxes): a
    // frame that redraws only some rectangles skips the batches that miss all of them.
    ScissorRect bounds;
    // It holds a plain graphic of at least kLargePlainFraction of the screen, so it takes no
    // texture (step 5).
    bool largePlain = false;
};

// A plain graphic that shades at least this part of the screen draws in a batch without
// textures: a batch with a texture samples it for every fragment, its plain ones included.
inline constexpr double kLargePlainFraction = 1.0 / 64;

// What one drawn graphic put on screen, for telling frames apart rectangle by rectangle:
// the same id, hash and box in two frames (and the same order among the graphics both
// frames draw) is the same picture there.
struct DrawRecord
{
    const void* id = nullptr; // the graphic (its life anchor: a graphic at a recycled address differs)
    uint64_t hash = 0;        // its screen vertices before occlusion cuts, textures and versions, clip
    ScissorRect box;          // the pixels it can touch: its vertices' bounds, cut to clip and screen
    bool operator==(const DrawRecord&) const = default;
};

class UiBatcher
{
public:
    UiBatcher();
    ~UiBatcher();
    // Builds the frame for the world's screen.
    void Build(World& world);

    const std::vector<BatchVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<DrawBatch>& Batches() const { return _batches; }
    // Every texture the frame samples, once each (the back end uploads dirty ones).
    const std::vector<const Texture*>& Textures() const { return _textures; }
    // One record per drawn graphic, in draw order.
    const std::vector<DrawRecord>& Records() const { return _records; }
    // Graphics drawn and meshes rebuilt by the last Build.
    int GraphicCount() const { return static_cast<int>(_drawList.size()); }
    int MeshRebuilds() const { return _rebuilds; }
    // The pixels the last frame's batches shade: every triangle's area in screen pixels,
    // clipped to the screen and to its batch's scissor. Overlaps count once per layer, so
    // this is the rasteriser's fragment count (up to edge rounding); it depends only on the
    // scene, which makes it a deterministic measure of fill cost.
    double FragmentCount() const;

    // Forgets every cached mesh.
    void ClearCache();
    // Step 6 and the cutting of hidden effect copies (on by default); off draws every layer
    // whole, the same picture at more cost (for comparisons).
    void SetCutHidden(bool on);
    bool CutHidden() const { return _cutHidden; }
    // Stable cuts (off by default; on for a renderer that redraws only what changed): a
    // graphic hides what is below only once it has stood still, unchanged and in place, for
    // a few frames (20). A cut changes other graphics' triangles, and with them their pixels by
    // a rounding anywhere in them, so each graphic whose cut changes is damaged whole; a
    // dragged card or a pulsing hint then does so only when it starts and stops moving, not
    // in every frame of the move. When what moves covers most of the screen (a page slide),
    // the frame is drawn whole anyway and everything cuts, for the fill it saves.
    void SetStableCuts(bool on);
    bool StableCuts() const { return _stableCuts; }

private:
    struct CachedMesh;
    struct DrawItem
    {
        Graphic* graphic;
        CachedMesh* mesh;
        bool clipped;
        Rect clip;
        float scale;
    };
    void CollectNode(Node* node, const Node* groupRoot, bool clipped, Rect clip, float scale);
    CachedMesh& MeshFor(Graphic* g, float scale);
    void Emit(const DrawItem& item, size_t occluderCount);
    void FindOccluders();

    std::unordered_map<const Graphic*, std::unique_ptr<CachedMesh>> _cache;
    std::vector<DrawItem> _drawList;
    std::vector<BatchVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawBatch> _batches;
    std::vector<DrawRecord> _records;
    std::vector<const Texture*> _textures;
    // Screen rectangles of opaque graphics, the last drawn first; draw item i is hidden by
    // the first _occludersAfter[i] of them (those of the items after it).
    std::vector<Rect> _occluders;
    std::vector<size_t> _occludersAfter;
    std::vector<char> _still;         // per draw item: where and as it was in the last frame
    std::vector<Rect> _hiding;        // the occluders over the item being emitted
    std::vector<BatchVertex> _pieces; // triangles left after cutting
    VertexHelper _scratch;
    int _rebuilds = 0;
    bool _cutHidden = true;
    bool _stableCuts = false;
    uint64_t _frame = 0;
    int _screenWidth = 0, _screenHeight = 0;
};
} // namespace KidGameTavlo::Engine
