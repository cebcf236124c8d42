// The asset baker as the build runs it: a fault in the content stops it with a message that
// names the key or file, and the same content always bakes to the same bytes.
#include "Tests/Support/SkipUnlessCi.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the asset baker as a child process over a small content tree in a scratch folder, then
// judges it by its exit status, its captured output and the files it leaves. A test writes its
// JSON under _dir/content, Bake turns an output name into the full command line, and Run spawns
// the process, waits for it and returns status and text. The fixture leaves sprites.json to the
// tests, so a test writes it before calling Bake. Bakes in one test share the content folder,
// while the output name decides whether they share or separate their results.
extern char** environ;

namespace KidGameTavlo::Tests
{
namespace
{
namespace fs = std::filesystem;

const fs::path kResources = TAVLO_TEST_RESOURCES;
// parent_path drops the last component, so a resource folder /b/Resources gives /b/tavlo_baker.
// With a trailing slash it would drop just the slash and look for the baker inside the folder. It
// must also stay below kResources, because these constants are initialised in the order they are
// declared.
const fs::path kBaker = kResources.parent_path() / "tavlo_baker";
const fs::path kEmoji = fs::path(TAVLO_SOURCE_DIR) / "Content/node_modules/@lobehub/fluent-emoji-3d/assets";

// A file that cannot be opened reads as an empty string, not as an error. Callers notice through
// what they do next: the JSON parser throws on empty text, and the size and "OggS" checks fail.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a baker started afterwards reads the file. Truncating lets a test replace its manifest
    // between bakes.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

struct BakeResult
{
    // Stays -1 when the process could not be started or did not exit normally, for example when a
    // signal ended it. Real exit codes are 0 to 255, so a check for 1 cannot mistake a crash for a
    // reported fault.
    int status = -1;
    std::string output;
};

// A scratch folder with a content tree; removed at the end of the test.
class BakerRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kBaker)) TAVLO_SKIP_UNLESS_CI("no baker at " << kBaker);
        // Process id plus test name keeps test processes running side by side out of each other's
        // folders. Until this line _dir is empty, which is what TearDown tests for.
        _dir = fs::temp_directory_path() / ("tavlo_baker_test_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that died before TearDown could have left a folder of
        // the same name with old outputs in it.
        fs::remove_all(_dir);
        WriteFile(_dir / "content/voices.json",
                  R"({"voices": [{"key": "welcome", "clipVi": null, "clipEn": null}]})");
        // An empty page list and an empty Sounds folder are valid content, so a fault that a test
        // plants is the one the baker stops at.
        WriteFile(_dir / "content/ColoringPages/pages.json", R"({"pages": []})");
        fs::create_directories(_dir / "content/Sounds");
    }
    void TearDown() override
    {
        if (!_dir.empty()) fs::remove_all(_dir);
    }

    // Everything this bake writes goes below _dir/<out>, the work folder and stamp included, and
    // its log lies beside that folder. Calling it again with the same name writes over the earlier
    // results without clearing them first.
    BakeResult Bake(const std::string& out)
    {
        const fs::path fonts = kResources / "Fonts";
        std::vector<std::string> args = {kBaker.string(),
                                         "--content",
                                         (_dir / "content").string(),
                                         "--emoji",
                                         kEmoji.string(),
                                         "--out",
                                         (_dir / out / "Resources").string(),
                                         "--report",
                                         (_dir / out / "Report").string(),
                                         "--work",
                                         (_dir / out / "work").string(),
                                         "--font-regular",
                                         (fonts / "NotoSans-Regular.ttf").string(),
                                         "--font-bold",
                                         (fonts / "NotoSans-Bold.ttf").string(),
                                         "--font-fallback",
                                         (fonts / "DejaVuSans.ttf").string(),
                                         "--soundfont",
                                         "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                         "--fluidsynth",
                                         "/usr/bin/fluidsynth",
                                         "--stamp",
                                         (_dir / out / "stamp").string()};
        return Run(args, out);
    }

    // The baker with these arguments (args[0] is the baker); its output goes to <out>.log.
    BakeResult Run(std::vector<std::string> args, const std::string& out)
    {
        // These pointers lead into the strings of args, so args must not change or go away before
        // the spawn. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string log = (_dir / (out + ".log")).string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Standard output is opened first and standard error is then duplicated from it; the other
        // way round, error messages would miss the log. Truncating matters because tests bake
        // repeatedly under one name, and an old message left in the log could satisfy a later
        // search.
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        BakeResult run;
        // posix_spawn returns 0 on success and does not search PATH, so argv[0] must be a usable
        // path. After a failure there is no child to wait for, and status keeps its -1.
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0)
        {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&fa);
        run.output = ReadFile(log);
        return run;
    }

    fs::path _dir;
};

