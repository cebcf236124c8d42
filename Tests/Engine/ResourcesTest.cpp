// The resource loader on a small baked folder made by the test: sprites from an atlas,
// clips, bytes, text and fonts by path, the cache, and one log line per miss.
//
// Sections of this file, in order:
//   Fixture                       a content folder written per test
//   Sprites, atlases and misses   sprites from atlases, log lines, raw pixels, prefetching
//   Clips, bytes, text and fonts  other kinds by path, clips read at their first play
//   Files on their way            placeholders filled in place, damaged arrivals, the read handler
//   The root folder and groups    the default root, groups decoded and let go together
#include "Engine/Resources/Resources.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Render/Etc2.h"
#include "Engine/Render/Texture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFiles.h"

#include "AudioOggFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

// --- Fixture ---

namespace
{
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = KidGameTavlo::Testing::MakeTempDir("res").string();
        for (const char* d : {"/Sprites", "/TavloSounds", "/ColoringPages", "/Fonts"})
            std::filesystem::create_directory(root + d);
        // A 64 x 32 atlas: left half red, right half blue.
        std::vector<uint8_t> px(64 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
            {
                uint8_t* p = &px[static_cast<size_t>((y * 64 + x) * 4)];
                p[0] = x < 32 ? 255 : 0;
                p[2] = x < 32 ? 0 : 255;
                p[3] = 255;
            }
        stbi_write_png((root + "/Sprites/atlas_0.png").c_str(), 64, 32, 4, px.data(), 64 * 4);
        Write(root + "/Sprites/sprites.json",
              R"({"version":1,"atlases":["atlas_0.png","atlas_1.png"],"sprites":{
            "ui_rounded_rect":{"atlas":0,"rect":[2,2,28,28],"pivot":[0.5,0.5],"border":[8,8,8,8]},
            "ball":{"atlas":0,"rect":[34,2,20,10],"pivot":[0.25,1],"border":[0,0,0,0]},
            "ghost":{"atlas":1,"rect":[0,0,4,4]},
            "outside":{"atlas":0,"rect":[60,0,20,20]},
            "huge":{"atlas":0,"rect":[1e30,-5,99999999999,2],"pivot":[1e300,0],"border":["x",0,0,0]},
            "overflow":{"atlas":0,"rect":[2147483647,0,2147483647,4]}}})");
        // 0.1 s of silence.
        Write(root + "/TavloSounds/Pickup.wav", KidGameTavlo::Testing::PcmWav16(std::vector<int16_t>(2205)));
        Write(root + "/TavloSounds/Broken.wav", "RIFF junk");
        Write(root + "/ColoringPages/Cat.bytes", std::string("\x00\x01\x02\xff", 4));
        Write(root + "/KidAssetLibrary.json", R"({"sprites":[],"voices":[]})");
        Write(root + "/Fonts/NotoSans-Regular.ttf", "ttf");
        Resources::SetRoot(root);
    }
    void TearDown() override
    {
        Resources::SetRoot(""); // back to the default for the tests that follow
        KidGameTavlo::Testing::RemoveTempDir(root);
    }
    std::string root;
};
} // namespace

// --- Sprites, atlases and misses ---

TEST_F(ResourcesTest, SpriteComesFromItsAtlasOnceWithRectPivotAndBorders)
{
    auto sprite = Resources::LoadSprite("ui_rounded_rect");
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->texture->Width(), 64);
    EXPECT_EQ(sprite->texture->Height(), 32);
    EXPECT_EQ(sprite->x, 2);
    EXPECT_EQ(sprite->width, 28);
    EXPECT_FLOAT_EQ(sprite->borderTop, 8);
    EXPECT_TRUE(sprite->HasBorder());
    EXPECT_EQ(sprite->texture->Pixels()[0], 255); // top-left pixel is red

    auto ball = Resources::LoadSprite("ball");
    ASSERT_TRUE(ball);
    // Compares the pointers: both sprites must share the same texture object, not equal copies.
    EXPECT_EQ(ball->texture, sprite->texture); // one atlas, loaded once
    EXPECT_FLOAT_EQ(ball->pivotX, 0.25f);
    EXPECT_FALSE(ball->HasBorder());
    EXPECT_EQ(Resources::LoadSprite("ball"), ball);
    EXPECT_TRUE(Resources::HasSprite("ball"));
    EXPECT_FALSE(Resources::HasSprite("nope"));
}

