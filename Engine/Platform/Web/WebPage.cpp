/*
 * Ties the game to its canvas: Open makes the context and registers the input callbacks, and Run
 * starts the loop in which the browser calls Frame. The callbacks receive the page as their user
 * pointer and pass events through the pointer mapper into the world's queue, so input waits there
 * for the next Step. Frame follows a fixed order of size, step, draw and timing. Hiding the page
 * stops that loop, and showing it again makes the next frame draw afresh.
 */
#include "Engine/Platform/Web/WebPage.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/Web/WebAudioDevice.h"
#include "Engine/Scene/World.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Platform";
WebPage* g_page = nullptr;
} // namespace

// Called from the page's pagehide listener.
extern "C" EMSCRIPTEN_KEEPALIVE void tavlo_web_page_hide()
{
    if (g_page && g_page->onHide) g_page->onHide();
}

// clang-format off
EM_JS(void, tavlo_page_listen_pagehide, (), {
    window.addEventListener('pagehide', function() { Module['_tavlo_web_page_hide'](); });
});
// clang-format on

// The html5.h callbacks, with access to the page. Each returns EM_TRUE where the browser's
// own handling must not happen: no scrolling or zooming by touch, and no mouse events made
// up from touches (one finger is never two pointers).
struct WebPageCallbacks
{
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user)
    {
        auto* page = static_cast<WebPage*>(user);
        PointerPhase phase = PointerPhase::Move;
        switch (type)
        {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            phase = PointerPhase::Down;
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            phase = PointerPhase::Up;
            break;
        case EMSCRIPTEN_EVENT_TOUCHCANCEL:
            phase = PointerPhase::Cancel;
            break;
        default:
            break;
        }
        // The event lists the fingers still resting on the screen as well. Only the changed ones
        // belong to this event's phase; without the check, lifting one finger would release them
        // all.
        for (int i = 0; i < e->numTouches; ++i)
        {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            page->Feed(page->_pointers.Touch(t.identifier, phase, static_cast<float>(t.targetX),
                                             static_cast<float>(t.targetY)));
        }
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user)
    {
        auto* page = static_cast<WebPage*>(user);
        PointerPhase phase = PointerPhase::Move;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) phase = PointerPhase::Down;
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) phase = PointerPhase::Up;
        page->Feed(page->_pointers.Mouse(phase, e->button, static_cast<float>(e->targetX),
                                         static_cast<float>(e->targetY)));
        return EM_TRUE;
    }

    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user)
    {
        auto* page = static_cast<WebPage*>(user);
        page->Feed(page->_pointers.CancelAll());
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user)
    {
        auto* page = static_cast<WebPage*>(user);
        // Pointers are cancelled before the loop pauses, so the cancels are already queued when
        // the world steps again and no press stays held across the gap.
        if (e->hidden) page->Feed(page->_pointers.CancelAll());
        page->SetHidden(e->hidden != 0);
        return EM_FALSE;
    }

    static EM_BOOL OnContextLost(int, const void*, void*)
    {
        LogError(kTag, "the browser took the WebGL context away; reload the page to draw again");
        return EM_FALSE;
    }

    static void OnFrame(void* user) { static_cast<WebPage*>(user)->Frame(); }
};

WebPage::~WebPage()
{
    if (g_page == this) g_page = nullptr;
    // The timer queries belong to the WebGL context, so they are deleted while it still exists.
    _cost.Release();
    if (_context) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
}

bool WebPage::Open(const std::string& canvasSelector)
{
    _canvas = canvasSelector;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE; // the 3D view multisamples its own target when it can
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = preserveDrawingBuffer ? EM_TRUE : EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(_canvas.c_str(), &attrs);
    // Handles are positive; zero or a negative value is an error code, which goes into the
    // message.
    if (context <= 0)
    {
        _error = "this browser has no WebGL 2 (error " + std::to_string(static_cast<long>(context)) + ")";
        return false;
    }
    _context = static_cast<intptr_t>(context);
    emscripten_webgl_make_context_current(context);
    emscripten_set_webglcontextlost_callback(
        _canvas.c_str(), nullptr, EM_FALSE,
        reinterpret_cast<em_webgl_context_callback>(&WebPageCallbacks::OnContextLost));
    // Needs the context current for the timer's set-up below. _world is still null here, so this
    // sizes only the canvas and the pointer mapper.
    UpdateSize();
    InstallInput();
    const bool timer = _cost.Init(gpuFrameTimer);
    LogInfo(kTag, "page canvas " + std::to_string(_drawableW) + "x" + std::to_string(_drawableH) +
                      ", WebGL 2, " + CurrentGlRendererName() +
                      (timer ? ", frames timed on the GPU" : ", frames timed by their intervals"));
    return true;
}