// `what` labels a failure, `manifest` is the JSON array that becomes the value of "sprites", and
// `message` is text that must occur somewhere in the output.
struct FaultCase
{
    const char* what;
    const char* manifest;
    const char* message;
};

// Each manifest holds one fault, so the expected message cannot be hidden behind another. The
// cycle row expects no key in its message, which leaves open whether the baker reports "a" or "b".
const FaultCase kFaults[] = {
    {"no source", R"([{"key": "hedgehog"}])", "sprite \"hedgehog\" has no source"},
    {"unknown emoji", R"([{"key": "hedgehog", "emoji": "1f9990"}])",
     "sprite \"hedgehog\": no emoji picture 1f9990.webp"},
    {"unknown base", R"([{"key": "balloon_blue", "from": "balloon_red"}])",
     "sprite \"balloon_blue\" uses \"balloon_red\", which the manifest does not define"},
    {"cycle", R"([{"key": "a", "from": "b"}, {"key": "b", "from": "a"}])", "depends on itself"},
    {"two sources", R"([{"key": "bear", "emoji": "1f9f8", "draw": "circle"}])",
     "sprite \"bear\" has more than one source"},
    {"unknown drawing", R"([{"key": "ui_blob", "draw": "blob"}])",
     "sprite \"ui_blob\": unknown procedural picture \"blob\""},
    {"capital letters", R"([{"key": "Bear", "emoji": "1f9f8"}])", "sprite \"Bear\": keys are lower-case"},
    {"same key twice", R"([{"key": "bear", "emoji": "1f9f8"}, {"key": "bear", "draw": "circle"}])",
     "sprite \"bear\" is defined twice"},
    {"layer without picture",
     R"([{"key": "card_01", "compose": {"size": [64, 64], "layers": [{"at": [0.5, 0.5]}]}}])",
     "sprite \"card_01\": a layer of the composition has no picture"},
};
} // namespace

