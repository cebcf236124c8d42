// The colouring paper: page map, brush, strokes, region filling, the example picture, hints
// and the once-per-frame upload of the changed rows.
#include "Games/07_EasyColoring/ColoringPaper.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Texture.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Node.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Games::EasyColoring
{
using namespace Engine;

namespace
{
constexpr const char* kTag = "EasyColoring";

// Clamping first keeps the product within 0 to 255, so the cast to a byte cannot overflow. For
// example 0.5 gives 127.5, which rounds to the even 128.
uint8_t Channel(float v)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool IsRegion(uint8_t b)
{
    return b != ColoringPaper::Background && b != ColoringPaper::Outline;
}
} // namespace

Rgba8 ToRgba8(Color c)
{
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// --- Loading ---

void ColoringPaper::Load(const std::string& page, std::vector<int> regionColorIndices,
                         std::vector<Color> palette, FilledCallback filled, WrongColorCallback wrongColor)
{
    // The optional goes to LoadMap as it is, so a failed read and a map of the wrong size end in
    // the same blank page.
    const std::string path = PageFolder + page;
    // A missing file is logged by Resources itself.
    LoadMap(Resources::LoadBytes(path), path, std::move(regionColorIndices), std::move(palette),
            std::move(filled), std::move(wrongColor));
}

void ColoringPaper::LoadMap(const std::optional<std::vector<uint8_t>>& map, const std::string& source,
                            std::vector<int> regionColorIndices, std::vector<Color> palette,
                            FilledCallback filled, WrongColorCallback wrongColor)
{
    // A finger still down from the previous page must not go on painting the new one, so the
    // stroke ends before anything else is replaced. The pencil is left alone: SetPencil sets it
    // separately.
    _tracking = false;
    _expectedColors = std::move(regionColorIndices);
    _paletteColors = std::move(palette);
    _onFilled = std::move(filled);
    _onWrongColor = std::move(wrongColor);

    _loaded = map && map->size() == static_cast<size_t>(PixelCount);
    if (map && !_loaded)
        LogWarning(kTag, "page map \"" + source + "\" has " + std::to_string(map->size()) + " bytes, not " +
                             std::to_string(PixelCount) + " (384 x 320): the page stays blank");
    if (_loaded)
        _regions = *map;
    else
        _regions.assign(PixelCount, Background);

    // The covered flags and the three tables must be zero here, because the pixel loop below
    // counts region sizes on top of them and Stamp compares counts with sizes.
    _covered.assign(PixelCount, 0);
    _finished.fill(false);
    _sizes.fill(0);
    _counts.fill(0);
    _remaining = 0;

    EnsureTexture(_texture, "ColoringPage");
    // The texture survives from one load to the next, so the RawImage is only touched when it
    // shows something else. Without a node or a RawImage the map still loads and can be painted,
    // just not shown.
    if (RawImage* raw = GetNode() ? GetNode()->GetComponent<RawImage>() : nullptr)
        if (raw->GetTexture() != _texture)
        {
            raw->SetTexture(_texture);
            // Texture rows run from the top, and uv (0, 0, 1, 1) already shows row 0 at the
            // top of the rectangle: no flip.
            raw->SetUvRect({0, 0, 1, 1});
        }

    uint8_t* px = _texture->Pixels().data();
    for (size_t i = 0; i < static_cast<size_t>(PixelCount); ++i)
    {
        const uint8_t b = _regions[i];
        const Rgba8 c = b == Outline ? OutlineColor : PaperColor;
        px[i * 4] = c.r;
        px[i * 4 + 1] = c.g;
        px[i * 4 + 2] = c.b;
        px[i * 4 + 3] = c.a;
        // The post-increment is zero only at the first pixel of a region, so _remaining rises once
        // per distinct region, however many pixels it has or where its parts lie. Background and
        // outline are not counted.
        if (IsRegion(b) && _sizes[b]++ == 0) ++_remaining;
    }
    _regionCount = _remaining;
    // Every pixel was rewritten, so the whole texture is marked dirty and the row band starts
    // empty; rows left over from the old page no longer matter.
    _dirtyBegin = _dirtyEnd = 0;
    _texture->MarkDirty();
}

void ColoringPaper::EnsureTexture(std::shared_ptr<Texture>& texture, const char* name)
{
    // One texture is created and then reused, so pointers handed out earlier stay valid and see
    // the new pixels.
    if (texture) return;
    texture = std::make_shared<Texture>(Width, Height, name);
    texture->usage = TextureUsage::Dynamic;
    texture->linearFilter = true;
}

std::shared_ptr<Texture> ColoringPaper::RenderReference(const std::vector<Color>& palette,
                                                        const std::vector<int>& regionColors)
{
    // Reads the map that LoadMap stored, so it has to be called after loading to show the new
    // page. The result is one shared texture, and a second call overwrites what the first one
    // returned.
    EnsureTexture(_referenceTexture, "ColoringExample");
    std::vector<Rgba8> colours(256, PaperColor);
    // Region r takes list entry r - 1: with the list {2, 0, 1}, region 1 gets palette[2] and
    // region 3 gets palette[1]. An index outside the palette leaves that region in paper colour.
    // The limit of 255 keeps the outline value out of the table.
    for (size_t r = 1; r <= regionColors.size() && r < 255; ++r)
    {
        const int c = regionColors[r - 1];
        if (c >= 0 && c < static_cast<int>(palette.size()))
            colours[r] = ToRgba8(palette[static_cast<size_t>(c)]);
    }
    // Pixels that are not in a listed region are copied from the live page, which gives the
    // outline and the paper. Before the first load there is no page texture and plain paper is
    // used.
    const uint8_t* page = _texture ? _texture->Pixels().data() : nullptr;
    uint8_t* out = _referenceTexture->Pixels().data();
    for (size_t i = 0; i < static_cast<size_t>(PixelCount); ++i)
    {
        const uint8_t b = i < _regions.size() ? _regions[i] : Background;
        // A region beyond the list keeps the page's colour.
        if (IsRegion(b) && b <= regionColors.size())
        {
            const Rgba8 c = colours[b];
            out[i * 4] = c.r;
            out[i * 4 + 1] = c.g;
            out[i * 4 + 2] = c.b;
            out[i * 4 + 3] = c.a;
        }
        else if (page)
            std::copy_n(page + i * 4, 4, out + i * 4);
        else
        {
            out[i * 4] = PaperColor.r;
            out[i * 4 + 1] = PaperColor.g;
            out[i * 4 + 2] = PaperColor.b;
            out[i * 4 + 3] = PaperColor.a;
        }
    }
    _referenceTexture->MarkDirty();
    return _referenceTexture;
}

void ColoringPaper::SetPencil(int colorIndex, Color color)
{
    _pencilColorIndex = colorIndex;
    _pencil = ToRgba8(color);
}

// --- Queries ---

Vec2 ColoringPaper::PagePointOfScreen(Vec2 screen) const
{
    // Local y grows upwards and page y downwards, hence the subtraction from the top edge. In a
    // rectangle of 768 x 640 with its corner at (-384, -320), local (0, 160) becomes page (192,
    // 80). The result is not clamped. The failure value (-1, -1) lies off the page, so RegionAt
    // reports it as Background.
    RectTransform* rt = GetRect();
    Vec2 local;
    if (!rt || !RectUtility::ScreenPointToLocalPointInRectangle(rt, screen, local)) return {-1, -1};
    const Rect r = rt->GetLocalRect();
    if (r.width <= 0 || r.height <= 0) return {-1, -1};
    return {(local.x - r.x) * Width / r.width, (r.y + r.height - local.y) * Height / r.height};
}

Vec2 ColoringPaper::ScreenPointOfPage(Vec2 page) const
{
    RectTransform* rt = GetRect();
    if (!rt) return {};
    const Rect r = rt->GetLocalRect();
    const Vec2 local{r.x + page.x * r.width / Width, r.y + r.height - page.y * r.height / Height};
    return RectUtility::WorldToScreenPoint(RectUtility::LocalToWorld(rt, local));
}

std::vector<Vec2> ColoringPaper::CoveringPath(const std::vector<uint8_t>& map, int region, float rowSpacing,
                                              float pointSpacing)
{
    std::vector<Vec2> path;
    // The size check makes every index below valid, and the range check excludes background and
    // outline. Both spacings must be positive, since y advances by rowSpacing and the step count
    // divides by pointSpacing.
    if (map.size() != static_cast<size_t>(PixelCount) || region < 1 || region > 254) return path;
    int top = Height, bottom = -1, left = Width, right = -1;
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i] == region)
        {
            const int x = static_cast<int>(i % Width), y = static_cast<int>(i / Width);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // bottom is still -1 when no pixel matched, so the bounding box is unusable.
    if (bottom < 0) return path;
    auto inRegion = [&](Vec2 p)
    { return map[static_cast<size_t>(p.x) + static_cast<size_t>(p.y) * Width] == region; };
    bool leftToRight = true;
    for (float y = static_cast<float>(top) + 0.5f; y <= static_cast<float>(bottom) + 0.5f; y += rowSpacing)
    {
        const float span = static_cast<float>(right - left);
        // Rounding up keeps neighbouring points at most pointSpacing apart: a span of 95 with
        // spacing 10 gives 10 steps of 9.5. The minimum of 1 avoids dividing by zero for a region
        // one pixel wide.
        const int steps = std::max(1, static_cast<int>(std::ceil(span / pointSpacing)));
        for (int k = 0; k <= steps; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            const float x = static_cast<float>(left) + 0.5f + span * (leftToRight ? t : 1 - t);
            const Vec2 p{x, y};
            // Start on the region itself: a press elsewhere would not begin the stroke.
            if (path.empty() && !inRegion(p)) continue;
            path.push_back(p);
        }
        // Turning round at each row joins the end of one row to the near end of the next, so the
        // path does not cross the whole box between rows.
        leftToRight = !leftToRight;
    }
    return path;
}

Vec2 ColoringPaper::PagePoint(const PointerEventData& e) const
{
    return PagePointOfScreen(e.position);
}

uint8_t ColoringPaper::RegionAt(Vec2 p) const
{
    // NaN fails every comparison below and lands outside too.
    if (!(p.x >= 0 && p.x < Width && p.y >= 0 && p.y < Height)) return Background;
    // The cast truncates, so x = 383.9 is column 383. The range check has to come first, because
    // converting a negative float to an unsigned type is undefined.
    const size_t i = static_cast<size_t>(p.x) + static_cast<size_t>(p.y) * Width;
    return i < _regions.size() ? _regions[i] : Background;
}

int ColoringPaper::ExpectedColorForRegion(int regionId) const
{
    if (regionId <= 0 || regionId > static_cast<int>(_expectedColors.size())) return -1;
    return _expectedColors[static_cast<size_t>(regionId - 1)];
}

bool ColoringPaper::IsFinished(int regionId) const
{
    return regionId >= 0 && regionId < 256 && _finished[static_cast<size_t>(regionId)];
}

int ColoringPaper::RegionSize(int regionId) const
{
    return regionId >= 0 && regionId < 256 ? _sizes[static_cast<size_t>(regionId)] : 0;
}

int ColoringPaper::CoveredCount(int regionId) const
{
    return regionId >= 0 && regionId < 256 ? _counts[static_cast<size_t>(regionId)] : 0;
}

Rgba8 ColoringPaper::PixelAt(int x, int y) const
{
    if (!_texture || x < 0 || y < 0 || x >= Width || y >= Height) return PaperColor;
    const uint8_t* p = _texture->Pixels().data() + (static_cast<size_t>(y) * Width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Scans from the top row down and returns the first pixel that is unfinished, unbrushed and has
// its own region 5 pixels away above, below, left and right. That keeps the hint off thin edges.
// The colour can also be -1 for a spot that was found, when its region wants no particular crayon.
Vec3 ColoringPaper::NextHint(int& expectedColorIndex) const
{
    expectedColorIndex = -1;
    Node* node = GetNode();
    RectTransform* rt = GetRect();
    if (!node) return {};
    constexpr size_t kRows5 = 5 * Width; // 1920: five rows
    const size_t n = _regions.size();
    // Testing one pixel in three is enough to find a roomy spot and cuts the scan to 40 960 tests.
    for (size_t i = 0; i < n; i += 3)
    {
        const uint8_t r = _regions[i];
        if (!IsRegion(r) || _finished[r] || _covered[i]) continue;
        // The neighbours five rows away must exist. Without the first test, i - kRows5 would wrap
        // round, as size_t is unsigned.
        if (i < kRows5 || i + kRows5 >= n) continue;
        if (_regions[i - kRows5] != r || _regions[i + kRows5] != r || _regions[i - 5] != r ||
            _regions[i + 5] != r)
            continue;
        expectedColorIndex = ExpectedColorForRegion(r);
        if (!rt) return node->Position();
        const Rect rect = rt->GetLocalRect();
        // Adding 0.5 aims at the centre of the pixel, and the row is subtracted from the top edge
        // as in PagePointOfScreen.
        const Vec2 local{rect.x + (static_cast<float>(i % Width) + 0.5f) * rect.width / Width,
                         rect.y + rect.height -
                             (static_cast<float>(i / Width) + 0.5f) * rect.height / Height};
        return RectUtility::LocalToWorld(rt, local);
    }
    return node->Position();
}

// --- Painting ---

void ColoringPaper::AddDirtyRows(int begin, int end)
{
    if (end <= begin) return;
    // An empty band is replaced, not merged, because merging with (0, 0) would drag the start to
    // row 0. Otherwise the band grows to enclose both: [10, 37) and [100, 127) become [10, 127),
    // including the untouched rows between.
    if (_dirtyEnd <= _dirtyBegin)
    {
        _dirtyBegin = begin;
        _dirtyEnd = end;
        return;
    }
    _dirtyBegin = std::min(_dirtyBegin, begin);
    _dirtyEnd = std::max(_dirtyEnd, end);
}

// Needs an existing texture and i below PixelCount; neither is checked here. It does not record
// the row, so the caller must call AddDirtyRows or the change is not uploaded.
void ColoringPaper::PutPixel(size_t i, Rgba8 c)
{
    uint8_t* p = _texture->Pixels().data() + i * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Paints the disc around center in the current pencil, limited to _activeRegion, which the caller
// sets first. Newly covered pixels raise the region's count, and the stamp that reaches the fill
// share finishes the region and so may fire the filled callback before returning.
void ColoringPaper::Stamp(Vec2 center)
{
    const int region = _activeRegion;
    if (!_texture || region < 1 || region > 254) return;
    // Truncated, like RegionAt; a centre off the page still paints its part that is on it.
    if (!std::isfinite(center.x) || !std::isfinite(center.y)) return;
    // Clamping keeps the conversion to int defined for huge values. A centre at 1000 or -1000 is
    // more than a brush radius off the page, so it still paints nothing.
    const int cx = static_cast<int>(std::clamp(center.x, -1000.0f, 1000.0f));
    const int cy = static_cast<int>(std::clamp(center.y, -1000.0f, 1000.0f));
    const int y0 = std::max(0, cy - BrushRadius), y1 = std::min(Height - 1, cy + BrushRadius);
    const int x0 = std::max(0, cx - BrushRadius), x1 = std::min(Width - 1, cx + BrushRadius);
    if (y0 > y1 || x0 > x1) return;
    const uint8_t r = static_cast<uint8_t>(region);
    for (int y = y0; y <= y1; ++y)
    {
        const int dy = y - cy;
        const size_t row = static_cast<size_t>(y) * Width;
        for (int x = x0; x <= x1; ++x)
        {
            const int dx = x - cx;
            const size_t i = row + static_cast<size_t>(x);
            if (_regions[i] != r || dx * dx + dy * dy > BrushRadiusSq) continue;
            PutPixel(i, _pencil);
            // Overlapping stamps repaint pixels but count each one once, so _counts cannot exceed
            // _sizes.
            if (!_covered[i])
            {
                _covered[i] = 1;
                ++_counts[r];
            }
        }
    }
    // The end is exclusive. A centre in row 5 covers rows 0 to 18 and records [0, 19).
    AddDirtyRows(y0, y1 + 1);
    // A stroke can go on inside a region it has just finished. The _finished test stops those
    // later stamps from lowering _remaining and reporting the region again.
    if (!_finished[r] && static_cast<float>(_counts[r]) >= FillShare * static_cast<float>(_sizes[r]))
        FinishRegion(region);
}

void ColoringPaper::FinishRegion(int region)
{
    const uint8_t r = static_cast<uint8_t>(region);
    // If the brush already covered everything, top stays at Height and bottom at 0, and
    // AddDirtyRows ignores that inverted range.
    int top = Height, bottom = 0;
    for (size_t i = 0; i < static_cast<size_t>(PixelCount); ++i)
        if (_regions[i] == r && !_covered[i])
        {
            PutPixel(i, _pencil); // stays uncovered: only the brush covers
            const int y = static_cast<int>(i / Width);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    AddDirtyRows(top, bottom);
    _finished[r] = true;
    --_remaining;
    const bool allDone = _remaining == 0;
    if (allDone)
    {
        // Ending the stroke here also ends the stamping loop in OnDrag, which tests _tracking
        // before each stamp. The changed rows are marked before the callback runs, so the finished
        // picture does not wait for LateUpdate.
        _tracking = false;
        Upload();
    }
    // The callback comes last, when the finished flag and _remaining already have their new
    // values.
    if (_onFilled) _onFilled(allDone);
}

void ColoringPaper::Upload()
{
    if (_texture && _dirtyEnd > _dirtyBegin) _texture->MarkRowsDirty(_dirtyBegin, _dirtyEnd);
    _dirtyBegin = _dirtyEnd = 0;
}

// Stamps on each pixel that is still uncovered. The centre of a stamp is itself painted, so every
// step makes progress and each region reaches its fill share. It uses the same Stamp as a finger,
// so the filled callback fires for each region as in play.
bool ColoringPaper::PaintForTest()
{
    for (size_t i = 0; i < _regions.size() && _remaining > 0; ++i)
    {
        const uint8_t r = _regions[i];
        if (!IsRegion(r) || _finished[r] || _covered[i]) continue;
        _activeRegion = r;
        const int e = ExpectedColorForRegion(r);
        if (e >= 0 && e < static_cast<int>(_paletteColors.size()))
            SetPencil(e, _paletteColors[static_cast<size_t>(e)]);
        Stamp({static_cast<float>(i % Width), static_cast<float>(i / Width)});
    }
    // A blank page (its map did not load) has nothing to finish.
    return _loaded && _remaining == 0;
}

// --- Frame and input ---

void ColoringPaper::LateUpdate()
{
    Upload();
}

void ColoringPaper::OnDisable()
{
    // A release that does not arrive while disabled would otherwise leave _tracking set, and
    // OnPointerDown would ignore every later press.
    _tracking = false;
}

void ColoringPaper::OnDestroy()
{
    // The RawImage gives up its texture along with the paper. Stamp, Upload and PixelAt test for a
    // missing texture, so late calls do nothing or return paper.
    if (RawImage* raw = GetNode() ? GetNode()->GetComponent<RawImage>() : nullptr) raw->SetTexture(nullptr);
    _texture.reset();
    _referenceTexture.reset();
}

void ColoringPaper::OnPointerDown(PointerEventData& e)
{
    // This test comes before any state is written, so a second finger cannot change the region or
    // last point of the running stroke.
    if (_tracking || _remaining == 0) return;
    const Vec2 p = PagePoint(e);
    _previous = p;
    _activeRegion = RegionAt(p);
    if (!IsRegion(static_cast<uint8_t>(_activeRegion)) || _finished[static_cast<size_t>(_activeRegion)])
        return;
    const int expected = ExpectedColorForRegion(_activeRegion);
    if (expected < 0 || expected == _pencilColorIndex)
    {
        _tracking = true;
        _continuous = true;
        _pointer = e.pointerId;
        Stamp(p);
        return;
    }
    if (_onWrongColor) _onWrongColor(expected);
}

void ColoringPaper::OnInitializePotentialDrag(PointerEventData& e)
{
    // Paint follows the finger from its first movement.
    e.useDragThreshold = false;
}

void ColoringPaper::OnDrag(PointerEventData& e)
{
    if (!_tracking || e.pointerId != _pointer) return;
    const Vec2 p = PagePoint(e);
    // Lines and neighbouring regions under the finger are skipped, yet the stroke stays alive and
    // resumes when the finger returns to its own region.
    if (RegionAt(p) != _activeRegion)
    {
        _continuous = false; // _previous stays the last point inside the region
        return;
    }
    // One stamp is enough after a gap, because t is then 1 and it lands on p itself instead of
    // drawing a line from where the finger left. For an unbroken move of 20 pixels, 20 / 5.85
    // rounds up to 4 stamps, 5 pixels apart. Counting from k = 1 skips the start point, which the
    // previous event stamped.
    int n = 1;
    if (_continuous)
    {
        const float dx = p.x - _previous.x, dy = p.y - _previous.y;
        n = std::max(1, static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy) / StepLength)));
    }
    const Vec2 from = _previous;
    for (int k = 1; k <= n && _tracking; ++k)
    {
        const float t = std::clamp(static_cast<float>(k) / static_cast<float>(n), 0.0f, 1.0f);
        Stamp({from.x + (p.x - from.x) * t, from.y + (p.y - from.y) * t});
    }
    _previous = p;
    _continuous = true;
}

void ColoringPaper::OnPointerUp(PointerEventData& e)
{
    // Other fingers may lift during a stroke without ending it.
    if (e.pointerId == _pointer) _tracking = false;
}
} // namespace KidGameTavlo::Games::EasyColoring
