// The baked resource folder: everything the game loads by name.
//
//   Resources/Sprites/sprites.json + atlas_<n>.png   sprites by key (LoadSprite)
//   Resources/TavloSounds/Picnic.ogg|.wav            clips by path without extension (LoadClip)
//   Resources/ColoringPages/<Name>.bytes             raw bytes (LoadBytes)
//   Resources/KidAssetLibrary.json                   text (LoadText)
//   Resources/Fonts/NotoSans-Regular.ttf             font files (FontPath)
//
// The root is SetRoot(path), else the environment variable TAVLO_RESOURCES, else the folder
// "Resources" next to the executable. Sprites, atlases and clips are cached: each loads once
// (SetRoot or ClearCache drops the cache). A miss logs one "[Resources]" line naming the path
// and returns empty; the game then falls back (a plain rectangle, silence).
// Main thread only.
//
// Atlases. An atlas decodes when a sprite of it is first loaded. PrefetchSprites starts the
// atlases of the named sprites decoding on worker threads at once (start-up: while the
// window opens), PrefetchAtlasGroups all the atlases of the named groups side by side (a
// game's, when its card is tapped), and LoadSprite waits for the one it needs. An atlas
// needed that was not prefetched decodes alone, on the spot. Without threads (the browser
// build, TAVLO_NO_THREADS) or with SetBackgroundDecoding(false), prefetching does nothing and
// each atlas decodes on the main thread when first needed.
//
// Atlas groups. sprites.json's "groups" names the atlases of each group of pictures that show
// together ("firstScreen", the menu's other pages, the chrome's shared pieces, each game's
// pictures by the game's id). HoldOnlyAtlasGroups lets the cache's hold on every other atlas
// go: an atlas no sprite in use draws from then dies, and the renderer frees its GL copy at
// its next frame. An atlas let go of that a live sprite still draws from is taken back, not
// decoded again, when it is asked for. A sprite packed for several groups ("also" in the
// table) loads from its copy on an atlas of the groups held last.
//
// Files on their way (the browser build fetches most of its files while the menu already
// plays; ExpectLater names them). A clip whose file is not here yet is a silent pending clip;
// a sprite whose atlas is not here yet is a placeholder: the sprite itself, with its rect,
// pivot and borders, on a transparent texture of the atlas's size. When the file arrives
// (Arrived), the clips get its bytes and the atlas decodes into that same texture, so every
// image already showing the sprite draws the picture from its next frame on. Nothing on the
// desktop is expected: there every path works as described above.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class AudioClip;
struct Sprite;

class Resources
{
public:
    // An empty path goes back to the default root.
    static void SetRoot(std::string path);
    static const std::string& Root();

    // A sprite of the baked atlases by key; nullptr when the key is unknown.
    static std::shared_ptr<const Sprite> LoadSprite(std::string_view name);
    // Starts decoding the atlases of these sprites in the background (unknown names are
    // skipped without a log line: LoadSprite reports them when they are asked for).
    static void PrefetchSprites(const std::vector<std::string>& names);
    // Starts decoding every atlas of these groups side by side (see above); a group the table
    // does not name is skipped (a table baked without groups has none).
    static void PrefetchAtlasGroups(const std::vector<std::string>& groups);
    // Lets go of every atlas outside these groups (decoded, or still being decoded: such a
    // decode finishes on its worker and is dropped). Returns how many were let go.
    static int HoldOnlyAtlasGroups(const std::vector<std::string>& groups);
    // The group names of the table, sorted.
    static std::vector<std::string> AtlasGroupNames();
    // The atlas files of these groups, in the table's order, each once.
    static std::vector<std::string> AtlasFilesOfGroups(const std::vector<std::string>& groups);
    // The atlas files ("Sprites/atlas_3.png") whose textures are alive (held by the cache, by
    // a sprite in use, or being decoded), in the table's order (tests and checks).
    static std::vector<std::string> AtlasFilesAlive();
    // CPU bytes of pixels the live atlases still hold (0 once each is uploaded).
    static size_t AtlasPixelBytesHeld();
    // Atlases decoded from now on are compressed to ETC2 blocks (on the worker that decodes
    // them, or on the spot without threads) for a renderer that takes them (the GL back end
    // says so at its start); off by default. Baked ETC2 atlases stay ETC2 either way.
    static void SetAtlasCompression(bool on);
    // Atlases decoded on the main thread while compression is on are compressed here, between
    // frames, for at most about this long a call (the loop calls it after each frame): until
    // then they draw from their RGBA copy and keep their pixels. Returns how many still wait.
    static int CompressAtlasesFor(double milliseconds);
    // Worker threads for atlases on or off (on by default where the build has threads).
    static void SetBackgroundDecoding(bool on);
    // Atlases decoded or being decoded now (start-up checks and tests).
    static int AtlasesInMemory();
    // Whether sprites.json names the key (no log line).
    static bool HasSprite(std::string_view name);
    // A clip by path without extension ("TavloSounds/Picnic": tries .ogg, then .wav; a path
    // with an extension is taken as it is). Loading only finds the file: the clip is
    // deferred (AudioClip::Deferred) and reads the file at its first Load, which its first
    // play calls, so a clip never played holds no bytes. Then Ogg Vorbis keeps its bytes: a
    // clip of at least kStreamClipSeconds is streamed while it plays, a shorter one is
    // decoded at that first play (AudioClip::FromOggBytes); WAV is decoded there and then.
    // A file that is gone or damaged by then gives one log line and a silent clip.
    static std::shared_ptr<AudioClip> LoadClip(std::string_view path);
    static constexpr float kStreamClipSeconds = 2.0f;
    // A file still on its way ("TavloSounds/Picnic.ogg", "Sprites/atlas_3.png"). A clip whose
    // file is expected and not there yet loads as a pending clip (AudioClip::Pending: silent),
    // a sprite of such an atlas as a placeholder (see above); neither logs a line. width and
    // height: an atlas's size in pixels when the caller knows it (the placeholder's texture
    // then has the atlas's exact size); 0 sizes it to the table's rects. SetRoot forgets what
    // was expected.
    static void ExpectLater(std::string_view file, int width = 0, int height = 0);
    // The expected file is there now: the clips waiting for it get its bytes
    // (AudioClip::Fill); an atlas with placeholder sprites decodes into their texture. False
    // when nothing waited for it or it cannot be read or decoded (one log line; the clips stay
    // silent, the placeholders stay transparent, later loads are misses as usual).
    static bool Arrived(std::string_view file);
    // The atlas files ("Sprites/atlas_0.png", relative to the root) that hold these sprites,
    // in the table's order, each once; unknown names are skipped.
    static std::vector<std::string> AtlasFilesOf(const std::vector<std::string>& spriteNames);
    // Called with the full path of each atlas and clip file once its bytes are read and held
    // in memory (the cache never reads it again until SetRoot or ClearCache). The browser
    // build removes the file there: its folder lives in memory, and a file kept after it was
    // read is held twice. None by default.
    static void SetFileReadHandler(std::function<void(const std::string& fullPath)> handler);
    // True when the file holds an atlas as raw pixels (the form the page hands decoded WebP
    // atlases over in).
    static bool IsRawAtlasFile(const std::string& fullPath);
    // Raw bytes: path as given, then path + ".bytes".
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);
    // Text: path as given, then path + ".json", then path + ".txt".
    static std::optional<std::string> LoadText(std::string_view path);
    // The full path of Fonts/<fileName>; empty (and one log line) when the file is missing.
    static std::string FontPath(std::string_view fileName);

    static void ClearCache();
};
} // namespace KidGameTavlo::Engine
