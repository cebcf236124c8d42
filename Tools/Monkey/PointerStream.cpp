/*
 * Plans random finger gestures ahead of time and plays them into the world's event system as
 * downs, moves and ups. MakeGesture lays out a whole gesture as steps stamped with frame numbers;
 * Frame sends the steps that have come due, then spends what is left of the event budget on new
 * gestures. Everything leaves through Emit, so the event count and the hash include the closing
 * ups of LiftEverything. One random generator serves the stream and the caller's target functions,
 * so adding or moving a single draw changes the input that follows for the same seed.
 */
#include "Tools/Monkey/PointerStream.h"

#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KidGameTavlo::Monkey
{
using Engine::Vec2;

namespace
{
// Pointer ids the stream uses: ten fingers and a spare range, so a finger that just lifted
// is not reused at once by the next gesture.
constexpr int kPointerIds = 16;
constexpr int kMaxFingers = 10;

uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v;
    return h * 1099511628211ull;
}

// The point at t (0..1) of a polyline whose legs take equal shares of t. With two points it
// is exactly Vec2::Lerp(a, b, t).
Vec2 AlongPath(const std::vector<Vec2>& path, float t)
{
    const int legs = static_cast<int>(path.size()) - 1;
    const float s = t * static_cast<float>(legs);
    // At t = 1, s equals the number of legs, so the clamp keeps to the last leg with a fraction of
    // 1. For three points, t = 0.75 gives s = 1.5: leg 1, halfway. The path needs two points or
    // more, which MakeGesture checks.
    const int i = std::clamp(static_cast<int>(s), 0, legs - 1);
    return Vec2::Lerp(path[static_cast<size_t>(i)], path[static_cast<size_t>(i) + 1],
                      s - static_cast<float>(i));
}

// The exact bit pattern, so that even the smallest difference in position enters the hash; memcpy
// keeps to the aliasing rules.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
} // namespace

PointerStream::PointerStream(uint64_t seed, StreamOptions options, TargetSource targets, Vec2 screen)
    : _rng(seed), _options(options), _targets(std::move(targets)), _screen(screen)
{
}

void PointerStream::Frame(Engine::World& world)
{
    const int frame = _frame++;
    // At 20 events per second a frame earns 1/3, enough for one event every third frame; at 2000
    // it earns about 33. Unspent fractions carry over.
    _budget += _options.eventsPerSecond / 60.0;

    for (auto it = _gestures.begin(); it != _gestures.end();)
    {
        Gesture& g = *it;
        // Due steps go out whatever the budget holds, so it can fall below zero, and new gestures
        // then wait until later frames have paid the debt. The loop stops at the first step not
        // yet due, so steps must be stored in frame order.
        while (g.next < g.steps.size() && g.steps[g.next].frame <= frame)
        {
            const Step& s = g.steps[g.next++];
            Emit(world, g.pointerId, s.phase, s.at);
            g.last = s.at;
            _budget -= 1;
        }
        // A stuck finger stays in the list after its last step and goes on holding its pointer id
        // and one of the ten places.
        const bool done = g.next >= g.steps.size() && !g.stuck;
        it = done ? _gestures.erase(it) : it + 1;
    }

    while (_budget >= 1 && static_cast<int>(_gestures.size()) < kMaxFingers)
    {
        const size_t before = _gestures.size();
        StartGesture(frame);
        // If nothing was added, budget and list are unchanged, and without this break the loop
        // would not end.
        if (_gestures.size() == before) break;
        // The down of each new gesture goes out now; the rest follow on later frames.
        for (size_t i = before; i < _gestures.size(); ++i)
        {
            Gesture& g = _gestures[i];
            while (g.next < g.steps.size() && g.steps[g.next].frame <= frame)
            {
                const Step& s = g.steps[g.next++];
                Emit(world, g.pointerId, s.phase, s.at);
                g.last = s.at;
                _budget -= 1;
            }
        }
        // A tap that already ended this frame frees its finger.
        _gestures.erase(std::remove_if(_gestures.begin() + static_cast<long>(before), _gestures.end(),
                                       [](const Gesture& g) { return g.next >= g.steps.size() && !g.stuck; }),
                        _gestures.end());
    }
}

