// The voyage's first world frame at 1280×720 beside its steady frame, each run in a new GL
// context as a new start of the game would be: from a cold cache (the driver's shader cache and
// ours both empty), from a warm one (both filled by an earlier start, and the programs the
// world needed then linked beforehand, as the launch film does), and warm in the driver's cache
// only, with none of ours (as the game started before it kept programs). Every start warms as
// the game's does: the player's list, or the shipped one when there is none; the world's first
// frame goes behind the curtain as the game's launch draws it, and the first frame shown is
// timed. Reports the medians of the first shown and the steady frame and their ratio, and of
// the hidden frame.
//
// BM_FilmWhileWarming: what the warm-up adds to each frame of the film (the budget the launch
// gives it a frame), cold and warm, until every listed program is ready.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/format.h"
#include "engine/render/shader.h"
#include "engine/render/gl.h"
#include "engine/render/shader_warmup.h"
#include "frame_timing.h"
#include "sailing_fixture.h"
#include "voyage/world_launch.h"

namespace {

enum Cache { COLD = 0, WARM = 1, DRIVER_ONLY = 2 };

struct Timing {
    double hidden_ms = 0.0, first_ms = 0.0, steady_ms = 0.0;
};

std::string shipped_list() {
    return eng::shader_file_path(game::WORLD_PROGRAMS);
}

// One start: the driver's cache in `driver_dir`, ours in `program_dir` ("" = off).
bool start_once(benchmark::State& state, const std::string& driver_dir,
                const std::string& program_dir, Timing& out) {
    const int w = 1280, h = 720;
    std::filesystem::create_directories(driver_dir);
    setenv("MESA_SHADER_CACHE_DIR", driver_dir.c_str(), 1);
    auto app = bench::gl_app(state, w, h);
    if (!app) return false;
    eng::set_program_cache_dir(program_dir);
    // What the launch film's frames do before the world exists.
    eng::ProgramWarmUp warm(program_dir, shipped_list());
    while (!warm.done()) warm.step(1e9);
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world =
        bench::sailing_world(app->tree(), settings, "lz_first_frame_bench.cfg");
    eng::Renderer& r = eng::Renderer::instance();
    auto frame = [&] {
        app->tree().advance(1.0 / 60.0);
        r.draw_frame(world, w, h);
    };
    out.hidden_ms = bench::timed_ms([&] {
        frame();
        eng::clear_window_black(w, h);
    });
    out.first_ms = bench::timed_ms(frame);
    std::vector<double> steady;
    for (int i = 0; i < 30; ++i) {
        const double ms = bench::timed_ms(frame);
        if (i >= 10) steady.push_back(ms);
    }
    out.steady_ms = bench::median(steady);
    warm.remember();
    eng::set_program_cache_dir("");  // waits for the stored binaries
    return true;
}

void BM_FirstWorldFrame(benchmark::State& state) {
    eng::AudioEngine::request_no_device();
    const Cache mode = Cache(state.range(0));
    const std::string base = eng::format("/tmp/lz_first_frame_%d", int(getpid()));
    std::filesystem::remove_all(base);
    const std::string driver_dir = base + "/driver", program_dir = base + "/programs";
    Timing t;
    // The earlier start a warm one follows.
    if (mode != COLD && !start_once(state, driver_dir, mode == WARM ? program_dir : "", t))
        return;
    std::vector<double> hidden, first, steady;
    int n = 0;
    for (auto _ : state) {
        std::string d = driver_dir, p = mode == WARM ? program_dir : "";
        if (mode == COLD) {
            d = eng::format("%s/driver_%d", base, n);
            p = eng::format("%s/programs_%d", base, n);
            ++n;
        }
        if (!start_once(state, d, p, t)) return;
        state.SetIterationTime(t.first_ms / 1000.0);
        hidden.push_back(t.hidden_ms);
        first.push_back(t.first_ms);
        steady.push_back(t.steady_ms);
    }
    std::filesystem::remove_all(base);
    unsetenv("MESA_SHADER_CACHE_DIR");
    const double f = bench::median(first), s = bench::median(steady);
    state.counters["hidden_ms"] = bench::median(hidden);
    state.counters["first_ms"] = f;
    state.counters["steady_ms"] = s;
    state.counters["ratio"] = s > 0.0 ? f / s : 0.0;
}
BENCHMARK(BM_FirstWorldFrame)
    ->ArgName("cache")
    ->Arg(COLD)
    ->Arg(WARM)
    ->Arg(DRIVER_ONLY)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The launch's warm-up on the film's frames: each frame's share (the game's budget), until
// every listed program is ready. Cold: both caches empty; warm: filled by an earlier start.
void BM_FilmWhileWarming(benchmark::State& state) {
    eng::AudioEngine::request_no_device();
    const bool warm_cache = state.range(0) == WARM;
    const std::string base = eng::format("/tmp/lz_film_warm_%d", int(getpid()));
    std::filesystem::remove_all(base);
    const std::string driver_dir = base + "/driver", program_dir = base + "/programs";
    Timing t;
    if (warm_cache && !start_once(state, driver_dir, program_dir, t)) return;
    std::vector<double> steps;
    int frames = 0, n = 0;
    for (auto _ : state) {
        std::string d = driver_dir, p = program_dir;
        if (!warm_cache) {
            d = eng::format("%s/driver_%d", base, n);
            p = eng::format("%s/programs_%d", base, n);
            ++n;
        }
        std::filesystem::create_directories(d);
        setenv("MESA_SHADER_CACHE_DIR", d.c_str(), 1);
        auto app = bench::gl_app(state, 1280, 720);
        if (!app) return;
        eng::set_program_cache_dir(p);
        eng::ProgramWarmUp warm(p, shipped_list());
        frames = 0;
        const auto start = std::chrono::steady_clock::now();
        while (!warm.done()) {
            steps.push_back(bench::timed_ms([&] { warm.step(game::FILM_FRAME_WARM_MS); }));
            ++frames;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        eng::set_program_cache_dir("");
    }
    std::filesystem::remove_all(base);
    unsetenv("MESA_SHADER_CACHE_DIR");
    std::sort(steps.begin(), steps.end());
    int over = 0;
    for (double s : steps) over += s > game::FILM_FRAME_WARM_MS ? 1 : 0;
    state.counters["budget_ms"] = game::FILM_FRAME_WARM_MS;
    state.counters["frames"] = frames;
    state.counters["step_p50_ms"] = bench::median(steps);
    state.counters["step_max_ms"] = steps.empty() ? 0.0 : steps.back();
    state.counters["over_budget"] = over;
}
BENCHMARK(BM_FilmWhileWarming)
    ->ArgName("cache")
    ->Arg(COLD)
    ->Arg(WARM)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
