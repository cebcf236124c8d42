// What a drawn frame costs in a browser, for the 3D view's resolution scale
// (ResolutionScaleController, fed through ScreenState::lastFrameSeconds).
//
// On the desktop the frame loop's wall time from the frame's work to its present holds the
// rasteriser's time too. In a page it does not: the game's frame only records GL commands,
// which the browser's GPU process runs afterwards, beside the next frame's work. A frame
// then costs the larger of two:
//   the page's own work      the wall time of the frame's step and draw calls (wasm)
//   the GPU's work           the time the frame's GL commands took on the GPU, from a timer
//                            query (EXT_disjoint_timer_query_webgl2), where the browser
//                            offers one; results come one to a few frames late, and a frame
//                            whose timing the GPU marks as disjoint is left out
// Without the timer the GPU's part shows only when it no longer fits: the interval between
// animation frames grows past the display's. A frame whose interval stays within
// kFitsWithin of the one the game aims at (1 / its target rate) then costs its own work;
// one that came later costs its interval.
#pragma once

#include <array>
#include <cstdint>

namespace KidGameTavlo::Engine
{
class WebFrameCost
{
public:
    static constexpr double kFitsWithin = 1.25;
    static constexpr int kQueries = 4;

    // Asks the current context for the GPU timer (unless useTimer is false: the intervals
    // alone, for measuring them); false when there is none.
    bool Init(bool useTimer = true);
    void Release();
    bool HasGpuTimer() const { return _timer; }

    // Before the frame's draw calls.
    void BeginDraw();
    // After them. drew: the frame drew something (one that drew nothing costs nothing);
    // workSeconds: the wall time of the frame's own work; intervalSeconds: the time since the
    // animation frame before (0: unknown); targetSeconds: the frame time the game aims at.
    // Returns true with the cost of a drawn frame in seconds when one is known now (with the
    // timer, a frame a few frames old).
    bool EndDraw(bool drew, double workSeconds, double intervalSeconds, double targetSeconds, double& cost);

    // The last known parts, in milliseconds (for the page's measurements).
    double LastWorkMs() const { return _lastWork * 1000; }
    double LastGpuMs() const { return _lastGpu * 1000; }
    double LastCostMs() const { return _lastCost * 1000; }

private:
    struct Pending
    {
        uint32_t query = 0;
        bool used = false;
        bool drew = false;
        double work = 0;
    };
    bool _timer = false;
    std::array<Pending, kQueries> _queries{};
    int _next = 0;    // the query the next frame times
    int _active = -1; // the query running now
    double _lastWork = 0, _lastGpu = 0, _lastCost = 0;
};
} // namespace KidGameTavlo::Engine