TEST_F(ResourcesTest, EachMissingResourceLogsOneLine)
{
    LogCapture log;
    EXPECT_FALSE(Resources::LoadSprite("star_gold"));
    // A repeated miss fails again but logs nothing new. The seven calls name five different
    // resources, which gives the five lines expected below.
    EXPECT_FALSE(Resources::LoadSprite("star_gold"));
    EXPECT_FALSE(Resources::LoadClip("TavloSounds/Meadow"));
    EXPECT_FALSE(Resources::LoadClip("TavloSounds/Meadow"));
    EXPECT_FALSE(Resources::LoadBytes("ColoringPages/Dog"));
    EXPECT_FALSE(Resources::LoadText("ShapeMatchLevelCatalog"));
    EXPECT_EQ(Resources::FontPath("Missing.ttf"), "");
    ASSERT_EQ(log.Lines().size(), 5u);
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.Text().rfind("[Resources]", 0), 0u) << line.Text();
    EXPECT_NE(log.Lines()[0].Text().find("star_gold"), std::string::npos);
    // Meadow in second place shows that the repeated star_gold added no line of its own.
    EXPECT_NE(log.Lines()[1].Text().find("TavloSounds/Meadow"), std::string::npos);
}

TEST_F(ResourcesTest, BadEntriesAreMissesNotCrashes)
{
    LogCapture log;
    EXPECT_FALSE(Resources::LoadSprite("ghost"));   // its atlas file is missing
    EXPECT_FALSE(Resources::LoadSprite("outside")); // rect beyond the atlas
    EXPECT_FALSE(Resources::LoadSprite("huge"));    // numbers no rectangle can have
    EXPECT_FALSE(Resources::LoadSprite("overflow"));
    EXPECT_FALSE(Resources::LoadClip("../TavloSounds/Pickup"));
    EXPECT_FALSE(Resources::LoadBytes("../etc/passwd"));
    EXPECT_FALSE(log.Lines().empty());

    Write(root + "/Sprites/sprites.json", "{ broken");
    Resources::SetRoot(root);
    EXPECT_FALSE(Resources::LoadSprite("ball"));
}

// The form a page hands over an atlas it decoded itself (WebP, by the browser): raw pixels
// behind a small header. Straight alpha in, premultiplied like a PNG's; a header whose size
// does not match its pixels is refused with a log line.
TEST_F(ResourcesTest, AnAtlasAsRawPixelsLoadsLikeAPngAndAWrongSizeIsRefused)
{
    auto raw = [](uint32_t w, uint32_t h, size_t pixels)
    {
        std::string bytes("TVRGBA1", 8);
        for (uint32_t v : {w, h})
            for (int k = 0; k < 4; ++k)
                bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
        for (size_t i = 0; i < pixels; ++i)
            bytes += i == 0 ? std::string("\xff\x00\x00\x80", 4) : std::string("\x00\x00\xff\xff", 4);
        return bytes;
    };
    Write(root + "/Sprites/atlas_0.png", raw(64, 32, 64 * 32));
    Write(root + "/Sprites/atlas_1.png", raw(64, 32, 64 * 31));
    Resources::SetRoot(root);
    auto sprite = Resources::LoadSprite("ui_rounded_rect");
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->texture->Width(), 64);
    EXPECT_EQ(sprite->texture->Height(), 32);
    const auto& px = sprite->texture->Pixels();
    EXPECT_EQ(px[0], 128) << "premultiplied: half-transparent red";
    EXPECT_EQ(px[3], 128);
    EXPECT_EQ(px[6], 255) << "the next pixel is blue";

    LogCapture log;
    EXPECT_FALSE(Resources::LoadSprite("ghost"));
    EXPECT_NE(log.Dump().find("wrong size"), std::string::npos) << log.Dump();
}

