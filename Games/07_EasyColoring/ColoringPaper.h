// The paint surface of Easy Colouring: a line drawing split into numbered regions that the
// child paints with a round brush, one region per stroke.
//
// A page map is 384 x 320 bytes, row-major from the top row: 0 background (never painted),
// 1 ... 254 a region number, 255 outline (drawn dark, never painted). Region r wants the
// crayon at position r - 1 of the expected-colour list given to Load; a region beyond the
// list takes any crayon.
//
// It sits on a UI node beside a RawImage that shows the page texture, and takes that node's
// pointer events:
//   press    on an unfinished region with the right crayon (or a region without a wish):
//            the stroke starts and a dab is stamped; with the wrong crayon nothing is painted
//            and onWrongColor(expected) fires once. Background, outline, finished regions, a
//            second finger during a stroke and a finished page are ignored.
//   drag     the owning finger only. Inside the stroke's region the brush is stamped along the
//            segment from the last stamp, every 5.85 page pixels at most, so a fast drag leaves
//            no gaps; outside it nothing is painted, and coming back starts a fresh dab.
//   release  of the owning finger ends the stroke.
// A stamp paints only pixels of the stroke's region, and only inside the page. A region whose
// brushed pixels reach 70 % is finished: its remaining pixels take the crayon at once and
// onFilled(allDone) fires.
//
// The texture's own pixels are the live picture. Stamps record the band of rows they changed;
// once per frame (LateUpdate) that band is marked dirty, so the renderer re-uploads only
// those rows, at most once per frame, and nothing on a frame without paint.
//
// A page map that is missing or not exactly 384 x 320 bytes is logged once and leaves a
// blank page with nothing to paint (the chrome's buttons still lead out of the level).
#pragma once

#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Texture;
class RawImage;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::EasyColoring
{
// An 8-bit RGBA colour.
struct Rgba8
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba8&) const = default;
};

// Each channel clamped to [0, 1], times 255, rounded to nearest with halves to even.
Rgba8 ToRgba8(Engine::Color c);

