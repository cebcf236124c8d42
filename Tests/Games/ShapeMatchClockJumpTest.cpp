// Shape Match across a clock jump of minutes (a suspend, a frozen page): the idle timer moves
// on by one frame, so no hint shows for the jump and none stacks up; the hint comes after
// the child's ordinary idle time, once.
#include "Engine/Base/Random.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Games/ShapeMatchTestSupport.h"

#include <gtest/gtest.h>

namespace KidGameTavlo::Tests
{
using namespace ShapeMatchTest;

class ShapeMatchClockJump : public Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(GameTest::MakeResources(false));
        NewRuntime(1920, 1080);
        Engine::Random::InitState(7);
    }
    void TearDown() override { TearDownShell(); }
};

TEST_F(ShapeMatchClockJump, NoHintForTheJumpAndOneAfterTheIdleTime)
{
    rt->GetWorld().clockJumpSeconds = Engine::World::kGameClockJumpSeconds;
    Engine::Node* root = Engine::Node::Create(ShapeMatchEntry::RootNodeName);
    ShapeMatchController* controller = root->AddComponent<ShapeMatchController>();
    ShapeMatchEntry::RegisterInstance(controller);
    controller->SetCatalogOverride(MakeCatalog(2, 3));
    controller->Initialize(std::make_shared<ShapeMatchLaunchOptions>());
    rt->StepSeconds(2);
    rt->Clock().Advance(600);
    rt->Step();
    EXPECT_FALSE(controller->IsHintVisible());
    EXPECT_LT(controller->IdleTimer(), 2.5f);
    rt->StepSeconds(ShapeMatchController::InactivityHintSeconds - 2.5f);
    EXPECT_FALSE(controller->IsHintVisible());
    rt->StepSeconds(1);
    EXPECT_TRUE(controller->IsHintVisible());
}
} // namespace KidGameTavlo::Tests