// Prefetching starts only the named sprites' atlases; a sprite waits for its own atlas; the
// first atlas needed without a prefetch starts the rest. The same results on worker threads
// and inline (the build without threads).
TEST_F(ResourcesTest, PrefetchedAtlasesDecodeAheadAndTheRestWhenFirstNeeded)
{
    std::vector<uint8_t> green(8 * 8 * 4);
    for (size_t i = 0; i < green.size(); i += 4)
        green[i + 1] = green[i + 3] = 255;
    stbi_write_png((root + "/Sprites/atlas_2.png").c_str(), 8, 8, 4, green.data(), 8 * 4);
    Write(root + "/Sprites/sprites.json",
          R"({"version":1,"atlases":["atlas_0.png","atlas_1.png","atlas_2.png"],"sprites":{
            "ball":{"atlas":0,"rect":[34,2,20,10]},
            "ghost":{"atlas":1,"rect":[0,0,4,4]},
            "leaf":{"atlas":2,"rect":[0,0,8,8]}}})");
    for (bool threads : {true, false})
    {
        SCOPED_TRACE(threads ? "worker threads" : "inline");
        Resources::SetBackgroundDecoding(threads);
        Resources::SetRoot(root);
        Resources::PrefetchSprites({"ball", "no_such_sprite"});
        EXPECT_EQ(Resources::AtlasesInMemory(), threads ? 1 : 0);

        auto ball = Resources::LoadSprite("ball");
        ASSERT_TRUE(ball);
        EXPECT_EQ(ball->texture->Width(), 64);
        EXPECT_EQ(ball->texture->Pixels()[2], 0); // atlas 0: red on the left...
        EXPECT_EQ(ball->texture->Pixels()[0], 255);
        EXPECT_EQ(Resources::AtlasesInMemory(), 1) << "only the prefetched atlas";

        auto leaf = Resources::LoadSprite("leaf");
        ASSERT_TRUE(leaf);
        EXPECT_EQ(leaf->texture->Pixels()[1], 255);
        LogCapture log;
        EXPECT_FALSE(Resources::LoadSprite("ghost"));
        ASSERT_EQ(log.Lines().size(), 1u); // the atlas once; its sprites add no line
        EXPECT_NE(log.Lines()[0].Text().find("cannot load atlas"), std::string::npos)
            << log.Lines()[0].Text();
        EXPECT_EQ(Resources::AtlasesInMemory(), 2);
    }
    Resources::SetBackgroundDecoding(true);
}