TEST_F(BakerRun, AContentFaultStopsTheBakeNamingTheKey)
{
    for (const FaultCase& f : kFaults)
    {
        SCOPED_TRACE(f.what);
        // The first row becomes {"sprites": [{"key": "hedgehog"}]}.
        WriteFile(_dir / "content/sprites.json", std::string(R"({"sprites": )") + f.manifest + "}");
        BakeResult run = Bake("out");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("tavlo_baker: error: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(f.message), std::string::npos) << run.output;
        // The stamp is not cleared between rows, so one left by a row that wrongly bakes can make
        // later rows fail here as well.
        EXPECT_FALSE(fs::exists(_dir / "out/stamp")) << "a failed bake must not look finished";
    }
}

TEST_F(BakerRun, FirstScreenSpritesGetAnAtlasOfTheirOwn)
{
    // A fragment without the outer braces, so that each manifest below can put its own atlas lists
    // in front of the same three sprites.
    const std::string sprites = R"("sprites": [{"key": "ui_circle", "draw": "circle"},
        {"key": "ui_rounded_rect", "draw": "rounded_rect"}, {"key": "ui_icon_home", "draw": "icon_home"}])";
    WriteFile(_dir / "content/sprites.json", R"({"firstScreen": ["ui_icon_home"], )" + sprites + "}");
    BakeResult run = Bake("out");
    // An assertion, not an expectation: the later bakes reuse "out", and after a failed one the
    // table of the bake before could still be there to read.
    ASSERT_EQ(run.status, 0) << run.output;
    auto table = nlohmann::json::parse(ReadFile(_dir / "out/Resources/Sprites/sprites.json"));
    EXPECT_EQ(table["sprites"]["ui_icon_home"]["atlas"], 0);
    EXPECT_EQ(table["sprites"]["ui_circle"]["atlas"], 1) << "small enough to share, kept apart";
    EXPECT_EQ(table["sprites"]["ui_rounded_rect"]["atlas"], 1);
    // A page as small as its sprites: the 128-pixel icon and its padding, not a 2048 strip.
    const std::string png = ReadFile(_dir / "out/Resources/Sprites/atlas_0.png");
    // A PNG starts with an 8-byte signature, then the header chunk's length and type at 4 bytes
    // each. Width therefore sits at bytes 16 to 19 and height at 20 to 23, which takes 24 bytes to
    // read.
    ASSERT_GE(png.size(), 24u);
    // Reads a big-endian 32-bit number. The casts matter where char is signed: 132 is stored as 00
    // 00 00 84, and 0x84 would otherwise widen to -124.
    auto be32 = [&](size_t at)
    {
        return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
               uint8_t(png[at + 3]);
    };
    // 128 pixels of icon plus 4 of padding in each direction.
    EXPECT_EQ(be32(16), 132u);
    EXPECT_EQ(be32(20), 132u);

    // A later list gets atlases of its own too, between the first screen's and the rest.
    WriteFile(_dir / "content/sprites.json",
              R"({"firstScreen": ["ui_icon_home"], "ownAtlases": [["ui_rounded_rect"]], )" + sprites + "}");
    run = Bake("out");
    ASSERT_EQ(run.status, 0) << run.output;
    table = nlohmann::json::parse(ReadFile(_dir / "out/Resources/Sprites/sprites.json"));
    EXPECT_EQ(table["sprites"]["ui_icon_home"]["atlas"], 0);
    EXPECT_EQ(table["sprites"]["ui_rounded_rect"]["atlas"], 1);
    EXPECT_EQ(table["sprites"]["ui_circle"]["atlas"], 2);

    // Named groups; a sprite two groups name is packed for each, and the table names each
    // group's atlases.
    WriteFile(
        _dir / "content/sprites.json",
        R"({"firstScreen": ["ui_icon_home"], "ownAtlases": [{"name": "game", "keys": ["ui_rounded_rect",)"
        R"( "ui_icon_home"]}], )" +
            sprites + "}");
    run = Bake("out");
    ASSERT_EQ(run.status, 0) << run.output;
    table = nlohmann::json::parse(ReadFile(_dir / "out/Resources/Sprites/sprites.json"));
    EXPECT_EQ(table["groups"]["firstScreen"], nlohmann::json::array({0}));
    EXPECT_EQ(table["groups"]["game"], nlohmann::json::array({1}));
    EXPECT_EQ(table["sprites"]["ui_icon_home"]["atlas"], 0);
    // On this non-const table a missing "also" reads as null with size 0, so the test stops here
    // before it looks at element 0.
    ASSERT_EQ(table["sprites"]["ui_icon_home"]["also"].size(), 1u);
    EXPECT_EQ(table["sprites"]["ui_icon_home"]["also"][0]["atlas"], 1);
    EXPECT_EQ(table["sprites"]["ui_rounded_rect"]["atlas"], 1);
    EXPECT_EQ(table["sprites"]["ui_circle"]["atlas"], 2);
    EXPECT_FALSE(table["sprites"]["ui_circle"].contains("also"));

    // `lists` is placed before the shared sprites, giving {"firstScreen": [...], "sprites":
    // [...]}. The two groups named "a" have empty key lists, so the clash of names is the one
    // thing wrong with them.
    const struct
    {
        const char* lists;
        const char* message;
    } faults[] = {
        {R"("firstScreen": ["ui_icon_hom"])",
         "the first screen's list names \"ui_icon_hom\", which is no sprite"},
        {R"("ownAtlases": [["ui_circle", "ui_circl"]])",
         "an own-atlas list names \"ui_circl\", which is no sprite"},
        {R"("ownAtlases": [{"name": "a", "keys": ["ui_circle", "ui_circle"]}])",
         "the atlas group \"a\" names \"ui_circle\" twice"},
        {R"("ownAtlases": [{"name": "a", "keys": []}, {"name": "a", "keys": []}])",
         "two atlas groups are named \"a\""},
        {R"("ownAtlases": [{"keys": ["ui_circle"]}])", "a group of \"ownAtlases\" has no name"},
        {R"("ownAtlases": ["ui_circle"])", "a list of \"ownAtlases\" is not a list of sprite keys"},
    };
    for (const auto& f : faults)
    {
        SCOPED_TRACE(f.lists);
        WriteFile(_dir / "content/sprites.json", std::string("{") + f.lists + ", " + sprites + "}");
        run = Bake("out");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(f.message), std::string::npos) << run.output;
    }
}

