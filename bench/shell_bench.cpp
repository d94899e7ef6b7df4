// Start-up and the world frame under the settings service: program start to the first film
// frame (the real binary, timed from launch until it has drawn and saved that frame), and
// the fog harbour frame at 1280×720 with quality tiers 0 and 2 applied by GameSettings, beside
// its bare frame drawn right after it in every round.
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/assets/asset_library.h"
#include "content/world/world_views.h"
#include "engine/app/app.h"
#include "engine/audio/audio_engine.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "frame_timing.h"
#include "shell/game_settings.h"

namespace {

// The game's first frame is the film's first frame; --capture-frame 1 saves it and quits.
void BM_StartToFirstFilmFrame(benchmark::State& state) {
    const std::string png = "/tmp/lz_shell_bench_first_frame.png";
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                        "XDG_DATA_HOME=/tmp/lz_shell_bench_home ") +
                            LZ_BINARY + " -- --capture " + png + " --capture-frame 1 >/dev/null 2>&1";
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int rc = std::system(cmd.c_str());
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rc != 0) {
            state.SkipWithError("the game did not start");
            return;
        }
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_StartToFirstFilmFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_WorldFrameBySettings(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Mixed without an output device; apps made here share this engine.
    const auto mixer = eng::AudioEngine::open(eng::AudioEngine::Mode::PACED);
    const int w = 1280, h = 720;
    eng::App app(eng::CommandLine({"--window", std::to_string(w) + "x" + std::to_string(h)}));
    if (!app.init().empty() || !app.has_gl()) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::SceneTree& tree = app.tree();
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    if (!lib.has_provider(game::STARTER_BOAT_MODEL)) game::register_content_assets(lib);
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto* settings = static_cast<game::GameSettings*>(tree.register_service(
        game::GameSettings::SERVICE_NAME,
        std::make_unique<game::GameSettings>("/tmp/lz_shell_bench_settings.cfg")));
    settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), &app);
    auto scene = game::build_fog_harbor(lib);
    game::add_home_island(scene.get());
    // Leaving the home berth toward the harbour.
    game::aim_camera(scene.get(), {"bench", {-76, 6.5f, 60}, {-40, 2, 10}});
    eng::Node* root = scene.get();
    tree.set_scene_now(std::move(scene));
    settings->attach_world(root);
    settings->set_quality(int(state.range(0)));
    eng::Renderer& r = eng::Renderer::install(tree);
    for (int i = 0; i < 5; ++i) {
        tree.advance(1.0 / 60.0);
        r.draw_frame(root, w, h);
    }
    glFinish();
    bench::time_world_against_bare(state, tree, r, root, w, h);
}
BENCHMARK(BM_WorldFrameBySettings)
    ->ArgNames({"tier"})
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
