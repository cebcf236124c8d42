// The game's page: a WebGL 2 context on the page's canvas, the canvas's size, its input and
// the browser's frame loop. The browser equivalent of SdlWindow.
//
// Size. The canvas fills the page (Web/index.html styles it); its drawable size is its CSS
// size times the device-pixel ratio, at most kMaxPixelRatio (a phone of ratio 3 draws at 2:
// three times the pixels of ratio 1.7 for a picture a toddler cannot tell apart). It is
// checked every frame, so rotating the phone or resizing the window needs no event.
//
// Landscape. When the page is taller than wide (a phone held upright) the page shows its
// "turn the phone" prompt over the canvas and the game draws nothing; time, sound and the
// game go on, so turning back shows the game where it was.
//
// Hidden (another tab, the screen off) the page calls onHide (the game saves), suspends
// its audio and pauses the frame loop; shown again it resumes both, and the world, taking
// the gap as a clock jump, goes on where it was. The page going away (pagehide: a closed
// tab, a navigation, the browser putting it in its back-forward cache) calls onHide too.
//
// The loop (Run): requestAnimationFrame (emscripten_set_main_loop) -> size -> World::Step ->
// renderer (only when the picture changed; a frame the page does not draw leaves the canvas
// showing the last one) -> afterPresent. Run returns at once; the loop keeps running after main returns,
// so the page, the world and the renderer must live on the heap, never on main's stack.
// Each drawn frame's cost (WebFrameCost: the page's work, or the GPU's where the browser
// times it) goes to the world's screen state, where the 3D view picks its resolution scale.
//
// Preserved drawing buffer (preserveDrawingBuffer before Open): the canvas keeps its pixels
// from one frame to the next (the browser copies them for its compositor), so a renderer that
// redraws only what changed can draw straight into it (GlRenderer::SetFramebufferPreserved).
// Without it the canvas is undefined after each composited frame.
//
// Input arrives between frames through html5.h callbacks and is queued in the world's event
// system, which dispatches it at the next Step, as on the desktop.
#pragma once

#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Platform/Web/WebFrameCost.h"
#include "Engine/Platform/Web/WebInput.h"

#include <functional>
#include <string>

namespace KidGameTavlo::Engine
{
class World;

class WebPage
{
public:
    static constexpr double kMaxPixelRatio = 2.0;

    WebPage() = default;
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // The canvas keeps its pixels between frames (set before Open).
    bool preserveDrawingBuffer = false;
    // Frames are timed on the GPU where the browser can (set before Open; off: by their
    // intervals alone).
    bool gpuFrameTimer = true;
    // Makes a WebGL 2 context on the canvas (a CSS selector) current; false with one message in
    // Error() when the browser has no WebGL 2.
    bool Open(const std::string& canvasSelector = "#canvas");
    const std::string& Error() const { return _error; }
    // The drawable size in pixels (what the world's screen is).
    void DrawableSize(int& width, int& height) const;
    // True while the page is taller than wide.
    bool Upright() const { return _upright; }

    // Starts the frame loop and returns; world and renderer must outlive the page.
    // afterPresent runs after each drawn frame (start-up timing).
    void Run(World& world, IRenderer& renderer, std::function<void(int frame)> afterPresent = {});
    // Called when the page is hidden or goes away.
    std::function<void()> onHide;
    bool Hidden() const { return _hidden; }
    // What the drawn frames cost (the page's measurements read it).
    const WebFrameCost& FrameCost() const { return _cost; }

private:
    void UpdateSize();
    void Frame();
    void Feed(const std::vector<PointerInput>& inputs);
    void InstallInput();
    void SetHidden(bool hidden);

    std::string _canvas;
    std::string _error;
    intptr_t _context = 0;
    int _drawableW = 0, _drawableH = 0;
    bool _upright = false;
    bool _hidden = false;
    WebPointerMapper _pointers;
    World* _world = nullptr;
    IRenderer* _renderer = nullptr;
    std::function<void(int)> _afterPresent;
    int _drawnFrames = 0;
    bool _redraw = true;     // the next frame is drawn whether it changed or not
    double _lastFrameAt = 0; // the last animation frame's time (ms), 0 after a pause
    WebFrameCost _cost;

    friend struct WebPageCallbacks;
};
} // namespace KidGameTavlo::Engine
