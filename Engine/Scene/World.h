// The world: root nodes, the frame loop, time, the pointer-event system, the scene registry
// and the screen. One world is current at a time (the game's, or a test's).
//
// One frame (Step):
//   pointer dispatch (queued input) -> Start of new components -> Update -> routines ->
//   LateUpdate -> end-of-frame destruction -> pending scene load -> layout
// The platform then renders and presents (Engine/Scene/FrameLoop.h: only frames whose picture
// changed, and it sleeps while nothing moves). Everything runs on the main thread.
#pragma once

#include "Engine/Scene/Clock.h"
#include "Engine/Scene/Node.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class EventSystem;
class Behaviour;

// What the screen is and what the game asked of it.
struct ScreenState
{
    int width = 1920;
    int height = 1080;
    int targetFrameRate = 60;
    bool autorotateLandscape = true;
    bool autorotatePortrait = false;
    bool fullscreen = false;
    // The wall time of the last presented frame's work (events, step, render, present) in
    // seconds, and how many frames were timed so far: set by the frame loop (0 where no loop
    // times frames: tests, the tour). The 3D view picks its resolution scale from it.
    double lastFrameSeconds = 0;
    uint64_t framesTimed = 0;
};

// Named scene builders: a builder creates the scene's root nodes in the current world.
class SceneRegistry
{
public:
    using Builder = std::function<void(World&)>;
    static SceneRegistry& Shared();
    void Register(const std::string& name, Builder builder);
    bool CanLoad(const std::string& name) const;
    const Builder* Find(const std::string& name) const;

private:
    std::map<std::string, Builder> _builders;
};

class World
{
public:
    // A new world using the given clock (the steady clock when null); becomes current.
    explicit World(std::shared_ptr<IClock> clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    void MakeCurrent();

    // --- Nodes ---
    Node* CreateNode(std::string name, Node* parent = nullptr);
    const std::vector<std::unique_ptr<Node>>& Roots() const { return _roots; }
    // A node by path from the roots, "KidGameCanvas/MainMenu/Card_01"; nullptr and one log
    // line when it misses.
    Node* Find(std::string_view path) const;
    // Same without the log line, for code that probes.
    Node* FindQuiet(std::string_view path) const;

    // Destroys a node (with its subtree) or a single component: detached at once, OnDisable
    // and OnDestroy delivered, Refs read null, memory freed at the end of the frame. Null or
    // already destroyed: no-op. Safe from inside any callback.
    static void Destroy(Node* node);
    static void Destroy(Component* component);

    // --- Frame ---
    // Runs one frame at the clock's current time. maxDeltaTime > 0 caps this frame's
    // UnscaledDeltaTime (the frame loop's first frame after a sleep: what it starts moves on
    // by one frame, not by the sleep); RealtimeSinceStartup is the clock's time either way.
    void Step(double maxDeltaTime = 0);
    // A step whose clock moved on more than this since the last step (0: never) is taken as a
    // jump: a suspend, a frozen or hidden page, a debugger's stop. The world's time then moves
    // on by one ordinary frame (kJumpFrameSeconds) and the rest of the gap is dropped, so that
    // routine waits, timers kept in Update and celebrations go on where they were instead of
    // running to their ends in one frame. One log line per jump.
    double clockJumpSeconds = 0;
    static constexpr double kJumpFrameSeconds = 1.0 / 60;
    // The game's setting: longer than any gap the frame loops leave on purpose (an idle
    // desktop loop steps every 0.1 s; a frame that decodes a game's atlases takes tenths).
    static constexpr double kGameClockJumpSeconds = 1.0;
    int ClockJumps() const { return _clockJumps; }
    // Recomputes world matrices and UI layout now (Step does it at the end of each frame).
    void UpdateLayout();
    int FrameCount() const { return _frameCount; }
    double RealtimeSinceStartup() const { return _time; }
    // The clock now, on RealtimeSinceStartup's scale (between frames it runs ahead of
    // RealtimeSinceStartup, which is the time of the last frame).
    double ClockNow() const { return _clock->Now() - _startTime; }
    // When the world next has work of its own, on RealtimeSinceStartup's scale: its current
    // time when a routine waits for the next frame (or checks a condition every frame),
    // components wait for their Start or a scene load is pending; the end of the earliest
    // routine wait in seconds otherwise; +infinity when only input can change anything.
    // Update callbacks are not in it: the frame loop keeps stepping while the picture moves.
    // A frame asked for with RequestFrameAt counts as well.
    double NextWakeTime() const;
    // Asks for a frame at `time` (RealtimeSinceStartup's scale; now or earlier: the next
    // frame) for work that keeps time in Update without moving the picture: an audio level
    // that ramps, a timer, a stream to top up. The earliest request stands until a frame
    // reaches it. Main thread only (other threads use FrameLoop::RequestWake).
    void RequestFrameAt(double time);
    float UnscaledDeltaTime() const { return _deltaTime; }
    IClock& Clock() const { return *_clock; }

    // --- Services of the world ---
    EventSystem& Events() const { return *_events; }
    ScreenState& Screen() { return _screen; }
    const ScreenState& Screen() const { return _screen; }
    void SetScreenSize(int width, int height);

    // --- Scenes ---
    // Replaces every root node with the scene's at the end of the current frame (at once
    // when no frame is running). False, with one log line, for an unknown name.
    bool LoadScene(const std::string& name);
    const std::string& ActiveSceneName() const { return _sceneName; }

    // Called for every frame after layout, before rendering (the platform loop hooks this).
    std::function<void(World&)> onFrameEnd;

    // Frees what was destroyed so far. Step does it at the end of each frame; call it only
    // where no engine object is on the stack (tests, between frames).
    void FlushDestroyed();
    // Objects destroyed and not yet freed (for tests).
    size_t PendingFreeCount() const { return _graveyard.size() + _componentGraveyard.size(); }

private:
    friend class Node;
    friend class Behaviour;
    void DetachForDestroy(Node* node);
    void ApplyPendingScene();
    void BuildScene(const std::string& name);
    void DestroyAllRoots();
    // Called by Node when a component is attached: per-frame and layout bookkeeping.
    void RegisterComponent(Component* component);

    struct Updatable
    {
        Ref<Component> ref;
        Behaviour* behaviour; // non-null when the component runs routines
    };
    std::vector<Updatable> _updatables;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _layoutComponents; // canvases and aspect-ratio fitters

    std::shared_ptr<IClock> _clock;
    std::unique_ptr<EventSystem> _events;
    std::vector<std::unique_ptr<Node>> _roots;
    std::vector<std::unique_ptr<Node>> _graveyard;
    std::vector<std::unique_ptr<Component>> _componentGraveyard;
    ScreenState _screen;
    std::string _sceneName;
    std::string _pendingScene;
    double _startTime = 0;
    double _time = 0;
    double _requestedFrame = std::numeric_limits<double>::infinity();
    float _deltaTime = 0;
    int _clockJumps = 0;
    int _frameCount = 0;
    bool _inFrame = false;
    World* _previous = nullptr;
};

// Time of the current world, in real (unscaled) seconds.
struct Time
{
    static double RealtimeSinceStartup();
    static float UnscaledDeltaTime();
    static float DeltaTime() { return UnscaledDeltaTime(); }
    static int FrameCount();
};
} // namespace KidGameTavlo::Engine