// Where the renderer takes ETC2: an atlas decoded on a worker is compressed there, one
// decoded on the main thread draws as RGBA until CompressAtlasesFor has encoded it between
// frames; either way its pixels go and it stays opaque where it was. A baked ETC2 atlas file
// loads as its blocks, and one of the wrong size is refused.
TEST_F(ResourcesTest, AtlasesAreCompressedOnTheirWorkerOrBetweenFramesWhereEtc2IsTaken)
{
    std::string etc2("TVETC21", 8);
    for (uint32_t v : {4u, 4u})
        for (int k = 0; k < 4; ++k)
            etc2.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    const std::vector<uint8_t> green(4 * 4 * 4, 255);
    const std::vector<uint8_t> blocks = EncodeEtc2Rgba(green.data(), 4, 4);
    Write(root + "/Sprites/atlas_1.png", etc2 + std::string(blocks.begin(), blocks.end()));
    Resources::SetAtlasCompression(true);
    for (bool threads : {true, false})
    {
        SCOPED_TRACE(threads ? "worker threads" : "inline");
        Resources::SetBackgroundDecoding(threads);
        Resources::SetRoot(root);
        Resources::PrefetchSprites({"ball"});
        auto ball = Resources::LoadSprite("ball");
        ASSERT_TRUE(ball && ball->texture);
        const Texture& atlas = *ball->texture;
        if (!threads)
        {
            EXPECT_FALSE(atlas.HasEtc2()) << "not on the main thread at once";
            EXPECT_EQ(atlas.usage, TextureUsage::Dynamic) << "its pixels stay until it is compressed";
            EXPECT_EQ(Resources::CompressAtlasesFor(0), 1);
            EXPECT_FALSE(atlas.HasEtc2());
            EXPECT_EQ(Resources::CompressAtlasesFor(1000), 0);
        }
        EXPECT_TRUE(atlas.HasEtc2());
        EXPECT_EQ(atlas.usage, TextureUsage::Static);
        EXPECT_TRUE(atlas.Pixels().empty());
        EXPECT_TRUE(atlas.IsOpaque(0, 0, 64, 32));
        const std::vector<uint8_t> back =
            DecodeEtc2Rgba(atlas.Etc2Blocks().data(), atlas.Etc2Blocks().size(), 64, 32);
        ASSERT_EQ(back.size(), 64u * 32u * 4u);
        EXPECT_NEAR(back[0], 255, 8) << "red on the left";
        EXPECT_NEAR(back[(63) * 4 + 2], 255, 8) << "blue on the right";

        auto ghost = Resources::LoadSprite("ghost");
        ASSERT_TRUE(ghost && ghost->texture);
        EXPECT_TRUE(ghost->texture->HasEtc2());
        EXPECT_EQ(ghost->texture->Etc2Blocks(), blocks);
    }
    Write(root + "/Sprites/atlas_1.png", etc2 + std::string(blocks.begin(), blocks.end() - 1));
    Resources::SetRoot(root);
    LogCapture log;
    EXPECT_FALSE(Resources::LoadSprite("ghost"));
    EXPECT_NE(log.Dump().find("ETC2 blocks of the wrong size"), std::string::npos) << log.Dump();
    Resources::SetAtlasCompression(false);
    Resources::SetBackgroundDecoding(true);
}

// --- Clips, bytes, text and fonts ---

TEST_F(ResourcesTest, ClipsBytesTextAndFontsByPath)
{
    auto clip = Resources::LoadClip("TavloSounds/Pickup");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Pickup");
    ASSERT_TRUE(clip->Load());
    EXPECT_EQ(clip->Samples(), 2205);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(Resources::LoadClip("TavloSounds/Pickup"), clip); // cached
    EXPECT_TRUE(Resources::LoadClip("TavloSounds/Pickup.wav")->Prepare());
    EXPECT_EQ(Resources::LoadClip("TavloSounds/Pickup.wav")->Samples(), 2205);

    auto bytes = Resources::LoadBytes("ColoringPages/Cat");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{0, 1, 2, 255}));
    auto text = Resources::LoadText("KidAssetLibrary");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->front(), '{');
    EXPECT_EQ(Resources::FontPath("NotoSans-Regular.ttf"), root + "/Fonts/NotoSans-Regular.ttf");
}

// Loading a clip only finds its file; the file is read at the first play. So what is there
// then is what plays, and a file gone or damaged since the clip loaded gives one log line and
// silence, at every later play too, never a crash.
TEST_F(ResourcesTest, AClipReadsItsFileAtItsFirstPlay)
{
    const std::string file = root + "/TavloSounds/Pickup.wav";
    auto damagedOgg = AudioOggFixtures::Bytes(AudioOggFixtures::kMono22050);
    damagedOgg[20] ^= 0xFF; // inside the first page: its checksum fails
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int samples;      // after the first play; 0: silent
        const char* said; // the one log line, when silent
    } cases[] = {
        {"unchanged", [] {}, 2205, nullptr},
        {"replaced", [&] { Write(file, KidGameTavlo::Testing::PcmWav16(std::vector<int16_t>(441))); }, 441,
         nullptr},
        {"gone", [&] { std::filesystem::remove(file); }, 0, "is gone"},
        {"damaged", [&] { Write(file, "RIFF junk"); }, 0, "bad WAV"},
        {"damaged Ogg Vorbis", [&] { Write(file, std::string(damagedOgg.begin(), damagedOgg.end())); }, 0,
         "damaged first page"},
    };
    AudioSystem audio; // the null device
    const uint32_t source = audio.RegisterSource();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write(file, KidGameTavlo::Testing::PcmWav16(std::vector<int16_t>(2205)));
        Resources::ClearCache();
        auto clip = Resources::LoadClip("TavloSounds/Pickup");
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->IsLoaded());
        EXPECT_EQ(clip->Samples(), 0) << "nothing read yet";
        c.change();
        LogCapture log;
        const int voicesBefore = audio.ActiveVoices();
        audio.Play(source, clip, 1.0f, true, false, {});
        EXPECT_EQ(audio.ActiveVoices() - voicesBefore, c.samples > 0 ? 1 : 0);
        EXPECT_EQ(clip->Samples(), c.samples);
        EXPECT_EQ(clip->Name(), "Pickup");
        audio.Play(source, clip, 1.0f, true, false, {});
        EXPECT_EQ(clip->Prepare(), c.samples > 0);
        ASSERT_EQ(log.Lines().size(), c.said ? 1u : 0u) << log.Dump();
        if (c.said)
        {
            EXPECT_NE(log.Lines()[0].Text().find(c.said), std::string::npos) << log.Dump();
        }
    }
    audio.UnregisterSource(source);
}

