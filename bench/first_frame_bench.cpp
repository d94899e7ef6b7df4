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
// BM_FilmWhileWarming: the launch film's frames while the warm-up runs on them.
//
// BM_FilmToWorld: the wait from the film's end to the first world frame shown.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/format.h"
#include "engine/render/gl.h"
#include "engine/render/shader.h"
#include "engine/render/shader_warmup.h"
#include "engine/ui/ui.h"
#include "engine/video/film_player.h"
#include "frame_timing.h"
#include "sailing_fixture.h"
#include "shell/compliance_boot.h"
#include "shell/startup_video.h"
#include "voyage/world_launch.h"

namespace {

enum Cache { COLD = 0, WARM = 1, DRIVER_ONLY = 2 };

struct Timing {
    double hidden_ms = 0.0, first_ms = 0.0, steady_ms = 0.0;
    double first_cpu_ms = 0.0, steady_cpu_ms = 0.0;  // every thread of the process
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
    eng::Renderer& r = eng::Renderer::install(app->tree());
    // What the launch film's frames do before the world exists.
    eng::ProgramWarmUp warm(r, program_dir, shipped_list());
    while (!warm.done()) warm.step(1e9);
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world =
        bench::sailing_world(app->tree(), settings, "lz_first_frame_bench.cfg");
    auto frame = [&] {
        app->tree().advance(1.0 / 60.0);
        r.draw_frame(world, w, h);
    };
    out.hidden_ms = bench::timed_ms([&] {
        frame();
        eng::clear_window_black(w, h);
    });
    out.first_ms = bench::timed_ms(frame, &out.first_cpu_ms);
    std::vector<double> steady, steady_cpu;
    for (int i = 0; i < 30; ++i) {
        double cpu = 0.0;
        const double ms = bench::timed_ms(frame, &cpu);
        if (i >= 10) {
            steady.push_back(ms);
            steady_cpu.push_back(cpu);
        }
    }
    out.steady_ms = bench::median(steady);
    out.steady_cpu_ms = bench::median(steady_cpu);
    warm.remember();
    eng::set_program_cache_dir("");  // waits for the stored binaries
    return true;
}

void BM_FirstWorldFrame(benchmark::State& state) {
    // Mixed without an output device; apps made here share this engine.
    const auto mixer = eng::AudioEngine::open(eng::AudioEngine::Mode::PACED);
    const Cache mode = Cache(state.range(0));
    const std::string base = eng::format("/tmp/lz_first_frame_%d", int(getpid()));
    std::filesystem::remove_all(base);
    const std::string driver_dir = base + "/driver", program_dir = base + "/programs";
    Timing t;
    // The earlier start a warm one follows.
    if (mode != COLD && !start_once(state, driver_dir, mode == WARM ? program_dir : "", t)) return;
    std::vector<double> hidden, first, steady, first_cpu, steady_cpu;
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
        first_cpu.push_back(t.first_cpu_ms);
        steady_cpu.push_back(t.steady_cpu_ms);
    }
    std::filesystem::remove_all(base);
    unsetenv("MESA_SHADER_CACHE_DIR");
    const double f = bench::median(first), s = bench::median(steady);
    state.counters["hidden_ms"] = bench::median(hidden);
    state.counters["first_ms"] = f;
    state.counters["steady_ms"] = s;
    state.counters["ratio"] = s > 0.0 ? f / s : 0.0;
    // The same in CPU time, which a machine busy with other work sways far less.
    const double fc = bench::median(first_cpu), sc = bench::median(steady_cpu);
    state.counters["cpu_ratio"] = sc > 0.0 ? fc / sc : 0.0;
}
BENCHMARK(BM_FirstWorldFrame)
    ->ArgName("cache")
    ->Arg(COLD)
    ->Arg(WARM)
    ->Arg(DRIVER_ONLY)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The launch film played as the game plays it (its scene over the interface, the app's own
// frames), with the launch's warm-up on its frames or none, until it ends. Reports the film's
// frames that were never shown (decoded late and passed over), the slowest app frame, the
// time between pictures, and at which film frame every listed program was ready.
// False (and the bench skipped) when the build made no film.
bool film_built(benchmark::State& state) {
#ifdef LZ_GENERATED_DIR
    if (std::filesystem::exists(std::string(LZ_GENERATED_DIR) + "/" + game::StartupVideo::FILM))
        return true;
    state.SkipWithError("the film is not built (the generated_assets target)");
#else
    state.SkipWithError("no generated assets in this build");
#endif
    return false;
}

enum FilmWarm { FILM_COLD = 0, FILM_WARM = 1, FILM_NO_WARM_UP = 2 };

void BM_FilmWhileWarming(benchmark::State& state) {
    if (!film_built(state)) return;
    // Mixed without an output device; apps made here share this engine.
    const auto mixer = eng::AudioEngine::open(eng::AudioEngine::Mode::PACED);
    const FilmWarm mode = FilmWarm(state.range(0));
    const std::string base = eng::format("/tmp/lz_film_warm_%d", int(getpid()));
    std::filesystem::remove_all(base);
    const std::string driver_dir = base + "/driver", program_dir = base + "/programs";
    Timing t;
    if (mode == FILM_WARM && !start_once(state, driver_dir, program_dir, t)) return;
    std::vector<double> frames_ms, gaps_ms;
    double dropped = 0, ready_at = 0;
    int n = 0;
    for (auto _ : state) {
        std::string d = driver_dir, p = program_dir;
        if (mode != FILM_WARM) {
            d = eng::format("%s/driver_%d", base, n);
            p = eng::format("%s/programs_%d", base, n);
            ++n;
        }
        std::filesystem::create_directories(d);
        setenv("MESA_SHADER_CACHE_DIR", d.c_str(), 1);
        auto app = bench::gl_app(state, 1280, 720);
        if (!app) return;
        bench::find_generated_assets(app->tree());
        eng::attach_ui(*app);
        eng::set_program_cache_dir(p);
        auto warm = std::make_shared<eng::ProgramWarmUp>(eng::Renderer::install(app->tree()), p,
                                                         shipped_list());
        auto owned = std::make_unique<game::StartupVideo>(nullptr);
        game::StartupVideo* video = owned.get();
        if (mode != FILM_NO_WARM_UP) video->warm_up = game::film_warm_up(warm);
        app->tree().set_scene_now(std::move(owned));
        int shown = 0;
        auto last_picture = std::chrono::steady_clock::now();
        const auto start = last_picture;
        while (!video->completed && app->run_frame()) {
            const auto now = std::chrono::steady_clock::now();
            frames_ms.push_back(std::chrono::duration<double, std::milli>(now - start).count());
            const int s = video->film()->frames_shown();
            if (s > shown) {
                if (shown > 0) {
                    gaps_ms.push_back(
                        std::chrono::duration<double, std::milli>(now - last_picture).count());
                    dropped += s - shown - 1;
                }
                shown = s;
                last_picture = now;
            }
            if (ready_at == 0 && warm->done() && mode != FILM_NO_WARM_UP) ready_at = s;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        eng::set_program_cache_dir("");
        if (shown == 0) {
            state.SkipWithError("the film did not play");
            return;
        }
    }
    std::filesystem::remove_all(base);
    unsetenv("MESA_SHADER_CACHE_DIR");
    // Frame times from the running clock.
    std::vector<double> per_frame;
    for (size_t i = 1; i < frames_ms.size(); ++i)
        if (frames_ms[i] > frames_ms[i - 1]) per_frame.push_back(frames_ms[i] - frames_ms[i - 1]);
    std::sort(per_frame.begin(), per_frame.end());
    std::sort(gaps_ms.begin(), gaps_ms.end());
    const double iterations = double(state.iterations());
    state.counters["film_frames_dropped"] = dropped / iterations;
    state.counters["app_frame_max_ms"] = per_frame.empty() ? 0.0 : per_frame.back();
    state.counters["picture_gap_p50_ms"] = bench::median(gaps_ms);
    state.counters["picture_gap_max_ms"] = gaps_ms.empty() ? 0.0 : gaps_ms.back();
    state.counters["ready_at_film_frame"] = ready_at;
}
BENCHMARK(BM_FilmWhileWarming)
    ->ArgName("cache")
    ->Arg(FILM_COLD)
    ->Arg(FILM_WARM)
    ->Arg(FILM_NO_WARM_UP)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The launch as the game runs it: the film with the warm-up (and the world's build) on its
// frames, then the boot and the world in the title menu's launch mode. Times the wait a player
// sees, from the film's end to the first world frame shown (the first one not behind the black
// curtain), on a first run (both caches empty) and on a later one (both filled by an earlier
// start), and the film's slowest frames. Budget: 2 s cold, 0.3 s warm.
// prime:0 links the listed programs without priming their draws, for comparison.
void BM_FilmToWorld(benchmark::State& state) {
    if (!film_built(state)) return;
    const auto mixer = eng::AudioEngine::open(eng::AudioEngine::Mode::PACED);
    const bool cold = state.range(0) == COLD;
    const std::string base = eng::format("/tmp/lz_film_to_world_%d", int(getpid()));
    std::filesystem::remove_all(base);
    using clock = std::chrono::steady_clock;
    auto ms_since = [](clock::time_point t) {
        return std::chrono::duration<double, std::milli>(clock::now() - t).count();
    };
    std::vector<double> waits, film_frames_max, film_open_frames_max;
    const char* cache_home = std::getenv("XDG_CACHE_HOME");
    const std::string kept_cache_home = cache_home ? cache_home : "";
    int n = 0;
    // One start; a warm one follows one that filled the caches, which is not timed.
    auto start = [&](bool timed) -> bool {
        const std::string run_dir = cold ? eng::format("%s/run_%d", base, n) : base + "/run";
        ++n;
        std::filesystem::create_directories(run_dir + "/driver");
        setenv("MESA_SHADER_CACHE_DIR", (run_dir + "/driver").c_str(), 1);
        // The launch keeps its programs in the player's cache folder.
        setenv("XDG_CACHE_HOME", run_dir.c_str(), 1);
        auto app = bench::gl_app(state, 1280, 720);
        if (!app) return false;
        eng::Renderer::install(app->tree()).prime_draws = state.range(1) != 0;
        eng::SceneTree& tree = app->tree();
        bench::find_generated_assets(tree);
        eng::attach_ui(*app);
        game::GameSettings* settings = bench::sailing_services(tree, "lz_film_to_world.cfg");
        settings->launch_mode = "menu";
        // The film hands over to the boot, which takes the world built behind the film.
        auto owned = std::make_unique<game::StartupVideo>(
            [] { return std::make_unique<game::ComplianceBoot>(); });
        game::StartupVideo* video = owned.get();
        tree.set_scene_now(std::move(owned));
        game::install_world_launch(*app, game::build_fog_harbor, game::build_home_island_model);
        // Every world of the bench (built ahead or at the boot) plays without saving.
        settings->set_world_factory([made = settings->world_factory()](const game::LaunchRequest& r) {
            auto world = made(r);
            if (auto* v = dynamic_cast<game::VoyageWorld*>(world.get())) v->persistence = false;
            return world;
        });
        clock::time_point film_end{};
        bool ended = false;
        video->film()->finished.connect(video, [&] {
            film_end = clock::now();
            ended = true;
        });
        // The film's slowest app frame, from its second picture to its end, and the same before
        // its closing fade (its last 0.3 s, nearly black).
        clock::time_point last_frame{};
        double film_frame_max = 0.0, film_open_max = 0.0;
        const int film_pass = app->add_draw_pass(1001, [&](int, int) {
            const eng::FilmPlayer* film = video->film();
            if (ended || tree.current_scene() != video || film->frames_shown() < 2) return;
            const clock::time_point now = clock::now();
            if (last_frame != clock::time_point{}) {
                const double ms = std::chrono::duration<double, std::milli>(now - last_frame).count();
                film_frame_max = std::max(film_frame_max, ms);
                if (film->length() - film->position() > 0.3) film_open_max = std::max(film_open_max, ms);
            }
            last_frame = now;
        });
        double wait_ms = -1.0;
        app->add_draw_pass(1000, [&](int w, int h) {
            if (!ended || wait_ms >= 0.0 || !dynamic_cast<game::World*>(tree.current_scene()))
                return;
            // The first world frame the launch's black curtain leaves alone is the first shown.
            unsigned char px[4] = {0, 0, 0, 0};
            glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            if (px[0] + px[1] + px[2] > 0) wait_ms = ms_since(film_end);
        });
        const clock::time_point began = clock::now();
        while (wait_ms < 0.0 && app->run_frame())
            if (ms_since(began) > 90000.0) break;
        app->remove_draw_pass(film_pass);
        if (timed) {
            film_frames_max.push_back(film_frame_max);
            film_open_frames_max.push_back(film_open_max);
        }
        // As the game does at its first world frames, for the next start.
        for (int i = 0; i < 130; ++i) app->run_frame();
        eng::set_program_cache_dir("");
        if (wait_ms < 0.0) {
            state.SkipWithError("the world was never shown after the film");
            return false;
        }
        if (timed) waits.push_back(wait_ms);
        return true;
    };
    if (!cold && !start(false)) return;
    for (auto _ : state) {
        if (!start(true)) return;
        state.SetIterationTime(waits.back() / 1000.0);
    }
    std::filesystem::remove_all(base);
    unsetenv("MESA_SHADER_CACHE_DIR");
    if (cache_home) setenv("XDG_CACHE_HOME", kept_cache_home.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
    state.counters["wait_ms"] = bench::median(waits);
    state.counters["wait_max_ms"] = *std::max_element(waits.begin(), waits.end());
    state.counters["film_frame_max_ms"] = bench::median(film_frames_max);
    state.counters["film_open_frame_max_ms"] = bench::median(film_open_frames_max);
}
BENCHMARK(BM_FilmToWorld)
    ->ArgNames({"cache", "prime"})
    ->ArgsProduct({{COLD, WARM}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
