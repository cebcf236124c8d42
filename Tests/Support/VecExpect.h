// A 3D vector expected equal to another, axis by axis within a tolerance; what names the case
// in a failure message.
//
//   ExpectVecNear(node->Position(), {0, 1.5f, 0}, 1e-4f, "the camera after the restore");
#pragma once

#include "Engine/Math/Math.h"

#include <gtest/gtest.h>

#include <string>

namespace KidGameTavlo::Tests
{
inline void ExpectVecNear(Engine::Vec3 a, Engine::Vec3 b, float tol = 1e-4f, const std::string& what = "")
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}
} // namespace KidGameTavlo::Tests
