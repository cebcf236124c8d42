// Sections of this file, in order:
//   What the crash handler prints          the crash line and the fatal-signal handler
//   Hashes, formatting and the saved copy  state hashes, CPU time, silent speech, the progress file watch
//   Walking the scene                      counting, finding and hit-testing nodes
//   One run                                one game in one language at one input rate
//     Starting a run                       the data folder, booting the shell, failing with a replay line
//     Where a biased gesture goes          taps, drags and buttons aimed at what takes input
//     Frames and checks                    a frame, rest, leaks
//     Levels and the restart               launches, visits and the progress kept across a restart
//   Entry points                           set-up, seeds, the game list, one run or all, the crash reporter
#include "Tools/Monkey/Monkey.h"

#include "ConnectDots/ConnectDotsGame.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidProgressStore.h"
#include "Core/KidRainbowTransition.h"
#include "Core/KidScenes.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Node.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/02_ShapeMatch/ShapeMatchController.h"
#include "Games/02_ShapeMatch/ShapeMatchEntry.h"
#include "Games/02_ShapeMatch/ShapeMatchPieceView.h"
#include "Games/02_ShapeMatch/ShapeMatchSlotView.h"
#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"
#include "Games/07_EasyColoring/ColoringPaper.h"
#include "Games/07_EasyColoring/EasyColoringGame.h"
#include "Games/GameCatalog.h"
#include "Tools/Monkey/PointerStream.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// The sanitizers' death callback exists only in sanitized builds.
#if defined(__SANITIZE_ADDRESS__)
#define TAVLO_MONKEY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The answer to "is this an AddressSanitizer build" comes by two roads: GCC defines
// __SANITIZE_ADDRESS__, Clang answers through __has_feature. The feature test sits in a nested #if
// because a preprocessor without __has_feature could not parse it in the same condition.
#define TAVLO_MONKEY_SANITIZED 1
#endif
#endif
#ifdef TAVLO_MONKEY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace KidGameTavlo::Monkey
{
using Engine::Node;
using Engine::Vec2;

namespace
{
// The progress record is watched in two places: as a file of its own in the data folder, under
// this name, and as a string in the preferences, under the key below. Both names must match what
// the shell writes, or the watches have nothing to check.
constexpr const char* kProgressFile = "kid_game_tavlo_progress.json";
constexpr const char* kProgressKey = "KidGameTavlo_Progress_v1";

// --- What the crash handler prints (kept in plain buffers: a signal handler may not allocate) ---
char g_crashLine[1024] = "";
// Frame stores the stream's event count here before it steps the world, so a crash inside the step
// reports the last event sent. It is volatile because a signal handler reads it.
volatile uint64_t g_crashEvent = 0;

// Writes straight to descriptor 2, since write may be called from a signal handler and printf may
// not. A write may take just part of the text, so the loop moves on by what was accepted; an error
// ends it quietly, as nothing more can be done at that point.
void WriteAll(const char* s)
{
    size_t n = std::strlen(s);
    while (n > 0)
    {
        const ssize_t w = ::write(2, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

// Runs inside a signal handler, so the number is turned into digits by hand in a stack buffer,
// from the last place backwards. For 407 the places 30, 29 and 28 receive 7, 0 and 4, i ends at
// 27, and printing starts at number + 28. The do loop prints a 0 for event zero, and the 20 digits
// of the largest 64-bit value fit.
void PrintCrashContext()
{
    // An empty line means that no run is in progress: Run::Go clears it at its end, so a crash
    // between runs prints no misleading replay line.
    if (g_crashLine[0] == 0) return;
    char number[32];
    uint64_t v = g_crashEvent;
    int i = 30;
    number[31] = 0;
    do
    {
        number[i--] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && i >= 0);
    WriteAll("\nmonkey: CRASH at event ");
    WriteAll(number + i + 1);
    WriteAll(" of ");
    WriteAll(g_crashLine);
    WriteAll("\n");
}

// After printing, the default action is put back and the signal raised again, so that the process
// still ends by the same signal and whoever started it sees a crash rather than a normal exit.
void OnFatalSignal(int sig)
{
    PrintCrashContext();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// --- Hashes, formatting and the saved copy ---

uint64_t Fnv(uint64_t h, const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
    {
        // The byte goes in before the multiplication, as in FNV-1a, so the last byte is spread as
        // well. h is both input and result, which lets callers chain several pieces into one hash.
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Hashes the eight bytes of v as they lie in memory, so a value depends on the machine's byte
// order as well as on v.
uint64_t Mix(uint64_t h, uint64_t v)
{
    return Fnv(h, &v, sizeof v);
}

// CPU time of the calling thread, so waiting and the load of other processes do not count against
// the frame limit. One second and 500000000 ns give 1000 + 500 = 1500 ms. Work done on other
// threads is not in it either.
double ThreadCpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Any number but 1 reads as Vietnamese. The same words go into the replay line as the value of
// --lang.
const char* LanguageName(int language)
{
    return language == 1 ? "en" : "vi";
}

// Stream formatting drops the zeros that std::to_string would add: 20.0 becomes "20" and 0.5 stays
// "0.5", which keeps the replay line short.
std::string FormatRate(double rate)
{
    std::ostringstream s;
    s << rate;
    return s.str();
}

// The speech engine of a run: takes every prompt (so the voice path runs) and keeps nothing.
class SilentSpeech final : public Engine::ISpeechEngine
{
public:
    // Returning true tells the caller that the prompt was accepted; the voice source it was meant
    // for is left untouched.
    bool Speak(std::string_view, std::string_view, Engine::AudioSource*) override { return true; }
    void Stop() override {}
};

// Completed levels as (game id, level).
using LevelSet = std::set<std::pair<std::string, int>>;

// Reads the saved record's completed levels; false when the text is not a record of the
// saved shape.
bool ParseProgress(const std::string& text, LevelSet& out, std::string& why)
{
    // With exceptions switched off, broken text gives a discarded value instead of a throw, so a
    // half-written file ends as a reason in why and not as an escaped exception.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
    {
        why = "not a JSON object";
        return false;
    }
    if (!doc.contains("language") || !doc["language"].is_number_integer() || !doc.contains("muted") ||
        !doc["muted"].is_boolean() || !doc.contains("games") || !doc["games"].is_array())
    {
        why = "language, muted or games missing or of the wrong type";
        return false;
    }
    // Cleared once the outer shape is accepted. A bad record further down still returns false with
    // out partly filled, so callers may use it just after true; SavedCopyWatch passes a temporary
    // for that reason.
    out.clear();
    for (const auto& game : doc["games"])
    {
        if (!game.is_object() || !game.contains("gameId") || !game["gameId"].is_string() ||
            !game.contains("completedLevels") || !game["completedLevels"].is_array())
        {
            why = "a games record of the wrong shape";
            return false;
        }
        for (const auto& level : game["completedLevels"])
        {
            if (!level.is_number_integer())
            {
                why = "a completed level that is not an integer";
                return false;
            }
            // A set, so a level listed twice in the record counts once.
            out.insert({game["gameId"].get<std::string>(), level.get<int>()});
        }
    }
    return true;
}

// Watches one saved copy: re-reads it whenever the file changes (inode, size or time).
class SavedCopyWatch
{
public:
    // With prefs set, the file is the preference file and the record is a string inside it;
    // without it, the whole file is the record.
    SavedCopyWatch(std::filesystem::path path, bool prefs) : _path(std::move(path)), _prefs(prefs) {}

    // Empty when fine, else what is wrong.
    std::string Check()
    {
        struct stat st
        {
        };
        // A file that does not exist yet is fine, because nothing may have been saved so far. Once
        // it has been seen, its absence is a failure.
        if (::stat(_path.c_str(), &st) != 0)
            return _seen ? _path.filename().string() + " disappeared after it had been written" : "";
        const Stamp stamp{st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        // Check runs after each simulated frame, so an unchanged stamp must be cheap: the file is
        // opened and parsed again only when its inode, size or time differs.
        if (_seen && stamp == _stamp) return "";
        _seen = true;
        _stamp = stamp;
        std::ifstream in(_path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        if (_prefs)
        {
            const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) return "prefs.json does not parse";
            // The preferences may hold other settings without the progress key; then there is no
            // record to judge and _levels keeps its last contents.
            if (!doc.contains(kProgressKey)) return "";
            if (!doc[kProgressKey].is_string()) return "the preference copy of the progress is not a text";
            text = doc[kProgressKey].get<std::string>();
        }
        LevelSet now;
        if (!ParseProgress(text, now, why)) return Name() + " does not parse: " + why;
        // Completed levels may only be added. If the last good reading held levels 0 and 1 and the
        // new one holds just 1, level 0 is reported as lost. The number printed is the stored one,
        // not the one-based number that the leak messages use.
        for (const auto& level : _levels)
            if (!now.count(level))
                return Name() + " lost level " + std::to_string(level.second) + " of " + level.first;
        _levels = std::move(now);
        return "";
    }

    // The levels of the last reading that passed every check. RestartAndCheckProgress compares the
    // restarted shell with them.
    const LevelSet& Levels() const { return _levels; }

private:
    std::string Name() const
    {
        return _prefs ? "the preference copy of the progress" : _path.filename().string();
    }
    // Seconds and nanoseconds are both kept, so that two writes within one second can differ; the
    // inode shows a file that was replaced by renaming another over it.
    struct Stamp
    {
        ino_t ino;
        off_t size;
        time_t sec;
        long nsec;
        bool operator==(const Stamp&) const = default;
    };
    std::filesystem::path _path;
    bool _prefs;
    bool _seen = false;
    Stamp _stamp{};
    LevelSet _levels;
};

// --- Walking the scene ---

void CountTree(const Node* node, int& nodes, int& routines)
{
    // Adds to the caller's totals rather than setting them, so that one pair of counters can run
    // over several roots. Inactive nodes count too, since a leak may well be hidden, while
    // routines are taken from live components only.
    ++nodes;
    for (const auto& c : node->Components())
        if (c->IsAlive())
            if (const auto* b = dynamic_cast<const Engine::Behaviour*>(c.get()))
                routines += b->RunningRoutineCount();
    for (const auto& child : node->Children())
        CountTree(child.get(), nodes, routines);
}

// Visits a parent before its children and leaves out the whole subtree below a dead or inactive
// node. A null node is allowed and visits nothing.
template <class F> void ForEachActive(Node* node, const F& f)
{
    if (!node || !node->IsAlive() || !node->ActiveInHierarchy()) return;
    f(node);
    for (const auto& child : node->Children())
        ForEachActive(child.get(), f);
}

// The walk does not stop at a match, but the first one in parent-before-child order is kept.
// Hidden nodes are not found, so null also means "not showing now".
Node* FindActiveNamed(Node* node, const std::string& name)
{
    Node* hit = nullptr;
    ForEachActive(node,
                  [&](Node* n)
                  {
                      if (!hit && n->Name() == name) hit = n;
                  });
    return hit;
}

// The point in at is to be used only after a true result; callers treat false as "no such target".
bool CentreOf(Node* node, Vec2& at)
{
    return Engine::Testing::Runtime::ScreenPointOf(node, at);
}

// Why a tap on the home button named name under screen would miss it (empty: it would land):
// the button is not there, or something else is on top of its centre.
std::string HomeButtonUntappable(const Engine::EventSystem& events, Node* screen, const std::string& name)
{
    Node* home = FindActiveNamed(screen, name);
    Vec2 at;
    if (!home || !CentreOf(home, at)) return "the home button is missing";
    // The topmost graphic at the centre may be a picture or label inside the button, so belonging
    // to the button's subtree is enough. Anything else on top would take the tap, and its path
    // goes into the message.
    Engine::Graphic* top = events.RaycastFirst(at);
    if (!top || !top->GetNode()->IsChildOf(home))
        return "something covers the home button: " +
               (top ? top->GetNode()->Path() : std::string("nothing there"));
    return "";
}

// Searches upwards, so a picture without a handler of its own still counts when a parent, such as
// the button around it, takes the input.
bool TakesInput(Node* node)
{
    return node->GetComponentInParent<Engine::IPointerClickHandler>() ||
           node->GetComponentInParent<Engine::IPointerDownHandler>() ||
           node->GetComponentInParent<Engine::IDragHandler>();
}

// The far edges are excluded: on a screen 1920 wide, x = 0 is on it and x = 1920 is not.
bool OnScreen(Vec2 p, Vec2 screen)
{
    return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y;
}

// --- One run ---

// One run: the shell, its data folder and the stream of input.
class Run
{
public:
    // --- Starting a run ---

    Run(const MonkeyOptions& options, std::string gameId, int language, double rate)
        : _options(options), _gameId(std::move(gameId)), _language(language), _rate(rate)
    {
        _result.gameId = _gameId;
        _result.language = language;
        _result.rate = rate;
        // The seed is derived from the game, language and rate as well as the overall seed, so one
        // run out of a long list can be repeated alone with the same input.
        _result.runSeed = RunSeed(options.seed, _gameId, language, rate);
        _result.traceHash = 1469598103934665603ull;
    }

    // Boots the shell, plays the visits and, if nothing failed, restarts on the same data folder.
    // Failures are recorded rather than thrown, and an escaped std::exception is turned into one
    // too, so the clean-up at the end runs for good and bad runs alike.
    RunResult Go()
    {
        SetCrashContext();
        MakeDataFolder();
        try
        {
            Boot();
            if (!_app)
                Fail("the shell did not start");
            else
                PlayVisits();
            if (_result.ok) RestartAndCheckProgress();
        }
        catch (const std::exception& e)
        {
            Fail(std::string("an exception escaped: ") + e.what());
        }
        _result.events = _stream ? _stream->EventCount() : 0;
        // The stream's hash joins the per-frame hash here, so the trace covers both what was sent
        // and how the scene answered. RunAll compares it between two runs of the same arguments.
        if (_stream) _result.traceHash = Mix(_result.traceHash, _stream->Hash());
        // The runtime goes first, while the audio and speech set up for it and its data folder
        // still exist; the folder is deleted last. _app and _descriptor must not be used after
        // this.
        _rt.reset();
        Engine::AudioSystem::SetCurrent(nullptr);
        Engine::SpeechEngine::SetCurrent(nullptr);
        Engine::PlayerPrefs::Reload();
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
        g_crashLine[0] = 0;
        return _result;
    }

private:
    // Gives the overall seed, not the run's own: RunSeed derives the latter again from the same
    // game, language and rate. An argument that changes the input stream has to appear here, or
    // the printed command would replay something else.
    std::string ReplayArgs() const
    {
        std::ostringstream s;
        s << "--seed " << _options.seed << " --game " << _gameId << " --lang " << LanguageName(_language)
          << " --rate " << FormatRate(_rate) << " --duration " << _options.durationSeconds
          << " --visit-seconds " << _options.visitSeconds << " --bias " << _options.bias << " --buttons "
          << _options.buttonChance;
        return s.str();
    }

    // The line is formatted before the run, because the crash handler may not allocate. snprintf
    // cuts an overlong text to the buffer and still ends it with a zero.
    void SetCrashContext()
    {
        std::snprintf(g_crashLine, sizeof g_crashLine,
                      "game %s, %s, %s events/s, run seed %llu; replay: tavlo_monkey %s", _gameId.c_str(),
                      LanguageName(_language), FormatRate(_rate).c_str(),
                      static_cast<unsigned long long>(_result.runSeed), ReplayArgs().c_str());
        g_crashEvent = 0;
    }

    void Fail(const std::string& why)
    {
        // The first failure is kept and later ones are ignored, because they are often
        // consequences of it. Fail does not leave the caller: the loops of PlayVisits and Rest
        // look at _result.ok to stop.
        if (!_result.ok) return;
        _result.ok = false;
        _result.failEvent = _stream ? _stream->EventCount() : 0;
        std::ostringstream s;
        s << "monkey: FAIL at event " << _result.failEvent << " (frame " << _result.frames << ", "
          << _result.simSeconds << " s) of game " << _gameId << ", " << LanguageName(_language) << ", "
          << FormatRate(_rate) << " events/s, run seed " << _result.runSeed << ": " << why
          << "\n  replay: tavlo_monkey " << ReplayArgs();
        _result.failure = s.str();
    }

    // The process id keeps monkeys running side by side apart, and the static counter does the
    // same for the runs within one process. A folder left under the same name is removed first, so
    // that no old progress leaks into the run.
    void MakeDataFolder()
    {
        static int counter = 0;
        _dataDir = std::filesystem::temp_directory_path() /
                   ("tavlo_monkey_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
        std::filesystem::create_directories(_dataDir, ec);
        // The watches are made with the folder and not in Boot, so they remember the saved levels
        // across the restart.
        _fileWatch = std::make_unique<SavedCopyWatch>(_dataDir / kProgressFile, false);
        _prefsWatch = std::make_unique<SavedCopyWatch>(_dataDir / Engine::PlayerPrefs::kFileName, true);
    }

    // Called twice per run: at the start, and again by RestartAndCheckProgress on the same data
    // folder. It replaces the runtime, while the stream and the file watches live on.
    void Boot()
    {
        // The old shell is destroyed before the new one is made; MakeDataFolder's contents stay,
        // which is what the restart check relies on.
        _rt.reset();
        // The folder is set before the preferences are reloaded and the shell is booted, so that
        // whatever they read comes from this run's folder and not from the one before.
        Engine::DataFolder::SetPath(_dataDir.string());
        Engine::PlayerPrefs::Reload();
        Engine::AudioSystem::SetCurrent(nullptr);
        Engine::SpeechEngine::SetCurrent(std::make_shared<SilentSpeech>());
        // The run's language, for this run only (as --lang gives it).
        Core::RegisterScenes({.language = static_cast<Core::KidLanguage>(_language)});
        // Seeded again at each boot, before the runtime exists, so that random choices made during
        // the start are part of the replay.
        Engine::Random::InitState(_result.runSeed);
        _rt = std::make_unique<Engine::Testing::Runtime>(1920, 1080);
        const double before = ThreadCpuMs();
        _rt->Boot(Core::MainSceneName);
        _bootMs = ThreadCpuMs() - before;
        _app = Core::KidGameApp::Instance();
        // Points at the descriptor of the shell just booted, so it has to be looked up anew after
        // each boot.
        _descriptor = _app ? _app->FindGame(_gameId) : nullptr;
        // An unknown game id is thrown, and Go turns it into a failure. A missing shell is not
        // thrown: _app stays null and the caller reports it, since the wording differs between
        // first start and restart.
        if (_app && !_descriptor) throw std::runtime_error("no game " + _gameId + " in the registry");
        // The stream is made once. The second boot keeps it, and with it the event count and hash
        // of the whole run.
        if (!_stream)
        {
            TargetSource targets;
            // The targets capture this and read _app and _rt at the time of the call. That is
            // sound as long as the Run object stays where it is, and it owns the stream.
            targets.clickTarget = [this](Engine::RandomGenerator& rng) { return ClickTarget(rng); };
            targets.dragTarget = [this](Engine::RandomGenerator& rng) { return DragTarget(rng); };
            targets.button = [this](Engine::RandomGenerator& rng) { return ButtonTarget(rng); };
            StreamOptions so;
            so.eventsPerSecond = _rate;
            so.bias = _options.bias;
            so.buttonChance = _options.buttonChance;
            // The seed is mixed with a constant so that the hands and the scene, which was seeded
            // with the run seed itself, do not draw from the same sequence.
            _stream = std::make_unique<PointerStream>(Mix(_result.runSeed, 0x5eed), so, std::move(targets),
                                                      Vec2{1920, 1080});
        }
    }

    // --- Where a biased gesture goes ---

    // A game that hides the chrome and draws its own frame (the Shape Match module, on a
    // canvas above the hub's): its controller, else null.
    Games::ShapeMatch::ShapeMatchController* OwnFrame() const
    {
        // The sign of such a game is a chrome node that exists but is itself switched off; an
        // active chrome means that the hub draws the frame.
        Node* chrome = _app->ActiveChromeNode();
        if (!chrome || chrome->ActiveSelf()) return nullptr;
        return Games::ShapeMatch::ShapeMatchEntry::ActiveInstance();
    }
    // The node that holds the running game's frame: the chrome, or the game's own frame.
    Node* FrameNode() const
    {
        // Null in the menus, where there is neither a chrome nor a frame of the game's own;
        // CollectGraphics then falls back to the root canvas.
        if (auto* own = OwnFrame()) return own->GetNode()->FindQuiet("LandscapeRoot");
        return _app->ActiveChromeNode();
    }
    bool IsCelebrating() const
    {
        if (auto* own = OwnFrame()) return own->IsCelebrationVisible();
        return _app->ActiveChrome() && _app->ActiveChrome()->IsCelebrationVisible();
    }
    int CurrentLevel() const
    {
        // A result of -1 means that no level is showing. Frame adds one before hashing, so that
        // case enters the trace as 0.
        if (auto* own = OwnFrame()) return own->CurrentLevelIndex();
        return _app->ActiveChrome() ? _app->ActiveChrome()->CurrentLevel() : -1;
    }

    // The chrome's buttons and level dots, pressed only as buttons.
    bool IsChromeButton(Node* node) const
    {
        // Keeps aimed taps off the two bars, since home or a level dot would cut visits short.
        // ButtonTarget presses them instead, with weights of its own.
        Node* chrome = FrameNode();
        if (!chrome) return false;
        for (const char* bar : {"TopBar", "LevelDotsBar"})
            if (Node* b = chrome->FindQuiet(bar); b && node->IsChildOf(b)) return true;
        return false;
    }

    // Sorts the visible graphics into two lists: those that can be touched, and the still pictures
    // on the play stage, such as silhouettes, which serve as places to drop things on.
    void CollectGraphics(std::vector<Node*>& takesInput, std::vector<Node*>& pictures)
    {
        Node* root = FrameNode();
        if (!root) root = _app->RootCanvasNode();
        // For a game with its own frame the stage is null, so pictures stays empty; DragTarget
        // aims at that game's slots directly.
        const Engine::RectTransform* stage = OwnFrame()             ? nullptr
                                             : _app->ActiveChrome() ? _app->ActiveChrome()->PlayStage()
                                                                    : nullptr;
        ForEachActive(root,
                      [&](Node* n)
                      {
                          auto* g = n->GetComponent<Engine::Graphic>();
                          if (!g || !g->Enabled()) return;
                          // Being a raycast target is not enough, as a plain background may be one
                          // too: some handler on the node or above it must exist. A graphic that
                          // fails this test still counts as a picture if it lies inside the stage.
                          if (g->RaycastTarget() && TakesInput(n) && !IsChromeButton(n))
                              takesInput.push_back(n);
                          else if (stage && n->IsChildOf(stage->GetNode()) && n != stage->GetNode())
                              pictures.push_back(n);
                      });
    }

    // A random candidate that is really the topmost thing under its centre.
    std::optional<Vec2> PickTopmost(const std::vector<Node*>& nodes, Engine::RandomGenerator& rng,
                                    Node** picked = nullptr)
    {
        // Up to six draws, and the same node may come up again. Nodes that are off the screen or
        // covered are passed over; after six misses there is no target and the caller gets
        // nullopt.
        for (int tries = 0; tries < 6 && !nodes.empty(); ++tries)
        {
            Node* n = nodes[static_cast<size_t>(rng.Range(0, static_cast<int>(nodes.size())))];
            Vec2 at;
            if (!CentreOf(n, at) || !OnScreen(at, {1920, 1080})) continue;
            Engine::Graphic* top = _rt->GetWorld().Events().RaycastFirst(at);
            // The hit may be a child of the candidate, for instance its icon; a hit elsewhere
            // means that something covers it and the tap would go astray.
            if (top && top->GetNode()->IsChildOf(n))
            {
                if (picked) *picked = n;
                return at;
            }
        }
        return std::nullopt;
    }

    template <class G> G* ActiveGame() const
    {
        // Null also while the buttons have led to another game or to the menus, so callers need no
        // separate check.
        return InTheGame() ? dynamic_cast<G*>(_app->ActiveMiniGame()) : nullptr;
    }

    std::optional<Vec2> ClickTarget(Engine::RandomGenerator& rng)
    {
        // Easy Colouring: half the aimed taps take the crayon the next unfinished part wants.
        if (auto* coloring = ActiveGame<Games::EasyColoring::EasyColoringGame>();
            coloring && coloring->Paper() && rng.Value() < 0.5f)
        {
            // NextHint fills in the crayon's index; the place it returns is not needed here. A
            // want still below zero, or a crayon without a screen point, falls through to an
            // ordinary target.
            int want = -1;
            (void)coloring->Paper()->NextHint(want);
            Vec2 at;
            if (want >= 0 && coloring->Crayon(want) && CentreOf(coloring->Crayon(want)->GetNode(), at))
                return at;
        }
        std::vector<Node*> input, pictures;
        CollectGraphics(input, pictures);
        return PickTopmost(input, rng);
    }

    // The 3D pond takes touches on a transparent stage: a drag from a creature still swimming
    // to the basket, both where the camera draws them.
    std::optional<std::vector<Vec2>> PondDrag(Games::FishingBasket3D::FishingBasket3DGame& pond,
                                              Engine::RandomGenerator& rng)
    {
        // Creatures that are held, caught or swimming back are left out, since another finger or
        // an animation is already moving them.
        std::vector<Node*> swimming;
        for (const auto& actor : pond.Creatures())
            if (actor && !actor->inBasket && !actor->IsHeld() && !actor->returningToPond && actor->root.Get())
                swimming.push_back(actor->root.Get());
        Vec2 from, to;
        if (swimming.empty() || !pond.BasketRoot()) return std::nullopt;
        Node* creature = swimming[static_cast<size_t>(rng.Range(0, static_cast<int>(swimming.size())))];
        // Both ends must project onto the screen. If either does not, this drag is given up
        // instead of trying another creature; a later gesture draws again.
        if (!pond.ScreenPointOf(creature->Position(), from) ||
            !pond.ScreenPointOf(pond.BasketRoot()->Position(), to) || !OnScreen(from, {1920, 1080}) ||
            !OnScreen(to, {1920, 1080}))
            return std::nullopt;
        return std::vector<Vec2>{from, to};
    }

    // Easy Colouring paints where a finger drags, one part of the page per stroke, and only
    // with the crayon that part wants: a stroke back and forth across the rows of an
    // unfinished part that the crayon in hand suits (none: no stroke, so that the aimed taps
    // can fetch the crayon). A stroke takes the next stretch of the part's covering path from
    // the first row point still unpainted, so that strokes one after another fill the part.
    std::optional<std::vector<Vec2>> PaperDrag(Games::EasyColoring::ColoringPaper& paper,
                                               Engine::RandomGenerator& rng)
    {
        using Games::EasyColoring::ColoringPaper;
        std::vector<int> suited;
        // Region numbers start at 1, so the loop includes RegionCount itself.
        for (int r = 1; r <= paper.RegionCount(); ++r)
        {
            const int wants = paper.ExpectedColorForRegion(r);
            // A negative wanted colour means that any crayon will do. Parts of size zero are left
            // out because no stroke could start in them.
            if (!paper.IsFinished(r) && paper.RegionSize(r) > 0 &&
                (wants < 0 || wants == paper.PencilColorIndex()))
                suited.push_back(r);
        }
        if (suited.empty()) return std::nullopt;
        const int region = suited[static_cast<size_t>(rng.Range(0, static_cast<int>(suited.size())))];
        const std::vector<Vec2> rows = ColoringPaper::CoveringPath(paper.Regions(), region);
        // The covering path is tested point by point against the part, so that a stroke starts
        // inside it and not on a stretch that crosses something else.
        auto inRegion = [&](Vec2 p) { return paper.RegionAt(p) == region; };
        auto unpainted = [&](Vec2 p)
        {
            return inRegion(p) &&
                   paper.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y)) == ColoringPaper::PaperColor;
        };
        auto first = std::find_if(rows.begin(), rows.end(), unpainted);
        if (first == rows.end())
        {
            // Every row point is painted but the part is not finished: a stretch from anywhere
            // in it.
            std::vector<size_t> inside;
            for (size_t i = 0; i < rows.size(); ++i)
                if (inRegion(rows[i])) inside.push_back(i);
            if (inside.empty()) return std::nullopt;
            first =
                rows.begin() +
                static_cast<long>(inside[static_cast<size_t>(rng.Range(0, static_cast<int>(inside.size())))]);
        }
        // About two rows of a middling part; a stroke much longer would hold the stream's
        // budget of events for seconds at the low rates.
        constexpr long kStretch = 48;
        // Cuts the stretch at the path's end. With 100 points, a start at 10 runs up to 58, while
        // a start at 70 has 30 left and takes them all.
        const auto last = rows.end() - first > kStretch ? first + kStretch : rows.end();
        std::vector<Vec2> path;
        for (auto it = first; it != last; ++it)
            path.push_back(paper.ScreenPointOfPage(*it));
        // A drag needs a start and an end, so a lone point is doubled and the finger presses and
        // lifts in place.
        if (path.size() == 1) path.push_back(path.front());
        return path;
    }

    // Connect the Dots draws behind a finger that starts at the tip of the line and follows
    // the active segment (curved or straight) to its next dot; the tip moves on at most a
    // tenth of the segment per move, so the drag passes a waypoint every 0.08 of it.
    std::optional<std::vector<Vec2>> DotsDrag(ConnectDots::ConnectDotsGame& dots)
    {
        // A line already being drawn belongs to another finger, and fewer than two dots leave no
        // segment to follow.
        if (dots.IsCompleted() || dots.IsDrawing() || dots.DotRects().size() < 2) return std::nullopt;
        const int segment = dots.ActiveSegmentIndex();
        const float from = dots.ActiveSegmentProgress();
        // From the start of a segment, 1 / 0.08 = 12.5 rounds up to 13 legs of about 0.077 each;
        // from 0.95 a single leg is left. The lower bound of 1 avoids a division by zero in the
        // loop when the segment is already at its end.
        const int legs = std::max(1, static_cast<int>(std::ceil((1 - from) / 0.08f)));
        std::vector<Vec2> path;
        for (int k = 0; k <= legs; ++k)
        {
            const float t = from + (1 - from) * static_cast<float>(k) / static_cast<float>(legs);
            const Vec2 at = dots.LocalToScreen(dots.EvalSegmentLocal(segment, t));
            // One waypoint off the screen drops the whole drag, because skipping it would leave a
            // gap too long for the tip to follow.
            if (!OnScreen(at, {1920, 1080})) return std::nullopt;
            path.push_back(at);
        }
        return path;
    }

    // Tries the games that need a path of their own first, then falls back to dragging any visible
    // item onto any likely target. The draws below 0.8 leave about a fifth of the gestures in
    // those games to the general way, so that clumsy drags happen too.
    std::optional<std::vector<Vec2>> DragTarget(Engine::RandomGenerator& rng)
    {
        if (auto* pond = ActiveGame<Games::FishingBasket3D::FishingBasket3DGame>())
            return PondDrag(*pond, rng);
        // Shape Match: a piece still in the tray to its own slot (the slots take no input).
        if (auto* own = OwnFrame(); own && rng.Value() < 0.8f)
        {
            std::vector<Games::ShapeMatch::ShapeMatchPieceView*> loose;
            // A piece that is placed, held or still animating is passed over, as it is not free to
            // be picked up.
            for (auto* piece : own->ActivePieces())
                if (!piece->IsPlaced() && !piece->IsDragging() && !piece->IsAnimating())
                    loose.push_back(piece);
            if (!loose.empty())
            {
                auto* piece = loose[static_cast<size_t>(rng.Range(0, static_cast<int>(loose.size())))];
                auto* slot = own->FindSlotById(piece->PieceId());
                Vec2 from, to;
                if (slot && CentreOf(piece->GetNode(), from) && CentreOf(slot->GetNode(), to))
                    return std::vector<Vec2>{from, to};
            }
        }
        if (auto* coloring = ActiveGame<Games::EasyColoring::EasyColoringGame>();
            coloring && coloring->Paper() && rng.Value() < 0.8f)
            return PaperDrag(*coloring->Paper(), rng);
        if (auto* dots = ActiveGame<ConnectDots::ConnectDotsGame>(); dots && rng.Value() < 0.8f)
            if (auto path = DotsDrag(*dots)) return path;
        std::vector<Node*> input, pictures;
        CollectGraphics(input, pictures);
        std::vector<Node*> draggable;
        // Of the things that take input, just those with a drag handler on them or above them can
        // be the start; a plain button cannot.
        for (Node* n : input)
            if (n->GetComponentInParent<Engine::IBeginDragHandler>()) draggable.push_back(n);
        Node* from = nullptr;
        auto start = PickTopmost(draggable, rng, &from);
        if (!start) return std::nullopt;
        std::vector<Node*> drops;
        // A drop place must not be part of the thing being dragged, nor something draggable
        // itself. Other draggable items are added separately below, so that items also get dropped
        // on each other.
        for (Node* n : pictures)
            if (!n->IsChildOf(from) && !n->GetComponentInParent<Engine::IBeginDragHandler>())
                drops.push_back(n);
        for (Node* n : draggable)
            if (n != from) drops.push_back(n);
        // The end point needs to be on the screen but not topmost, because a silhouette may lie
        // under other graphics and still be the right place to let go.
        for (int tries = 0; tries < 6 && !drops.empty(); ++tries)
        {
            Vec2 to;
            if (CentreOf(drops[static_cast<size_t>(rng.Range(0, static_cast<int>(drops.size())))], to) &&
                OnScreen(to, {1920, 1080}))
                return std::vector<Vec2>{*start, to};
        }
        return std::nullopt;
    }

    std::optional<Vec2> ButtonTarget(Engine::RandomGenerator& rng)
    {
        // A button's weight is the number of times it stands in this list, from which one entry is
        // drawn evenly. A button that is not showing adds nothing.
        std::vector<Node*> buttons;
        Node* chrome = _app->ActiveChromeNode();
        if (Node* own = OwnFrame() ? FrameNode() : nullptr)
        {
            static const std::pair<const char*, int> kOwnWeights[] = {{"MenuButton", 1},
                                                                      {"HintButton", 3},
                                                                      {"ReplayButton", 3},
                                                                      {"LanguageButton", 2},
                                                                      {"SoundButton", 2}};
            for (const auto& [name, weight] : kOwnWeights)
                if (Node* b = FindActiveNamed(own, name))
                    for (int i = 0; i < weight; ++i)
                        buttons.push_back(b);
            // The upper bound of Range is excluded, so LevelCount + 1 gives dots 1 to LevelCount.
            // A number without a visible dot adds no entry.
            if (Node* dot = FindActiveNamed(
                    own, "LevelDot_" + std::to_string(rng.Range(1, _descriptor->LevelCount + 1))))
                buttons.push_back(dot);
        }
        else if (chrome)
        {
            // In a game: home and levels leave it, so they come up less often than the rest.
            static const std::pair<const char*, int> kWeights[] = {{"HomeBtn", 1}, {"LevelsBtn", 1},
                                                                   {"HintBtn", 3}, {"ReplayBtn", 3},
                                                                   {"LangBtn", 2}, {"SoundBtn", 2}};
            // With all six buttons showing there are 1 + 1 + 3 + 3 + 2 + 2 = 12 entries, and up to
            // 3 dots make 15, so home comes up about once in fifteen presses.
            for (const auto& [name, weight] : kWeights)
                if (Node* b = FindActiveNamed(chrome, name))
                    for (int i = 0; i < weight; ++i)
                        buttons.push_back(b);
            if (Node* dots = chrome->FindQuiet("LevelDotsBar"))
                for (int i = 0; i < 3; ++i)
                    if (dots->ChildCount() > 0)
                        if (Node* dot = FindActiveNamed(
                                dots, "LvlDot_" + std::to_string(rng.Range(1, _descriptor->LevelCount + 1))))
                            buttons.push_back(dot);
        }
        else
        {
            // Outside a game every visible button has the same chance, and the presses may well
            // open a different game; PlayVisits brings the run back.
            ForEachActive(_app->RootCanvasNode(),
                          [&](Node* n)
                          {
                              if (n->GetComponent<Engine::Button>()) buttons.push_back(n);
                          });
        }
        if (buttons.empty()) return std::nullopt;
        Vec2 at;
        if (!CentreOf(buttons[static_cast<size_t>(rng.Range(0, static_cast<int>(buttons.size())))], at))
            return std::nullopt;
        return at;
    }

    // --- Frames and checks ---

    bool InTheGame() const
    {
        const Core::KidGameDescriptor* d = _app->ActiveGameDescriptor();
        // The descriptor alone is not enough: the game object must exist as well, since callers go
        // on to use it.
        return d && d->Id == _gameId && _app->ActiveMiniGame();
    }

    // One frame: this frame's input (when `input`), the world step, then the checks.
    void Frame(bool input, double extraCpuMs = 0)
    {
        if (input) _stream->Frame(_rt->GetWorld());
        // Stored between the input and the step, so that the crash handler names the events the
        // step was working on.
        g_crashEvent = _stream->EventCount();
        const double before = ThreadCpuMs();
        _rt->Step();
        // Input and checks lie outside the measured span. Launch passes in the time of its own
        // call, so that a level's set-up is judged as part of the frame it belongs to.
        const double ms = ThreadCpuMs() - before + extraCpuMs;
        ++_result.frames;
        // Simulated time, advanced by a fixed amount per frame. Rest measures its limits with it,
        // so a slow machine does not change the outcome.
        _result.simSeconds += Engine::Testing::Runtime::kFrameSeconds;
        _result.worstFrameMs = std::max(_result.worstFrameMs, ms);
        if (ms > _options.maxFrameMs)
            Fail("a frame took " + std::to_string(static_cast<int>(ms)) + " ms of CPU (limit " +
                 std::to_string(static_cast<int>(_options.maxFrameMs)) + " ms)");

        int nodes = 0, routines = 0;
        for (const auto& root : _rt->GetWorld().Roots())
            CountTree(root.get(), nodes, routines);
        _result.peakNodes = std::max(_result.peakNodes, nodes);
        _result.peakRoutines = std::max(_result.peakRoutines, routines);
        if (nodes > _options.maxNodes)
            Fail(std::to_string(nodes) + " live nodes (cap " + std::to_string(_options.maxNodes) + ")");
        if (routines > _options.maxRoutines)
            Fail(std::to_string(routines) + " running routines (cap " + std::to_string(_options.maxRoutines) +
                 ")");
        // Kept for CheckLeaks, which looks at the counts of the last frame once the screen has
        // come to rest.
        _nodes = nodes;
        _routines = routines;

        for (auto* watch : {_fileWatch.get(), _prefsWatch.get()})
            if (std::string why = watch->Check(); !why.empty()) Fail(why);

        const bool celebrating = IsCelebrating();
        // Counts the moment a celebration appears, not the frames it lasts, and leaves out those
        // of other games the buttons led to.
        if (celebrating && !_wasCelebrating && InTheGame()) ++_result.celebrations;
        _wasCelebrating = celebrating;

        const int level = CurrentLevel();
        // Counts, level and game state go into the trace, while CPU times stay out: those differ
        // from run to run and would break the comparison for a replay.
        uint64_t h = _result.traceHash;
        h = Mix(h, static_cast<uint64_t>(nodes));
        h = Mix(h, static_cast<uint64_t>(routines));
        h = Mix(h, static_cast<uint64_t>(level + 1));
        h = Mix(h, InTheGame() ? 1 : 0);
        _result.traceHash = h;
    }

    // Why the screen is not at rest yet (empty: at rest).
    std::string NotAtRest() const
    {
        // The reasons are checked from the general to the particular, and the first one found is
        // returned. Rest puts the last reason into its failure message, so each text should name
        // what is still busy.
        auto& events = _rt->GetWorld().Events();
        if (!events.enabled) return "input is off";
        if (events.ActivePointerCount() > 0)
            return std::to_string(events.ActivePointerCount()) + " pointer(s) still down";
        if (_app->RainbowTransition() && _app->RainbowTransition()->IsPlaying())
            return "the wipe is still playing";
        if (auto* own = OwnFrame())
        {
            if (own->IsCelebrationVisible()) return "the celebration is still showing";
            for (auto* piece : own->ActivePieces())
                if (piece->IsDragging() || piece->IsAnimating())
                    return "piece " + piece->GetNode()->Name() + " is still moving";
            // Being still is not enough: the home button must also be reachable, which catches an
            // invisible layer left over the screen.
            return HomeButtonUntappable(events, own->GetNode(), "MenuButton");
        }
        else if (Core::KidGameChrome* chrome = _app->ActiveChrome())
        {
            if (chrome->IsCelebrationVisible()) return "the celebration is still showing";
            if (auto* pond = ActiveGame<Games::FishingBasket3D::FishingBasket3DGame>();
                pond && pond->HeldCount() > 0)
                return std::to_string(pond->HeldCount()) + " creature(s) still held";
            if (auto* coloring = ActiveGame<Games::EasyColoring::EasyColoringGame>();
                coloring && coloring->Paper() && coloring->Paper()->IsTracking())
                return "the page still follows a finger";
            for (const auto& root : _rt->GetWorld().Roots())
                for (auto* item : root->GetComponentsInChildren<Core::KidDraggableItem>())
                    if (item->IsDragging())
                        return "item " + item->GetNode()->Name() + " is still being dragged";
            // A lifted item sits on the drag layer until it is put down, so a visible child there
            // means a drop that has not finished, even when no item reports a drag.
            if (Engine::RectTransform* layer = chrome->DragLayer())
                for (const auto& child : layer->GetNode()->Children())
                    if (child->IsAlive() && child->ActiveInHierarchy())
                        return "item " + child->Name() + " is still lifted on the drag layer";
            return HomeButtonUntappable(events, _app->ActiveChromeNode(), "HomeBtn");
        }
        // In the menus the checks above on input, pointers and the wipe are sufficient.
        return "";
    }

    // Lifts every finger and steps until the screen is at rest; then the leak check.
    void Rest()
    {
        // Fingers are lifted first, otherwise items still held would keep the screen busy until
        // the limit.
        _stream->LiftEverything(_rt->GetWorld());
        const double started = _result.simSeconds;
        bool sawCelebration = false;
        std::string why;
        for (;;)
        {
            // At least one frame passes before the first look, so that the lifted fingers have
            // taken effect.
            Frame(false);
            if (!_result.ok) return;
            why = NotAtRest();
            if (why.empty()) break;
            // Compared word for word with the text from NotAtRest, so the two must change
            // together. Once a celebration has been seen, the longer limit holds for the rest of
            // the wait, also after it has gone.
            sawCelebration = sawCelebration || why == "the celebration is still showing";
            const double limit = sawCelebration ? _options.celebrationRestSeconds : _options.restSeconds;
            if (_result.simSeconds - started > limit)
            {
                Fail("the screen did not come to rest within " + FormatRate(limit) +
                     " s after the input stopped: " + why);
                return;
            }
        }
        _result.worstRestSeconds = std::max(_result.worstRestSeconds, _result.simSeconds - started);
        CheckLeaks();
    }

    void CheckLeaks()
    {
        // One key per screen that comes to rest: a level of the game, a page of the main menu,
        // the level grid of one game, or another game the buttons led to.
        std::string key = "elsewhere";
        if (InTheGame())
            key = "level " + std::to_string(CurrentLevel() + 1);
        else if (_app->ActiveGameDescriptor())
            key = "game " + _app->ActiveGameDescriptor()->Id;
        else if (auto* grid = _app->LevelSelectView(); grid && grid->GetNode()->ActiveInHierarchy())
            key = "level grid of " + (grid->Game() ? grid->Game()->Id : std::string("none"));
        else if (auto* menu = _app->MenuView(); menu && menu->GetNode()->ActiveInHierarchy())
            key = "main menu page " + std::to_string(menu->CurrentPage() + 1);
        Samples& s = _samples[key];
        ++s.count;
        // The first three rests on a screen set its baseline, taking the highest count of each
        // kind, because caches and first-time objects may still be growing. Checking begins with
        // the fourth.
        if (s.count <= 3)
        {
            s.nodes = std::max(s.nodes, _nodes);
            s.routines = std::max(s.routines, _routines);
            return;
        }
        // A share of the baseline plus a fixed allowance, so that small screens are not failed
        // over a few nodes. With a slack of 0.25, a baseline of 400 nodes allows 400 × 1.25 + 80 =
        // 580.
        const int nodeLimit = static_cast<int>(s.nodes * (1 + _options.leakSlack)) + 80;
        const int routineLimit = static_cast<int>(s.routines * (1 + _options.leakSlack)) + 20;
        if (_nodes > nodeLimit)
            Fail("live nodes grow as levels replay: " + std::to_string(_nodes) + " at rest on " + key +
                 " (visit " + std::to_string(s.count) + "), the first visits had at most " +
                 std::to_string(s.nodes));
        if (_routines > routineLimit)
            Fail("running routines grow as levels replay: " + std::to_string(_routines) + " at rest on " +
                 key + " (visit " + std::to_string(s.count) + "), the first visits had at most " +
                 std::to_string(s.routines));
    }

    // --- Levels and the restart ---

    void Launch(int level)
    {
        // The time of the LaunchGame call is handed to the next frame, whose limit then covers
        // both together.
        const double before = ThreadCpuMs();
        _app->LaunchGame(_gameId, level);
        // The launch is part of a frame in the program (the wipe's midpoint).
        Frame(false, ThreadCpuMs() - before);
    }

    void PlayVisits()
    {
        const int levels = std::max(1, _descriptor->LevelCount);
        // The tiny subtraction keeps a product a hair above a whole number from gaining a frame:
        // 10 s is 600 frames, not 601. The lower bound gives even a zero duration one frame.
        const int totalFrames =
            std::max(1, static_cast<int>(std::ceil(_options.durationSeconds * 60 - 1e-6)));
        const int visitFrames = std::max(1, static_cast<int>(std::ceil(_options.visitSeconds * 60 - 1e-6)));
        int inputFrames = 0;
        for (int visit = 0; inputFrames < totalFrames && _result.ok; ++visit)
        {
            ++_result.visits;
            // Visits walk through the levels in order and start over: with 4 levels, visit 5 plays
            // level index 1. This is what lets CheckLeaks see the same level several times.
            Launch(visit % levels);
            // The last visit is shortened to fit: 600 frames in visits of 250 become 250, 250 and
            // 100. Launch and rest frames do not count towards the total.
            const int frames = std::min(visitFrames, totalFrames - inputFrames);
            int away = 0;
            for (int f = 0; f < frames && _result.ok; ++f)
            {
                Frame(true);
                ++inputFrames;
                // Counts consecutive frames away from the game. The 121st, a little over two
                // seconds, brings a relaunch; until then the hands may wander through the menus,
                // and coming back by themselves resets the count.
                away = InTheGame() ? 0 : away + 1;
                if (away > 120)
                {
                    ++_result.relaunches;
                    // Starts again on the level the shell last reports; a negative index, meaning
                    // none, becomes the first level.
                    Launch(std::max(0, _app->ActiveLevelIndex()));
                    away = 0;
                }
            }
            if (_result.ok) Rest();
            if (_options.verbose)
                std::printf("monkey:   visit %d level %d: %llu events, %d nodes, %d routines at rest\n",
                            visit, visit % levels + 1, static_cast<unsigned long long>(_stream->EventCount()),
                            _nodes, _routines);
        }
    }

    // The next start on the same data folder keeps everything the run saved.
    void RestartAndCheckProgress()
    {
        // Copied before the second boot, so that the expectation is what the first shell had
        // saved.
        const LevelSet saved = _fileWatch->Levels();
        const LevelSet prefs = _prefsWatch->Levels();
        Boot();
        if (!_app)
        {
            Fail("the shell did not start again on the run's data folder");
            return;
        }
        // Both copies are checked, including levels of other games that were completed on the way.
        for (const LevelSet* set : {&saved, &prefs})
            for (const auto& [game, level] : *set)
                if (!_app->Progress()->IsLevelCompleted(game, level))
                {
                    Fail("after a restart, level " + std::to_string(level) + " of " + game +
                         " is no longer completed");
                    return;
                }
        // Counts the levels of the game under test alone, since the buttons can lead the hands
        // into others.
        for (const auto& entry : saved)
            _result.levelsSaved += entry.first == _gameId ? 1 : 0;
    }

    struct Samples
    {
        // The number of rests on this screen so far; the two counts below are the maxima of the
        // first three.
        int count = 0;
        int nodes = 0;
        int routines = 0;
    };

    // Held by reference, so the caller's options must outlive the run.
    const MonkeyOptions& _options;
    std::string _gameId;
    int _language;
    double _rate;
    RunResult _result;
    std::filesystem::path _dataDir;
    std::unique_ptr<SavedCopyWatch> _fileWatch, _prefsWatch;
    std::unique_ptr<Engine::Testing::Runtime> _rt;
    std::unique_ptr<PointerStream> _stream;
    // Points into the shell owned by _rt and is renewed by Boot; it is not valid once the runtime
    // is gone.
    Core::KidGameApp* _app = nullptr;
    const Core::KidGameDescriptor* _descriptor = nullptr;
    std::map<std::string, Samples> _samples;
    double _bootMs = 0;
    int _nodes = 0, _routines = 0;
    bool _wasCelebrating = false;
};

// --- Entry points ---

void SetUpOnce(const MonkeyOptions& options)
{
    // The first call decides: the resource folder and verbosity of later options have no effect on
    // this set-up.
    static bool done = false;
    if (done) return;
    done = true;
    if (!options.resources.empty())
    {
        Engine::Resources::SetRoot(options.resources);
        Engine::FontLibrary::SetBundledFolder((std::filesystem::path(options.resources) / "Fonts").string());
    }
    Games::RegisterGameCatalog();
    // Registers the scenes with default options, which is enough for ListGames and MenuPointOf.
    // Run::Boot registers them again with the run's language.
    Core::RegisterScenes();
    // The shell logs misses and fallbacks; the monkey's own lines are what matter here.
    if (!options.verbose)
        Engine::SetLogSink(
            [](Engine::LogLevel level, std::string_view tag, std::string_view message)
            {
                // Errors still reach the error stream. Tag and message are string views without a
                // closing zero, so their lengths are passed along.
                if (level == Engine::LogLevel::Error)
                    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                                 static_cast<int>(message.size()), message.data());
            });
}
} // namespace

// Feeds the parts in a fixed order; changing it, or the way the rate is scaled, would make old
// replay lines produce other runs. The rate enters in thousandths, so 0.5 becomes 500 and 20
// becomes 20000, free of floating-point noise.
uint64_t RunSeed(uint64_t seed, const std::string& gameId, int language, double rate)
{
    uint64_t h = Mix(1469598103934665603ull, seed);
    h = Fnv(h, gameId.data(), gameId.size());
    h = Mix(h, static_cast<uint64_t>(language));
    h = Mix(h, static_cast<uint64_t>(std::llround(rate * 1000)));
    return h;
}

// The list comes from a shell booted just for this on an empty folder of its own, so it holds what
// the shell really registers.
std::vector<std::pair<std::string, int>> ListGames(const MonkeyOptions& options)
{
    SetUpOnce(options);
    auto dir = std::filesystem::temp_directory_path() / ("tavlo_monkey_list_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Engine::DataFolder::SetPath(dir.string());
    Engine::PlayerPrefs::Reload();
    std::vector<std::pair<std::string, int>> games;
    {
        // The inner block destroys the runtime before its folder is removed. Ids and level counts
        // are copied out, so nothing returned refers to the shell.
        Engine::Testing::Runtime rt;
        rt.Boot(Core::MainSceneName);
        if (Core::KidGameApp* app = Core::KidGameApp::Instance())
            for (const auto& d : app->Games())
                games.emplace_back(d->Id, d->LevelCount);
    }
    Engine::AudioSystem::SetCurrent(nullptr);
    Engine::PlayerPrefs::Reload();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return games;
}

// Boots a shell at the given size and finds the named visible node in it. On false, x and y are
// left as they were.
bool MenuPointOf(const MonkeyOptions& options, const std::string& nodeName, int width, int height, int& x,
                 int& y)
{
    SetUpOnce(options);
    auto dir = std::filesystem::temp_directory_path() / ("tavlo_monkey_point_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Engine::DataFolder::SetPath(dir.string());
    Engine::PlayerPrefs::Reload();
    bool found = false;
    {
        Engine::Testing::Runtime rt(width, height);
        rt.Boot(Core::MainSceneName);
        rt.Step(2);
        Node* node = nullptr;
        for (const auto& root : rt.GetWorld().Roots())
            if (!node) node = FindActiveNamed(root.get(), nodeName);
        Vec2 at;
        if (node && CentreOf(node, at))
        {
            x = static_cast<int>(std::lround(at.x));
            // The engine counts y from the bottom and the result counts from the top: at a height
            // of 1080, a centre at y = 1000 comes out as 80.
            y = static_cast<int>(std::lround(static_cast<float>(height) - at.y));
            found = true;
        }
    }
    Engine::AudioSystem::SetCurrent(nullptr);
    Engine::PlayerPrefs::Reload();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return found;
}

RunResult RunOne(const MonkeyOptions& options, const std::string& gameId, int language, double rate)
{
    SetUpOnce(options);
    Run run(options, gameId, language, rate);
    return run.Go();
}

std::vector<RunResult> RunAll(const MonkeyOptions& options)
{
    std::vector<std::string> ids = options.games;
    // No games named means every registered game, in the order the shell lists them.
    if (ids.empty())
        for (const auto& [id, levels] : ListGames(options))
            ids.push_back(id);
    std::vector<RunResult> results;
    for (const std::string& id : ids)
        for (int language : options.languages)
            for (double rate : options.rates)
            {
                const auto wallStart = std::chrono::steady_clock::now();
                RunResult r = RunOne(options, id, language, rate);
                // A second run is worth its time only after a good first one. The same arguments
                // must give the same trace and event count; a difference means that something
                // outside the seed steers the run, and the result is marked as failed.
                if (options.twice && r.ok)
                {
                    const RunResult again = RunOne(options, id, language, rate);
                    if (again.traceHash != r.traceHash || again.events != r.events)
                    {
                        r.ok = false;
                        r.failure = "monkey: FAIL the same arguments did not replay the same run (trace " +
                                    std::to_string(r.traceHash) + " then " + std::to_string(again.traceHash) +
                                    ")";
                    }
                }
                const double wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
                std::printf(
                    "monkey: %-16s %s %5s ev/s seed %-20llu %s  %7llu events %6.0f s sim %4d visits %3d "
                    "celebrations %2d saved %2d relaunches, worst frame %5.1f ms, peak %5d nodes %4d "
                    "routines, rest <= %.1f s, trace %016llx, %.1f s wall\n",
                    id.c_str(), LanguageName(language), FormatRate(rate).c_str(),
                    static_cast<unsigned long long>(r.runSeed), r.ok ? "ok  " : "FAIL",
                    static_cast<unsigned long long>(r.events), r.simSeconds, r.visits, r.celebrations,
                    r.levelsSaved, r.relaunches, r.worstFrameMs, r.peakNodes, r.peakRoutines,
                    r.worstRestSeconds, static_cast<unsigned long long>(r.traceHash), wall);
                if (!r.ok) std::printf("%s\n", r.failure.c_str());
                // Flushed after each run, so that the finished lines are out even if a later run
                // brings the process down.
                std::fflush(stdout);
                results.push_back(std::move(r));
            }
    return results;
}

void InstallCrashReporter()
{
    // Besides bad memory access these cover abort, which a failed assertion or an uncaught
    // exception ends in.
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(sig, OnFatalSignal);
#ifdef TAVLO_MONKEY_SANITIZED
    // In a sanitized build the sanitizer may end the process by itself, without the handlers
    // above; its callback prints the same context.
    __sanitizer_set_death_callback(PrintCrashContext);
#endif
}
} // namespace KidGameTavlo::Monkey
