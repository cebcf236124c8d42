// The seedable generator and the rotation conventions everything else relies on.
#include "Engine/Base/Random.h"
#include "Engine/Math/Math.h"

#include <gtest/gtest.h>

#include <set>

using namespace KidGameTavlo::Engine;

// Pins down two foundations by their observable results. The first test draws from generators with
// equal and different seeds, then checks range limits, including empty and reversed ranges, on
// both an instance and the shared static generator. The second applies rotations and matrices to
// known vectors and compares where they land.
TEST(Random, SameSeedSameSequenceAndRangesHoldTheirBounds)
{
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // One differing draw in 100 is enough, since two seeds may still agree on a single value.
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);

    RandomGenerator r(7);
    std::set<int> seen;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i)
    {
        int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3); // the maximum is exclusive
        seen.insert(v);
        float f = r.Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        Vec2 p = r.InsideUnitCircle();
        ASSERT_LE(p.SqrLength(), 1.0f);
    }
    // The five values are -2, -1, 0, 1 and 2, so the inclusive minimum must turn up too.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_LT(lo, 0.501f);
    EXPECT_GT(hi, 1.499f);
    EXPECT_EQ(r.Range(5, 5), 5);
    // A reversed integer range gives back its first argument, while the reversed float range below
    // still yields a value between the two.
    EXPECT_EQ(r.Range(5, 2), 5);
    float swapped = r.Range(2.0f, 1.0f);
    EXPECT_TRUE(swapped >= 1.0f && swapped <= 2.0f);
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
    Random::InitState(9);
    int first = Random::Range(0, 1000);
    Random::InitState(9);
    EXPECT_EQ(Random::Range(0, 1000), first);
}

TEST(Math, EulerOrderAndRoundTrip)
{
    // z first, then x, then y: a 90 degree z turn takes right to up; x then tilts up to +z.
    Vec3 v = Quat::Euler(90, 0, 90) * Vec3::Right();
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 0, 1e-5);
    EXPECT_NEAR(v.z, 1, 1e-5);
    Vec3 f = Quat::Euler(0, 90, 0) * Vec3::Forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    const Vec3 angles[] = {{10, 20, 30}, {0, 0, 45}, {350, 180, 5}, {45, 270, 300}};
    for (Vec3 a : angles)
    {
        Quat q = Quat::Euler(a);
        // Rotated points are compared, not angles, because different Euler triples can describe
        // the same rotation.
        Quat back = Quat::Euler(q.EulerAngles());
        Vec3 p{1, 2, 3};
        Vec3 x = q * p, y = back * p;
        EXPECT_NEAR(x.x, y.x, 1e-4);
        EXPECT_NEAR(x.y, y.y, 1e-4);
        EXPECT_NEAR(x.z, y.z, 1e-4);
    }
    Quat look = Quat::LookRotation({1, 0, 0});
    Vec3 fw = look * Vec3::Forward();
    EXPECT_NEAR(fw.x, 1, 1e-5);
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 3, 4});
    Vec3 p = m.Inverse().MultiplyPoint(m.MultiplyPoint({5, -6, 7}));
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, -6, 1e-4);
    EXPECT_NEAR(p.z, 7, 1e-4);
}