void PointerStream::LiftEverything(Engine::World& world)
{
    // Steps not yet played are dropped; the up goes where the finger was last reported, not where
    // the gesture would have ended.
    for (const Gesture& g : _gestures)
        if (g.next > 0) Emit(world, g.pointerId, Phase::Up, g.last);
    _gestures.clear();
    _budget = 0;
}

void PointerStream::StartGesture(int frame)
{
    int fingers = 1;
    if (_rng.Value() < _options.burstChance) fingers = _rng.Range(2, kMaxFingers + 1);
    // A burst is cut to the places left: with 7 gestures under way, a burst of 6 becomes 3.
    fingers = std::min(fingers, kMaxFingers - static_cast<int>(_gestures.size()));
    for (int i = 0; i < fingers; ++i)
    {
        const int id = FreePointerId();
        if (id < 0) return;
        _gestures.push_back(MakeGesture(id, frame));
    }
}

// Tries a button, then an aimed gesture, then a free one; a target function that is unset or finds
// nothing lets the choice fall through. With the default chances and targets on offer, about 4%
// are buttons, 48% aimed and 48% free. Each gesture begins with a down on the current frame.
PointerStream::Gesture PointerStream::MakeGesture(int pointerId, int frame)
{
    Gesture g;
    g.pointerId = pointerId;
    auto tapAt = [&](Vec2 at, int holdFrames)
    {
        g.steps.push_back({frame, Phase::Down, at});
        g.steps.push_back({frame + holdFrames, Phase::Up, at});
    };

    // A button press, at its centre give or take a fingertip.
    if (_rng.Value() < _options.buttonChance && _targets.button)
        if (auto at = _targets.button(_rng))
        {
            tapAt(Clamp(*at + Vec2{_rng.Range(-12.0f, 12.0f), _rng.Range(-12.0f, 12.0f)}), _rng.Range(1, 7));
            return g;
        }

    // A gesture that aims at something the game reacts to.
    if (_rng.Value() < _options.bias)
    {
        if (_rng.Value() < 0.5f && _targets.dragTarget)
            if (auto drag = _targets.dragTarget(_rng); drag && drag->size() >= 2)
            {
                const std::vector<Vec2>& path = *drag;
                const int frames = _rng.Range(12, 60);
                g.steps.push_back({frame, Phase::Down, path.front()});
                AddMoves(
                    g, frame, frames, [&](float t) { return AlongPath(path, t); },
                    path.size() > 2 ? static_cast<int>(path.size()) - 1 : 1);
                g.steps.push_back({frame + frames + 1, Phase::Up, path.back()});
                return g;
            }
        if (_targets.clickTarget)
            if (auto at = _targets.clickTarget(_rng))
            {
                tapAt(Clamp(*at + Vec2{_rng.Range(-16.0f, 16.0f), _rng.Range(-16.0f, 16.0f)}),
                      _rng.Range(0, 4));
                return g;
            }
    }

    const Vec2 start = RandomPoint();
    g.steps.push_back({frame, Phase::Down, start});
    int stuckNow = 0;
    for (const Gesture& other : _gestures)
        stuckNow += other.stuck ? 1 : 0;
    // Earlier fingers of the same burst are already in _gestures and count towards the cap.
    // Buttons and aimed gestures have returned above, so they cannot stick.
    if (stuckNow < _options.maxStuck && _rng.Value() < _options.stuckChance)
    {
        g.stuck = true;
        const Vec2 to = RandomPoint();
        AddMoves(g, frame, _rng.Range(1, 40), [&](float t) { return Vec2::Lerp(start, to, t); });
        return g;
    }

    const float kind = _rng.Value();
    if (kind < 0.40f) // tap
    {
        g.steps.push_back({frame + _rng.Range(0, 4), Phase::Up, start});
    }
    else if (kind < 0.52f) // long press, the finger trembling a little
    {
        const int frames = _rng.Range(36, 150);
        AddMoves(g, frame, frames,
                 [&](float t) {
                     return start + Vec2{3.0f * std::sin(t * 17.0f), 3.0f * std::cos(t * 13.0f)};
                 });
        g.steps.push_back({frame + frames + 1, Phase::Up, start});
    }
    else if (kind < 0.78f) // drag along a bent path
    {
        const Vec2 to = RandomPoint(), bend = RandomPoint();
        const int frames = _rng.Range(9, 90);
        AddMoves(g, frame, frames,
                 [&](float t)
                 {
                     const Vec2 a = Vec2::Lerp(start, bend, t), b = Vec2::Lerp(bend, to, t);
                     return Vec2::Lerp(a, b, t);
                 });
        g.steps.push_back({frame + frames + 1, Phase::Up, to});
    }
    else if (kind < 0.92f) // swipe
    {
        const float angle = _rng.Range(0.0f, 6.2831853f), length = _rng.Range(150.0f, 900.0f);
        const Vec2 to = Clamp(start + Vec2{std::cos(angle) * length, std::sin(angle) * length});
        const int frames = _rng.Range(4, 16);
        AddMoves(g, frame, frames, [&](float t) { return Vec2::Lerp(start, to, t); });
        g.steps.push_back({frame + frames + 1, Phase::Up, to});
    }
    else // flick: a few far jumps, then off
    {
        const Vec2 to = RandomPoint();
        const int frames = _rng.Range(1, 4);
        // These moves bypass MovesFor and stay few at any rate. The division below rounds up: 3
        // moves over 2 frames fall 1, 2 and 2 frames after the down, ahead of the up at 3.
        const int moves = _rng.Range(1, 4);
        for (int i = 1; i <= moves; ++i)
            g.steps.push_back({frame + (i * frames + moves - 1) / moves, Phase::Move,
                               Vec2::Lerp(start, to, static_cast<float>(i) / static_cast<float>(moves))});
        g.steps.push_back({frame + frames + 1, Phase::Up, to});
    }
    return g;
}