class ColoringPaper final : public Engine::Behaviour,
                            public Engine::IPointerDownHandler,
                            public Engine::IPointerUpHandler,
                            public Engine::IInitializePotentialDragHandler,
                            public Engine::IDragHandler
{
public:
    static constexpr int Width = 384;
    static constexpr int Height = 320;
    static constexpr int PixelCount = Width * Height; // 122 880 bytes of page map
    static constexpr uint8_t Background = 0;
    static constexpr uint8_t Outline = 255;
    static constexpr int BrushRadius = 13;
    static constexpr int BrushRadiusSq = 169;
    // Longest distance, in page pixels, between two stamps of one drag step.
    static constexpr float StepLength = 5.85f;
    // Share of a region's pixels the brush must cover to finish it.
    static constexpr float FillShare = 0.7f;
    static constexpr Rgba8 PaperColor{255, 253, 245, 255};
    static constexpr Rgba8 OutlineColor{72, 48, 54, 255};
    // Where the page maps live among the resources.
    static constexpr const char* PageFolder = "ColoringPages/";

    using FilledCallback = std::function<void(bool allDone)>;
    using WrongColorCallback = std::function<void(int expectedColorIndex)>;

    // Reads the page map "ColoringPages/" + page and resets the picture (LoadMap).
    void Load(const std::string& page, std::vector<int> regionColorIndices,
              std::vector<Engine::Color> palette, FilledCallback filled, WrongColorCallback wrongColor);
    // Resets the picture to the map: paper, outline dark, nothing covered or finished. A map
    // that is missing or of another size than 384 x 320 leaves a blank page (one log line
    // naming source).
    void LoadMap(const std::optional<std::vector<uint8_t>>& map, const std::string& source,
                 std::vector<int> regionColorIndices, std::vector<Engine::Color> palette,
                 FilledCallback filled, WrongColorCallback wrongColor);
    // The finished example: every region in palette[regionColors[r - 1]], the rest as on the
    // page. The same texture is reused at every call.
    std::shared_ptr<Engine::Texture> RenderReference(const std::vector<Engine::Color>& palette,
                                                     const std::vector<int>& regionColors);
    void SetPencil(int colorIndex, Engine::Color color);
    // World position of a spot well inside an unfinished, unbrushed part, with the colour that
    // part wants; the node's own position and -1 when there is none.
    Engine::Vec3 NextHint(int& expectedColorIndex) const;
    // Paints every region in its expected colour through the brush; whether the page is done.
    bool PaintForTest();

    // A pointer's position in page pixels (fractional; y down from the top row).
    Engine::Vec2 PagePoint(const Engine::PointerEventData& e) const;
    Engine::Vec2 PagePointOfScreen(Engine::Vec2 screen) const;
    // The map byte under a page point; 0 outside the page.
    uint8_t RegionAt(Engine::Vec2 p) const;
    // The crayon region r wants; -1 for r <= 0, no list, or r beyond the list.
    int ExpectedColorForRegion(int regionId) const;
    // One dab of the brush at a page point, painting only the active region.
    void Stamp(Engine::Vec2 center);
    // The screen point of a page point (the inverse of PagePointOfScreen).
    Engine::Vec2 ScreenPointOfPage(Engine::Vec2 page) const;
    // A finger's path that paints region of map when dragged from its first point: rows
    // rowSpacing apart across the region's bounding box, back and forth, a point every
    // pointSpacing pixels; it starts on a pixel of the region and passes over whatever lies
    // between the region's parts of a row (the paper ignores those points). Empty when the
    // map has no such region. Tests and the tour paint with it as a child would.
    static std::vector<Engine::Vec2> CoveringPath(const std::vector<uint8_t>& map, int region,
                                                  float rowSpacing = 16, float pointSpacing = 10);

    // --- Frame and input ---
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

    // --- Read access for tests, tools and the game ---
    const std::shared_ptr<Engine::Texture>& PageTexture() const { return _texture; }
    const std::shared_ptr<Engine::Texture>& ReferenceTexture() const { return _referenceTexture; }
    // The live colour of page pixel (x, y); paper outside the page.
    Rgba8 PixelAt(int x, int y) const;
    bool IsLoaded() const { return _loaded; }
    bool IsTracking() const { return _tracking; }
    int ActiveRegion() const { return _activeRegion; }
    int Remaining() const { return _remaining; }
    int RegionCount() const { return _regionCount; }
    bool IsFinished(int regionId) const;
    int RegionSize(int regionId) const;
    int CoveredCount(int regionId) const;
    int PencilColorIndex() const { return _pencilColorIndex; }
    const std::vector<uint8_t>& Regions() const { return _regions; }
    // Rows changed since the last upload, [begin, end); empty when nothing waits.
    int DirtyBegin() const { return _dirtyBegin; }
    int DirtyEnd() const { return _dirtyEnd; }

private:
    // Marks the rows changed since the last upload dirty on the texture (the renderer then
    // re-uploads just them) and clears the band.
    void Upload();
    void AddDirtyRows(int begin, int end);
    void PutPixel(size_t i, Rgba8 c);
    void FinishRegion(int region);
    void EnsureTexture(std::shared_ptr<Engine::Texture>& texture, const char* name);

    std::vector<uint8_t> _regions;     // the page map (all 0 when it did not load)
    std::vector<uint8_t> _covered;     // 1: brushed at least once
    std::array<bool, 256> _finished{}; // by region number
    std::array<int, 256> _sizes{};     // pixels of each region
    std::array<int, 256> _counts{};    // brushed pixels of each region
    std::shared_ptr<Engine::Texture> _texture;
    std::shared_ptr<Engine::Texture> _referenceTexture;
    int _pointer = 0;      // the finger that owns the stroke
    int _activeRegion = 0; // region of the stroke
    Engine::Vec2 _previous;
    bool _tracking = false;
    // The previous drag step was inside the active region.
    bool _continuous = false;
    int _dirtyBegin = 0, _dirtyEnd = 0;
    Rgba8 _pencil;
    int _pencilColorIndex = 0;
    std::vector<int> _expectedColors;
    std::vector<Engine::Color> _paletteColors;
    FilledCallback _onFilled;
    WrongColorCallback _onWrongColor;
    int _remaining = 0;
    int _regionCount = 0; // distinct regions of the page
    bool _loaded = false; // the map was read and had the right size
};
} // namespace KidGameTavlo::Games::EasyColoring
