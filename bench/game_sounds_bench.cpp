// Time to make each generated sound effect: they are made on first load, so each must stay
// far below a frame's worth of work at the moment the game first asks for it.
#include <benchmark/benchmark.h>

#include "content/sound/game_sounds.h"

namespace {

const bool registered = [] {
    for (const game::SoundRecipe& recipe : game::game_sounds::all()) {
        auto render = recipe.render;
        benchmark::RegisterBenchmark(("make " + recipe.path).c_str(), [render](benchmark::State& state) {
            for (auto _ : state) {
                auto s = render();
                benchmark::DoNotOptimize(s.left.data());
            }
        })->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
