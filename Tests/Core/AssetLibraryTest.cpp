// The asset library's lookups: letter case, duplicates, skipped entries, no language fall-back.
#include "Core/KidAssetLibrary.h"
#include "Engine/Audio/AudioClip.h"

#include <gtest/gtest.h>

namespace KidGameTavlo::Tests
{
using Core::KidAssetLibrary;
using Core::KidLanguage;

namespace
{
std::shared_ptr<Engine::Sprite> MakeSprite(const char* name)
{
    auto s = std::make_shared<Engine::Sprite>();
    s->name = name;
    return s;
}
std::shared_ptr<Engine::AudioClip> MakeClip(const char* name)
{
    // A hundred zero samples on one channel at 44100 are about 2 ms of silence. The lookup tests
    // compare pointers, so the content never matters.
    return Engine::AudioClip::Create(name, std::vector<float>(100, 0.0f), 1, 44100);
}
} // namespace

TEST(AssetLibrary, SpriteLookupsIgnoreLetterCaseAndTakeTheLaterEntry)
{
    KidAssetLibrary lib;
    auto first = MakeSprite("first");
    auto second = MakeSprite("second");
    lib.sprites = {{"Bear", first},
                   {"", MakeSprite("nameless")},
                   {"bEAR", second},
                   {"ui_circle", nullptr},
                   {"ui_circle_empty", nullptr}};
    lib.sprites.push_back({"hedgehog", MakeSprite("hedgehog")});
    lib.sprites.push_back({"hedgehog", nullptr}); // an entry without sprite does not replace
    // Comparing with the pointer of the second sprite shows two things at once: the three
    // spellings share one entry, and the later "bEAR" took the place of "Bear".
    for (const char* key : {"bear", "BEAR", "Bear"})
        EXPECT_EQ(lib.GetSprite(key), second) << key;
    EXPECT_EQ(lib.GetSprite(""), nullptr);
    EXPECT_EQ(lib.GetSprite("ui_circle"), nullptr);
    EXPECT_EQ(lib.GetSprite("missing"), nullptr);
    EXPECT_EQ(lib.GetSprite("hedgehog")->name, "hedgehog");

    // The maps are built once: later additions are not seen.
    lib.sprites.push_back({"late", MakeSprite("late")});
    // The lookups above have already built the maps, so the order counts here: pushed before the
    // first GetSprite, the entry would have been part of them.
    EXPECT_EQ(lib.GetSprite("late"), nullptr);
}

TEST(AssetLibrary, VoiceClipsPerLanguageWithoutFallBack)
{
    KidAssetLibrary lib;
    auto vi = MakeClip("welcome_vi");
    auto en = MakeClip("game_15_en");
    // Each entry reads key, English clip, Vietnamese clip. The nameless one has both clips, so
    // only its empty key can make its lookup yield null.
    lib.voices = {
        {"welcome", nullptr, vi}, {"GAME_15", en, nullptr}, {"praise_1", nullptr, nullptr}, {"", en, vi}};
    EXPECT_EQ(lib.GetVoiceClip("welcome", KidLanguage::Vietnamese), vi);
    EXPECT_EQ(lib.GetVoiceClip("welcome", KidLanguage::English), nullptr) << "no fall-back to Vietnamese";
    EXPECT_EQ(lib.GetVoiceClip("game_15", KidLanguage::English), en);
    EXPECT_EQ(lib.GetVoiceClip("game_15", KidLanguage::Vietnamese), nullptr);
    EXPECT_EQ(lib.GetVoiceClip("game_15", static_cast<KidLanguage>(7)), nullptr) << "7 reads as Vietnamese";
    EXPECT_EQ(lib.GetVoiceClip("praise_1", KidLanguage::Vietnamese), nullptr) << "kept, yields none";
    EXPECT_EQ(lib.GetVoiceClip("", KidLanguage::Vietnamese), nullptr);
}

TEST(AssetLibrary, ManifestTextAndBrokenManifests)
{
    auto lib =
        KidAssetLibrary::FromManifest(R"({"sprites": [{"key": "bear", "sprite": "bear"}, {"sprite": "x"}],
        "voices": [{"key": "welcome", "clipVi": "Voice/vi/welcome", "clipEn": null}]})");
    ASSERT_NE(lib, nullptr);
    // The second sprite has no "key" but still counts: loading keeps such entries in the list.
    ASSERT_EQ(lib->sprites.size(), 2u);
    EXPECT_EQ(lib->sprites[0].spriteName, "bear");
    ASSERT_EQ(lib->voices.size(), 1u);
    EXPECT_EQ(lib->voices[0].clipViPath, "Voice/vi/welcome");
    // A JSON null for a path is read as an empty string and does not make the manifest fail.
    EXPECT_TRUE(lib->voices[0].clipEnPath.empty());
    // Two ways to fail give null: text that breaks off, and valid JSON whose root is an array. An
    // empty object is accepted and gives a library that can be queried and finds nothing.
    EXPECT_EQ(KidAssetLibrary::FromManifest("[1, 2"), nullptr);
    EXPECT_EQ(KidAssetLibrary::FromManifest("[]"), nullptr);
    auto empty = KidAssetLibrary::FromManifest("{}");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSprite("bear"), nullptr);
}
} // namespace KidGameTavlo::Tests