// The browser build fetches its recorded sounds while the game already runs: a clip loaded
// before its file arrived is a silent pending clip, and the same clip plays once it is here.
TEST_F(ResourcesTest, AClipWhoseFileIsOnItsWayIsFilledInPlaceWhenItArrives)
{
    LogCapture log;
    Resources::ExpectLater("TavloSounds/Late.wav");
    auto clip = Resources::LoadClip("TavloSounds/Late");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->IsPending());
    EXPECT_EQ(clip->Samples(), 0);
    EXPECT_FALSE(clip->Prepare()); // plays nothing yet
    EXPECT_EQ(Resources::LoadClip("TavloSounds/Late"), clip);
    EXPECT_TRUE(log.Lines().empty()) << "a file on its way is not a miss";

    Write(root + "/TavloSounds/Late.wav", KidGameTavlo::Testing::PcmWav16(std::vector<int16_t>(4410)));
    EXPECT_TRUE(Resources::Arrived("TavloSounds/Late.wav"));
    EXPECT_FALSE(clip->IsPending());
    EXPECT_EQ(clip->Name(), "Late");
    EXPECT_EQ(clip->Samples(), 4410);
    EXPECT_TRUE(clip->Prepare());
    EXPECT_FALSE(Resources::Arrived("TavloSounds/Late.wav"));    // nobody waits any more
    EXPECT_FALSE(clip->Fill({}, Resources::kStreamClipSeconds)); // not pending
    EXPECT_EQ(clip->Samples(), 4410);

    // Damaged on arrival: the clip stays silent, with a log line; never a crash.
    Resources::ExpectLater("TavloSounds/Bad.wav");
    auto bad = Resources::LoadClip("TavloSounds/Bad");
    ASSERT_TRUE(bad);
    Write(root + "/TavloSounds/Bad.wav", "RIFF junk");
    const size_t before = log.Lines().size();
    EXPECT_FALSE(Resources::Arrived("TavloSounds/Bad.wav"));
    EXPECT_GT(log.Lines().size(), before);
    EXPECT_TRUE(bad->IsPending());
    EXPECT_FALSE(bad->Prepare());

    // A file nobody announced is a miss as before, and a new root forgets what was expected.
    EXPECT_FALSE(Resources::LoadClip("TavloSounds/Never"));
    Resources::ExpectLater("TavloSounds/Later.ogg");
    Resources::SetRoot(root);
    EXPECT_FALSE(Resources::LoadClip("TavloSounds/Later"));
}

// --- Files on their way ---

namespace
{
// An atlas of one colour (r, g, b opaque).
void WriteAtlas(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
}
bool AllPixels(const Texture& t, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const auto& px = t.Pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i] != r || px[i + 1] != g || px[i + 2] != b || px[i + 3] != a) return false;
    return !px.empty();
}
} // namespace

