// The catch draw as a boat cast runs it: the weights of a full cast context, then one draw.

#include <benchmark/benchmark.h>

#include "data/cast_context.h"
#include "data/fish_catalog.h"
#include "engine/core/rng.h"

namespace fc = game::FishCatalog;

namespace {

game::CastContext full_context() {
    game::CastContext ctx;
    ctx.point = glm::vec3(146.0f, 0.0f, 284.0f);  // inside a habitat, so that step runs too
    ctx.night = true;
    ctx.weather = 3;
    ctx.bait = 2;
    ctx.gear = 1;
    ctx.cast_distance = 42.0;
    ctx.depth = 1.5;
    return ctx;
}

void BM_CatchWeightsAndDraw(benchmark::State& state) {
    eng::Rng rng(2026);
    const game::CastContext ctx = full_context();
    for (auto _ : state) {
        const fc::WeightList w = fc::catch_weights("青岬渡口", true, 2, 3, false, ctx);
        benchmark::DoNotOptimize(fc::pick_from(w, rng.randf()));
    }
}
BENCHMARK(BM_CatchWeightsAndDraw);

void BM_PickShoalFallback(benchmark::State& state) {
    // The shoal that yields to a bamboo rod computes the weights twice.
    eng::Rng rng(7);
    game::CastContext ctx = full_context();
    ctx.gear = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fc::pick("雾港", true, 2, 3, true, &rng, ctx));
    }
}
BENCHMARK(BM_PickShoalFallback);

void BM_CatchWeightsNoContext(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(fc::catch_weights("珊瑚灯岛", false, 1, 2));
    }
}
BENCHMARK(BM_CatchWeightsNoContext);

}  // namespace

BENCHMARK_MAIN();