void WebPage::InstallInput()
{
    const char* c = _canvas.c_str();
    emscripten_set_touchstart_callback(c, this, EM_TRUE, &WebPageCallbacks::OnTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, &WebPageCallbacks::OnTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, &WebPageCallbacks::OnTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, &WebPageCallbacks::OnTouch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, &WebPageCallbacks::OnMouse);
    emscripten_set_mousemove_callback(c, this, EM_TRUE, &WebPageCallbacks::OnMouse);
    emscripten_set_mouseup_callback(c, this, EM_TRUE, &WebPageCallbacks::OnMouse);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebPageCallbacks::OnBlur);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebPageCallbacks::OnVisibility);
    // The pagehide listener reaches the page through g_page, so no second one is added while a
    // page is registered.
    if (!g_page) tavlo_page_listen_pagehide();
    g_page = this;
}

void WebPage::SetHidden(bool hidden)
{
    // Repeated events with the same state stop here, so onHide and the pause run once per change.
    if (hidden == _hidden) return;
    _hidden = hidden;
    if (hidden)
    {
        // Saving comes first, while the page is still sure to run: a hidden page may be discarded
        // without another callback.
        if (onHide) onHide();
        SuspendWebAudio(true);
        emscripten_pause_main_loop();
        LogInfo(kTag, "page hidden: saved, sound and frames paused");
        return;
    }
    SuspendWebAudio(false);
    _redraw = true;
    // Makes the next interval 0, meaning unknown, so the time spent hidden is not taken for one
    // very slow frame.
    _lastFrameAt = 0;
    emscripten_resume_main_loop();
    LogInfo(kTag, "page shown: sound and frames go on");
}

void WebPage::DrawableSize(int& width, int& height) const
{
    width = _drawableW;
    height = _drawableH;
}

void WebPage::UpdateSize()
{
    double cssW = 0, cssH = 0;
    // Without a usable size, as when the canvas is not laid out, the last known size stays in
    // force.
    if (emscripten_get_element_css_size(_canvas.c_str(), &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssW <= 0 || cssH <= 0)
        return;
    // A 390x844 canvas at ratio 3 is held to ratio 2 and gets 780x1688 pixels.
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, kMaxPixelRatio);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    // Setting a canvas's size clears it even when the size is the same, so it is set only on a
    // change.
    if (w != _drawableW || h != _drawableH)
    {
        emscripten_set_canvas_element_size(_canvas.c_str(), w, h);
        _drawableW = w;
        _drawableH = h;
    }
    _upright = cssH > cssW;
    // Runs on every call, because the CSS size can change while the drawable size stays the same,
    // as when browser zoom changes the ratio.
    _pointers.SetCanvasSize(static_cast<float>(cssW), static_cast<float>(cssH), w, h);
    // Upright, the game keeps its landscape layout under the prompt.
    if (_world && !_upright && (_world->Screen().width != w || _world->Screen().height != h))
        _world->SetScreenSize(w, h);
}

void WebPage::Feed(const std::vector<PointerInput>& inputs)
{
    // Input that arrives between Open and Run has no world to go to and is dropped.
    if (!_world) return;
    for (const PointerInput& p : inputs)
        _world->Events().Inject(p);
}

void WebPage::Run(World& world, IRenderer& renderer, std::function<void(int)> afterPresent)
{
    _world = &world;
    _renderer = &renderer;
    _afterPresent = std::move(afterPresent);
    // Now that _world is set, this gives the world its screen size before the first Step, unless
    // the page is upright.
    UpdateSize();
    // 0: the browser's own rate (requestAnimationFrame); false: return to the caller.
    emscripten_set_main_loop_arg(&WebPageCallbacks::OnFrame, this, 0, EM_FALSE);
}

void WebPage::Frame()
{
    if (!_world || !_renderer) return;
    const double began = emscripten_get_now();
    const double interval = _lastFrameAt > 0 ? (began - _lastFrameAt) / 1000 : 0;
    _lastFrameAt = began;
    UpdateSize();
    _world->Step();
    // The world has already stepped, so the game goes on under the prompt. Returning before
    // BeginDraw also keeps each BeginDraw paired with an EndDraw.
    if (_upright)
    {
        _redraw = true; // the prompt covered the canvas
        return;
    }
    _cost.BeginDraw();
    const bool drew = _renderer->RenderFrameIfChanged(*_world, _redraw);
    _redraw = false;
    ScreenState& screen = _world->Screen();
    double cost = 0;
    // Called even when nothing was drawn, because a query begun above must be ended before the
    // next one. The time passed in covers the size check, the step and the draw calls.
    if (_cost.EndDraw(drew, (emscripten_get_now() - began) / 1000, interval,
                      1.0 / std::max(1, screen.targetFrameRate), cost))
    {
        screen.lastFrameSeconds = cost;
        ++screen.framesTimed;
    }
    if (!drew) return;
    // The first drawn frame is reported as 0, and frames that drew nothing are not counted.
    if (_afterPresent) _afterPresent(_drawnFrames);
    ++_drawnFrames;
}
} // namespace KidGameTavlo::Engine