// The browser build shows the menu before most atlases are here: a sprite of an atlas on its
// way is a transparent placeholder with its own rect, and the very same sprite shows the
// picture once the atlas arrives. Atlases not on their way load as before, on worker threads
// and inline.
TEST_F(ResourcesTest, ASpriteWhoseAtlasIsOnItsWayIsAPlaceholderFilledInPlace)
{
    Write(root + "/Sprites/sprites.json",
          R"({"version":1,"atlases":["atlas_0.png","atlas_1.png","atlas_2.png"],"sprites":{
            "ball":{"atlas":0,"rect":[34,2,20,10]},
            "leaf":{"atlas":1,"rect":[0,0,4,4],"pivot":[0.5,0],"border":[1,1,1,1]},
            "stem":{"atlas":1,"rect":[8,0,8,8]},
            "seed":{"atlas":2,"rect":[0,0,6,6]}}})");
    for (bool threads : {true, false})
    {
        SCOPED_TRACE(threads ? "worker threads" : "inline");
        std::filesystem::remove(root + "/Sprites/atlas_1.png");
        std::filesystem::remove(root + "/Sprites/atlas_2.png");
        Resources::SetBackgroundDecoding(threads);
        Resources::SetRoot(root);
        Resources::ExpectLater("Sprites/atlas_1.png", 16, 8);
        Resources::ExpectLater("Sprites/atlas_2.png"); // size not known
        LogCapture log;

        // The first atlas needed starts the others, but not those on their way.
        ASSERT_TRUE(Resources::LoadSprite("ball"));
        auto leaf = Resources::LoadSprite("leaf");
        ASSERT_TRUE(leaf);
        ASSERT_TRUE(leaf->texture);
        EXPECT_EQ(leaf->texture->Width(), 16);
        EXPECT_EQ(leaf->texture->Height(), 8);
        EXPECT_TRUE(AllPixels(*leaf->texture, 0, 0, 0, 0)) << "transparent until it arrives";
        EXPECT_EQ(leaf->width, 4);
        EXPECT_FLOAT_EQ(leaf->pivotY, 0);
        EXPECT_TRUE(leaf->HasBorder());
        auto stem = Resources::LoadSprite("stem");
        ASSERT_TRUE(stem);
        EXPECT_EQ(stem->texture, leaf->texture);
        auto seed = Resources::LoadSprite("seed");
        ASSERT_TRUE(seed);
        EXPECT_EQ(seed->texture->Width(), 6); // as large as its rects
        EXPECT_TRUE(log.Lines().empty()) << log.Dump();

        // Arrival: the same texture gets the picture and a new version (the GPU copy follows).
        const std::shared_ptr<Texture> texture = leaf->texture;
        const uint64_t version = texture->Version();
        WriteAtlas(root + "/Sprites/atlas_1.png", 16, 8, 0, 255, 0);
        EXPECT_TRUE(Resources::Arrived("Sprites/atlas_1.png"));
        EXPECT_EQ(leaf->texture, texture);
        EXPECT_TRUE(AllPixels(*texture, 0, 255, 0, 255));
        EXPECT_GT(texture->Version(), version);
        EXPECT_EQ(texture->usage, TextureUsage::Static);
        EXPECT_EQ(Resources::LoadSprite("leaf"), leaf);
        EXPECT_FALSE(Resources::Arrived("Sprites/atlas_1.png")); // nothing waits any more

        // Another size than the placeholder's: each rect still gets its own pixels.
        WriteAtlas(root + "/Sprites/atlas_2.png", 10, 3, 0, 0, 255);
        EXPECT_TRUE(Resources::Arrived("Sprites/atlas_2.png"));
        EXPECT_EQ(seed->texture->Width(), 6);
        EXPECT_EQ(seed->texture->Pixels()[2], 255);                 // top row: the atlas's
        EXPECT_EQ(seed->texture->Pixels()[(5 * 6 + 5) * 4 + 3], 0); // below its 3 rows: clear
        EXPECT_EQ(log.Lines().size(), 1u) << log.Dump();            // the size, said once
    }
    Resources::SetBackgroundDecoding(true);
}