TEST_F(BakerRun, ScoreAndPageFaultsNameTheFile)
{
    // A valid manifest, so the failures below come from the score and the page.
    WriteFile(_dir / "content/sprites.json", R"({"sprites": [{"key": "ui_circle", "draw": "circle"}]})");
    // "c5:4" fills the first bar, which puts the bad token "q9:4" in bar 2, as the message must
    // say.
    WriteFile(
        _dir / "content/Sounds/Beep.json",
        R"({"name": "TavloSounds/Beep", "bars": 2, "tracks": [{"program": 12, "notes": "c5:4 | q9:4"}]})");
    BakeResult run = Bake("out");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Beep.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bar 2, token \"q9:4\": \"q9\" is not a pitch"), std::string::npos)
        << run.output;

    // A bar line that does not fall on a whole bar points at the mistake.
    WriteFile(
        _dir / "content/Sounds/Beep.json",
        R"({"name": "TavloSounds/Beep", "bars": 2, "tracks": [{"program": 12, "notes": "c5:3 | d5:4"}]})");
    // "c5:3" lasts three beats, so the bar line after it falls at beat 3, one beat short of the
    // bar.
    run = Bake("out");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("bar line after bar 1 falls at beat 3"), std::string::npos) << run.output;

    // The broken score has to go, or it could be what stops the next bake.
    fs::remove(_dir / "content/Sounds/Beep.json");
    // A page whose map lacks one of its regions.
    fs::copy_file(fs::path(TAVLO_SOURCE_DIR) / "Content/ColoringPages/Boat.png",
                  _dir / "content/ColoringPages/Boat.png");
    // Boat bakes with 4 regions in the byte comparison test below, so 5 asks for one more than its
    // picture has.
    WriteFile(_dir / "content/ColoringPages/pages.json", R"({"pages": [{"name": "Boat", "regions": 5}]})");
    run = Bake("out");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("colouring page \"Boat\" has no region 5"), std::string::npos) << run.output;
}

// The speech bake and the voice report over a small spoken-text list: before the bake the
// report fails (texts the browser could only cue), a recorded clip counts for its key and
// language; after it every text has its clip and the report passes.
TEST_F(BakerRun, SpeechClipsForEveryTextAndAVoiceReportThatFailsWithoutThem)
{
    // Only the English welcome names a recorded clip. The test writes no such audio file; the
    // entry in voices.json is enough for the report to count it.
    WriteFile(_dir / "content/voices.json",
              R"({"voices": [{"key": "welcome", "clipVi": null, "clipEn": "Voice/en/welcome"}]})");
    // Two lines in two languages make four texts. One is recorded, which leaves the 3 that the
    // first report must count. The line with an empty key shows "-" as its key in the report.
    WriteFile(_dir / "lines.json", R"({"lines": [
        {"key": "welcome", "vi": "Xin chào bé!", "en": "Hello!", "where": "welcome"},
        {"key": "", "vi": "Con mèo", "en": "Cat", "where": "Shape Match piece"}]})");
    const std::string lines = (_dir / "lines.json").string(), out = (_dir / "speech/Resources").string();
    // The same command runs before and after the speech bake, so a changed verdict comes from the
    // clips baked in between. Both must use the same `out`, because that is where the report finds
    // them.
    const std::vector<std::string> report = {kBaker.string(),
                                             "--voice-report",
                                             "--lines",
                                             lines,
                                             "--content",
                                             (_dir / "content").string(),
                                             "--out",
                                             out,
                                             "--require-browser-voice"};
    BakeResult before = Run(report, "report_before");
    EXPECT_EQ(before.status, 1) << before.output;
    EXPECT_NE(before.output.find("3 spoken text(s) have neither a recorded nor a baked clip"),
              std::string::npos)
        << before.output;
    EXPECT_NE(before.output.find("welcome | welcome | en | recorded | recorded | Hello!"), std::string::npos)
        << before.output;

    BakeResult bake = Run({kBaker.string(), "--speech", "--lines", lines, "--out", out, "--work",
                           (_dir / "speech/work").string()},
                          "speech");
    ASSERT_EQ(bake.status, 0) << bake.output;
    const nlohmann::json index =
        nlohmann::json::parse(ReadFile(_dir / "speech/Resources/Speech/speech.json"));
    // The index leads from language to text to a clip path without its extension. "Hello!" is
    // expected too although it has a recording: the speech bake is not given the content folder
    // that says so.
    for (const auto& [lang, text] : {std::pair{"vi", "Xin chào bé!"}, std::pair{"en", "Hello!"},
                                     std::pair{"vi", "Con mèo"}, std::pair{"en", "Cat"}})
    {
        // The index is const, and operator[] on a const object needs the key to exist, so this
        // check has to stop the test first.
        ASSERT_TRUE(index[lang].contains(text)) << text;
        const std::string clip =
            ReadFile(_dir / "speech/Resources" / (index[lang][text].get<std::string>() + ".ogg"));
        // Ogg data begins with "OggS". A missing clip reads as an empty string and fails here too.
        EXPECT_EQ(clip.substr(0, 4), "OggS") << text;
    }
    BakeResult after = Run(report, "report_after");
    EXPECT_EQ(after.status, 0) << after.output;
    EXPECT_NE(after.output.find("Shape Match piece | - | vi | live | live or baked | Con mèo"),
              std::string::npos)
        << after.output;
}

