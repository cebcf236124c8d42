/*
 * Runs a World by hand, one fixed-length frame at a time. Frames are made in Step(int), which
 * StepSeconds, Boot and the pointer calls all reach. A pointer call queues one event, then takes
 * the frame that handles it; Tap and Drag are sequences of such calls. Overloads that take a node
 * or path resolve it to a screen point first and forward to the Vec2 version, or return false
 * without stepping.
 */
#include "Engine/Testing/Runtime.h"

#include "Engine/Base/Log.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Engine::Testing
{
namespace
{
constexpr const char* kTag = "Runtime";
}

Runtime::Runtime(int width, int height)
    : _clock(std::make_shared<ManualClock>()), _world(std::make_unique<World>(_clock)),
      _renderer(std::make_unique<NullRenderer>())
{
    _world->SetScreenSize(width, height);
}

Runtime::~Runtime() = default;

void Runtime::SetRenderer(std::unique_ptr<IRenderer> renderer)
{
    // Null gets a fresh NullRenderer, because Step and Renderer() dereference _renderer without
    // checking it.
    _renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

bool Runtime::Boot(const std::string& sceneName)
{
    // Current before the load, because a scene builder may create nodes without naming a world, as
    // BuildShowcase3D does.
    _world->MakeCurrent();
    if (!_world->LoadScene(sceneName)) return false;
    Step(1);
    return true;
}

void Runtime::SetScreenSize(int width, int height)
{
    _world->SetScreenSize(width, height);
}

void Runtime::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // The clock moves first so the world's step sees the new time; rendering comes last so it
        // draws what that step produced.
        _clock->Advance(kFrameSeconds);
        _world->Step();
        _renderer->RenderFrame(*_world);
    }
}

void Runtime::StepSeconds(double seconds)
{
    if (seconds <= 0) return;
    // Rounding may put 0.5 s a hair above 30 frames, which ceil would make 31; taking off 1e-6
    // keeps it at 30, while 0.51 s (30.6) still becomes 31.
    Step(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-6)));
}

void Runtime::Press(Vec2 screen, int pointerId)
{
    _world->Events().InjectDown(pointerId, screen);
    Step(1);
}

void Runtime::Move(Vec2 screen, int pointerId)
{
    _world->Events().InjectMove(pointerId, screen);
    Step(1);
}

void Runtime::Release(Vec2 screen, int pointerId)
{
    _world->Events().InjectUp(pointerId, screen);
    Step(1);
}

void Runtime::Tap(Vec2 screen, int pointerId)
{
    Press(screen, pointerId);
    Release(screen, pointerId);
}

void Runtime::Drag(Vec2 from, Vec2 to, int steps, int pointerId)
{
    // At least one move, which also keeps the division below from being by zero. A drag costs
    // steps + 2 frames: 10 for the default 8.
    steps = steps < 1 ? 1 : steps;
    Press(from, pointerId);
    for (int i = 1; i <= steps; ++i)
        Move(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)), pointerId);
    Release(to, pointerId);
}

bool Runtime::ScreenPointOf(const Node* node, Vec2& screen)
{
    if (!node || !node->IsAlive()) return false;
    // The rectangle's centre is transformed, not the node's origin, so an off-centre pivot does
    // not shift the aim. World x and y are taken as pixels, with no camera projection.
    if (const RectTransform* rt = node->GetRect())
        screen = node->TransformPoint({rt->GetLocalRect().Center(), 0}).xy();
    else
        screen = node->Position().xy();
    return true;
}

Vec2 Runtime::ScreenPointOf(const Node* node)
{
    Vec2 p{};
    if (!ScreenPointOf(node, p)) LogWarning(kTag, "ScreenPointOf: no node");
    return p;
}

bool Runtime::Press(const Node* node, int pointerId)
{
    Vec2 p;
    if (!ScreenPointOf(node, p))
    {
        LogWarning(kTag, "Press: no node");
        return false;
    }
    Press(p, pointerId);
    return true;
}

bool Runtime::Move(const Node* node, int pointerId)
{
    Vec2 p;
    if (!ScreenPointOf(node, p))
    {
        LogWarning(kTag, "Move: no node");
        return false;
    }
    Move(p, pointerId);
    return true;
}

bool Runtime::Release(const Node* node, int pointerId)
{
    Vec2 p;
    if (!ScreenPointOf(node, p))
    {
        LogWarning(kTag, "Release: no node");
        return false;
    }
    Release(p, pointerId);
    return true;
}

bool Runtime::Tap(const Node* node, int pointerId)
{
    Vec2 p;
    if (!ScreenPointOf(node, p))
    {
        LogWarning(kTag, "Tap: no node");
        return false;
    }
    Tap(p, pointerId);
    return true;
}

bool Runtime::Tap(std::string_view path, int pointerId)
{
    Node* n = Find(path);
    return n ? Tap(n, pointerId) : false;
}

bool Runtime::Drag(const Node* from, const Node* to, int steps, int pointerId)
{
    Vec2 a, b;
    // Both ends are resolved before the press, so a missing target never leaves a pointer held
    // down. They are not resolved again if a node moves during the drag.
    if (!ScreenPointOf(from, a) || !ScreenPointOf(to, b))
    {
        LogWarning(kTag, "Drag: no node");
        return false;
    }
    Drag(a, b, steps, pointerId);
    return true;
}

bool Runtime::Drag(const Node* from, Vec2 to, int steps, int pointerId)
{
    Vec2 a;
    if (!ScreenPointOf(from, a))
    {
        LogWarning(kTag, "Drag: no node");
        return false;
    }
    Drag(a, to, steps, pointerId);
    return true;
}

Node* Runtime::Find(std::string_view path) const
{
    return _world->Find(path);
}

bool Runtime::IsActive(std::string_view path) const
{
    std::string_view rest = path;
    size_t slash = rest.find('/');
    std::string_view rootName = rest.substr(0, slash);
    for (auto& r : _world->Roots())
        if (r->IsAlive() && r->Name() == rootName)
        {
            // "A/B/C" looks for "B/C" under the root "A"; without a slash the root itself is the
            // answer. The first living root of that name decides.
            Node* n = slash == std::string_view::npos ? r.get() : r->FindQuiet(rest.substr(slash + 1));
            return n && n->ActiveInHierarchy();
        }
    return false;
}
} // namespace KidGameTavlo::Engine::Testing
