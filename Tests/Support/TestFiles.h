// Files the tests write for themselves: temporary folders, WAV files and the small resource
// folder the shell reads at start-up.
//
//   auto dir = MakeTempDir("data");               // empty, unique to this process and call
//   WriteSineWav(dir / "Voice/vi/hi.wav", 0.5f, 220);
//   auto res = MakeShellResources();              // sounds, two voice clips, a manifest
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace KidGameTavlo::Testing
{
// A fresh empty folder under the system's temporary folder, named after tag.
std::filesystem::path MakeTempDir(const std::string& tag);

// Removes a folder the test made; never throws.
void RemoveTempDir(const std::filesystem::path& dir);

// The bytes of a 16-bit PCM WAV file holding samples (interleaved when channels > 1).
std::string PcmWav16(const std::vector<int16_t>& samples, int rate = 22050, int channels = 1);

// A 16-bit mono PCM WAV of a sine of the given peak (in 16-bit steps); folders are created.
void WriteSineWav(const std::filesystem::path& path, float seconds, float hz, int rate = 22050,
                  double amplitude = 8000.0);

// Writes the asset library manifest (KidAssetLibrary.json) into a resource folder.
void WriteAssetLibrary(const std::filesystem::path& root, const nlohmann::json& library);

// The recorded sounds the audio service loads (three music loops, the effects and five pops),
// and a voice library with a recorded Vietnamese "welcome" (1 s) and an English-only
// "game_15". No sprites: every picture draws as a plain rectangle.
std::filesystem::path MakeShellResources();
} // namespace KidGameTavlo::Testing