TEST_F(ResourcesTest, AnAtlasThatArrivesDamagedLeavesItsPlaceholdersClearAndLaterLoadsMiss)
{
    Write(root + "/Sprites/sprites.json", R"({"version":1,"atlases":["atlas_0.png","atlas_1.png"],"sprites":{
            "ghost":{"atlas":1,"rect":[0,0,4,4]},"ghost2":{"atlas":1,"rect":[4,0,4,4]}}})");
    Resources::SetRoot(root);
    Resources::ExpectLater("Sprites/atlas_1.png", 8, 4);
    auto ghost = Resources::LoadSprite("ghost");
    ASSERT_TRUE(ghost);
    Write(root + "/Sprites/atlas_1.png", "\x89PNG junk");
    LogCapture log;
    EXPECT_FALSE(Resources::Arrived("Sprites/atlas_1.png"));
    ASSERT_EQ(log.Lines().size(), 1u) << log.Dump();
    EXPECT_NE(log.Lines()[0].Text().find("cannot load atlas"), std::string::npos);
    EXPECT_TRUE(AllPixels(*ghost->texture, 0, 0, 0, 0));
    EXPECT_FALSE(Resources::LoadSprite("ghost"));  // a miss now, as on the desktop
    EXPECT_FALSE(Resources::LoadSprite("ghost2")); // the atlas was said once
    EXPECT_EQ(log.Lines().size(), 1u) << log.Dump();
}

// The files the browser build may drop once read: atlases decoded, clips loaded or filled;
// never a file that is missing or could not be decoded. And the atlases of a screen's sprites.
TEST_F(ResourcesTest, TheReadHandlerHearsOfEachFileOnceItIsHeldAndAtlasFilesOfNamesTheAtlases)
{
    std::vector<std::string> read;
    Resources::SetFileReadHandler([&](const std::string& path) { read.push_back(path); });
    Resources::ExpectLater("TavloSounds/Late.wav");
    auto late = Resources::LoadClip("TavloSounds/Late");
    ASSERT_TRUE(Resources::LoadSprite("ball"));
    auto pickup = Resources::LoadClip("TavloSounds/Pickup");
    EXPECT_EQ(read.size(), 1u) << "a clip's file is read at its first play, not when it loads";
    ASSERT_TRUE(pickup->Prepare());
    EXPECT_FALSE(Resources::LoadClip("TavloSounds/Broken")->Prepare());
    EXPECT_FALSE(Resources::LoadSprite("ghost"));
    Write(root + "/TavloSounds/Late.wav", KidGameTavlo::Testing::PcmWav16(std::vector<int16_t>(441)));
    EXPECT_TRUE(Resources::Arrived("TavloSounds/Late.wav"));
    Resources::SetFileReadHandler(nullptr);
    EXPECT_EQ(read, (std::vector<std::string>{root + "/Sprites/atlas_0.png", root + "/TavloSounds/Pickup.wav",
                                              root + "/TavloSounds/Late.wav"}));

    EXPECT_EQ(Resources::AtlasFilesOf({"ghost", "nope", "ball", "ui_rounded_rect"}),
              (std::vector<std::string>{"Sprites/atlas_0.png", "Sprites/atlas_1.png"}));
    EXPECT_TRUE(Resources::AtlasFilesOf({}).empty());
}

// --- The root folder and groups ---

TEST(Resources, DefaultRootIsTheEnvironmentOrNextToTheBinary)
{
    const char* env = std::getenv("TAVLO_RESOURCES");
    // Copied into a string, since the pointer from getenv may no longer be valid after setenv.
    const std::string saved = env ? env : "";
    ::setenv("TAVLO_RESOURCES", "/opt/tavlo/Resources", 1);
    // The root has to be set again after each change to the environment, so that the default is
    // worked out anew.
    Resources::SetRoot("");
    EXPECT_EQ(Resources::Root(), "/opt/tavlo/Resources");
    ::unsetenv("TAVLO_RESOURCES");
    Resources::SetRoot("");
    const std::string root = Resources::Root();
    // An ASSERT, because size() - 10 below would wrap on a shorter path; "/Resources" has ten
    // characters.
    ASSERT_GE(root.size(), 10u);
    EXPECT_EQ(root.substr(root.size() - 10), "/Resources");
    EXPECT_EQ(root[0], '/'); // the executable's folder, absolute
    Resources::SetRoot("/x/");
    // The slash at the end is trimmed, so paths can be joined by adding "/" and a name.
    EXPECT_EQ(Resources::Root(), "/x");
    Resources::SetRoot("");
    // A variable that was not set before is removed again instead of being left behind empty.
    if (env)
        ::setenv("TAVLO_RESOURCES", saved.c_str(), 1);
    else
        ::unsetenv("TAVLO_RESOURCES");
}

