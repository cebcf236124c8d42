// The baked pictures: every sprite key the game names resolves through the asset library
// to a visible picture; colour variants really show their colour; the nine-slice rounded
// rectangle has its borders; props the game tints are light greys.
#include "ContentTestSupport.h"

#include "Engine/Base/Log.h"

#include <nlohmann/json.hpp>

#include <set>

namespace KidGameTavlo::Tests
{
namespace
{
// Every sprite key the game's screens and level tables use.
const char* const kSpriteKeys[] = {
    // UI shapes, icons and dots
    "ui_rounded_rect",
    "ui_circle",
    "ui_icon_home",
    "ui_icon_levels",
    "ui_icon_hint",
    "ui_icon_replay",
    "ui_icon_lang",
    "ui_icon_sound_on",
    "ui_icon_sound_off",
    "ui_icon_next",
    "ui_icon_prev",
    "ui_icon_voice",
    "ui_icon_hand",
    "ui_icon_star",
    "ui_icon_star_empty",
    "ui_3d_dot_orb",
    "ui_3d_dot_gloss",
    "ui_3d_pearl",
    // Menu cards and backgrounds
    "bg_04_ocean",
    "bg_06_spring_garden",
    "card_01",
    "card_02",
    "card_03",
    "card_04",
    "card_05",
    "card_06",
    "card_07",
    "card_08",
    "card_09",
    "card_10",
    "card_11",
    "card_12",
    "card_13",
    "card_14",
    "card_15",
    // Celebration
    "balloon_red",
    "balloon_blue",
    "balloon_yellow",
    "balloon_pink",
    "balloon_green",
    "balloon_purple",
    "balloon_pop",
    "star3d_gold",
    "star3d_pink",
    "star3d_blue",
    "star3d_green",
    "star3d_purple",
    "star3d_orange",
    // Connect the Dots
    "cd_01_house_full",
    "cd_01_house_outline",
    "cd_02_boat_full",
    "cd_02_boat_outline",
    "cd_03_kite_full",
    "cd_03_kite_outline",
    "cd_04_envelope_full",
    "cd_04_envelope_outline",
    "cd_05_gem_full",
    "cd_05_gem_outline",
    "cd_06_crown_full",
    "cd_06_crown_outline",
    "cd_07_fish_full",
    "cd_07_fish_outline",
    "cd_08_tree_full",
    "cd_08_tree_outline",
    "cd_09_carrot_full",
    "cd_09_carrot_outline",
    "cd_10_rocket_full",
    "cd_10_rocket_outline",
    "cd_11_butterfly_full",
    "cd_11_butterfly_outline",
    "cd_12_cat_full",
    "cd_12_cat_outline",
    "cd_13_heart_full",
    "cd_13_heart_outline",
    "cd_14_castle_full",
    "cd_14_castle_outline",
    "cd_15_star_full",
    "cd_15_star_outline",
    // Game pictures
    "bear",
    "hedgehog",
    "basket",
    "bubble",
    "crayon",
    "train_engine",
    "cs_blue_gem",
    "cs_broccoli",
    "cs_cheese",
    "cs_dolphin",
    "cs_donut_pink",
    "cs_duck",
    "cs_eggplant",
    "cs_firetruck",
    "cs_frog",
    "cs_heart_toy",
    "cs_leaf",
    "cs_lemon",
    "cs_octopus",
    "cs_piggy",
    "cs_pink_bow",
    "cs_purple_gift",
    "cs_tomato",
    "cs_umbrella",
    "food_bamboo",
    "food_bone",
    "food_fishcookie",
    "food_honey",
    "food_radish",
    "fruit_apple",
    "garden_butterfly",
    "hat_helmet",
    "hat_party",
    "hat_rain",
    "hat_sun",
    "hh_acorn",
    "hh_berry",
    "hh_cherry",
    "hh_pear",
    "hh_pinecone",
    "hh_plum",
    "house_roof",
    "space_rocket",
    "ins_drum",
    "ins_guitar",
    "ins_trumpet",
    "mem_chick",
    "mem_elephant",
    "mem_giraffe",
    "mem_kitten",
    "mem_lion",
    "mem_panda",
    "mem_penguin",
    "mem_puppy",
    "ocean_fish",
    "ocean_whale",
    "pat_ball_blue",
    "pat_bell_gold",
    "pat_cone_yellow",
    "pat_cube_red",
    "pat_diamond_purple",
    "pat_ring_green",
    "pop_candy",
    "pop_crown",
    "pop_rainbow",
    "sh_cow",
    "sh_helicopter",
    "sh_rooster",
    "sh_sheep",
    "sh_submarine",
    "sh_tractor",
    "shirt_red",
    "shirt_space",
    "shirt_yellow",
    "shoes_blue",
    "shoes_yellow",
    "spt_basketball",
    "spt_soccer",
    "spt_tennis",
    "swt_cookie",
    "swt_icecream",
    "swt_lollipop",
    "sz_cupcake",
    "sz_dino",
    "sz_matryoshka",
    "sz_robot",
    "sz_snowman",
    "veh_bus",
    "veh_car",
    "veh_plane",
    "banana",
    "bunny",
    "carrot",
    "strawberry",
    "glasses",
    "swimring",
    "bowtie",
};

// The voice keys of the library: instructions spoken through the speech engine until
// recordings exist.
const char* const kVoiceKeys[] = {"welcome", "praise_1", "game_01", "game_02", "game_03",        "game_04",
                                  "game_05", "game_06",  "game_08", "game_09", "game_10",        "game_11",
                                  "game_12", "game_13",  "game_14", "game_15", "coloring_pencil"};

// The colour name of a hue (degrees) and saturation. Red and pink share their hues; pink
// is the paler one.
std::string ColourName(float hue, float saturation)
{
    // Red lies on both sides of 0 degrees, so this range is joined with "or" and tested first; the
    // tests below can then count on a hue from 15 up to 300. Measure gives saturation as the mean
    // of the strongest bin: hue 355 is "red" at 0.8 and "pink" at 0.5.
    if (hue >= 300 || hue < 15) return saturation < 0.62f ? "pink" : "red";
    // Measure returns only the centres of 10-degree bins (5, 15, 25 and so on), so these limits
    // work in whole bins. Here 15 and 25 are orange, and 35 is already yellow.
    if (hue < 32) return "orange";
    // The bin centres 35 to 65 are yellow; 75 is not below the limit and counts as green.
    if (hue < 75) return "yellow";
    if (hue < 170) return "green";
    // Takes the bin centres 175 to 235; 245 already goes to purple, which runs up to 295.
    if (hue < 245) return "blue";
    return "purple";
}

// One expected reading: the picture under the key must measure as the colour.
struct ColourCase
{
    const char* key;
    // Must be spelt exactly as ColourName returns it, since the two are compared as text.
    const char* colour;
};

// Pictures whose key names a colour, or that a game sorts by colour (the colour baskets).
const ColourCase kColourCases[] = {
    {"balloon_red", "red"},      {"balloon_blue", "blue"},         {"balloon_yellow", "yellow"},
    {"balloon_pink", "pink"},    {"balloon_green", "green"},       {"balloon_purple", "purple"},
    {"star3d_gold", "yellow"},   {"star3d_pink", "pink"},          {"star3d_blue", "blue"},
    {"star3d_green", "green"},   {"star3d_purple", "purple"},      {"star3d_orange", "orange"},
    {"cs_tomato", "red"},        {"cs_firetruck", "red"},          {"cs_heart_toy", "red"},
    {"cs_duck", "yellow"},       {"cs_lemon", "yellow"},           {"cs_cheese", "yellow"},
    {"cs_dolphin", "blue"},      {"cs_umbrella", "blue"},          {"cs_blue_gem", "blue"},
    {"cs_frog", "green"},        {"cs_broccoli", "green"},         {"cs_leaf", "green"},
    {"cs_eggplant", "purple"},   {"cs_octopus", "purple"},         {"cs_purple_gift", "purple"},
    {"cs_piggy", "pink"},        {"cs_donut_pink", "pink"},        {"cs_pink_bow", "pink"},
    {"pat_cube_red", "red"},     {"pat_ball_blue", "blue"},        {"pat_cone_yellow", "yellow"},
    {"pat_ring_green", "green"}, {"pat_diamond_purple", "purple"}, {"pat_bell_gold", "yellow"},
    {"shirt_red", "red"},        {"shirt_yellow", "yellow"},       {"shoes_blue", "blue"},
    {"shoes_yellow", "yellow"},
};

using SpriteContent = ContentTest;
} // namespace

// Looks up each key and measures its pixels. A missing sprite or texture ends the test at that
// key, because the checks after it read through both pointers; a bad rectangle or an empty picture
// is reported and the loop goes on.
TEST_F(SpriteContent, EveryNamedKeyResolvesToAVisiblePicture)
{
    ASSERT_NE(library, nullptr) << "KidAssetLibrary.json is missing from " << TAVLO_TEST_RESOURCES;
    for (const char* key : kSpriteKeys)
    {
        auto sprite = library->GetSprite(key);
        ASSERT_NE(sprite, nullptr) << key;
        ASSERT_NE(sprite->texture, nullptr) << key;
        EXPECT_GE(sprite->x, 0) << key;
        EXPECT_GE(sprite->y, 0) << key;
        // The right and bottom edges are exclusive: a sprite of width 64 at x 192 just fits a
        // texture 256 wide.
        EXPECT_LE(sprite->x + sprite->width, sprite->texture->Width()) << key;
        EXPECT_LE(sprite->y + sprite->height, sprite->texture->Height()) << key;
        // With no pixels at all, the visibility check below would compare 0 with 0 and say nothing
        // about the real cause.
        ASSERT_GT(sprite->width * sprite->height, 0) << key;
        // A pixel counts as visible from alpha 32 of 255. The limit below is a fiftieth in whole
        // numbers: a sprite of 256 x 256 has 65536 pixels, 65536 / 50 gives 1310, and at least
        // 1311 must be visible.
        PixelStats st = Measure(*sprite);
        // Even the gloss overlay (light only) covers a few percent of its square.
        EXPECT_GT(st.visible, st.pixels / 50) << key << " is (almost) empty";
    }
    // Keys are looked up in any letter case.
    EXPECT_EQ(library->GetSprite("HEDGEHOG"), library->GetSprite("hedgehog"));
}

// Reads the library's JSON directly, since a lookup by key could not show a key that is listed
// twice. A missing field makes at() throw, which fails the test.
TEST_F(SpriteContent, LibraryListsOnlyBakedSpritesAndTheVoiceKeys)
{
    std::optional<std::string> text = Engine::Resources::LoadText("KidAssetLibrary");
    ASSERT_TRUE(text);
    nlohmann::json doc = nlohmann::json::parse(*text);
    std::set<std::string> keys;
    for (const auto& e : doc.at("sprites"))
    {
        std::string key = e.at("key").get<std::string>();
        // insert() reports false when the key is already in the set.
        EXPECT_TRUE(keys.insert(key).second) << key << " is listed twice";
        // An entry has two names: "key" is the one the game asks for, "sprite" the one the
        // resources know the picture by. The second must exist among the baked sprites.
        EXPECT_TRUE(Engine::Resources::HasSprite(e.at("sprite").get<std::string>())) << key;
    }
    std::set<std::string> voices;
    for (const auto& e : doc.at("voices"))
    {
        voices.insert(e.at("key").get<std::string>());
        // No recordings yet: every clip is null, so prompts go to the speech engine.
        EXPECT_TRUE(e.at("clipVi").is_null()) << e.dump();
        // The lookup further down asks for Vietnamese only, so this is where the English clip is
        // checked.
        EXPECT_TRUE(e.at("clipEn").is_null()) << e.dump();
    }
    // The listed keys must all be there; further voices in the library do not fail the test.
    for (const char* v : kVoiceKeys)
    {
        EXPECT_TRUE(voices.count(v)) << v;
        // The key is known but has no recording, and the lookup must answer that with null.
        EXPECT_EQ(library->GetVoiceClip(v, Core::KidLanguage::Vietnamese), nullptr) << v;
    }
}

TEST_F(SpriteContent, RoundedRectangleIsNineSlicedWithSoftCorners)
{
    auto s = library->GetSprite("ui_rounded_rect");
    ASSERT_NE(s, nullptr);
    // Stops here without borders, as the checks below use their sizes to find the corners and the
    // middle.
    ASSERT_TRUE(s->HasBorder());
    for (float b : {s->borderLeft, s->borderBottom, s->borderRight, s->borderTop})
        EXPECT_GE(b, 16) << "corners need room";
    // Strictly less: with borders of 16 on both sides the sprite must be at least 33 wide, which
    // leaves one column.
    EXPECT_LT(s->borderLeft + s->borderRight, s->width) << "a middle column must remain to stretch";
    EXPECT_LT(s->borderTop + s->borderBottom, s->height);
    const auto& px = s->texture->Pixels();
    // Takes x and y from the sprite's own corner and adds its place in the texture. For a sprite
    // at (10, 2) in a texture 100 wide, alpha(1, 1) reads pixel 3 * 100 + 11 = 311, so byte 311 *
    // 4 + 3 = 1247.
    auto alpha = [&](int x, int y)
    { return px[(static_cast<size_t>(s->y + y) * s->texture->Width() + s->x + x) * 4 + 3]; };
    // Gives a pointer to the red byte, with green and blue after it. It points into the texture's
    // own pixels and is good only as long as they are.
    auto rgb = [&](int x, int y)
    { return &px[(static_cast<size_t>(s->y + y) * s->texture->Width() + s->x + x) * 4]; };
    EXPECT_EQ(alpha(0, 0), 0) << "the corner is rounded off";
    EXPECT_EQ(alpha(s->width / 2, s->height / 2), 255);
    EXPECT_EQ(alpha(s->width / 2, 0), 255) << "the straight edge runs to the sprite's edge";
    const uint8_t* mid = rgb(s->width / 2, s->height / 2);
    // The sum reaches 765 only if all three channels are 255, so one comparison covers them.
    EXPECT_EQ(mid[0] + mid[1] + mid[2], 3 * 255) << "white, so the panel colour tints it exactly";
    // The rounding lies inside the border: the pixel where the borders meet is solid.
    EXPECT_EQ(alpha(static_cast<int>(s->borderLeft), static_cast<int>(s->borderTop)), 255);
    // Antialiased: the curve has partly covered pixels.
    int partial = 0;
    // Walks the diagonal from the transparent corner inwards, which has to cross the curve. Each
    // partly covered pixel adds 1; a hard, jagged edge would leave the count at 0.
    for (int i = 0; i < static_cast<int>(s->borderLeft); ++i)
        partial += alpha(i, i) > 0 && alpha(i, i) < 255;
    EXPECT_GT(partial, 0);
}

// Only the strongest 10-degree bin of hue decides here, with each pixel weighted by saturation and
// value. Small parts in other colours therefore do not change the result as long as no bin of
// theirs outweighs it.
TEST_F(SpriteContent, ColourVariantsAndColourSortedPicturesShowTheirColour)
{
    for (const ColourCase& c : kColourCases)
    {
        auto s = library->GetSprite(c.key);
        ASSERT_NE(s, nullptr) << c.key;
        PixelStats st = Measure(*s);
        // Measure leaves the hue at -1 when no pixel is strong and bright enough. That must stop
        // here: ColourName would take -1 as below 15 and, with a saturation of 0, call the picture
        // "pink".
        ASSERT_GE(st.dominantHue, 0) << c.key << " has no coloured pixels";
        EXPECT_EQ(ColourName(st.dominantHue, st.dominantSaturation), c.colour)
            << c.key << ": dominant hue " << st.dominantHue << ", saturation " << st.dominantSaturation;
    }
}

TEST_F(SpriteContent, TintedPicturesAreLightAndGrey)
{
    // The game multiplies these by a colour (basket, crayon, fallback balloon, dots): they
    // must be light and nearly colourless so the tint shows its own colour.
    for (const char* key :
         {"basket", "crayon", "balloon_pop", "ui_3d_dot_orb", "ui_circle", "ui_rounded_rect"})
    {
        auto s = library->GetSprite(key);
        ASSERT_NE(s, nullptr) << key;
        // The means count each visible pixel once, however transparent it is. White has saturation
        // 0 and value 1, so colour raises the first mean and dark shading lowers the second.
        PixelStats st = Measure(*s);
        EXPECT_LT(st.meanSaturation, 0.08f) << key;
        EXPECT_GT(st.meanValue, 0.6f) << key;
    }
}

TEST_F(SpriteContent, ButtonIconsAreWhiteGlyphs)
{
    for (const char* key :
         {"ui_icon_home", "ui_icon_levels", "ui_icon_hint", "ui_icon_replay", "ui_icon_lang",
          "ui_icon_sound_on", "ui_icon_sound_off", "ui_icon_next", "ui_icon_prev"})
    {
        auto s = library->GetSprite(key);
        ASSERT_NE(s, nullptr) << key;
        PixelStats st = Measure(*s);
        // White, with a soft dark shadow under the glyph.
        EXPECT_GT(st.meanValue, 0.75f) << key;
        // Black and grey have a saturation of 0, so a neutral shadow does not raise this mean; a
        // coloured glyph would.
        EXPECT_LT(st.meanSaturation, 0.12f) << key;
        // In a sprite of 128 x 128, or 16384 pixels, fewer than 12288 may be visible; a filled
        // square would have all of them.
        EXPECT_LT(st.visible, st.pixels * 3 / 4) << key << " is a glyph, not a filled square";
    }
}

// Finds the pairs among the sprite keys by their names and compares each outline with its full
// picture in three ways: how much dark line it has, how much of the picture it leaves open, and
// whether both reach equally far on all four sides.
TEST_F(SpriteContent, DotPictureOutlinesAreLineDrawingsOfTheirPictures)
{
    // Finds the box around the pixels of alpha 128 and more, counted from the sprite's corner,
    // with the last column and row included. The limit leaves out a faint veil and the softest
    // edge pixels, which would widen the box.
    auto bounds = [](const Engine::Sprite& s, int& x0, int& y0, int& x1, int& y1)
    {
        const auto& px = s.texture->Pixels();
        // Starts with the box inside out, so that the first solid pixel sets all four sides. If
        // there is none, it stays that way.
        x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (px[(static_cast<size_t>(s.y + y) * s.texture->Width() + s.x + x) * 4 + 3] >= 128)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    };
    int checked = 0;
    for (const char* key : kSpriteKeys)
    {
        std::string k = key;
        // Keeps keys that start with "cd_" and end with "_outline". The length is tested before
        // substr, because size() - 8 would wrap round for a shorter key such as "bear" and substr
        // would throw.
        if (k.rfind("cd_", 0) != 0 || k.size() < 8 || k.substr(k.size() - 8) != "_outline") continue;
        // Cuts the 8 characters of "_outline": "cd_01_house_outline" becomes "cd_01_house" and
        // then "cd_01_house_full".
        std::string fullKey = k.substr(0, k.size() - 8) + "_full";
        auto outline = library->GetSprite(k), full = library->GetSprite(fullKey);
        ASSERT_NE(outline, nullptr) << k;
        ASSERT_NE(full, nullptr) << fullKey;
        // The pixels are compared one to one below, so the same x must mean the same column in
        // both pictures.
        ASSERT_EQ(outline->width, full->width) << k;
        // Lines in a dark ink; inside them the picture is at most a faint veil, so most of
        // the full picture's area stays see-through in the outline.
        int ink = 0, solid = 0, veiled = 0;
        const auto& po = outline->texture->Pixels();
        const auto& pf = full->texture->Pixels();
        for (int y = 0; y < outline->height; ++y)
            for (int x = 0; x < outline->width; ++x)
            {
                // Each sprite uses its own texture, offset and row width, as the two need not lie
                // at the same place.
                const uint8_t* o =
                    &po[(static_cast<size_t>(outline->y + y) * outline->texture->Width() + outline->x + x) *
                        4];
                const uint8_t* f =
                    &pf[(static_cast<size_t>(full->y + y) * full->texture->Width() + full->x + x) * 4];
                // Ink is at least half opaque and dark in all channels: (90, 60, 40) counts, while
                // a strong red of (200, 40, 40) does not.
                if (o[3] >= 128 && std::max({o[0], o[1], o[2]}) < 160) ++ink;
                if (f[3] >= 128)
                {
                    ++solid;
                    // Adds 1 where the full picture is solid but the outline is less than half
                    // opaque.
                    veiled += o[3] < 128;
                }
            }
        // Lines cover little area, so a small share is enough: for 20000 solid pixels there must
        // be more than 500 of ink.
        EXPECT_GT(ink, solid / 40) << k;
        EXPECT_GT(veiled * 2, solid) << k;
        // The contour follows the picture's silhouette.
        int ox0, oy0, ox1, oy1, fx0, fy0, fx1, fy1;
        bounds(*outline, ox0, oy0, ox1, oy1);
        bounds(*full, fx0, fy0, fx1, fy1);
        // A fortieth of the width in whole pixels, so 12 for a picture 512 wide. It allows for the
        // thickness of the line around the silhouette.
        int slack = full->width / 40;
        EXPECT_NEAR(ox0, fx0, slack) << k;
        EXPECT_NEAR(oy0, fy0, slack) << k;
        EXPECT_NEAR(ox1, fx1, slack) << k;
        EXPECT_NEAR(oy1, fy1, slack) << k;
        ++checked;
    }
    // Without this count, a change in the key names could make the filter skip every pair and the
    // test would still pass.
    EXPECT_EQ(checked, 15);
}
} // namespace KidGameTavlo::Tests
