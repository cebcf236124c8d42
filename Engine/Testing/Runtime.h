// The headless runtime: a world on a manual clock with a null renderer, no window, GL or
// audio device. Tests and the screenshot tour drive the game through it.
//
//   Testing::Runtime rt;                    // 1920 x 1080, becomes the current world
//   rt.Boot("Main");                        // a scene registered in SceneRegistry; one frame
//   rt.Tap("KidGameCanvas/MainMenu/Card_01");
//   rt.StepSeconds(0.5);
//   Node* n = rt.Find("KidGameCanvas/LevelSelect");
//
// Time: every frame advances the manual clock by 1/60 s and runs World::Step (then the
// renderer). Pointer calls inject input and step one frame each, so the events have been
// dispatched (and the frame's Update has seen them) when the call returns:
//   Press   down + 1 frame        Move   move + 1 frame        Release  up + 1 frame
//   Tap     Press then Release (2 frames, same point)
//   Drag    Press at from, `steps` moves along the line (the last one at to), Release at to
// Screen points are pixels, origin bottom-left, y up. The node overloads aim at the centre
// of the node's rectangle (ScreenPointOf); they return false, with one log line, when the
// node or path is missing, so a test fails on its own check rather than crashing.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Clock.h"
#include "Engine/Scene/World.h"

#include <memory>
#include <string>
#include <string_view>

namespace KidGameTavlo::Engine::Testing
{
class Runtime
{
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit Runtime(int width = 1920, int height = 1080);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    World& GetWorld() { return *_world; }
    ManualClock& Clock() { return *_clock; }
    IRenderer& Renderer() { return *_renderer; }
    // Replaces the null renderer (the tour renders offscreen with the GL one).
    void SetRenderer(std::unique_ptr<IRenderer> renderer);

    // Loads a registered scene and runs one frame; false (and a log line) when unknown.
    bool Boot(const std::string& sceneName);
    void SetScreenSize(int width, int height);

    // --- Time ---
    void Step(int frames = 1);
    // Steps whole frames until at least this many seconds have passed (ceil(s * 60)).
    void StepSeconds(double seconds);
    double Now() const { return _world->RealtimeSinceStartup(); }

    // --- Pointers (pointer id 0 is the first finger, -1 the mouse) ---
    void Press(Vec2 screen, int pointerId = 0);
    void Move(Vec2 screen, int pointerId = 0);
    void Release(Vec2 screen, int pointerId = 0);
    void Tap(Vec2 screen, int pointerId = 0);
    void Drag(Vec2 from, Vec2 to, int steps = 8, int pointerId = 0);
    bool Press(const Node* node, int pointerId = 0);
    bool Move(const Node* node, int pointerId = 0);
    bool Release(const Node* node, int pointerId = 0);
    bool Tap(const Node* node, int pointerId = 0);
    bool Drag(const Node* from, const Node* to, int steps = 8, int pointerId = 0);
    bool Drag(const Node* from, Vec2 to, int steps = 8, int pointerId = 0);
    bool Tap(std::string_view path, int pointerId = 0);

    // The screen point at the centre of the node's rectangle (its position for a node
    // without one). False when the node is null or destroyed.
    static bool ScreenPointOf(const Node* node, Vec2& screen);
    static Vec2 ScreenPointOf(const Node* node);

    // --- Lookup ---
    // A node by path from the roots; nullptr and one log line when it misses.
    Node* Find(std::string_view path) const;
    template <class T> T* FindComponent(std::string_view path) const
    {
        Node* n = Find(path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    // Whether a node exists at the path and is active in hierarchy (no log line).
    bool IsActive(std::string_view path) const;

private:
    std::shared_ptr<ManualClock> _clock;
    std::unique_ptr<World> _world;
    std::unique_ptr<IRenderer> _renderer;
};
} // namespace KidGameTavlo::Engine::Testing
