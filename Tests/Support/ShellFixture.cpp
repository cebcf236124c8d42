/*
 * Builds and takes down the global services a shell test runs on, and finds nodes and played clips
 * for its checks. SetUpShell comes first and points the data folder, resources, audio and speech
 * at this test's own; NewRuntime then creates the world that uses them. TearDownShell goes the
 * other way, ending the runtime before it resets the services and deletes the folders.
 */
#include "Tests/Support/ShellFixture.h"

#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Games/GameCatalog.h"
#include "Tests/Support/TestFiles.h"

#include <cmath>

namespace KidGameTavlo::Testing
{
// A dead or inactive node ends the search of its whole branch, so nothing below it is found. With
// duplicate names a parent wins over its children and an earlier sibling's branch over a later
// one.
Engine::Node* FindNamed(Engine::Node* node, const std::string& name)
{
    if (!node || !node->IsAlive() || !node->ActiveInHierarchy()) return nullptr;
    if (node->Name() == name) return node;
    for (auto& child : node->Children())
        if (Engine::Node* hit = FindNamed(child.get(), name)) return hit;
    return nullptr;
}

Engine::Node* FindNamed(const Engine::World& world, const std::string& name)
{
    for (auto& root : world.Roots())
        if (Engine::Node* hit = FindNamed(root.get(), name)) return hit;
    return nullptr;
}

bool StepUntil(Engine::Testing::Runtime& rt, const std::function<bool()>& pred, double maxSeconds)
{
    // Rounded up to whole frames at 60 a second: 0.51 s is 30.6, so 31 frames.
    const int frames = static_cast<int>(std::ceil(maxSeconds * 60));
    for (int i = 0; i < frames; ++i)
    {
        if (pred()) return true;
        rt.Step();
    }
    // Asked once more after the last step, so a condition met by that very frame counts; with
    // maxSeconds 0 this is the only check.
    return pred();
}

void ShellTestBase::SetUpShell(std::filesystem::path resources)
{
    dataDir = MakeTempDir("data");
    Engine::DataFolder::SetPath(dataDir.string());
    // After SetPath, so that the preferences are read from the new folder and not kept from an
    // earlier test.
    Engine::PlayerPrefs::Reload();
    resourceDir = std::move(resources);
    Engine::Resources::SetRoot(resourceDir.string());
    Engine::AudioSystem::SetCurrent(nullptr);
    speech = std::make_shared<Engine::FakeSpeechEngine>();
    Engine::SpeechEngine::SetCurrent(speech);
    Games::RegisterGameCatalog();
    Core::RegisterScenes(); // no launch settings
}

void ShellTestBase::TearDownShell()
{
    // First, while the services and folders that the world may use during its teardown still
    // exist.
    rt.reset();
    Core::RegisterScenes(); // a test's launch settings end with it
    Engine::SpeechEngine::SetCurrent(nullptr);
    Engine::AudioSystem::SetCurrent(nullptr);
    Engine::PlayerPrefs::Reload();
    RemoveTempDir(dataDir);
    RemoveTempDir(resourceDir);
}

void ShellTestBase::ReplaceResources(std::filesystem::path resources)
{
    // The old folder is deleted before the new one is taken over, so the two must be different
    // folders.
    RemoveTempDir(resourceDir);
    resourceDir = std::move(resources);
    Engine::Resources::SetRoot(resourceDir.string());
}

void ShellTestBase::NewRuntime(int width, int height)
{
    // Assignment alone would construct the new runtime while the old one was still alive.
    rt.reset();
    rt = std::make_unique<Engine::Testing::Runtime>(width, height);
}

Engine::Node* ShellTestBase::Named(const std::string& name) const
{
    // Null as well before NewRuntime has been called.
    return rt ? FindNamed(rt->GetWorld(), name) : nullptr;
}

const std::vector<Engine::PlayRecord>& ShellTestBase::PlayLog()
{
    return Engine::AudioSystem::Current().PlayLog();
}

int ShellTestBase::CountPlays(const std::string& clip)
{
    int n = 0;
    for (const auto& r : PlayLog())
        n += r.clip == clip ? 1 : 0;
    return n;
}

int ShellTestBase::CountPlaysContaining(const std::string& fragment)
{
    int n = 0;
    for (const auto& r : PlayLog())
        n += r.clip.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}
} // namespace KidGameTavlo::Testing
