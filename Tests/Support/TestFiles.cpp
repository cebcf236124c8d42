/*
 * Generates the files that tests feed to the engine, so none need to be stored. WriteSineWav
 * computes samples, PcmWav16 wraps them in a WAV header in memory, and MakeShellResources uses
 * both to fill a folder from MakeTempDir. The caller owns each folder and hands it to
 * RemoveTempDir when done.
 */
#include "Tests/Support/TestFiles.h"

#include <cmath>
#include <fstream>
#include <unistd.h>

namespace KidGameTavlo::Testing
{
std::filesystem::path MakeTempDir(const std::string& tag)
{
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("tavlo_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    // Process ids are reused, so a folder of this name may remain from an earlier run; clearing it
    // keeps the result empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void RemoveTempDir(const std::filesystem::path& dir)
{
    // The overload with an error code reports failure there instead of throwing, and the code is
    // ignored, so a missing folder is no problem.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string PcmWav16(const std::vector<int16_t>& samples, int rate, int channels)
{
    // Writes the low byte first whatever the host's byte order: 22050 is 0x5622, so four bytes
    // come out as 22 56 00 00.
    auto le = [](std::string& s, uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36.
    le(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2); // PCM
    le(out, static_cast<uint32_t>(channels), 2);
    le(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second: 22050 mono samples of two bytes give 44100.
    le(out, static_cast<uint32_t>(rate * channels * 2), 4);
    le(out, static_cast<uint32_t>(channels * 2), 2);
    le(out, 16, 2);
    out += "data";
    le(out, dataBytes, 4);
    for (int16_t sample : samples)
        le(out, static_cast<uint16_t>(sample), 2);
    return out;
}

void WriteSineWav(const std::filesystem::path& path, float seconds, float hz, int rate, double amplitude)
{
    std::filesystem::create_directories(path.parent_path());
    const auto frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    std::vector<int16_t> pcm(frames);
    // The amplitude must stay within 32767, or the cast to 16 bits would be out of range.
    for (uint32_t i = 0; i < frames; ++i)
        pcm[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * 3.14159265 * hz * i / rate));
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << PcmWav16(pcm, rate);
}

void WriteAssetLibrary(const std::filesystem::path& root, const nlohmann::json& library)
{
    std::ofstream(root / "KidAssetLibrary.json") << library.dump();
}

std::filesystem::path MakeShellResources()
{
    auto root = MakeTempDir("res");
    WriteSineWav(root / "TavloSounds/Picnic.wav", 4.0f, 262);
    WriteSineWav(root / "TavloSounds/Meadow.wav", 4.0f, 294);
    WriteSineWav(root / "TavloSounds/Parade.wav", 2.0f, 330);
    WriteSineWav(root / "TavloSounds/Pickup.wav", 0.1f, 600);
    WriteSineWav(root / "TavloSounds/Hint.wav", 0.2f, 700);
    WriteSineWav(root / "TavloSounds/Catch.wav", 0.2f, 500);
    WriteSineWav(root / "TavloSounds/Finish.wav", 0.5f, 440);
    for (int i = 0; i < 5; ++i)
        WriteSineWav(root / ("TavloSounds/Pop" + std::to_string(i) + ".wav"), 0.1f, 800.0f + 50.0f * i);
    WriteSineWav(root / "Voice/vi/welcome.wav", 1.0f, 200);
    WriteSineWav(root / "Voice/en/game_15.wav", 0.5f, 210);
    // Clip paths carry no .wav ending, and null marks a language without a recording.
    std::ofstream(root / "KidAssetLibrary.json") << R"({
  "sprites": [{"key": "ui_rounded_rect", "sprite": "ui_rounded_rect"}],
  "voices": [
    {"key": "welcome", "clipVi": "Voice/vi/welcome", "clipEn": null},
    {"key": "game_15", "clipVi": null, "clipEn": "Voice/en/game_15"}
  ]
})";
    return root;
}
} // namespace KidGameTavlo::Testing