TEST_F(BakerRun, TheSameContentBakesToTheSameBytes)
{
    // The first two paths repeat those that Bake passes on the command line, so a change there
    // must be made here as well.
    if (!fs::exists("/usr/bin/fluidsynth") || !fs::exists("/usr/share/sounds/sf2/TimGM6mb.sf2") ||
        !fs::exists("/usr/bin/oggenc"))
        TAVLO_SKIP_UNLESS_CI("FluidSynth, its sound font or oggenc is not installed");
    // A little of everything: an emoji with a recolour, a 3D toy, a glyph, a composition with
    // text, a score with an instrument and the bubble voice, and a colouring page.
    WriteFile(_dir / "content/sprites.json", R"({"sprites": [
        {"key": "balloon_red", "emoji": "1f388", "trim": 2},
        {"key": "balloon_blue", "from": "balloon_red", "recolor": {"hue": 212, "hueRange": [280, 30]}},
        {"key": "pat_cube_red", "draw": "toy_cube", "color": "#ee4040"},
        {"key": "ui_icon_home", "draw": "icon_home"},
        {"key": "card_08", "compose": {"size": [200, 150], "corner": 16, "background": {"top": "#f1ffe6", "bottom": "#d2f3bd"},
          "layers": [{"sprite": "balloon_blue", "at": [0.3, 0.5], "h": 0.7, "shadow": true},
                     {"text": "3", "at": [0.7, 0.5], "h": 0.4, "color": "#ff7a2e", "outline": "#ffffff"}]}}]})");
    // Both tracks fill the single bar exactly: 1 + 3 beats in the first and 4 in the second.
    WriteFile(_dir / "content/Sounds/Ding.json",
              R"({"name": "TavloSounds/Ding", "tempo": 240, "bars": 1, "tail": 0.3,
        "tracks": [{"program": 8, "notes": "e6:1 g6:3"}, {"synth": "bubble", "notes": "g5:4"}]})");
    fs::copy_file(fs::path(TAVLO_SOURCE_DIR) / "Content/ColoringPages/Boat.png",
                  _dir / "content/ColoringPages/Boat.png");
    WriteFile(_dir / "content/ColoringPages/pages.json", R"({"pages": [{"name": "Boat", "regions": 4}]})");

    // The bakes run one after the other from the same content, each with its own work folder, so
    // the second does not pick up intermediate files of the first.
    BakeResult first = Bake("first"), second = Bake("second");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    // Keys are paths relative to each bake's own Resources folder, so the same file has the same
    // key in both maps.
    std::map<std::string, std::string> a, b;
    for (const auto& e : fs::recursive_directory_iterator(_dir / "first/Resources"))
        if (e.is_regular_file())
            a[fs::relative(e.path(), _dir / "first/Resources").string()] = ReadFile(e.path());
    for (const auto& e : fs::recursive_directory_iterator(_dir / "second/Resources"))
        if (e.is_regular_file())
            b[fs::relative(e.path(), _dir / "second/Resources").string()] = ReadFile(e.path());
    // Two bakes that both left files out would still match each other, so the main kinds of output
    // are checked by name first.
    for (const char* expected :
         {"Sprites/sprites.json", "Sprites/atlas_0.png", "KidAssetLibrary.json", "TavloSounds/Ding.ogg",
          "ColoringPages/Boat.bytes", "Fonts/NotoSans-Regular.ttf"})
        EXPECT_TRUE(a.count(expected)) << expected;
    // Equal sizes, together with every name of a being found in b, rule out extra files on either
    // side.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a)
        EXPECT_TRUE(b.count(name) && b[name] == bytes) << name << " differs between two bakes";
    // The reports lie outside Resources, so the maps do not cover them.
    EXPECT_EQ(ReadFile(_dir / "first/Report/sounds.txt"), ReadFile(_dir / "second/Report/sounds.txt"));
    EXPECT_TRUE(fs::exists(_dir / "first/Report/contact_sheet.png"));
    // The counterpart of the fault test: a finished bake does leave its stamp.
    EXPECT_TRUE(fs::exists(_dir / "first/stamp"));
}
} // namespace KidGameTavlo::Tests
