// One seedable uniform generator for the whole program (celebration spots, bubble drift,
// effect jitter). Deterministic for a given seed on every platform: it does not use the
// standard library's distributions, whose output differs between implementations.
#pragma once

#include "Engine/Math/Math.h"

#include <cstdint>

namespace KidGameTavlo::Engine
{
class RandomGenerator
{
public:
    explicit RandomGenerator(uint64_t seed = 0x7A5107u) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1].
    float Value();
    // Uniform in [min, max], both ends included (min > max is swapped).
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); returns min when maxExclusive <= min.
    int Range(int min, int maxExclusive);
    // Uniform point inside the unit circle (radius <= 1).
    Vec2 InsideUnitCircle();

private:
    uint64_t _state[2] = {};
};

// The program-wide generator, as the games use it: Random::Range(0, 4).
struct Random
{
    static RandomGenerator& Shared();
    static void InitState(uint64_t seed) { Shared().Seed(seed); }
    static float Value() { return Shared().Value(); }
    static float Range(float min, float max) { return Shared().Range(min, max); }
    static int Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
    static Vec2 InsideUnitCircle() { return Shared().InsideUnitCircle(); }
};
} // namespace KidGameTavlo::Engine
