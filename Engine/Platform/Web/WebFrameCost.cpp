/*
 * Measures what a drawn frame costs, either with GPU timer queries or, without them, from the
 * interval between frames. BeginDraw and EndDraw bracket the draw calls, and the queries form a
 * ring: a slot is filled at _next and freed once its result is read, a few frames later.
 */
#include "Engine/Platform/Web/WebFrameCost.h"

#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr GLenum kTimeElapsed = 0x88BF; // GL_TIME_ELAPSED_EXT
constexpr GLenum kGpuDisjoint = 0x8FBB; // GL_GPU_DISJOINT_EXT
} // namespace

bool WebFrameCost::Init(bool useTimer)
{
    // Frees the queries of an earlier Init, so calling it again leaks none.
    Release();
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    _timer = useTimer && context > 0 &&
             emscripten_webgl_enable_extension(context, "EXT_disjoint_timer_query_webgl2");
    if (!_timer) return false;
    for (Pending& p : _queries)
        glGenQueries(1, &p.query);
    GLint disjoint = 0;
    glGetIntegerv(kGpuDisjoint, &disjoint); // clears a disjoint flag from before
    return true;
}

void WebFrameCost::Release()
{
    for (Pending& p : _queries)
    {
        if (p.query) glDeleteQueries(1, &p.query);
        p = {};
    }
    _timer = false;
    _next = 0;
    _active = -1;
}

void WebFrameCost::BeginDraw()
{
    _active = -1;
    // Every query still waits for its result: this frame goes untimed.
    if (!_timer || _queries[_next].used) return;
    glBeginQuery(kTimeElapsed, _queries[_next].query);
    _active = _next;
}

bool WebFrameCost::EndDraw(bool drew, double workSeconds, double intervalSeconds, double targetSeconds,
                           double& cost)
{
    if (drew) _lastWork = workSeconds;
    if (!_timer)
    {
        if (!drew) return false;
        // At a target of 1/60 s the limit is 16.7 * 1.25 = 20.8 ms: an interval of 18 ms costs the
        // frame's own work, one of 33 ms costs at least 33 ms.
        const bool fits = intervalSeconds <= 0 || intervalSeconds <= kFitsWithin * targetSeconds;
        cost = fits ? workSeconds : std::max(workSeconds, intervalSeconds);
        _lastCost = cost;
        return true;
    }
    if (_active >= 0)
    {
        glEndQuery(kTimeElapsed);
        Pending& p = _queries[_active];
        p.used = true;
        p.drew = drew;
        p.work = workSeconds;
        _next = (_active + 1) % kQueries;
        _active = -1;
    }
    // The results in the order the frames were timed, oldest first, as far as they are in.
    GLint disjoint = 0;
    // Reading the flag also resets it, so it is read once and applied to every result collected in
    // this call.
    glGetIntegerv(kGpuDisjoint, &disjoint);
    bool known = false;
    for (int i = 0; i < kQueries; ++i)
    {
        // The slot at _next is the oldest: with _next = 2 the order is 2, 3, 0, 1. When several
        // results are in, cost ends up with the newest.
        Pending& p = _queries[(_next + i) % kQueries];
        if (!p.used) continue;
        GLuint available = 0;
        glGetQueryObjectuiv(p.query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) break;
        GLuint nanoseconds = 0;
        glGetQueryObjectuiv(p.query, GL_QUERY_RESULT, &nanoseconds);
        p.used = false;
        if (disjoint || !p.drew) continue;
        _lastGpu = nanoseconds * 1e-9;
        cost = std::max(p.work, _lastGpu);
        _lastCost = cost;
        known = true;
    }
    return known;
}
} // namespace KidGameTavlo::Engine
