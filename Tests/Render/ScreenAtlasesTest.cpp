// What each screen holds, on the baked resources and the GL back end: a game's level grid and
// levels draw from the menu's, the chrome's and the game's own atlases only, and back on the
// menu after every game the atlases alive are the menu's, none with a CPU copy of its pixels,
// and the 3D view holds no GL object (program, target, shadow map or mesh). Shape Match
// changes its level past the hub too (its own level bar and Next), and holds the level it
// shows only.
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Testing/Runtime.h"
#include "Games/02_ShapeMatch/ShapeMatchController.h"
#include "Games/02_ShapeMatch/ShapeMatchEntry.h"
#include "Tests/Support/ShellFixture.h"
#include "Tests/Support/SkipUnlessCi.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
using KidGameTavlo::Core::KidGameApp;
using KidGameTavlo::Engine::Resources;

class ScreenAtlasesTest : public KidGameTavlo::Testing::ShellTestBase
{
protected:
    void SetUp() override
    {
        SetUpShell(KidGameTavlo::Testing::MakeTempDir("screen-atlases"));
        Resources::SetRoot(TAVLO_TEST_RESOURCES);
    }
    void TearDown() override
    {
        Resources::SetRoot("");
        TearDownShell();
    }
    // The shell booted on the GL back end, on its menu; skips the test without the baked
    // resources or offscreen GL (the caller returns when IsSkipped() or HasFatalFailure()).
    void BootOnGl()
    {
        using namespace KidGameTavlo;
        if (!std::filesystem::exists(std::filesystem::path(TAVLO_TEST_RESOURCES) / "Sprites/sprites.json"))
            TAVLO_SKIP_UNLESS_CI("no baked resources");
        Engine::OffscreenGl* gl = Engine::SharedOffscreenGl(480, 270);
        if (!gl) TAVLO_SKIP_UNLESS_CI("no offscreen GL");
        NewRuntime(480, 270);
        auto renderer = std::make_unique<Engine::GlRenderer>();
        ASSERT_TRUE(renderer->Init(gl->Dialect()));
        renderer->SetFramebuffer(gl->Framebuffer());
        gpu = renderer.get();
        rt->SetRenderer(std::move(renderer));
        ASSERT_TRUE(rt->Boot("Main"));
        rt->StepSeconds(2);
        ASSERT_NE(KidGameApp::Instance(), nullptr);
    }
    KidGameTavlo::Engine::GlRenderer* gpu = nullptr;
};

// The atlases alive that are not among `allowed`.
std::vector<std::string> Outside(const std::vector<std::string>& allowed)
{
    std::vector<std::string> extra;
    for (const std::string& file : Resources::AtlasFilesAlive())
        if (std::find(allowed.begin(), allowed.end(), file) == allowed.end()) extra.push_back(file);
    return extra;
}
} // namespace

TEST_F(ScreenAtlasesTest, EveryGameDrawsFromItsOwnAtlasesAndGivesThemBack)
{
    BootOnGl();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(gpu->Pass3D(), nullptr);
    KidGameApp* app = KidGameApp::Instance();
    const std::vector<std::string> menu = Resources::AtlasFilesOfGroups(KidGameApp::AtlasGroupsFor(nullptr));
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(Outside(menu), std::vector<std::string>{});

    ASSERT_EQ(app->Games().size(), 15u);
    int drew3DGames = 0;
    for (const auto& game : app->Games())
    {
        SCOPED_TRACE(game->Id);
        auto own = [&](int level)
        { return Resources::AtlasFilesOfGroups(KidGameApp::AtlasGroupsFor(game.get(), level)); };
        app->ShowLevelSelect(game.get()); // what a tap on its card does
        rt->StepSeconds(0.5);
        EXPECT_EQ(Outside(own(-1)), std::vector<std::string>{}) << "the level grid";
        app->LaunchBehindWipe(game.get(), 0);
        rt->StepSeconds(2.5);
        ASSERT_EQ(app->ActiveGameDescriptor(), game.get());
        EXPECT_EQ(Outside(own(0)), std::vector<std::string>{}) << "level 1";
        const bool drew3D = gpu->Pass3D()->GpuMeshCount() > 0;
        for (int level = 1; level < game->LevelCount; ++level)
        {
            app->LoadLevelInActiveGame(level);
            rt->StepSeconds(0.4);
            EXPECT_EQ(Outside(own(level)), std::vector<std::string>{}) << "level " << level + 1;
        }
        app->ShowMainMenu(false);
        rt->Step(2); // the game's nodes go at the end of the first frame
        EXPECT_EQ(Outside(menu), std::vector<std::string>{}) << "the menu after the game";
        EXPECT_EQ(Resources::AtlasPixelBytesHeld(), 0u) << "an uploaded atlas kept its pixels";
        EXPECT_FALSE(gpu->Pass3D()->HoldsGlObjects())
            << "the 3D view kept programs, targets or meshes on the menu" << (drew3D ? " (a 3D game)" : "");
        drew3DGames += drew3D ? 1 : 0;
    }
    EXPECT_EQ(drew3DGames, 2) << "the two 3D games drew meshes in their levels";
}

TEST_F(ScreenAtlasesTest, ShapeMatchsOwnLevelBarAndNextHoldTheLevelShown)
{
    using KidGameTavlo::Games::ShapeMatch::ShapeMatchEntry;
    BootOnGl();
    if (IsSkipped() || HasFatalFailure()) return;
    KidGameApp* app = KidGameApp::Instance();
    const auto* game = app->FindGame("02_ShapeMatch");
    ASSERT_NE(game, nullptr);
    auto own = [&](int level)
    { return Resources::AtlasFilesOfGroups(KidGameApp::AtlasGroupsFor(game, level)); };
    app->LaunchGame(game, 0);
    rt->StepSeconds(0.5);
    EXPECT_EQ(Outside(own(0)), std::vector<std::string>{}) << "level 1";
    for (int level : {3, 1, 5, 0})
    {
        ShapeMatchEntry::SelectLevel(level); // a dot of its level bar
        rt->StepSeconds(0.4);
        EXPECT_EQ(app->ActiveLevelIndex(), level);
        EXPECT_EQ(Outside(own(level)), std::vector<std::string>{}) << "level " << level + 1;
    }
    // A finished level: the next one's atlases decode while the celebration shows, and its
    // Next shows that level with its own atlases only.
    ASSERT_TRUE(app->ActiveMiniGame()->AutoCompleteCurrentLevelForTest());
    rt->Step();
    const std::vector<std::string> alive = Resources::AtlasFilesAlive();
    for (const std::string& file : Resources::AtlasFilesOfGroups({game->Id + "/2"}))
        EXPECT_NE(std::find(alive.begin(), alive.end(), file), alive.end()) << file << " is not decoding";
    ShapeMatchEntry::ActiveInstance()->NextLevel();
    rt->StepSeconds(0.4);
    EXPECT_EQ(app->ActiveLevelIndex(), 1);
    EXPECT_EQ(Outside(own(1)), std::vector<std::string>{}) << "level 2 after Next";
}
