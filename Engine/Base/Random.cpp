// xoroshiro128+ seeded through splitmix64: fast, small state, identical on every platform.
#include "Engine/Base/Random.h"

namespace KidGameTavlo::Engine
{
namespace
{
// Advances x by a fixed odd step and returns a scrambled copy, so successive calls turn even seed
// 0 into unrelated words.
uint64_t SplitMix64(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must stay within 1 to 63: a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}
} // namespace

void RandomGenerator::Seed(uint64_t seed)
{
    uint64_t x = seed;
    _state[0] = SplitMix64(x);
    _state[1] = SplitMix64(x);
    // From an all-zero state the generator would return 0 for ever.
    if (_state[0] == 0 && _state[1] == 0) _state[1] = 1;
}

uint32_t RandomGenerator::NextU32()
{
    uint64_t s0 = _state[0];
    uint64_t s1 = _state[1];
    uint64_t result = s0 + s1;
    s1 ^= s0;
    _state[0] = Rotl(s0, 24) ^ s1 ^ (s1 << 16);
    _state[1] = Rotl(s1, 37);
    // The high half is used because the lowest bits of this generator's sum are its weakest.
    return static_cast<uint32_t>(result >> 32);
}

float RandomGenerator::Value()
{
    // 24 bits spread over [0, 1] with both ends reachable.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF);
}

float RandomGenerator::Range(float min, float max)
{
    if (min > max) std::swap(min, max);
    float v = min + (max - min) * Value();
    // Rounding in the line above can land just outside the range.
    return std::clamp(v, min, max);
}

int RandomGenerator::Range(int min, int maxExclusive)
{
    if (maxExclusive <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Scales the draw without a modulo: 0x80000000 with span 4 gives 2. Span fits 32 bits, so the
    // product fits 64.
    uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

Vec2 RandomGenerator::InsideUnitCircle()
{
    // Redraws points in the square's corners; about 79% of tries succeed.
    for (;;)
    {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrLength() <= 1.0f) return p;
    }
}

RandomGenerator& Random::Shared()
{
    static RandomGenerator generator;
    return generator;
}
} // namespace KidGameTavlo::Engine
