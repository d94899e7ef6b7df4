// Old Corn's boat in the live harbour world: the planner's worst case (the straight leg blocked
// and the search over the largest box a wrap-nearest target gives, 65×65 cells), the field of
// the islands drawn at load, and the sailing frame at 1280×720 with Corn's boat following at
// quality tiers 0 and 2, each beside its bare frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/format.h"
#include "engine/input/input_map.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "frame_timing.h"
#include "sailing_fixture.h"
#include "shell/game_settings.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "voyage/voyage_world.h"

namespace {

constexpr double DT = 1.0 / 60.0;

double micros_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CornPlannerWorstCase(benchmark::State& state) {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "corn_bench_settings.cfg");
    game::CornHelmsman* helm = bench::corn_aboard(world);
    if (!helm) {
        state.SkipWithError("no helmsman");
        return;
    }
    // Corner to corner across the home island, as far apart as a wrap-nearest target can be.
    const glm::vec3 start{-330.0f, 0.0f, -330.0f}, target{46.0f, 0.0f, 46.0f};
    helm->boat->set_position(start);
    helm->boat->sync_transform();
    state.counters["straight_leg_clear"] = helm->clear_segment(start, target) ? 1 : 0;
    state.counters["ends_clear"] = helm->clear_point(start) && helm->clear_point(target) ? 1 : 0;
    std::vector<double> us;
    bool found = false;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        found = helm->plan(target);
        us.push_back(micros_since(t0));
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["found"] = found ? 1 : 0;
    // The search alone over the same cells as the planner probes them.
    const float lx = std::min(start.x, target.x) - 64.0f, lz = std::min(start.z, target.z) - 64.0f;
    const int cols = int(std::ceil((std::max(start.x, target.x) + 64.0f - lx) / 8.0f)) + 1;
    const int rows = int(std::ceil((std::max(start.z, target.z) + 64.0f - lz) / 8.0f)) + 1;
    std::vector<uint8_t> blocked(size_t(cols) * size_t(rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i)
            blocked[size_t(j * cols + i)] = !helm->clear_point({lx + 8.0f * float(i), 0.0f, lz + 8.0f * float(j)});
    const auto cell = [&](const glm::vec3& p) {
        return int(std::round((p.z - lz) / 8.0f)) * cols + int(std::round((p.x - lx) / 8.0f));
    };
    game::corn_helm::GridScratch scratch;
    std::vector<int> chain;
    std::vector<double> search_us;
    for (int k = 0; k < 200; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        game::corn_helm::grid_search(blocked, cols, rows, cell(start), cell(target), chain, scratch);
        search_us.push_back(micros_since(t0));
    }
    std::sort(search_us.begin(), search_us.end());
    state.counters["grid_cells"] = double(cols * rows);
    state.counters["search_median_us"] = search_us[search_us.size() / 2];
    state.counters["search_max_us"] = search_us.back();
    state.counters["blocked_cells"] = double(std::count(blocked.begin(), blocked.end(), 1));
    state.counters["route_points"] = double(helm->route.size());
}
BENCHMARK(BM_CornPlannerWorstCase)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Argument: quality tier. The player sails ahead and turns back to port every three seconds;
// Corn follows, his step timed on its own.
void BM_CornSailingFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "corn_bench_settings.cfg");
    bench::set_tier(*app, *settings, int(state.range(0)), w, h);
    game::CornHelmsman* helm = bench::corn_aboard(world);
    if (!helm) {
        state.SkipWithError("no helmsman");
        return;
    }
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(w), float(h)));
    settings->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    eng::Renderer& r = eng::Renderer::install(tree);
    int frames = 0;
    std::vector<double> tick_us;
    auto step = [&] {
        if (++frames % 180 == 0) {
            world->return_to_port();
            helm->restore();
        }
        tree.advance(DT);
        const auto t0 = std::chrono::steady_clock::now();
        helm->tick(DT);
        tick_us.push_back(micros_since(t0));
        r.time += DT;
    };
    auto frame = [&] {
        r.draw_frame(world, w, h);
        ui->draw(w, h);
    };
    for (int i = 0; i < 10; ++i) {
        step();
        frame();
    }
    glFinish();
    bench::save_capture(r, w, h, eng::format("corn_sailing_tier%d.png", int(state.range(0))));
    bench::time_against_bare(state, r, world, w, h, step, frame, ui);
    std::sort(tick_us.begin(), tick_us.end());
    state.counters["corn_tick_us"] = tick_us[tick_us.size() / 2];
    state.counters["corn_tick_max_us"] = tick_us.back();
    settings->input_map().release_all();
}
BENCHMARK(BM_CornSailingFrame)
    ->ArgNames({"tier"})
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