void PointerStream::AddMoves(Gesture& g, int fromFrame, int frames, const std::function<Vec2(float)>& path,
                             int minMoves)
{
    const int moves = std::max(minMoves, MovesFor(frames));
    for (int i = 1; i <= moves; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        // Rounding up keeps moves off the down's frame, and t = 1 lands on the last frame before
        // the up that callers place at frames + 1.
        const int at = fromFrame + std::max(1, static_cast<int>(std::ceil(t * static_cast<float>(frames))));
        g.steps.push_back({at, Phase::Move, Clamp(path(t))});
    }
}

int PointerStream::MovesFor(int frames)
{
    // At 200 events per second this is 50 moves a second, so 30 frames get 25; at 2000 the cap of
    // 240 gives 4 a frame. Short gestures can round to 0 at low rates, which AddMoves raises to
    // minMoves.
    const double perSecond = std::clamp(_options.eventsPerSecond / 4.0, 5.0, 240.0);
    return static_cast<int>(std::lround(perSecond * frames / 60.0));
}

Vec2 PointerStream::RandomPoint()
{
    return {_rng.Range(0.0f, _screen.x - 1), _rng.Range(0.0f, _screen.y - 1)};
}

Vec2 PointerStream::Clamp(Vec2 p) const
{
    return {std::clamp(p.x, 0.0f, _screen.x - 1), std::clamp(p.y, 0.0f, _screen.y - 1)};
}

int PointerStream::FreePointerId()
{
    // The lowest free id from a rotating start, as touch screens hand out ids.
    const int start = _rng.Range(0, kPointerIds);
    for (int k = 0; k < kPointerIds; ++k)
    {
        const int id = (start + k) % kPointerIds;
        bool used = false;
        for (const Gesture& g : _gestures)
            used = used || g.pointerId == id;
        if (!used) return id;
    }
    // Not reached while at most 10 of the 16 ids are held; StartGesture would end the burst here.
    return -1;
}

void PointerStream::Emit(Engine::World& world, int pointerId, Phase phase, Vec2 at)
{
    auto& events = world.Events();
    switch (phase)
    {
    case Phase::Down:
        events.InjectDown(pointerId, at);
        break;
    case Phase::Move:
        events.InjectMove(pointerId, at);
        break;
    case Phase::Up:
        events.InjectUp(pointerId, at);
        break;
    }
    ++_events;
    _hash = Mix(
        Mix(Mix(Mix(_hash, static_cast<uint64_t>(pointerId + 1)), static_cast<uint64_t>(phase)), Bits(at.x)),
        Bits(at.y));
}
} // namespace KidGameTavlo::Monkey
