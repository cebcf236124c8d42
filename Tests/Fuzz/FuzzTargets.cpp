/*
 * Feeds raw bytes to the loaders of outside data and then uses whatever they return, so that a
 * value that loaded badly shows up as a crash when it is read. Targets pairs each name with an
 * entry function, and FindTarget looks an entry up by that name. An entry silences the log, then
 * hands its input over directly, as a file of an in-memory data folder, or as a file in the
 * scratch folder. The data folder, the resource root, the log sink and the scratch folder are
 * shared by the whole process, so entries must run one after another. Results are mostly
 * discarded; only the shape match catalog has its values checked, and a broken bound there aborts.
 */
#include "Tests/Fuzz/FuzzTargets.h"

#include "ColoringPages.h"
#include "Core/KidAssetLibrary.h"
#include "Core/KidProgressStore.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Base/Log.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/FileSystem.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Render/Texture.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Clock.h"
#include "Engine/Scene/World.h"
#include "Engine/Text/TrueTypeFont.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"
#include "Games/07_EasyColoring/ColoringPaper.h"
#include "Image.h"
#include "Png.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace KidGameTavlo::Fuzz
{
namespace
{
using namespace Engine;

// The data folder in memory: reads see the files, writes go through the same steps as on
// disk (open, write, sync, close, rename) into the map.
class MemoryFileSystem final : public IFileSystem
{
public:
    // Full path to content. It is public so that WithMemoryDataFolder can put the input in place
    // before anything reads.
    std::map<std::string, std::string> files;

    // A file larger than maxBytes gives the same nullopt as a missing one; a file of exactly
    // maxBytes is still read.
    std::optional<std::string> ReadFile(const std::string& p, size_t maxBytes) override
    {
        auto it = files.find(p);
        if (it == files.end() || it->second.size() > maxBytes) return std::nullopt;
        return it->second;
    }
    bool Exists(const std::string& p) override { return files.count(p) != 0; }
    bool CreateDirectories(const std::string&) override { return true; }
    // The file exists, empty, from the moment it is opened, so a second open of the same path
    // fails until it is renamed or removed.
    int OpenForWrite(const std::string& p) override
    {
        if (files.count(p)) return -1; // exclusive, as on disk
        _open[++_next] = p;
        files[p].clear();
        return _next;
    }
    // The handle stands for the path it was opened with, not for the content, so all writes have
    // to come before that path is renamed.
    bool Write(int h, const void* d, size_t n) override
    {
        auto it = _open.find(h);
        if (it == _open.end()) return false;
        files[it->second].append(static_cast<const char*>(d), n);
        return true;
    }
    bool Sync(int h) override { return _open.count(h) != 0; }
    bool Close(int h) override { return _open.erase(h) != 0; }
    // Replaces the content of an existing target, which is how a finished temporary file takes the
    // place of the old one.
    bool Rename(const std::string& from, const std::string& to) override
    {
        auto it = files.find(from);
        if (it == files.end()) return false;
        files[to] = std::move(it->second);
        files.erase(from);
        return true;
    }
    bool Remove(const std::string& p) override { return files.erase(p) != 0; }
    bool SyncDirectory(const std::string&) override { return true; }
    std::vector<std::string> List(const std::string&) override { return {}; }

private:
    // Handle to path, from OpenForWrite until Close; a handle missing here makes Write, Sync and
    // Close fail.
    std::map<int, std::string> _open;
    // The last handle given out. It is incremented before use, so the first file gets 3 and no
    // handle equals the -1 of a failed open.
    int _next = 2;
};

// Serves as the prefix of the keys in MemoryFileSystem::files.
constexpr const char* kDataDir = "/fuzz-data";

// A view, not a copy: it is valid only as long as the input, and it carries no terminating zero.
std::string_view Text(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The loaders log every fallback: keep the fuzzer's output to its own lines.
void Quiet()
{
    static bool done = false;
    if (done) return;
    done = true;
    SetLogSink([](LogLevel, std::string_view, std::string_view) {});
}

// A scratch folder for the loaders that read real files, made once per process.
const std::filesystem::path& Scratch()
{
    // The process id in the name keeps fuzzers running side by side out of each other's files.
    // Sprites is created here because WriteFile makes no folders.
    static const std::filesystem::path dir = []
    {
        auto d = std::filesystem::temp_directory_path() / ("tavlo_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "Sprites");
        return d;
    }();
    // Declared after dir and therefore destroyed before it, so the destructor can still read the
    // path.
    static struct Cleanup
    {
        ~Cleanup()
        {
            // With an error_code remove_all reports failure instead of throwing, and an exception
            // leaving this destructor would end the process.
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    return dir;
}

// Truncates, so a short input leaves no tail of a longer one before it. The stream closes on
// return, so a loader called next reads the whole file.
void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteFile(const std::filesystem::path& path, std::string_view text)
{
    WriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A 4 x 4 RGBA PNG, for the sprite table target.
const std::vector<uint8_t>& SmallAtlas()
{
    // 64 bytes, four channels for each of 16 pixels, all 200; encoded once and reused for every
    // input.
    static const std::vector<uint8_t> png = []
    {
        std::vector<uint8_t> rgba(4 * 4 * 4, 200);
        return EncodePng(rgba.data(), 4, 4);
    }();
    return png;
}

// Runs fn with the data folder in memory holding files (name -> content); puts the real file
// system back afterwards.
template <class F> void WithMemoryDataFolder(std::map<std::string, std::string> files, const F& fn)
{
    auto fs = std::make_shared<MemoryFileSystem>();
    for (auto& [name, content] : files)
        fs->files[std::string(kDataDir) + "/" + name] = std::move(content);
    // The new file system and path go in before Reload, so that the preferences fn sees belong to
    // this input and not to the one before.
    auto previous = DataFolder::SetFileSystem(fs);
    DataFolder::SetPath(kDataDir);
    PlayerPrefs::Reload();
    fn();
    PlayerPrefs::Reload();
    DataFolder::SetFileSystem(previous);
}

// Parses the bytes directly, then loads them again as the progress file and changes the result, so
// that updates also run on top of odd but accepted content.
void Progress(const uint8_t* data, size_t size)
{
    Quiet();
    (void)Core::KidProgressStore::ParseJson(Text(data, size));
    WithMemoryDataFolder({{Core::KidProgressStore::FileName, std::string(Text(data, size))}},
                         []
                         {
                             Core::KidProgressStore store;
                             store.Load();
                             (void)store.GetTotalCompletedLevels();
                             store.MarkLevelCompleted("15_Game", 3);
                             store.SetIsMuted(!store.IsMuted());
                             // A second store on the same folder reads back whatever the first one
                             // left there.
                             Core::KidProgressStore again;
                             again.Load();
                         });
}

void Prefs(const uint8_t* data, size_t size)
{
    Quiet();
    WithMemoryDataFolder({{PlayerPrefs::kFileName, std::string(Text(data, size))}},
                         []
                         {
                             (void)PlayerPrefs::HasKey(Core::KidProgressStore::PrefsKey);
                             (void)PlayerPrefs::GetString(Core::KidProgressStore::PrefsKey, "");
                             Core::KidProgressStore store;
                             store.Load(); // falls back to the preference copy: no file
                             // Writes and saves on top of whatever was made of the input, then
                             // reloads to read the saved form back.
                             PlayerPrefs::SetString("fuzz", "value");
                             PlayerPrefs::Save();
                             PlayerPrefs::Reload();
                             (void)PlayerPrefs::GetString("fuzz");
                         });
}

void Png(const uint8_t* data, size_t size)
{
    Quiet();
    (void)DecodeImage(data, size, "fuzz");
}

// The table is fixed and the picture is the input. Sprite a needs only 2 x 2 pixels, while b runs
// from 1 to 65 both ways: in a 32 x 32 picture a fits and b reaches past the edge.
void Atlas(const uint8_t* data, size_t size)
{
    Quiet();
    const auto& dir = Scratch();
    // Written again for each input, because SpriteTable puts its own bytes at the same path.
    WriteFile(dir / "Sprites/sprites.json",
              R"({"atlases": ["atlas_0.png"], "sprites": {"a": {"atlas": 0, "rect": [0, 0, 2, 2]},
                  "b": {"atlas": 0, "rect": [1, 1, 64, 64], "border": [1, 1, 1, 1]}}})");
    WriteFile(dir / "Sprites/atlas_0.png", data, size);
    Resources::SetRoot(dir.string());
    (void)Resources::LoadSprite("a");
    (void)Resources::LoadSprite("b");
    Resources::SetRoot("");
}

// The reverse of Atlas: the picture is a known 4 x 4 and the table is the input, so rectangles,
// borders and atlas numbers can be anything the parser accepts.
void SpriteTable(const uint8_t* data, size_t size)
{
    Quiet();
    const auto& dir = Scratch();
    WriteFile(dir / "Sprites/sprites.json", data, size);
    WriteFile(dir / "Sprites/atlas_0.png", SmallAtlas().data(), SmallAtlas().size());
    Resources::SetRoot(dir.string());
    // The input decides which of these keys exist, so both the found and the not found path get
    // exercised.
    for (const char* key : {"a", "b", "ui_rounded_rect", ""})
    {
        (void)Resources::HasSprite(key);
        (void)Resources::LoadSprite(key);
    }
    Resources::SetRoot("");
}

void AssetManifest(const uint8_t* data, size_t size)
{
    Quiet();
    auto library = Core::KidAssetLibrary::FromManifest(Text(data, size));
    if (!library) return;
    // The lookups go to an empty resource folder: what is fuzzed is the manifest, and the
    // shipped atlases would take minutes to decode under the fuzzer's instrumentation.
    static const std::filesystem::path empty = []
    {
        auto d = Scratch() / "no-resources";
        std::filesystem::create_directories(d);
        return d;
    }();
    Resources::SetRoot(empty.string());
    // Asks for the keys the manifest itself lists, so odd or repeated ones are looked up too. The
    // fixed keys further down are asked for whether or not it has them.
    for (const auto& s : library->sprites)
        (void)library->GetSprite(s.key);
    for (const auto& v : library->voices)
    {
        (void)library->GetVoiceClip(v.key, Core::KidLanguage::Vietnamese);
        (void)library->GetVoiceClip(v.key, Core::KidLanguage::English);
    }
    (void)library->GetSprite("");
    (void)library->GetVoiceClip("welcome", Core::KidLanguage::English);
    Resources::SetRoot("");
}

// A null clip means the loader refused the bytes, which is a normal outcome here.
void UseClip(const std::shared_ptr<AudioClip>& clip)
{
    if (!clip) return;
    (void)clip->Length();
}

void Wav(const uint8_t* data, size_t size)
{
    Quiet();
    UseClip(AudioClip::FromWav("fuzz", data, size));
}

void Ogg(const uint8_t* data, size_t size)
{
    Quiet();
    UseClip(AudioClip::FromOgg("fuzz", data, size));
}

void Clip(const uint8_t* data, size_t size)
{
    Quiet();
    UseClip(AudioClip::FromBytes("fuzz", data, size));
}

// The same bytes are passed for two faces, so one input serves both the Normal and the Bold
// requests below.
void Font(const uint8_t* data, size_t size)
{
    Quiet();
    std::vector<uint8_t> bytes(data, data + size);
    TrueTypeFont font(bytes, bytes, {}, "Fuzz");
    if (!font.HasFaces()) return;
    (void)font.HasGlyph(U'★');
    for (int px : {1, 14, 64})
    {
        (void)font.LineMetrics(FontStyle::Normal, px);
        // One Normal and one Bold glyph, so the kerning lookup gets a pair of mixed styles.
        const auto& a = font.GetGlyph(U'A', FontStyle::Normal, px);
        const auto& v = font.GetGlyph(U'V', FontStyle::Bold, px);
        (void)font.Kerning(a, v, px);
        // An accented letter, a symbol, the zero character and the highest Unicode code point: a
        // font may well lack some of them, and the request must still be survivable.
        for (char32_t c : {U'ế', U'★', U'\0', char32_t(0x10FFFF)})
            (void)font.GetGlyph(c, FontStyle::Normal, px);
    }
    TrueTypeFont::ReleaseRetiredAtlases();
}

// The first byte gives the region count, 0 to 15 (35 becomes 3), and the rest is the picture. A
// one-byte input therefore tests an empty file.
void ColoringPage(const uint8_t* data, size_t size)
{
    Quiet();
    if (size < 1) return;
    const auto path = Scratch() / "page.png";
    WriteFile(path, data + 1, size - 1);
    // Only BakeError counts as a refusal; any other exception leaves the function and ends the run
    // as a finding.
    try
    {
        const Baker::IndexedImage img = Baker::ReadIndexedPng(path.string());
        Baker::PageSpec page;
        page.name = "Fuzz";
        page.regions = data[0] % 16;
        Baker::ValidatePage(page, img);
    }
    catch (const Baker::BakeError&)
    {
        // A page the baker refuses, with the fault named: the expected outcome for bad input.
    }
}

void ShapeMatchCatalog(const uint8_t* data, size_t size)
{
    Quiet();
    using namespace Games::ShapeMatch;
    // Sprite keys resolve to nothing, the way a catalog naming art the atlases lack loads.
    const auto catalog =
        ShapeMatchLevelCatalog::FromJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                         [](std::string_view) { return ShapeMatchSprite(); });
    if (!catalog) return;
    // What the controller reads of every level when it builds one, and the bounds the loader
    // keeps: a violation is a fault (abort, so the fuzzer keeps the input).
    auto require = [](bool held)
    {
        // Unlike assert, this also stops the process in builds with NDEBUG.
        if (!held) std::abort();
    };
    require(catalog->levels.size() <= static_cast<size_t>(ShapeMatchLevelCatalog::MaxLevels));
    require(catalog->coloredBalloons.size() <= static_cast<size_t>(ShapeMatchLevelCatalog::MaxColourSprites));
    for (const ShapeMatchLevelAsset& level : catalog->levels)
    {
        (void)level.title.Get(ShapeMatchLanguage::English);
        (void)level.instruction.Get(ShapeMatchLanguage::Vietnamese);
        require(!level.pieces.empty() &&
                level.pieces.size() <= static_cast<size_t>(ShapeMatchLevelCatalog::MaxPieces));
        require(level.title.vi.size() <= ShapeMatchLevelCatalog::MaxTextBytes);
        // A NaN fails both comparisons, so it is caught here as well as a value out of range.
        for (const float c : {level.boardFrameColor.r, level.boardFrameColor.g, level.boardFrameColor.b,
                              level.boardFrameColor.a})
            require(c >= 0 && c <= 1);
        for (const ShapeMatchPieceData& piece : level.pieces)
        {
            (void)piece.displayName.Get(ShapeMatchLanguage::English);
            // Clamping must change nothing, which shows that the loader already stored a size
            // within range; the exact comparison works because a value in range comes back as it
            // was.
            const float edge = piece.ClampedSize();
            require(edge == piece.sizeNormalizedHeight);
            require(piece.EffectiveSnapMultiplier() <= ShapeMatchPieceData::MaxSnapMultiplier);
            // The size is a fraction of the picture's height, so the half width is divided by the
            // aspect to become a fraction of its width. With an edge of 0.2, y must lie between
            // 0.1 and 0.9 for the piece to stay inside.
            const float halfW = edge / 2 / ShapeMatchLevelCatalog::PictureAspect, halfH = edge / 2;
            const Engine::Vec2 at = piece.targetNormalizedPosition;
            require(at.x >= halfW && at.x <= 1 - halfW && at.y >= halfH && at.y <= 1 - halfH);
            require(!piece.pieceId.empty());
            // The count includes the piece itself, so 1 means the id is unique within the level
            // and two pieces sharing an id give 2.
            int sameId = 0;
            for (const ShapeMatchPieceData& other : level.pieces)
                sameId += other.pieceId == piece.pieceId;
            require(sameId == 1);
        }
    }
}

// A colouring page map as the game reads it: the first byte picks how the rest becomes the
// map (as it is, or repeated to the page's size so that region shapes reach the painting
// code), the next up to 16 bytes are the crayons the regions want; then the page is
// hinted, brushed along the covering paths and painted to the end.
void ColoringMap(const uint8_t* data, size_t size)
{
    Quiet();
    using Games::EasyColoring::ColoringPaper;
    if (size < 2) return;
    // Bit 0 picks the layout and the other seven bits the crayon count, 0 to 16, cut to the bytes
    // that follow. A first byte of 11 means as it is with 5 crayons; if only 3 bytes follow, all 3
    // become crayons and the body is empty.
    const bool asIs = (data[0] & 1) != 0;
    const size_t colourCount = std::min<size_t>((data[0] >> 1) % 17, size - 1);
    std::vector<int> wants;
    // The signed remainder gives -7 to 7: byte 10 becomes 2 and byte 255 becomes -1. Negative
    // wants are thus tried too, while the positive ones stay within the 8 palette entries.
    for (size_t i = 0; i < colourCount; ++i)
        wants.push_back(static_cast<int8_t>(data[1 + i]) % 8);
    const uint8_t* body = data + 1 + colourCount;
    const size_t bodySize = size - 1 - colourCount;
    // Stays without a value when repetition is asked for but no bytes are left, so LoadMap also
    // meets a missing map, which differs from an empty one.
    std::optional<std::vector<uint8_t>> map;
    if (asIs)
        map = std::vector<uint8_t>(body, body + bodySize);
    else if (bodySize > 0)
    {
        map = std::vector<uint8_t>(ColoringPaper::PixelCount);
        for (size_t i = 0; i < map->size(); ++i)
            (*map)[i] = body[i % bodySize];
    }

    // One world serves all inputs, so each input has to remove its own node before returning.
    static World world(std::make_shared<ManualClock>());
    Node* node = world.CreateNode("Page");
    node->AddComponent<RawImage>();
    auto* paper = node->AddComponent<ColoringPaper>();
    std::vector<Color> palette(8, Color{0.5f, 0.2f, 0.9f, 1});
    int fills = 0;
    paper->LoadMap(
        map, "ColoringPages/Fuzz", wants, palette, [&](bool) { ++fills; }, [](int) {});
    paper->SetPencil(0, palette[0]);
    int want = -1;
    (void)paper->NextHint(want);
    (void)paper->RenderReference(palette, wants);
    // LoadMap may refuse the map, and CoveringPath needs one to read. Regions count from 1, and at
    // most four are brushed to bound the time per input.
    if (map && paper->IsLoaded())
        for (int region = 1; region <= std::min(paper->RegionCount(), 4); ++region)
        {
            (void)paper->RegionSize(region);
            (void)paper->ExpectedColorForRegion(region);
            const auto path = ColoringPaper::CoveringPath(*map, region);
            // Every third point below 400, so at most 134 stamps per region.
            for (size_t i = 0; i < path.size() && i < 400; i += 3)
                paper->Stamp(path[i]);
        }
    // Far outside the page, then at its centre; both are stamped even when no map was loaded.
    paper->Stamp({-1e9f, 1e9f});
    paper->Stamp({ColoringPaper::Width / 2.0f, ColoringPaper::Height / 2.0f});
    (void)paper->PaintForTest();
    world.Step();
    // The callback given to LoadMap refers to the local fills, so the node must go before this
    // function returns; the Step afterwards lets the world process the removal.
    World::Destroy(node);
    world.Step();
}
} // namespace

// Built on the first call, so callers need not care about initialization order between files. A
// name is also the corpus folder and the test name suffix in the replay test, so it must be unique
// and use only letters, digits and underscores.
const std::vector<Target>& Targets()
{
    static const std::vector<Target> targets = {
        {"progress", Progress},
        {"prefs", Prefs},
        {"png", Png},
        {"atlas", Atlas},
        {"sprite_table", SpriteTable},
        {"asset_manifest", AssetManifest},
        {"wav", Wav},
        {"ogg", Ogg},
        {"clip", Clip},
        {"font", Font},
        {"coloring_page", ColoringPage},
        {"shape_match_catalog", ShapeMatchCatalog},
        {"coloring_map", ColoringMap},
    };
    return targets;
}

// Compares the text exactly, including case, and walks the short table in order.
Entry FindTarget(const std::string& name)
{
    for (const Target& t : Targets())
        if (name == t.name) return t.entry;
    return nullptr;
}
} // namespace KidGameTavlo::Fuzz
