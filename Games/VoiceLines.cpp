/*
 * Builds the list by running the games: it boots the main scene on a headless runtime, launches
 * the levels one after another and reads back the prompt the chrome then shows. Texts from the
 * Shape Match catalog follow, parsed directly. Every line passes through Add, so the list keeps
 * the order of first appearance. The resource root, data folder, audio and speech engine are
 * process-wide, so they are swapped before the boot and changed again only once the runtime is
 * gone.
 */
#include "Games/VoiceLines.h"

#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidGameDescriptor.h"
#include "Core/KidScenes.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Runtime.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"
#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"
#include "Games/GameCatalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace KidGameTavlo::Games
{
namespace
{
void Add(std::vector<VoiceLine>& lines, VoiceLine line)
{
    // A line with a text in just one language is kept.
    if (line.vi.empty() && line.en.empty()) return;
    // The label is left out of the comparison, unlike VoiceLine's own ==. If level 1 repeats its
    // game's key and prompt, only the earlier entry stays, labelled with the bare game id.
    const auto same = [&](const VoiceLine& l)
    { return l.key == line.key && l.vi == line.vi && l.en == line.en; };
    if (std::find_if(lines.begin(), lines.end(), same) == lines.end()) lines.push_back(std::move(line));
}
} // namespace

std::vector<VoiceLine> CollectVoiceLines(const std::string& shapeMatchCatalogJson)
{
    std::vector<VoiceLine> lines;
    Add(lines, {Core::KidGameApp::WelcomeVoiceKey, Core::KidGameApp::WelcomePrompt().vi,
                Core::KidGameApp::WelcomePrompt().en, "welcome"});
    Add(lines, {Core::KidGameChrome::PraiseVoiceKey, Core::KidGameChrome::PraisePrompt().vi,
                Core::KidGameChrome::PraisePrompt().en, "praise"});

    // A scratch resource folder (an empty asset library) and data folder of this run.
    const auto scratch =
        std::filesystem::temp_directory_path() / ("tavlo_voice_lines_" + std::to_string(::getpid()));
    std::error_code ec;
    // Clears what an earlier process with the same pid may have left. With ec passed, a failure
    // here does not throw.
    std::filesystem::remove_all(scratch, ec);
    std::filesystem::create_directories(scratch / "res", ec);
    std::filesystem::create_directories(scratch / "data", ec);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // root points at it.
    std::ofstream(scratch / "res" / "KidAssetLibrary.json") << R"({"sprites": [], "voices": []})";
    Engine::Resources::SetRoot((scratch / "res").string());
    Engine::DataFolder::SetPath((scratch / "data").string());
    Engine::PlayerPrefs::Reload();
    Engine::AudioSystem::SetCurrent(nullptr);
    auto previousSpeech = Engine::SpeechEngine::SetCurrent(std::make_shared<Engine::NullSpeechEngine>());
    RegisterGameCatalog();
    Core::RegisterScenes();
    {
        // The block destroys the runtime before the engine settings below are changed back.
        Engine::Testing::Runtime rt(1920, 1080);
        // If the boot fails, the welcome, praise and catalog texts are still returned.
        if (rt.Boot(Core::MainSceneName))
            if (Core::KidGameApp* app = Core::KidGameApp::Instance())
                for (const auto& entry : app->Games())
                {
                    if (!entry) continue;
                    const Core::KidGameDescriptor& game = *entry;
                    Add(lines, {game.VoiceKey, game.Prompt.vi, game.Prompt.en, game.Id});
                    if (game.Id == "02_ShapeMatch") continue; // its own texts come from its catalog
                    for (int level = 0; level < game.LevelCount; ++level)
                    {
                        app->LaunchGame(game.Id, level);
                        // The launch gets one frame before the chrome is read. Levels count from 0
                        // but labels from 1: level 2 is listed as "level 3".
                        rt.Step();
                        if (const Core::KidGameChrome* chrome = app->ActiveChrome())
                            Add(lines, {chrome->CurrentVoiceKey(), chrome->CurrentPrompt().vi,
                                        chrome->CurrentPrompt().en,
                                        game.Id + " level " + std::to_string(level + 1)});
                    }
                    app->ReturnToMenuFromActiveGame();
                    rt.Step();
                }
    }
    Engine::AudioSystem::SetCurrent(nullptr);
    Engine::SpeechEngine::SetCurrent(std::move(previousSpeech));
    Engine::Resources::SetRoot("");
    std::filesystem::remove_all(scratch, ec);

    if (!shapeMatchCatalogJson.empty())
        if (auto catalog = ShapeMatch::ShapeMatchLevelCatalog::FromJson(shapeMatchCatalogJson))
            for (size_t i = 0; i < catalog->levels.size(); ++i)
            {
                const auto& level = catalog->levels[i];
                Add(lines, {ShapeMatch::ShapeMatchMiniGameAdapter::VoiceKey, level.instruction.vi,
                            level.instruction.en, "Shape Match level " + std::to_string(i + 1)});
                // With an empty key, pieces sharing both names collapse into one line, even across
                // levels.
                for (const auto& piece : level.pieces)
                    Add(lines, {"", piece.displayName.vi, piece.displayName.en, "Shape Match piece"});
            }
    return lines;
}
} // namespace KidGameTavlo::Games
