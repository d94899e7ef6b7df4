// The chart's per-query and per-redraw costs that need no drawing: the near-shore test over
// the generated world's zones, and a wrapped route with its portal and tag placement.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/assets/asset_library.h"
#include "engine/core/rng.h"
#include "sea/chart_route.h"
#include "sea/coast_zones.h"

namespace {

// Built once, on the first call, since generating the harbour is slow beside a query. The asset
// library and the scene are destroyed when the lambda returns; only the zones last for the
// process.
const game::CoastZones& world_zones() {
    static game::CoastZones zones = [] {
        eng::AssetLibrary lib;
        game::register_content_assets(lib);
        auto scene = game::build_fog_harbor(lib);
        game::CoastZones z;
        z.build(scene.get());
        return z;
    }();
    return zones;
}

void BM_IsNearshore(benchmark::State& state) {
    // Fetched before the loop, so the build stays out of the measured time.
    const auto& zones = world_zones();
    eng::Rng rng(7);
    std::vector<glm::vec2> points(4096);
    for (auto& p : points) p = {rng.randf_range(-380, 380), rng.randf_range(-380, 380)};
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because 4096 is a power of two: 4095 is followed by 0.
        benchmark::DoNotOptimize(zones.is_nearshore(points[i++ & 4095]));
    }
}
BENCHMARK(BM_IsNearshore);

void BM_RouteWithPortals(benchmark::State& state) {
    game::ChartRoute::Surface s;
    // Maps world -380..380 onto chart 0..462: x = 370 gives 750 * 462 / 760, about 455.9.
    s.project = [](glm::vec2 p) { return eng::Vec2(p.x + 380.0f, p.y + 380.0f) * (462.0f / 760.0f); };
    s.chart_rect = eng::Rect2(0, 0, 462, 462);
    for (auto _ : state) {
        // Directly the ends are 730 by 630 apart, but only 30 by 130 across the edges of the
        // 760-wide square.
        auto parts = game::ChartRoute::segments({370, 330}, {-360, -300}, 380.0f);
        benchmark::DoNotOptimize(game::ChartRoute::portals(s, parts));
    }
}
BENCHMARK(BM_RouteWithPortals);

}  // namespace

BENCHMARK_MAIN();
