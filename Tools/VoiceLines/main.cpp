// tavlo_voice_lines: writes every text the system can speak (Games/VoiceLines.h) as JSON,
// the list the baker renders into speech clips and reports on:
//
//   tavlo_voice_lines --catalog Content/ShapeMatchLevelCatalog.json --out voice_lines.json
//
//   {"lines": [{"key": "welcome", "vi": "...", "en": "...", "where": "welcome"}, ...]}
//
// The file is rewritten only when its text changes, so that the speech bake after it runs
// only when a spoken text did.
#include "Engine/Base/Log.h"
#include "Games/VoiceLines.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    std::string catalogPath, outPath;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string flag = argv[i];
        if (flag == "--catalog")
            catalogPath = argv[i + 1];
        else if (flag == "--out")
            outPath = argv[i + 1];
    }
    if (outPath.empty())
    {
        std::fprintf(stderr, "usage: tavlo_voice_lines [--catalog FILE] --out FILE\n");
        return 2;
    }
    std::string catalog;
    if (!catalogPath.empty())
    {
        std::ifstream in(catalogPath);
        if (!in)
        {
            std::fprintf(stderr, "tavlo_voice_lines: cannot read %s\n", catalogPath.c_str());
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        catalog = text.str();
    }
    // The shell's notices about the empty resource folder are expected here.
    KidGameTavlo::Engine::SetLogSink(
        [](KidGameTavlo::Engine::LogLevel, std::string_view, std::string_view) {});
    nlohmann::json doc = {{"lines", nlohmann::json::array()}};
    for (const auto& line : KidGameTavlo::Games::CollectVoiceLines(catalog))
        doc["lines"].push_back({{"key", line.key}, {"vi", line.vi}, {"en", line.en}, {"where", line.where}});
    const std::string text = doc.dump(1) + "\n";
    {
        std::ifstream old(outPath);
        std::ostringstream was;
        was << old.rdbuf();
        if (old && was.str() == text) return 0;
    }
    std::ofstream out(outPath);
    out << text;
    if (!out)
    {
        std::fprintf(stderr, "tavlo_voice_lines: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("tavlo_voice_lines: %zu lines -> %s\n", doc["lines"].size(), outPath.c_str());
    return 0;
}
