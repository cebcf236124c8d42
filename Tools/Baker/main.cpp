// tavlo_baker: bakes Content/ into the resource folder the game loads by name.
//
//   Sprites/atlas_<n>.png, Sprites/sprites.json   every sprite of Content/sprites.json
//   KidAssetLibrary.json                          sprite and voice keys, in authoring order
//   TavloSounds/<Name>.ogg                        rendered from Content/Sounds/*.json
//   ColoringPages/<Name>.bytes                    from Content/ColoringPages/*.png
//   ShapeMatchLevelCatalog.json                   Content/ShapeMatchLevelCatalog.json, checked
//   Fonts/*.ttf                                   the bundled fonts
//   Voice/..., anything under Content/Raw/        copied as they are
//
// and the report folder: contact_sheet.png, sounds.txt, pages.txt. It writes nothing else,
// is deterministic, and on any fault prints "tavlo_baker: error: ..." naming the key or file
// and exits with status 1, which stops the build.
//
// tavlo_baker --etc2-atlases SPRITES_DIR writes ETC2 copies of baked atlases (AtlasEtc2.h).
//
// TAVLO_BAKE_TIMES=1 prints the time of every sprite and stage; TAVLO_BAKE_THREADS=n sets
// the number of sprite workers (1 gives clean per-sprite timings).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "AtlasEtc2.h"
#include "AtlasPacker.h"
#include "AtlasWebp.h"
#include "ColoringPages.h"
#include "ContactSheet.h"
#include "FontSubset.h"
#include "ShapeMatchCatalog.h"
#include "SoundBaker.h"
#include "SpeechBaker.h"
#include "SpriteBaker.h"
#include "TextRender.h"

using namespace KidGameTavlo::Baker;
namespace fs = std::filesystem;

namespace
{
struct Options
{
    std::string content, emoji, out, report, work, fontRegular, fontBold, fontFallback, soundfont, fluidsynth,
        oggenc, stamp;
    // A Python with fontTools that cuts the fonts to the texts' glyphs ("" copies them
    // whole), and the folders whose sources hold the texts (';' between them).
    std::string fontSubsetter, textSources;
    // "1": WebP copies of the atlases beside their PNGs where smaller (the browser build).
    std::string atlasWebp;
};

Options ParseArgs(int argc, char** argv)
{
    Options o;
    std::map<std::string, std::string*> flags = {
        {"--content", &o.content},
        {"--emoji", &o.emoji},
        {"--out", &o.out},
        {"--report", &o.report},
        {"--work", &o.work},
        {"--font-regular", &o.fontRegular},
        {"--font-bold", &o.fontBold},
        {"--font-fallback", &o.fontFallback},
        {"--font-subsetter", &o.fontSubsetter},
        {"--text-sources", &o.textSources},
        {"--atlas-webp", &o.atlasWebp},
        {"--soundfont", &o.soundfont},
        {"--fluidsynth", &o.fluidsynth},
        {"--oggenc", &o.oggenc}, // default: oggenc on PATH
        {"--stamp", &o.stamp},
    };
    for (int i = 1; i < argc; ++i)
    {
        std::string a = argv[i];
        auto it = flags.find(a);
        if (it == flags.end() || i + 1 >= argc)
            throw BakeError("unknown or incomplete argument \"" + a + "\"");
        *it->second = argv[++i];
    }
    for (const char* required : {"--content", "--emoji", "--out", "--report", "--work"})
        if (flags[required]->empty()) throw BakeError(std::string("missing ") + required);
    return o;
}

// The full path of an executable found on PATH; empty when there is none.
std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
    {
        if (dir.empty()) continue;
        fs::path candidate = fs::path(dir) / program;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::trunc);
    out << text;
    if (!out) throw BakeError("cannot write " + path);
}

