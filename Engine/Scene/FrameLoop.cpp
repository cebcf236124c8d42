#include "Engine/Scene/FrameLoop.h"

#include "Engine/Render/Renderer.h"
#include "Engine/Scene/World.h"

#include <algorithm>
#include <mutex>

namespace KidGameTavlo::Engine
{
namespace
{
// The host of the loop that runs now, for RequestWake from other threads.
std::mutex g_wakeMutex;
IFrameHost* g_wakeHost = nullptr;
} // namespace

FrameLoop::FrameLoop(World& world, IRenderer& renderer, IFrameHost& host)
    : _world(world), _renderer(renderer), _host(host)
{
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    g_wakeHost = &host;
}

FrameLoop::~FrameLoop()
{
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    if (g_wakeHost == &_host) g_wakeHost = nullptr;
}

void FrameLoop::RequestWake()
{
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    if (g_wakeHost) g_wakeHost->Wake();
}

double FrameLoop::FrameInterval() const
{
    int fps = _world.Screen().targetFrameRate;
    if (fps <= 0 || fps > kMaxFrameRate) fps = kMaxFrameRate;
    return 1.0 / fps;
}

bool FrameLoop::RunFrame()
{
    const double interval = FrameInterval();
    bool woken = false;
    if (_framesRun > 0)
    {
        // Never sooner than one interval after the last frame, input or not. Idle, the wait
        // for input comes first, so a sleep with nothing happening is one wake, not two.
        const double earliest = _idle ? _slot + interval : _nextFrameAt;
        if (_idle)
            if (double now = _world.ClockNow(); now < _nextFrameAt)
                woken = _host.WaitForEvent(_nextFrameAt - now);
        if (double now = _world.ClockNow(); now < earliest) _host.Sleep(earliest - now);
    }
    // Input that came while the game started (a tap on the window before it showed anything)
    // waits for the second frame: the first lays the screen out and shows it, and the tap
    // then lands on what it was aimed at.
    const double workBegan = _world.ClockNow();
    if (_framesRun > 0 && !_host.PumpEvents(_world)) return false;
    const double due = _nextFrameAt;
    const bool onGrid = _framesRun > 0 && !_idle;
    _world.Step(woken ? interval : 0);
    // While animating, frames keep to the grid of their due times (a sleep that ends late does
    // not push every later frame); a frame that fell a whole interval behind starts a new grid.
    const double start = _world.RealtimeSinceStartup();
    _slot = onGrid && start - due < interval ? due : start;

    bool changed = false;
    _lastPresented = false;
    if (_host.Visible())
    {
        const bool redraw = _host.TakeRedraw() || _framesPresented == 0 || drawEveryFrame;
        _lastPresented = _renderer.RenderFrameIfChanged(_world, redraw);
        changed = _renderer.LastFrameChanged();
        if (_lastPresented)
        {
            _host.Present();
            ++_framesPresented;
            _world.Screen().lastFrameSeconds = _world.ClockNow() - workBegan;
            ++_world.Screen().framesTimed;
        }
    }
    ++_framesRun;
    _lastWoken = woken;
    Schedule(changed || drawEveryFrame);
    return true;
}

void FrameLoop::Schedule(bool changed)
{
    const double interval = FrameInterval();
    const double next = _slot + interval;
    const double wake = _world.NextWakeTime();
    if (changed || wake < _slot + 2 * interval)
    {
        _idle = false;
        _storageReleased = false;
        _nextFrameAt = next;
        return;
    }
    if (!_idle) _stillSince = _slot;
    _idle = true;
    double until = std::max(next, std::min(wake - interval, _slot + std::max(maxIdleSleep, interval)));
    if (!_storageReleased)
    {
        const double releaseAt = _stillSince + kReleaseIdleStorageAfter;
        if (_slot + interval >= releaseAt)
        {
            _renderer.ReleaseIdleStorage();
            _storageReleased = true;
        }
        else
            until = std::min(until, std::max(next, releaseAt));
    }
    _nextFrameAt = until;
}
} // namespace KidGameTavlo::Engine
