// The frame loop of the windowed game, apart from the window: when the next frame runs and
// whether it is drawn. The platform supplies waiting, events and presenting through
// IFrameHost (SdlWindow::Run); tests drive the same loop on a manual clock.
//
//   wait -> platform events -> World::Step -> renderer (draws only a changed picture) -> present
//
// When the next frame runs, by what the last frame did:
//
//   last frame                                       next frame
//   ---------------------------------------------    ------------------------------------------
//   changed the picture, or the world has work       one frame interval after the last began:
//   within two frame intervals (a routine waits      the display rate, never more than 60
//   for the next frame, a component for Start)       frames a second, with vsync or without
//   changed nothing                                  at the first of: platform input (a tap),
//                                                    a wake from another thread
//                                                    (RequestWake), one frame interval before
//                                                    the earliest deadline (a routine's wait,
//                                                    World::RequestFrameAt); with none of
//                                                    them, never: the loop sleeps in the
//                                                    platform's wait for input
//
// Waking one interval before a deadline puts the frame that resumes the routine on the
// deadline itself, with an ordinary frame's delta time, as when every frame ran. Nothing
// wakes the still loop on a timer: work that the loop cannot see coming says when it is due
// (tasks that worker threads post call RequestWake; the audio system asks for the frame that
// tops up a playing stream; Update code that keeps time without moving the picture calls
// World::RequestFrameAt), so a still screen costs no CPU at all.
//
// The first frame takes no platform events: input queued during start-up reaches the second
// frame, the first one with the screen laid out and shown.
//
// A frame that input wakes out of an idle sleep runs with an ordinary frame's delta time
// (World::Step's cap): an animation the tap starts begins at its first frame, not a sleep's
// length into it.
//
// Drawing: a frame is drawn and presented when its picture changed (the renderer's
// verdict), when the platform lost the picture (expose, resize; the first frame too), or on
// every frame with drawEveryFrame (benchmarks of the drawing cost); never while the window
// is hidden, though the game goes on.
#pragma once

#include <cstdint>
#include <limits>

namespace KidGameTavlo::Engine
{
class World;
class IRenderer;

// What the loop needs from the platform.
class IFrameHost
{
public:
    virtual ~IFrameHost() = default;
    // Waits up to `seconds` for a platform event (input, a window event); true when one came.
    virtual bool WaitForEvent(double seconds) = 0;
    // Waits `seconds`, leaving events queued.
    virtual void Sleep(double seconds) = 0;
    // Moves the queued platform events into the world; false once quit was asked for.
    virtual bool PumpEvents(World& world) = 0;
    // Whether the window shows anything (a minimised window does not).
    virtual bool Visible() const { return true; }
    // Whether the platform lost the picture since the last call (expose, resize, restore).
    virtual bool TakeRedraw() { return false; }
    virtual void Present() = 0;
    // Makes the WaitForEvent under way (or the next one) return at once. Called from any
    // thread (FrameLoop::RequestWake).
    virtual void Wake() {}
};

class FrameLoop
{
public:
    static constexpr int kMaxFrameRate = 60;

    FrameLoop(World& world, IRenderer& renderer, IFrameHost& host);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Wakes the running loop out of an idle sleep, from any thread: a worker that posted work
    // for the main thread (a synthesised prompt to play) calls it so that the work runs at the
    // next frame, not at the next idle tick. Does nothing while no loop runs.
    static void RequestWake();

    // One frame: the wait before it, events, Step, render, present. False, with nothing
    // stepped, once the platform quits.
    bool RunFrame();

    // Seconds between frames: 1 / min(the screen's target frame rate, 60).
    double FrameInterval() const;
    // After a frame: when the next one runs (world clock, RealtimeSinceStartup's scale;
    // +infinity: only input or a wake), and whether the loop sleeps until then, waking on
    // input (idle), or only paces.
    double NextFrameAt() const { return _nextFrameAt; }
    bool Idle() const { return _idle; }

    uint64_t FramesRun() const { return _framesRun; }
    uint64_t FramesPresented() const { return _framesPresented; }
    // Whether the last frame was presented, and whether input woke it out of an idle sleep.
    bool LastPresented() const { return _lastPresented; }
    bool LastWokenByInput() const { return _lastWoken; }

    // Draws and presents every frame at the display rate (measuring the drawing cost).
    bool drawEveryFrame = false;
    // The longest idle sleep (none by default): a run of a set number of frames (--frames)
    // keeps them coming on a still screen.
    double maxIdleSleep = std::numeric_limits<double>::infinity();
    // How long the screen stays still before the renderer lets go of what only a moving
    // screen needs (IRenderer::ReleaseIdleStorage): a finger resting for a moment in a drag
    // must not make the next move a whole frame. One wake-up after going still does it.
    static constexpr double kReleaseIdleStorageAfter = 0.5;

private:
    void Schedule(bool changed);

    World& _world;
    IRenderer& _renderer;
    IFrameHost& _host;
    double _slot = 0;        // when the last frame was due (the display-rate grid)
    double _nextFrameAt = 0; // when the next frame is due
    bool _idle = false;
    double _stillSince = 0;        // when the screen went still (while _idle)
    bool _storageReleased = false; // ReleaseIdleStorage since it went still
    bool _lastPresented = false;
    bool _lastWoken = false;
    uint64_t _framesRun = 0;
    uint64_t _framesPresented = 0;
};
} // namespace KidGameTavlo::Engine
