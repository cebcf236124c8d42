// A gtest fixture with a headless runtime (1920 x 1080, current world) and a log capture.
//
//   class MenuTest : public KidGameTavlo::Testing::RuntimeTest {};
//   TEST_F(MenuTest, Opens) { ASSERT_TRUE(rt.Boot("Main")); rt.Tap("KidGameCanvas/Play"); ... }
//
// logs is declared first so it also records what the world logs while it is torn down.
#pragma once

#include "Engine/Testing/Runtime.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace KidGameTavlo::Testing
{
class RuntimeTest : public ::testing::Test
{
protected:
    LogCapture logs;
    Engine::Testing::Runtime rt;
    Engine::World& world() { return rt.GetWorld(); }
};
} // namespace KidGameTavlo::Testing
