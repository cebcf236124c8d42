// The loaders of outside data, each behind one entry point that takes raw bytes: what the
// libFuzzer targets (FuzzMain.cpp, clang only) call and what the corpus replay test
// (CorpusReplayTest.cpp, every compiler) calls with each file of Tests/Fuzz/corpus/<name>/.
//
//   name             what the bytes are                    entry it goes through
//   progress         kid_game_tavlo_progress.json          KidProgressStore::Load, Save, ParseJson
//   prefs            prefs.json (the preference store)      PlayerPrefs load, read, write, Save
//   png              any picture                            DecodeImage
//   atlas            an atlas PNG under a valid table       Resources::LoadSprite
//   sprite_table     Sprites/sprites.json over a 4x4 atlas  Resources::LoadSprite, HasSprite
//   asset_manifest   KidAssetLibrary.json                   KidAssetLibrary::FromManifest + lookups
//   wav              a WAV clip                             AudioClip::FromWav
//   ogg              an Ogg Vorbis clip                     AudioClip::FromOgg
//   clip             a clip of either kind                  AudioClip::FromBytes
//   font             a TrueType face                        TrueTypeFont glyphs, kerning, metrics
//   coloring_page    an authored colouring page (indexed    the baker's ReadIndexedPng + ValidatePage
//                    PNG; first byte = region count)
//   shape_match_catalog  ShapeMatchLevelCatalog.json       ShapeMatchLevelCatalog::FromJson + reads
//   coloring_map     a baked page map (ColoringPages/*.bytes; ColoringPaper::LoadMap, hint, brush,
//                    first byte = layout, then crayons)     reference, paint to the end
//
// Files go through in-memory file systems or a scratch folder made once per process; no
// entry keeps state from one input to the next except caches it clears itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KidGameTavlo::Fuzz
{
using Entry = void (*)(const uint8_t* data, size_t size);

struct Target
{
    const char* name;
    Entry entry;
};

// Every target, in the order of the table above.
const std::vector<Target>& Targets();
// nullptr when there is no target of that name.
Entry FindTarget(const std::string& name);
} // namespace KidGameTavlo::Fuzz