// An empty source stands for a font flag that was not given, hence the word "font" in the message.
// An existing target is overwritten, so a repeated bake into the same folder works.
void CopyFile(const std::string& from, const std::string& to)
{
    if (from.empty() || !fs::exists(from))
        throw BakeError("missing " + (from.empty() ? std::string("font") : from) +
                        " (install fonts-noto-core and fonts-dejavu-core)");
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// KidAssetLibrary.json: the sprite table in manifest order (each key names its own
// sprite) and the voice table of Content/voices.json. A voice clip is a resource path such
// as "Voice/vi/welcome" whose file (.ogg or .wav) lives at the same path under Content/.
void WriteLibrary(const Options& o, const std::vector<BakedSprite>& sprites)
{
    nlohmann::json lib;
    lib["sprites"] = nlohmann::json::array();
    for (const BakedSprite& s : sprites)
        lib["sprites"].push_back({{"key", s.key}, {"sprite", s.key}});
    lib["voices"] = nlohmann::json::array();
    std::string voicesPath = o.content + "/voices.json";
    std::ifstream in(voicesPath);
    if (!in) throw BakeError("cannot open " + voicesPath);
    nlohmann::json doc;
    try
    {
        // Parse errors, missing keys and wrong types all surface as nlohmann exceptions, which the
        // catch below rethrows with the path of the voices file in front.
        doc = nlohmann::json::parse(in);
        for (const auto& v : doc.at("voices"))
        {
            nlohmann::json e;
            e["key"] = v.at("key").get<std::string>();
            for (const char* lang : {"clipVi", "clipEn"})
            {
                // Null goes in first, so both clip keys are present in every entry even when a
                // language has no recording.
                e[lang] = nullptr;
                // contains() has to come first: v is const, and operator[] on a const json object
                // requires that the key exists.
                if (!v.contains(lang) || v[lang].is_null()) continue;
                std::string clip = v[lang].get<std::string>();
                bool found = false;
                // .ogg is tried before .wav, so when both exist only the .ogg is copied.
                for (const char* ext : {".ogg", ".wav"})
                    if (fs::exists(o.content + "/" + clip + ext))
                    {
                        CopyFile(o.content + "/" + clip + ext, o.out + "/" + clip + ext);
                        found = true;
                        break;
                    }
                if (!found)
                    throw BakeError("voice \"" + e["key"].get<std::string>() + "\": no file " + clip +
                                    ".ogg or .wav under Content/");
                // The library stores the path without its extension, such as "Voice/vi/welcome",
                // whichever file was found.
                e[lang] = clip;
            }
            lib["voices"].push_back(e);
        }
    }
    catch (const nlohmann::json::exception& e)
    {
        throw BakeError(voicesPath + ": " + e.what());
    }
    WriteText(o.out + "/KidAssetLibrary.json", lib.dump(1) + "\n");
}

std::vector<std::string> ScoreFiles(const std::string& dir)
{
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    // Directory iteration has no specified order; sorting gives the sounds the same order on every
    // machine and run.
    std::sort(files.begin(), files.end());
    return files;
}

// Regions are numbered from 1 in the text, while areas and roomRadius are parallel lists indexed
// from 0.
std::string PageListing(const std::vector<PageResult>& pages)
{
    std::ostringstream o;
    o << "# Colouring pages: 384 x 320 maps; per region its area in pixels and the radius of the\n"
      << "# largest disc inside it (a fingertip needs " << kMinRegionRadius << ").\n";
    for (const PageResult& p : pages)
    {
        o << p.name << ": " << p.regions << " regions\n";
        for (size_t i = 0; i < p.areas.size(); ++i)
            o << "  region " << (i + 1) << ": " << p.areas[i] << " px, room " << p.roomRadius[i] << " px\n";
    }
    return o.str();
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
} // namespace

// The speech modes, apart from the full bake (each takes only its own flags):
//   --speech --lines FILE --out DIR --work DIR [--oggenc PATH] [--stamp FILE]
//       bakes the clips of every spoken text of FILE (tavlo_voice_lines) into DIR/Speech
//   --voice-report --lines FILE --content DIR --out DIR [--report FILE] [--require-browser-voice]
//       prints (or writes) the voice report; with --require-browser-voice it fails when a
//       text has neither a recorded nor a baked clip, which the browser then cannot speak
//       where it has no voice of its own
int SpeechMain(int argc, char** argv)
{
    const std::string mode = argv[1];
    std::map<std::string, std::string> flags;
    bool requireBrowserVoice = false;
    for (int i = 2; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--require-browser-voice")
            requireBrowserVoice = true;
        else if (i + 1 < argc && a.rfind("--", 0) == 0)
            flags[a] = argv[++i];
        else
            throw BakeError("unknown or incomplete argument \"" + a + "\"");
    }
    for (const char* required : {"--lines", "--out"})
        if (flags[required].empty()) throw BakeError(std::string("missing ") + required);
    const std::vector<SpeechLine> lines = ReadSpeechLines(flags["--lines"]);
    if (mode == "--speech")
    {
        if (!flags["--stamp"].empty()) fs::remove(flags["--stamp"]);
        const std::string oggenc = flags["--oggenc"].empty() ? FindOnPath("oggenc") : flags["--oggenc"];
        const std::string work =
            flags["--work"].empty() ? flags["--out"] + "/../speech_work" : flags["--work"];
        const SpeechBakeResult r = BakeSpeech(lines, oggenc, flags["--out"], work);
        std::printf("tavlo_baker: speech: %zu texts, %d clips (%d new), %.0f kB\n", lines.size(), r.clips,
                    r.rendered, static_cast<double>(r.bytes) / 1024.0);
        if (!flags["--stamp"].empty()) WriteText(flags["--stamp"], "ok\n");
        return 0;
    }
    int missing = 0;
    const std::string report = FormatVoiceReport(lines, flags["--content"], flags["--out"], missing);
    if (flags["--report"].empty())
        std::fputs(report.c_str(), stdout);
    else
        WriteText(flags["--report"], report);
    if (requireBrowserVoice && missing > 0)
    {
        std::fprintf(stderr,
                     "tavlo_baker: error: %d spoken text(s) have neither a recorded nor a baked clip\n",
                     missing);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--etc2-atlases") try
        {
            size_t png = 0, etc2 = 0;
            for (const Etc2AtlasStats& st : WriteAtlasEtc2s(argv[2]))
            {
                std::printf("%-14s %5d x %-5d png %8zu  etc2 %9zu  encode fast %6.3f s thorough %6.3f s  "
                            "difference mean %.2f max %3d psnr %.1f dB\n",
                            st.file.c_str(), st.width, st.height, st.pngBytes, st.etc2Bytes, st.fastSeconds,
                            st.thoroughSeconds, st.meanDifference, st.maxDifference, st.psnr);
                png += st.pngBytes;
                etc2 += st.etc2Bytes;
            }
            std::printf("all: png %.2f MB, etc2 %.2f MB\n", png / 1e6, etc2 / 1e6);
            return 0;
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "tavlo_baker: error: %s\n", e.what());
            return 1;
        }
    if (argc > 1 && (std::string(argv[1]) == "--speech" || std::string(argv[1]) == "--voice-report")) try
        {
            return SpeechMain(argc, argv);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "tavlo_baker: error: %s\n", e.what());
            return 1;
        }
    try
    {
        auto t0 = std::chrono::steady_clock::now();
        Options o = ParseArgs(argc, argv);
        fs::create_directories(o.out);
        fs::create_directories(o.report);
        if (!o.stamp.empty()) fs::remove(o.stamp);

        // Sounds render in child processes while the sprites are drawn.
        std::vector<SoundResult> sounds;
        std::string soundError;
        double soundSeconds = 0;
        std::thread soundThread(
            [&]
            {
                auto ts = std::chrono::steady_clock::now();
                try
                {
                    sounds =
                        BakeSounds(ScoreFiles(o.content + "/Sounds"),
                                   {o.fluidsynth, o.soundfont,
                                    o.oggenc.empty() ? FindOnPath("oggenc") : o.oggenc, o.work + "/sounds"},
                                   o.out);
                }
                catch (const std::exception& e)
                {
                    soundError = e.what();
                }
                soundSeconds = Seconds(ts);
            });

        std::string spriteError;
        double spriteSeconds = 0;
        AtlasStats stats;
        size_t spriteCount = 0;
        int catalogLevels = 0;
        try
        {
            auto ts = std::chrono::steady_clock::now();
            Font regular(o.fontRegular.empty() ? "(Noto Sans Regular)" : o.fontRegular);
            Font bold(o.fontBold.empty() ? "(Noto Sans Bold)" : o.fontBold);
            const bool times = std::getenv("TAVLO_BAKE_TIMES") != nullptr;
            auto stage = [&](const char* what, auto since)
            {
                if (times) std::fprintf(stderr, "%8.1f ms  [stage] %s\n", Seconds(since) * 1000, what);
            };
            std::vector<BakedSprite> sprites = BakeSprites({o.content + "/sprites.json", o.emoji, &bold});
            spriteCount = sprites.size();
            stage("sprites", ts);
            std::set<std::string> spriteKeys;
            for (const BakedSprite& s : sprites)
                spriteKeys.insert(s.key);
            catalogLevels = BakeShapeMatchCatalog(o.content, o.out, spriteKeys);
            // The contact sheet is drawn while the atlases are encoded.
            std::string sheetError;
            std::thread sheet(
                [&]
                {
                    auto tc = std::chrono::steady_clock::now();
                    try
                    {
                        WriteContactSheet(sprites, regular, o.report + "/contact_sheet.png");
                    }
                    catch (const std::exception& e)
                    {
                        sheetError = e.what();
                    }
                    stage("contact sheet", tc);
                });
            auto ta = std::chrono::steady_clock::now();
            try
            {
                stats =
                    WriteAtlases(sprites, o.out + "/Sprites", AtlasGroupKeys(o.content + "/sprites.json"));
                WriteLibrary(o, sprites);
                if (o.atlasWebp == "1")
                {
                    const WebpStats webp = WriteAtlasWebps(o.out + "/Sprites");
                    std::printf("tavlo_baker: %d atlases also as WebP (%.2f -> %.2f MB)\n", webp.written,
                                webp.pngBytes / 1e6, webp.webpBytes / 1e6);
                }
            }
            catch (...)
            {
                sheet.join();
                throw;
            }
            stage("atlases", ta);
            sheet.join();
            if (!sheetError.empty()) throw BakeError(sheetError);
            spriteSeconds = Seconds(ts);
        }
        catch (const std::exception& e)
        {
            spriteError = e.what();
        }
        soundThread.join();
        if (!spriteError.empty()) throw BakeError(spriteError);
        if (!soundError.empty()) throw BakeError(soundError);
        WriteText(o.report + "/sounds.txt", FormatSoundListing(sounds));

        std::vector<PageResult> pages =
            BakeColoringPages(o.content + "/ColoringPages", o.out + "/ColoringPages");
        WriteText(o.report + "/pages.txt", PageListing(pages));

        std::vector<std::string> textDirs;
        std::stringstream sources(o.textSources);
        for (std::string dir; std::getline(sources, dir, ';');)
            if (!dir.empty()) textDirs.push_back(dir);
        if (textDirs.empty()) textDirs.push_back(o.content);
        WriteBundledFonts({o.fontRegular, o.fontBold, o.fontFallback}, o.out + "/Fonts", o.fontSubsetter,
                          textDirs);

        // Raw resources that other parts of the game author (copied as they are).
        fs::path raw = fs::path(o.content) / "Raw";
        if (fs::exists(raw))
            for (const auto& e : fs::recursive_directory_iterator(raw))
                if (e.is_regular_file())
                    CopyFile(e.path().string(), (fs::path(o.out) / fs::relative(e.path(), raw)).string());

        std::printf(
            "tavlo_baker: %zu sprites in %d atlases (%.0f%% filled, %.1f s), %zu sounds (%.1f s), %zu pages; "
            "%d Shape Match levels; %.1f s in all\n",
            spriteCount, stats.atlasCount,
            stats.atlasPixels ? 100.0 * stats.usedPixels / stats.atlasPixels : 0.0, spriteSeconds,
            sounds.size(), soundSeconds, pages.size(), catalogLevels, Seconds(t0));
        if (!o.stamp.empty()) WriteText(o.stamp, "baked\n");
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tavlo_baker: error: %s\n", e.what());
        return 1;
    }
}
