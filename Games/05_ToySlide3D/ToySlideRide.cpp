// 3D Toy Slide: all motion. The ride of one toy (hop into the chute, the slide with its star
// collection, spin and wobble, the arc into the landing area, the landing with splash, squash
// and the end of the level), the queue and landed-toy hops, the pit-ball jiggle and the idle
// motion of every frame.
//
// Every routine runs on the game's behaviour, so LoadLevel and Unmount stop them together,
// and steps with the frame's unscaled time. Phases follow each other without a pause: a
// phase runs "do { step; next frame } while (e < length)", and the next phase's first step is
// in the frame in which that test fails.
#include "Core/KidAudioService.h"
#include "Core/KidGameChrome.h"
#include "Engine/Base/Random.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Games/05_ToySlide3D/ToySlide3DGame.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Games::ToySlide3D
{
using namespace Engine;

namespace
{
float Dt()
{
    return Time::UnscaledDeltaTime();
}
} // namespace

Routine ToySlide3DGame::SlideToyCo(std::shared_ptr<ToyActor> toy, int toyOrder)
{
    const SlideLevelSpec levelRow = CurrentLevel();
    const SlideShape shape = levelRow.shape;
    Node* n = toy->root.Get();
    if (!n) co_return;

    // Hop into the chute.
    const Vec3 startPos = n->Position();
    Vec3 p0, mouthFwd, mouthUp;
    EvalSlideFrame(shape, 0, p0, mouthFwd, mouthUp);
    const Vec3 mouthTarget = p0 + mouthUp * RideHeight;
    const Quat mouthRot = Quat::LookRotation(mouthFwd, mouthUp);
    float e = 0;
    do
    {
        if (!(n = toy->root.Get())) co_return;
        e += Dt();
        const float t = Mathf::Clamp01(e / HopInSeconds);
        n->SetPosition(Vec3::Lerp(startPos, mouthTarget, t) + Vec3{0, 0.65f * std::sin(kPi * t), 0});
        n->SetRotation(Quat::Slerp(n->Rotation(), mouthRot, t));
        co_await NextFrame{};
    } while (e < HopInSeconds);

    // Every star can be collected again on each ride.
    for (SlideStar& star : _slideStars)
    {
        star.popped = false;
        if (Node* s = star.tr.Get())
        {
            s->SetActive(true);
            s->SetLocalScale(Vec3::One());
        }
    }
    float slideT = 0, spinAngle = 0;
    int starsPopped = 0;
    const bool slow = IsSpiralShape(shape) || IsLoopShape(shape);
    float speed = slow ? 0.3f : 0.42f;
    const float maxSpeed = slow ? 0.88f : 1.24f;
    while (slideT < 1)
    {
        if (!(n = toy->root.Get())) co_return;
        const float dt = Dt();
        speed = std::min(maxSpeed, speed + 0.48f * dt);
        slideT = std::min(1.0f, slideT + speed * dt);
        Vec3 p, f, u;
        EvalSlideFrame(shape, slideT, p, f, u);
        n->SetPosition(p + u * RideHeight);
        Quat extra;
        if (toy->spinBoost > 0)
        {
            // A fast spin about the toy's own up axis for about half a second after a tap.
            toy->spinBoost = std::max(0.0f, toy->spinBoost - 1.8f * dt);
            spinAngle += 760 * dt;
            extra = Quat::Euler(0, spinAngle, 0);
        }
        else
        {
            extra = Quat::Euler(0, 0, 7 * std::sin(20 * slideT));
        }
        n->SetRotation(Quat::LookRotation(f, u) * extra);
        for (SlideStar& star : _slideStars)
        {
            if (star.popped || slideT < star.slideT - 0.03f) continue;
            star.popped = true;
            if (Node* s = star.tr.Get()) s->SetActive(false);
            if (Core::KidAudioService* audio = Audio()) audio->PlaySuccess(starsPopped);
            ++starsPopped;
            SpawnBurst(p + u * 0.65f, {1, 0.84f, 0.16f, 1}, 9, 4, true);
        }
        co_await NextFrame{};
    }

    // Out of the chute in an arc to the landing slot of this toy's launch order.
    const Vec3 exitPos = n->Position();
    const Vec3 landSlot = GetLandingSlotPosition(toyOrder, static_cast<int>(_toys.size()));
    e = 0;
    do
    {
        if (!(n = toy->root.Get())) co_return;
        e += Dt();
        const float t = Mathf::Clamp01(e / ExitArcSeconds);
        n->SetPosition(Vec3::Lerp(exitPos, landSlot, t) + Vec3{0, 1.55f * std::sin(kPi * t), 0});
        n->SetRotation(Quat::Euler(0, 90 + 105 * t, -18 * std::sin(kPi * t)));
        co_await NextFrame{};
    } while (e < ExitArcSeconds);

    // Landing: facing the camera, slightly turned.
    if (!(n = toy->root.Get())) co_return;
    toy->sliding = false;
    toy->landed = true;
    toy->restPos = landSlot;
    n->SetPosition(landSlot);
    n->SetRotation(Quat::Euler(0, 180 + Random::Range(-22.0f, 22.0f), 0));
    SpawnBurst(landSlot + Vec3{0, 0.25f, 0}, levelRow.waterPool ? Color{0.45f, 0.9f, 1, 1} : toy->accentColor,
               14, 4.6f, false);
    SpawnBurst(landSlot + Vec3{0, 0.55f, 0}, {1, 0.86f, 0.18f, 1}, 7, 3.8f, true);
    if (Core::KidAudioService* audio = Audio()) audio->PlayPop();
    StartRoutine(SquashBounceCo(toy->visual));
    for (size_t i = 0; i < _poolBalls.size(); ++i)
    {
        Node* ball = _poolBalls[i].Get();
        if (!ball || (ball->Position() - landSlot).Length() > JiggleRadius) continue;
        // A jiggle still running on this ball is replaced: the new one starts from its rest.
        if (_poolBallJiggle.size() < _poolBalls.size()) _poolBallJiggle.resize(_poolBalls.size());
        StopRoutine(_poolBallJiggle[i]);
        _poolBallJiggle[i] = StartRoutine(JiggleBallCo(static_cast<int>(i)));
    }
    ++_landedCount;
    UpdateHud();

    if (_landedCount < static_cast<int>(_toys.size()) || _completed) co_return;
    _completed = true;
    UpdateHud();
    co_await WaitSeconds{CompletionPauseSeconds};
    if (Core::KidGameChrome* chrome = Chrome())
    {
        chrome->ShowToast("★  " + Core::KidBilingual(levelRow.vi, levelRow.en).Get(Language()) + "!  ★",
                          ToastSeconds);
        chrome->ShowLevelCompleted();
    }
}

Routine ToySlide3DGame::HopToSlotCo(std::shared_ptr<ToyActor> toy, Vec3 targetPos)
{
    Node* n = toy->root.Get();
    if (!n) co_return;
    const Vec3 start = n->Position();
    float e = 0;
    while (true)
    {
        if (!(n = toy->root.Get())) co_return;
        e += Dt();
        if (e >= QueueHopSeconds) break;
        const float t = Mathf::Clamp01(e / QueueHopSeconds);
        n->SetPosition(Vec3::Lerp(start, targetPos, t) + Vec3{0, 0.45f * std::sin(kPi * t), 0});
        co_await NextFrame{};
    }
    toy->restPos = targetPos;
    n->SetPosition(targetPos);
}

Routine ToySlide3DGame::SquashBounceCo(Ref<Node> vis)
{
    if (!vis) co_return;
    float e = 0;
    do
    {
        Node* v = vis.Get();
        if (!v) co_return;
        e += Dt();
        const float a = Mathf::Clamp01(e / SquashSeconds);
        const float b = 0.28f * (1 - a) * std::sin(2 * kPi * a);
        v->SetLocalScale({1 + b, 1 - 0.9f * b, 1 + b});
        co_await NextFrame{};
    } while (e < SquashSeconds);
    if (Node* v = vis.Get()) v->SetLocalScale(Vec3::One());
}

Routine ToySlide3DGame::HopLandedToyCo(std::shared_ptr<ToyActor> toy)
{
    float e = 0;
    do
    {
        Node* n = toy->root.Get();
        if (!n) co_return;
        e += Dt();
        const float a = Mathf::Clamp01(e / LandedHopSeconds);
        n->SetPosition(toy->restPos + Vec3{0, 0.85f * std::sin(kPi * a), 0});
        co_await NextFrame{};
    } while (e < LandedHopSeconds);
    if (Node* n = toy->root.Get()) n->SetPosition(toy->restPos);
}

Routine ToySlide3DGame::JiggleBallCo(int ballIndex)
{
    const size_t i = static_cast<size_t>(ballIndex);
    if (ballIndex < 0 || i >= _poolBalls.size() || i >= _poolBallRest.size()) co_return;
    const Ref<Node> ball = _poolBalls[i];
    const Vec3 orig = _poolBallRest[i];
    float e = 0;
    do
    {
        Node* b = ball.Get();
        if (!b) co_return;
        e += Dt();
        const float a = Mathf::Clamp01(e / JiggleSeconds);
        b->SetLocalPosition(orig + Vec3{0, 0.42f * std::sin(kPi * a), 0});
        co_await NextFrame{};
    } while (e < JiggleSeconds);
    if (Node* b = ball.Get()) b->SetLocalPosition(orig);
}

void ToySlide3DGame::Update()
{
    const float dt = Dt();
    const double T = Time::RealtimeSinceStartup();
    const SlideShape shape = CurrentLevel().shape;

    for (size_t i = 0; i < _clouds.size(); ++i)
        if (Node* c = _clouds[i].Get())
        {
            Vec3 p = c->LocalPosition();
            p.x += (0.28f + 0.08f * static_cast<float>(i)) * dt;
            if (p.x > 14) p.x = -14;
            c->SetLocalPosition(p);
        }

    for (size_t i = 0; i < _slideStars.size(); ++i)
    {
        Node* s = _slideStars[i].tr.Get();
        if (!s || !s->ActiveSelf()) continue;
        s->SetLocalRotation(s->LocalRotation() * Quat::Euler(0, 130 * dt, 0));
        Vec3 p, f, u;
        EvalSlideFrame(shape, _slideStars[i].slideT, p, f, u);
        s->SetPosition(
            p + u * (StarHeight + 0.1f * static_cast<float>(std::sin(4.2 * T + static_cast<double>(i)))));
    }

    for (size_t i = 0; i < _toys.size(); ++i)
    {
        const ToyActor& toy = *_toys[i];
        Node* n = toy.root.Get();
        if (toy.sliding || !n) continue;
        float h;
        if (toy.landed)
            h = 0.09f * static_cast<float>(std::sin(3.8 * T + toy.phase));
        else if (static_cast<int>(i) == _nextToyIdx)
            h = 0.24f * static_cast<float>(std::abs(std::sin(5.2 * T)));
        else
            h = 0.08f * static_cast<float>(std::abs(std::sin(3.2 * T + toy.phase)));
        n->SetPosition(toy.restPos + Vec3{0, h, 0});
    }

    Node* arrow = _beaconArrow.Get();
    if (arrow && arrow->ActiveSelf() && _nextToyIdx < static_cast<int>(_toys.size()))
    {
        arrow->SetPosition(_toys[static_cast<size_t>(_nextToyIdx)]->restPos +
                           Vec3{0, 1.42f + 0.18f * static_cast<float>(std::sin(6 * T)), 0});
        arrow->SetLocalRotation(arrow->LocalRotation() * Quat::Euler(0, 110 * dt, 0));
    }

    if (Node* water = _waterSurface.Get())
        water->SetLocalPosition({0, 0.36f + 0.03f * static_cast<float>(std::sin(2.8 * T)), 0});
}
} // namespace KidGameTavlo::Games::ToySlide3D