// Atlas groups: a group's atlases decode together; holding other groups lets them go, and the
// texture dies once no sprite draws from it; a texture let go of that a sprite still draws is
// taken back (the same texture, not a second decode); a sprite packed for two groups loads
// from the copy on an atlas of the groups held.
TEST_F(ResourcesTest, GroupsDecodeTogetherAreLetGoAndPickTheirOwnCopyOfASharedPicture)
{
    WriteAtlas(root + "/Sprites/atlas_1.png", 8, 8, 0, 255, 0);
    WriteAtlas(root + "/Sprites/atlas_2.png", 8, 8, 0, 0, 255);
    Write(root + "/Sprites/sprites.json",
          R"({"version":1,"atlases":["atlas_0.png","atlas_1.png","atlas_2.png"],
            "groups":{"menu":[0],"game":[1,2]},"sprites":{
            "ball":{"atlas":0,"rect":[34,2,20,10]},
            "leaf":{"atlas":1,"rect":[0,0,8,8]},
            "sky":{"atlas":2,"rect":[0,0,8,8]},
            "shared":{"atlas":0,"rect":[0,0,4,4],"also":[{"atlas":2,"rect":[2,2,4,4]}]}}})");
    for (bool threads : {true, false})
    {
        SCOPED_TRACE(threads ? "worker threads" : "inline");
        Resources::SetBackgroundDecoding(threads);
        Resources::SetRoot(root);
        EXPECT_EQ(Resources::AtlasFilesOfGroups({"game", "no_such_group"}),
                  (std::vector<std::string>{"Sprites/atlas_1.png", "Sprites/atlas_2.png"}));
        Resources::PrefetchAtlasGroups({"game"});
        EXPECT_EQ(Resources::AtlasesInMemory(), threads ? 2 : 0);
        auto ball = Resources::LoadSprite("ball"); // the menu shows it all along

        Resources::HoldOnlyAtlasGroups({"menu"});
        EXPECT_EQ(Resources::LoadSprite("shared")->texture->Width(), 64) << "its own place: the menu's atlas";
        Resources::HoldOnlyAtlasGroups({"game"}); // the shared sprite's menu copy is let go
        auto leaf = Resources::LoadSprite("leaf");
        auto shared = Resources::LoadSprite("shared");
        ASSERT_TRUE(leaf && shared);
        EXPECT_EQ(shared->texture, Resources::LoadSprite("sky")->texture) << "the game's copy";
        EXPECT_EQ(shared->x, 2);

        // Back to the menu: the game's atlases go; one the leaf still draws from stays alive
        // and is taken back, not decoded again, when it is asked for.
        EXPECT_GE(Resources::HoldOnlyAtlasGroups({"menu"}), 2);
        const std::weak_ptr<Texture> sky = Resources::LoadSprite("sky")->texture;
        Resources::HoldOnlyAtlasGroups({"menu"}); // the sky sprite loaded just now is let go too
        shared.reset();
        EXPECT_TRUE(sky.expired()) << "no sprite draws from it";
        EXPECT_EQ(Resources::AtlasFilesAlive(),
                  (std::vector<std::string>{"Sprites/atlas_0.png", "Sprites/atlas_1.png"}));
        EXPECT_EQ(Resources::LoadSprite("leaf")->texture, leaf->texture);
        leaf.reset();
        Resources::HoldOnlyAtlasGroups({"menu"});
        EXPECT_EQ(Resources::AtlasFilesAlive(), std::vector<std::string>{"Sprites/atlas_0.png"});
    }
    Resources::SetBackgroundDecoding(true);
}
