// Linked into every test suite: a test during which the renderer reported a fault (in the
// sanitizer builds, any GL error after a render pass; Engine/Render/RenderFaults.h) fails,
// naming how many; the fault's own log line says which call and which pass.
#include "Engine/Render/RenderFaults.h"

#include <gtest/gtest.h>

namespace
{
class RenderFaultListener : public testing::EmptyTestEventListener
{
    int _before = 0;
    void OnTestStart(const testing::TestInfo&) override
    {
        _before = KidGameTavlo::Engine::RenderFaultCount();
    }
    // Still inside the test's own record (gtest clears the current test after its listeners),
    // so the failure is the test's.
    void OnTestEnd(const testing::TestInfo&) override
    {
        const int faults = KidGameTavlo::Engine::RenderFaultCount() - _before;
        if (faults > 0)
            ADD_FAILURE() << faults << " render fault(s) during this test: see the [Render] lines";
    }
};

// The test's own "[ OK ]" line is printed before this listener runs; the failure and its
// message follow it, and the summary and exit status count the test as failed.
const bool g_installed = []
{
    testing::UnitTest::GetInstance()->listeners().Append(new RenderFaultListener);
    return true;
}();
} // namespace
