// Start-up cost of the baked sprites: parse sprites.json and decode every atlas (the menus
// touch all of them), from the Resources folder next to this binary. Measured cold: the
// cache is dropped before each run.
#include "Engine/Render/Texture.h"
#include "Engine/Resources/Resources.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>

using namespace KidGameTavlo::Engine;

namespace
{
void LoadAllSprites(benchmark::State& state)
{
    Resources::SetRoot("");
    std::ifstream in(Resources::Root() + "/Sprites/sprites.json");
    nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    if (table.is_discarded() || !table.contains("sprites"))
    {
        state.SkipWithError("no baked sprites next to the binary");
        return;
    }
    std::vector<std::string> keys;
    for (auto it = table["sprites"].begin(); it != table["sprites"].end(); ++it)
        keys.push_back(it.key());
    for (auto _ : state)
    {
        Resources::ClearCache();
        int loaded = 0;
        for (const auto& key : keys)
            loaded += Resources::LoadSprite(key) ? 1 : 0;
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["sprites"] = static_cast<double>(keys.size());
    Resources::ClearCache();
}
BENCHMARK(LoadAllSprites)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
