// Sections of this file, in order:
//   State                    sprite entries, decoded atlases, the loader's state
//   Files and paths          the binary's folder, reading files, path checks
//   The sprite table         reading sprites.json
//   Decoding atlases         raw pixel and PNG/WebP atlases
//   Atlas lifetime           placeholders, background decodes, taking back, reaping
//   Root and cache           the root folder, clearing, prefetching, background decoding
//   Placements and groups    which atlas a sprite draws from, atlas groups held and let go
//   Sprites and clips        sprite and clip loading
//   Files that arrive later  expected files, arrivals, the read handler
//   Bytes, text and fonts    other files by path
#include "Engine/Resources/Resources.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Base/Log.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Render/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

// Atlases decode on worker threads where the build has threads (not in the browser build,
// nor with TAVLO_NO_THREADS); elsewhere each decodes on the main thread when first needed.
#if !defined(TAVLO_RESOURCE_THREADS)
#if defined(__EMSCRIPTEN__) || defined(TAVLO_NO_THREADS)
#define TAVLO_RESOURCE_THREADS 0
#else
#define TAVLO_RESOURCE_THREADS 1
#endif
#endif

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
// Private to this file, so another part of the program may carry its own copy of stb_image.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace KidGameTavlo::Engine
{
// --- State ---

namespace
{
constexpr const char* kTag = "Resources";

struct Placement
{
    int atlas = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

struct SpriteEntry : Placement
{
    float pivotX = 0.5f, pivotY = 0.5f;
    float border[4] = {0, 0, 0, 0}; // left, bottom, right, top
    // The same picture packed on other groups' atlases ("also" in the table).
    std::vector<Placement> also;
};

// One atlas decoded from its PNG, or why it could not be. Thread-safe: it touches no shared
// state.
struct DecodedAtlas
{
    std::shared_ptr<Texture> texture;
    std::string why; // set when texture is null
};

struct State
{
    std::string root;
    bool rootSet = false;
    bool spritesLoaded = false;
    std::vector<std::string> atlasFiles;
    std::vector<std::shared_ptr<Texture>> atlases; // loaded on first use
    std::vector<bool> atlasFailed;
    std::vector<bool> atlasPlaceholder;              // atlases[i] is a placeholder waiting for its file
    std::vector<std::future<DecodedAtlas>> decoding; // atlases a worker thread is decoding
    // Atlases the cache let go of (HoldOnlyAtlasGroups) that a live sprite may still draw: a
    // later need takes that texture back rather than decoding a second copy.
    std::vector<std::weak_ptr<Texture>> letGo;
    // Decodes of atlases let go of while a worker was still at them: kept until they finish
    // (a future's end waits for its thread), taken back when the atlas is asked for again.
    std::vector<std::pair<size_t, std::future<DecodedAtlas>>> abandoned;
    std::map<std::string, std::vector<size_t>, std::less<>> groups; // atlas indices by group name
    std::vector<bool> held; // atlases of the groups named by the last HoldOnlyAtlasGroups
    bool backgroundDecoding = TAVLO_RESOURCE_THREADS != 0;
    std::map<std::string, SpriteEntry, std::less<>> entries;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips; // misses cached as null
    struct Size
    {
        int width = 0, height = 0;
    };
    std::map<std::string, Size, std::less<>> expected; // files on their way (an atlas's size)
    std::map<std::string, std::vector<std::shared_ptr<AudioClip>>, std::less<>> waiting; // by file
    std::function<void(const std::string&)> onFileRead;
    // Atlases waiting to be compressed between frames (QueueCompression), the first one's
    // blocks so far and the next row of blocks to encode.
    std::vector<std::weak_ptr<Texture>> compressQueue;
    std::vector<uint8_t> compressBlocks;
    int compressRow = 0;
};
// A function-local static is built on first use, so the order in which other globals are
// initialised does not matter.
State& S()
{
    static State s;
    return s;
}

// --- Files and paths ---

std::string ExecutableDir()
{
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Rejects directories, which fopen can open for reading on Linux although reading from them fails.
bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path)
{
    if (!IsFile(path)) return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

// Resource paths are relative and stay inside the root.
bool ValidPath(std::string_view path)
{
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// The dot must belong to the last segment and not be its first character after the slash:
// "v1.2/song" (dot 2, slash 4) and "a/.ogg" (dot 2, slash 1) both count as having no extension.
bool HasExtension(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1);
}

std::string Full(std::string_view relative)
{
    return Resources::Root() + "/" + std::string(relative);
}

// --- The sprite table ---

// A pixel coordinate or index from the table: integral and within [-1, 65536], else -1 (which
// every later check rejects), so no conversion or sum can overflow.
int PixelInt(const nlohmann::json& v)
{
    // is_number_integer is also true for unsigned values, so the unsigned case goes first and
    // large values are compared before any narrowing. 70000 gives -1, and so does 3.0, which is
    // stored as a float.
    if (v.is_number_unsigned())
    {
        const auto n = v.get<uint64_t>();
        return n <= 65536 ? static_cast<int>(n) : -1;
    }
    if (v.is_number_integer())
    {
        const auto n = v.get<int64_t>();
        return n >= -1 && n <= 65536 ? static_cast<int>(n) : -1;
    }
    return -1;
}

float Clamped(const nlohmann::json& v, double lo, double hi, float fallback)
{
    if (!v.is_number()) return fallback;
    const double d = v.get<double>();
    return static_cast<float>(d < lo ? lo : (d > hi ? hi : d));
}

void LoadSpriteTable()
{
    State& s = S();
    if (s.spritesLoaded) return;
    s.spritesLoaded = true;
    const std::string path = Full("Sprites/sprites.json");
    auto bytes = ReadBytes(path);
    if (!bytes)
    {
        LogError(kTag, "missing sprite table \"" + path + "\"; every sprite is missing");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc["atlases"].is_array() || !doc["sprites"].is_object())
    {
        LogError(kTag, "bad sprite table \"" + path + "\"");
        return;
    }
    for (const auto& a : doc["atlases"])
        s.atlasFiles.push_back(a.is_string() ? a.get<std::string>() : std::string());
    s.atlases.assign(s.atlasFiles.size(), nullptr);
    s.atlasFailed.assign(s.atlasFiles.size(), false);
    s.atlasPlaceholder.assign(s.atlasFiles.size(), false);
    s.decoding.clear();
    s.decoding.resize(s.atlasFiles.size());
    s.letGo.assign(s.atlasFiles.size(), {});
    s.held.assign(s.atlasFiles.size(), false);
    if (doc.contains("groups") && doc["groups"].is_object())
        for (auto it = doc["groups"].begin(); it != doc["groups"].end(); ++it)
        {
            std::vector<size_t>& indices = s.groups[it.key()];
            if (it.value().is_array())
                for (const auto& v : it.value())
                    if (const int i = PixelInt(v); i >= 0 && i < static_cast<int>(s.atlasFiles.size()))
                        indices.push_back(static_cast<size_t>(i));
        }
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it)
    {
        const auto& j = it.value();
        const auto& rect = j.contains("rect") ? j["rect"] : nlohmann::json();
        if (!j.is_object() || !j.contains("atlas") || !j["atlas"].is_number_integer() || !rect.is_array() ||
            rect.size() != 4)
        {
            LogWarning(kTag, "sprite \"" + it.key() + "\" has no atlas or rect; skipped");
            continue;
        }
        SpriteEntry e;
        auto place = [](const nlohmann::json& atlas, const nlohmann::json& r)
        {
            Placement p;
            p.atlas = PixelInt(atlas);
            p.x = PixelInt(r[0]);
            p.y = PixelInt(r[1]);
            p.w = PixelInt(r[2]);
            p.h = PixelInt(r[3]);
            return p;
        };
        static_cast<Placement&>(e) = place(j["atlas"], rect);
        if (j.contains("also") && j["also"].is_array())
            for (const auto& a : j["also"])
                if (a.is_object() && a.contains("atlas") && a.contains("rect") && a["rect"].is_array() &&
                    a["rect"].size() == 4)
                    e.also.push_back(place(a["atlas"], a["rect"]));
        if (j.contains("pivot") && j["pivot"].is_array() && j["pivot"].size() == 2 &&
            j["pivot"][0].is_number() && j["pivot"][1].is_number())
        {
            e.pivotX = Clamped(j["pivot"][0], -16, 16, 0.5f);
            e.pivotY = Clamped(j["pivot"][1], -16, 16, 0.5f);
        }
        if (j.contains("border") && j["border"].is_array() && j["border"].size() == 4)
            for (int k = 0; k < 4; ++k)
                e.border[k] = Clamped(j["border"][static_cast<size_t>(k)], 0, 65536, 0.0f);
        s.entries[it.key()] = e;
    }
}

// --- Decoding atlases ---

// An atlas as raw pixels: the page decodes a WebP atlas with the browser's own decoder and
// hands its pixels over in this form (Web/loader.js): the magic, width and height (u32,
// little-endian), then width * height straight-alpha RGBA pixels, the top row first.
constexpr char kRawAtlasMagic[8] = {'T', 'V', 'R', 'G', 'B', 'A', '1', '\0'};
constexpr size_t kRawAtlasHeader = 16;
constexpr uint32_t kRawAtlasMaxSide = 8192;

bool IsRawAtlas(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= sizeof kRawAtlasMagic &&
           std::memcmp(bytes.data(), kRawAtlasMagic, sizeof kRawAtlasMagic) == 0;
}

void DecodeRawAtlas(const std::vector<uint8_t>& bytes, const std::string& name, DecodedAtlas& out)
{
    auto u32 = [&](size_t at)
    {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    if (bytes.size() < kRawAtlasHeader)
    {
        out.why = "raw pixels without their size";
        return;
    }
    const uint32_t w = u32(8), h = u32(12);
    if (w == 0 || h == 0 || w > kRawAtlasMaxSide || h > kRawAtlasMaxSide ||
        bytes.size() != kRawAtlasHeader + static_cast<size_t>(w) * h * 4)
    {
        out.why = "raw pixels of the wrong size";
        return;
    }
    out.texture = std::make_shared<Texture>(static_cast<int>(w), static_cast<int>(h), name);
    out.texture->usage = TextureUsage::Static;
    PremultiplyAlpha(bytes.data() + kRawAtlasHeader, out.texture->Pixels().data(),
                     static_cast<size_t>(w) * h * 4);
    out.texture->premultiplied = true;
}

// Atlases decoded from now on are compressed to ETC2 (where the renderer takes it).
std::atomic<bool> g_compressAtlases{false};

// An atlas as ETC2 blocks, baked: the magic, width and height (u32, little-endian), then
// Etc2Bytes(width, height) bytes of blocks.
constexpr char kEtc2AtlasMagic[8] = {'T', 'V', 'E', 'T', 'C', '2', '1', '\0'};

void DecodeEtc2Atlas(const std::vector<uint8_t>& bytes, const std::string& name, DecodedAtlas& out)
{
    auto u32 = [&](size_t at)
    {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    const uint32_t w = bytes.size() >= kRawAtlasHeader ? u32(8) : 0,
                   h = bytes.size() >= kRawAtlasHeader ? u32(12) : 0;
    if (w == 0 || h == 0 || w > kRawAtlasMaxSide || h > kRawAtlasMaxSide ||
        bytes.size() != kRawAtlasHeader + Etc2Bytes(static_cast<int>(w), static_cast<int>(h)))
    {
        out.why = "ETC2 blocks of the wrong size";
        return;
    }
    out.texture = std::make_shared<Texture>(static_cast<int>(w), static_cast<int>(h), name);
    out.texture->usage = TextureUsage::Static;
    out.texture->premultiplied = true;
    out.texture->AdoptEtc2(std::vector<uint8_t>(bytes.begin() + kRawAtlasHeader, bytes.end()));
}

DecodedAtlas DecodeAtlas(const std::string& path, const std::string& name);

// On a worker thread: the atlas decoded, and compressed there too when the renderer takes ETC2.
[[maybe_unused]] DecodedAtlas DecodeOnWorker(const std::string& path, const std::string& name)
{
    DecodedAtlas out = DecodeAtlas(path, name);
    if (out.texture && !out.texture->HasEtc2() && g_compressAtlases.load()) out.texture->CompressEtc2();
    return out;
}

// An atlas decoded on the main thread (no threads, or needed at once) is not compressed there
// and then: it goes up as RGBA and keeps its pixels (Dynamic) until CompressAtlasesFor has
// encoded it, a band of blocks between frames, and its blocks replace the RGBA copy.
void QueueCompression(const std::shared_ptr<Texture>& texture)
{
    if (!g_compressAtlases.load() || !texture || texture->HasEtc2() || texture->PixelsReleased() ||
        texture->Format() != TextureFormat::Rgba8)
        return;
    texture->usage = TextureUsage::Dynamic;
    S().compressQueue.push_back(texture);
}

DecodedAtlas DecodeAtlas(const std::string& path, const std::string& name)
{
    DecodedAtlas out;
    auto bytes = ReadBytes(path);
    if (!bytes)
    {
        out.why = "missing";
        return out;
    }
    if (IsRawAtlas(*bytes))
    {
        DecodeRawAtlas(*bytes, name, out);
        return out;
    }
    if (bytes->size() >= sizeof kEtc2AtlasMagic &&
        std::memcmp(bytes->data(), kEtc2AtlasMagic, sizeof kEtc2AtlasMagic) == 0)
    {
        DecodeEtc2Atlas(*bytes, name, out);
        return out;
    }
    // The chunks are checked first (size, layout): the decoder trusts them.
    const std::optional<std::vector<uint8_t>> png = PreparePng(bytes->data(), bytes->size(), &out.why);
    if (!png) return out;
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &n, 4);
    if (!pixels)
    {
        out.why = "not a PNG";
        return out;
    }
    out.texture = std::make_shared<Texture>(w, h, name);
    out.texture->usage = TextureUsage::Static; // sprite atlases are written once
    // Premultiplied here, on the decoding thread, rather than by the back end at upload on
    // the main thread (where a whole atlas costs a frame).
    PremultiplyAlpha(pixels, out.texture->Pixels().data(),
                     static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    out.texture->premultiplied = true;
    stbi_image_free(pixels);
    return out;
}

// --- Atlas lifetime ---

std::string AtlasFile(size_t index)
{
    return "Sprites/" + S().atlasFiles[index];
}

std::string AtlasPath(size_t index)
{
    return Full(AtlasFile(index));
}

void FileRead(const std::string& fullPath)
{
    if (S().onFileRead) S().onFileRead(fullPath);
}

// An atlas announced as on its way whose file is not here yet.
const State::Size* AtlasOnItsWay(size_t index)
{
    State& s = S();
    if (s.expected.empty()) return nullptr;
    auto it = s.expected.find(AtlasFile(index));
    return it != s.expected.end() && !IsFile(AtlasPath(index)) ? &it->second : nullptr;
}

// The texture that the sprites of an atlas on its way draw from until it arrives:
// transparent, of the atlas's size when known, else just large enough for the table's rects
// (Fill then copies the rects' part of the atlas).
std::shared_ptr<Texture> MakePlaceholder(size_t index, State::Size size)
{
    State& s = S();
    if (size.width <= 0 || size.height <= 0)
    {
        size = {1, 1};
        for (const auto& [name, e] : s.entries)
            if (e.atlas == static_cast<int>(index) && e.x >= 0 && e.y >= 0 && e.w > 0 && e.h > 0)
                size = {std::max(size.width, e.x + e.w), std::max(size.height, e.y + e.h)};
    }
    auto texture = std::make_shared<Texture>(size.width, size.height, s.atlasFiles[index]);
    texture->usage = TextureUsage::Dynamic; // written twice: now, and when the atlas is here
    return texture;
}

// The arrived atlas into its placeholder. The same size: its pixels move in; another size
// (the announced one was wrong): the part both share is copied, rows from the top, so each
// sprite rect inside the placeholder gets its own pixels.
void FillPlaceholder(Texture& placeholder, Texture& atlas)
{
    if (atlas.HasEtc2() && atlas.Width() == placeholder.Width() && atlas.Height() == placeholder.Height())
        placeholder.AdoptEtc2(atlas.Etc2Blocks());
    else if (atlas.Width() == placeholder.Width() && atlas.Height() == placeholder.Height())
        placeholder.Pixels().swap(atlas.Pixels());
    else
    {
        LogWarning(kTag, "atlas \"" + placeholder.Name() + "\" is " + std::to_string(atlas.Width()) + "x" +
                             std::to_string(atlas.Height()) + ", announced " +
                             std::to_string(placeholder.Width()) + "x" +
                             std::to_string(placeholder.Height()));
        const int w = std::min(atlas.Width(), placeholder.Width());
        const int h = std::min(atlas.Height(), placeholder.Height());
        const std::vector<uint8_t> unpacked =
            atlas.HasEtc2() ? DecodeEtc2Rgba(atlas.Etc2Blocks().data(), atlas.Etc2Blocks().size(),
                                             atlas.Width(), atlas.Height())
                            : std::vector<uint8_t>();
        const std::vector<uint8_t>& from = atlas.HasEtc2() ? unpacked : atlas.Pixels();
        if (from.size() < atlas.PixelBytes()) return;
        for (int y = 0; y < h; ++y)
            std::memcpy(placeholder.Pixels().data() + static_cast<size_t>(y) * placeholder.Width() * 4,
                        from.data() + static_cast<size_t>(y) * atlas.Width() * 4, static_cast<size_t>(w) * 4);
    }
    placeholder.usage = TextureUsage::Static;
    placeholder.premultiplied = atlas.premultiplied;
    placeholder.MarkDirty();
}

// Starts decoding an atlas on a worker thread; it stays inline (decoded when needed) where
// threads are off or none can be started.
// A texture the cache let go of that is still alive, or an abandoned decode of it, back into
// the cache. True when it is loaded or decoding now.
bool TakeBack(size_t index)
{
    State& s = S();
    if (s.atlases[index] || s.decoding[index].valid()) return true;
    if (auto alive = s.letGo[index].lock())
    {
        s.atlases[index] = std::move(alive);
        s.letGo[index].reset();
        return true;
    }
    for (auto it = s.abandoned.begin(); it != s.abandoned.end(); ++it)
        if (it->first == index)
        {
            s.decoding[index] = std::move(it->second);
            s.abandoned.erase(it);
            return true;
        }
    return false;
}

// Abandoned decodes that have finished: their atlases go.
void ReapAbandoned()
{
#if TAVLO_RESOURCE_THREADS
    State& s = S();
    std::erase_if(s.abandoned, [](auto& a)
                  { return a.second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
#endif
}

void StartDecode(size_t index)
{
    State& s = S();
    if (TakeBack(index)) return;
    if (!s.backgroundDecoding || s.atlases[index] || s.atlasFailed[index] || s.decoding[index].valid() ||
        AtlasOnItsWay(index))
        return;
#if TAVLO_RESOURCE_THREADS
    try
    {
        s.decoding[index] =
            std::async(std::launch::async, DecodeOnWorker, AtlasPath(index), s.atlasFiles[index]);
    }
    catch (const std::system_error&)
    {
        s.decoding[index] = {}; // decoded inline when first needed
    }
#endif
}

// Makes atlas `index` loaded or failed: takes a worker's result (waiting for it), else
// decodes it here.
void FinishDecode(size_t index)
{
    State& s = S();
    if (s.atlasFailed[index] || (TakeBack(index) && s.atlases[index])) return;
    DecodedAtlas result;
    if (s.decoding[index].valid())
        result = s.decoding[index].get();
    else
        result = DecodeAtlas(AtlasPath(index), s.atlasFiles[index]);
    s.decoding[index] = {};
    if (result.texture)
    {
        QueueCompression(result.texture);
        s.atlases[index] = std::move(result.texture);
        FileRead(AtlasPath(index));
    }
    else
    {
        s.atlasFailed[index] = true;
        LogError(kTag, "cannot load atlas \"" + AtlasPath(index) + "\" (" + result.why + ")");
    }
}

// An atlas needed that was neither loaded nor prefetched decodes here and now (alone: the
// screens prefetch their own groups, and an atlas decoded for nobody is memory held for
// nothing). An atlas on its way is a placeholder until it arrives.
std::shared_ptr<Texture> Atlas(int index)
{
    State& s = S();
    if (index < 0 || index >= static_cast<int>(s.atlases.size())) return nullptr;
    const size_t i = static_cast<size_t>(index);
    if (!s.atlases[i] && !s.atlasFailed[i])
    {
        if (const State::Size* size = AtlasOnItsWay(i))
        {
            s.atlases[i] = MakePlaceholder(i, *size);
            s.atlasPlaceholder[i] = true;
            return s.atlases[i];
        }
        FinishDecode(i);
    }
    return s.atlases[i];
}
} // namespace

// --- Root and cache ---

void Resources::SetRoot(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    ClearCache();
    S().expected.clear(); // files on their way belong to the old root
    S().root = std::move(path);
    S().rootSet = !S().root.empty(); // empty: back to the default, resolved on next use
}

const std::string& Resources::Root()
{
    State& s = S();
    if (!s.rootSet)
    {
        // An empty variable counts as unset. The choice is kept, so later changes to the
        // environment have no effect until SetRoot is given an empty path.
        const char* env = std::getenv("TAVLO_RESOURCES");
        s.root = env && *env ? std::string(env) : ExecutableDir() + "/Resources";
        s.rootSet = true;
    }
    return s.root;
}

void Resources::ClearCache()
{
    State& s = S();
    s.decoding.clear(); // waits for the workers still decoding
    s.abandoned.clear();
    s.letGo.clear();
    s.groups.clear();
    s.held.clear();
    s.spritesLoaded = false;
    s.atlasFiles.clear();
    s.atlases.clear();
    s.atlasFailed.clear();
    s.atlasPlaceholder.clear();
    s.entries.clear();
    s.sprites.clear();
    s.clips.clear();
    s.waiting.clear();
    s.compressQueue.clear();
    s.compressBlocks.clear();
    s.compressRow = 0;
}

void Resources::PrefetchSprites(const std::vector<std::string>& names)
{
    LoadSpriteTable();
    State& s = S();
    for (const std::string& name : names)
        if (auto e = s.entries.find(name); e != s.entries.end() && e->second.atlas >= 0 &&
                                           e->second.atlas < static_cast<int>(s.atlases.size()))
            StartDecode(static_cast<size_t>(e->second.atlas));
}

void Resources::SetAtlasCompression(bool on)
{
    g_compressAtlases.store(on);
}

int Resources::CompressAtlasesFor(double milliseconds)
{
    State& s = S();
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
    while (!s.compressQueue.empty())
    {
        std::shared_ptr<Texture> t = s.compressQueue.front().lock();
        if (!t || t->PixelsReleased() || t->Pixels().size() < t->PixelBytes())
        {
            // Let go of (or written over) before its turn came.
            s.compressQueue.erase(s.compressQueue.begin());
            s.compressBlocks.clear();
            s.compressRow = 0;
            continue;
        }
        const int rows = (t->Height() + 3) / 4;
        if (s.compressBlocks.size() != Etc2Bytes(t->Width(), t->Height()))
        {
            s.compressBlocks.assign(Etc2Bytes(t->Width(), t->Height()), 0);
            s.compressRow = 0;
        }
        // Four rows of blocks at a time (a 2048-wide atlas: about 2 ms), until the time is up.
        while (s.compressRow < rows && std::chrono::steady_clock::now() < until)
        {
            EncodeEtc2RgbaRows(std::as_const(*t).Pixels().data(), t->Width(), t->Height(), s.compressRow,
                               s.compressRow + 4, s.compressBlocks.data());
            s.compressRow += 4;
        }
        if (s.compressRow < rows) break;
        t->AdoptEtc2(std::move(s.compressBlocks));
        t->usage = TextureUsage::Static;
        s.compressBlocks = {};
        s.compressRow = 0;
        s.compressQueue.erase(s.compressQueue.begin());
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return static_cast<int>(s.compressQueue.size());
}

void Resources::SetBackgroundDecoding(bool on)
{
    S().backgroundDecoding = on && TAVLO_RESOURCE_THREADS != 0;
}

int Resources::AtlasesInMemory()
{
    const State& s = S();
    int n = 0;
    for (size_t i = 0; i < s.atlases.size(); ++i)
        n += (s.atlases[i] || s.decoding[i].valid()) ? 1 : 0;
    return n;
}

// --- Placements and groups ---

namespace
{
// Where a sprite packed on several atlases is drawn from: the placement on an atlas of the held
// groups, else on an atlas loaded or decoding, else its own.
const Placement& ChoosePlacement(const SpriteEntry& e)
{
    if (e.also.empty()) return e;
    const State& s = S();
    auto valid = [&](const Placement& p)
    { return p.atlas >= 0 && p.atlas < static_cast<int>(s.atlases.size()); };
    auto held = [&](const Placement& p) { return valid(p) && s.held[static_cast<size_t>(p.atlas)]; };
    auto loaded = [&](const Placement& p)
    {
        const size_t i = static_cast<size_t>(p.atlas);
        return valid(p) && (s.atlases[i] || s.decoding[i].valid());
    };
    for (auto test :
         {std::function<bool(const Placement&)>(held), std::function<bool(const Placement&)>(loaded)})
    {
        if (test(e)) return e;
        for (const Placement& p : e.also)
            if (test(p)) return p;
    }
    return e;
}

std::vector<size_t> GroupAtlases(const std::vector<std::string>& groups)
{
    LoadSpriteTable();
    State& s = S();
    std::vector<size_t> out;
    for (const std::string& name : groups)
        if (auto it = s.groups.find(name); it != s.groups.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}
} // namespace

void Resources::PrefetchAtlasGroups(const std::vector<std::string>& groups)
{
    ReapAbandoned();
    for (size_t i : GroupAtlases(groups))
        StartDecode(i);
}

int Resources::HoldOnlyAtlasGroups(const std::vector<std::string>& groups)
{
    State& s = S();
    std::vector<bool> keep(s.atlases.size(), false);
    for (size_t i : GroupAtlases(groups))
        keep[i] = true;
    s.held = keep;
    int dropped = 0;
    for (size_t i = 0; i < s.atlases.size(); ++i)
    {
        // A placeholder waits for its file; the browser fills it when it arrives.
        if (keep[i] || s.atlasPlaceholder[i]) continue;
        if (s.atlases[i])
        {
            s.letGo[i] = s.atlases[i];
            for (auto it = s.sprites.begin(); it != s.sprites.end();)
                it = it->second && it->second->texture == s.atlases[i] ? s.sprites.erase(it) : std::next(it);
            s.atlases[i] = nullptr;
            ++dropped;
        }
        if (s.decoding[i].valid())
        {
            s.abandoned.emplace_back(i, std::move(s.decoding[i]));
            s.decoding[i] = {};
            ++dropped;
        }
    }
    ReapAbandoned();
    return dropped;
}

std::vector<std::string> Resources::AtlasGroupNames()
{
    LoadSpriteTable();
    std::vector<std::string> names;
    for (const auto& [name, indices] : S().groups)
        names.push_back(name);
    return names;
}

std::vector<std::string> Resources::AtlasFilesOfGroups(const std::vector<std::string>& groups)
{
    std::vector<size_t> indices = GroupAtlases(groups);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<std::string> files;
    for (size_t i : indices)
        files.push_back(AtlasFile(i));
    return files;
}

std::vector<std::string> Resources::AtlasFilesAlive()
{
    ReapAbandoned();
    const State& s = S();
    std::vector<std::string> files;
    for (size_t i = 0; i < s.atlases.size(); ++i)
    {
        bool alive = s.atlases[i] || s.decoding[i].valid() || !s.letGo[i].expired();
        for (const auto& a : s.abandoned)
            alive = alive || a.first == i;
        if (alive) files.push_back(AtlasFile(i));
    }
    return files;
}

size_t Resources::AtlasPixelBytesHeld()
{
    const State& s = S();
    size_t bytes = 0;
    for (size_t i = 0; i < s.atlases.size(); ++i)
    {
        std::shared_ptr<const Texture> t = s.atlases[i] ? s.atlases[i] : s.letGo[i].lock();
        if (t) bytes += t->Pixels().size() + t->Etc2Blocks().size();
    }
    return bytes;
}

// --- Sprites and clips ---

bool Resources::HasSprite(std::string_view name)
{
    LoadSpriteTable();
    return S().entries.find(name) != S().entries.end();
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view name)
{
    State& s = S();
    if (auto it = s.sprites.find(name); it != s.sprites.end()) return it->second;
    LoadSpriteTable();
    std::shared_ptr<const Sprite> result;
    auto e = s.entries.find(name);
    const Placement* at = e != s.entries.end() ? &ChoosePlacement(e->second) : nullptr;
    if (e == s.entries.end())
        LogWarning(kTag, "missing sprite \"" + std::string(name) + "\"");
    else if (auto texture = Atlas(at->atlas))
    {
        const Placement& en = *at;
        const SpriteEntry& meta = e->second;
        if (en.x < 0 || en.y < 0 || en.w <= 0 || en.h <= 0 || en.x + en.w > texture->Width() ||
            en.y + en.h > texture->Height())
            LogWarning(kTag, "sprite \"" + std::string(name) + "\" lies outside its atlas");
        else
        {
            auto sprite = std::make_shared<Sprite>();
            sprite->texture = texture;
            sprite->name = std::string(name);
            sprite->x = en.x;
            sprite->y = en.y;
            sprite->width = en.w;
            sprite->height = en.h;
            sprite->pivotX = meta.pivotX;
            sprite->pivotY = meta.pivotY;
            sprite->borderLeft = meta.border[0];
            sprite->borderBottom = meta.border[1];
            sprite->borderRight = meta.border[2];
            sprite->borderTop = meta.border[3];
            result = sprite;
        }
    }
    else if (at->atlas < 0 || at->atlas >= static_cast<int>(s.atlasFiles.size()))
        LogWarning(kTag, "sprite \"" + std::string(name) + "\" names an atlas the table does not list");
    // else its atlas file failed to load, which was said once for the file
    s.sprites[std::string(name)] = result; // a miss is remembered too: one line per name
    return result;
}

namespace
{
// A clip's file, read at the clip's first Load (its first play): Ogg Vorbis keeps its bytes
// and decodes later (at that play, or streamed while it plays); WAV is decoded now. A file
// gone or unreadable since LoadClip saw it is one line here, bad bytes one line from the
// decoder; either way the clip stays silent.
std::shared_ptr<AudioClip> ReadClipFile(const std::string& name, const std::string& file)
{
    auto bytes = ReadBytes(file);
    if (!bytes)
    {
        LogWarning(kTag,
                   "clip file \"" + file + "\" is gone or cannot be read; \"" + name + "\" stays silent");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip =
        AudioClip::FromFileBytes(name, std::move(*bytes), Resources::kStreamClipSeconds);
    if (clip) FileRead(file);
    return clip;
}
} // namespace

std::shared_ptr<AudioClip> Resources::LoadClip(std::string_view path)
{
    State& s = S();
    if (auto it = s.clips.find(path); it != s.clips.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    if (!ValidPath(path))
        LogWarning(kTag, "refused clip path \"" + std::string(path) + "\"");
    else
    {
        std::vector<std::string> candidates;
        if (HasExtension(path))
            candidates.push_back(std::string(path));
        else
            candidates = {std::string(path) + ".ogg", std::string(path) + ".wav"};
        std::string name(path);
        if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
        if (HasExtension(name)) name = name.substr(0, name.find_last_of('.'));
        auto here = std::find_if(candidates.begin(), candidates.end(),
                                 [](const std::string& c) { return IsFile(Full(c)); });
        if (here != candidates.end())
            clip = AudioClip::Deferred(name, [name, file = Full(*here)] { return ReadClipFile(name, file); });
        else
        {
            auto expected = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const std::string& c) { return s.expected.count(c) != 0; });
            if (expected != candidates.end())
            {
                clip = AudioClip::Pending(name);
                s.waiting[*expected].push_back(clip);
            }
            else
                LogWarning(kTag, "missing clip \"" + std::string(path) + "\" under \"" + Root() + "\"");
        }
    }
    s.clips[std::string(path)] = clip;
    return clip;
}

// --- Files that arrive later ---

void Resources::ExpectLater(std::string_view file, int width, int height)
{
    S().expected[std::string(file)] = {std::max(0, width), std::max(0, height)};
}

namespace
{
// An atlas with placeholder sprites arrived: it decodes into their texture. A file that
// cannot be decoded leaves them transparent, and the atlas counts as failed from then on.
bool FillArrivedAtlas(size_t index)
{
    State& s = S();
    s.atlasPlaceholder[index] = false;
    std::shared_ptr<Texture> placeholder = s.atlases[index];
    DecodedAtlas result = DecodeAtlas(AtlasPath(index), s.atlasFiles[index]);
    if (!result.texture)
    {
        LogError(kTag, "cannot load atlas \"" + AtlasPath(index) + "\" (" + result.why + ")");
        s.atlases[index] = nullptr;
        s.atlasFailed[index] = true;
        for (auto it = s.sprites.begin(); it != s.sprites.end();)
            it = it->second && it->second->texture == placeholder ? s.sprites.erase(it) : std::next(it);
        return false;
    }
    FillPlaceholder(*placeholder, *result.texture);
    QueueCompression(placeholder);
    FileRead(AtlasPath(index));
    return true;
}
} // namespace

bool Resources::Arrived(std::string_view file)
{
    State& s = S();
    if (auto e = s.expected.find(file); e != s.expected.end()) s.expected.erase(e);
    for (size_t i = 0; i < s.atlasPlaceholder.size(); ++i)
        if (s.atlasPlaceholder[i] && AtlasFile(i) == file) return FillArrivedAtlas(i);
    auto it = s.waiting.find(file);
    if (it == s.waiting.end()) return false;
    std::vector<std::shared_ptr<AudioClip>> clips = std::move(it->second);
    s.waiting.erase(it);
    auto bytes = ReadBytes(Full(std::string(file)));
    if (!bytes)
    {
        LogWarning(kTag, "clip file \"" + Full(std::string(file)) + "\" arrived but cannot be read");
        return false;
    }
    bool filled = true;
    for (const auto& clip : clips)
        filled = clip->Fill(*bytes, kStreamClipSeconds) && filled;
    if (filled) FileRead(Full(std::string(file)));
    return filled;
}

std::vector<std::string> Resources::AtlasFilesOf(const std::vector<std::string>& spriteNames)
{
    LoadSpriteTable();
    State& s = S();
    std::vector<bool> used(s.atlasFiles.size(), false);
    for (const std::string& name : spriteNames)
        if (auto e = s.entries.find(name);
            e != s.entries.end() && e->second.atlas >= 0 && e->second.atlas < static_cast<int>(used.size()))
            used[static_cast<size_t>(e->second.atlas)] = true;
    std::vector<std::string> files;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i] && !s.atlasFiles[i].empty()) files.push_back(AtlasFile(i));
    return files;
}

bool Resources::IsRawAtlasFile(const std::string& fullPath)
{
    char head[sizeof kRawAtlasMagic] = {};
    std::FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) return false;
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    return read && std::memcmp(head, kRawAtlasMagic, sizeof head) == 0;
}

void Resources::SetFileReadHandler(std::function<void(const std::string& fullPath)> handler)
{
    S().onFileRead = std::move(handler);
}

// --- Bytes, text and fonts ---

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path)
{
    if (!ValidPath(path))
    {
        LogWarning(kTag, "refused path \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    if (auto bytes = ReadBytes(Full(path))) return bytes;
    if (auto bytes = ReadBytes(Full(std::string(path) + ".bytes"))) return bytes;
    LogWarning(kTag, "missing data \"" + std::string(path) + "\" under \"" + Root() + "\"");
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path)
{
    if (!ValidPath(path))
    {
        LogWarning(kTag, "refused path \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    // The first readable file wins, even an empty one. Its bytes are returned unchanged, with no
    // encoding conversion.
    for (const char* ext : {"", ".json", ".txt"})
        if (auto bytes = ReadBytes(Full(std::string(path) + ext)))
            return std::string(bytes->begin(), bytes->end());
    LogWarning(kTag, "missing text \"" + std::string(path) + "\" under \"" + Root() + "\"");
    return std::nullopt;
}

std::string Resources::FontPath(std::string_view fileName)
{
    const std::string path = Full("Fonts/" + std::string(fileName));
    if (ValidPath(fileName) && IsFile(path)) return path;
    LogWarning(kTag, "missing font \"" + path + "\"");
    return {};
}
} // namespace KidGameTavlo::Engine
