// Frame time of the fog harbour scene from a sailing view at 1280×720 (software GL under SDL's
// offscreen driver unless a display is set), at the lowest and the highest quality tier, beside
// the bare frame of the same view (the same items in one colour) drawn in the same run.
// Reports both medians, their ratio, triangles and draws. With LZ_BENCH_CAPTURE set to a
// folder, each case also saves its picture there (view<V>_tier<T>_off<O>[_WxH].png) to look
// at; LZ_BENCH_SIZE=WxH draws at another window size.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/world/fog_harbor.h"
#include "content/world/world_views.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/world_environment.h"
#include "bench_scene.h"
#include "frame_timing.h"
#include "shell/game_settings.h"

namespace {

struct SailingView {
    glm::vec3 eye, target;
};
// 0: leaving the home berth toward the harbour; 1: approaching the harbour quay;
// 2: in the port among the cranes.
const SailingView VIEWS[] = {{{-76, 6.5f, 60}, {-40, 2, 10}},
                             {{6, 6.5f, 40}, {0, 2, 0}},
                             {{210, 6.5f, -105}, {215, 3, -150}}};

// The world quality of a tier set by the game's own settings service, with the atmosphere
// setting off. The settings file it writes goes to a scratch folder.
void apply_quality_tier(game::GameSettings& gs, eng::Node* root, int tier) {
    gs.values.set("atmosphere", false);
    gs.set_quality(tier);
    gs.attach_world(root);
}

// Arguments: view, quality tier, features switched off after the tier (1 the sea, 2 the sun
// shadow, 4 glow, 8 FXAA, 16 debanding, 32 the sky), to see what each costs.
void BM_WorldFrame(benchmark::State& state) {
    int w = 0, h = 0;
    const std::string size_tag = bench::window_size(w, h);
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    bench::ensure_physics(tree);
    auto scene = game::build_fog_harbor(eng::AssetLibrary::install(tree));
    game::flatten_sea(scene.get());
    game::add_home_island(scene.get());
    const SailingView& v = VIEWS[state.range(0)];
    const std::string cfg_dir = eng::format("/tmp/lz_world_bench_%d", int(getpid()));
    std::filesystem::create_directories(cfg_dir);
    game::GameSettings gs(cfg_dir + "/" + game::GameSettings::FILE_NAME);
    apply_quality_tier(gs, scene.get(), int(state.range(1)));
    const int off = int(state.range(2));
    if (off & 1) {
        if (auto* sea = dynamic_cast<eng::Node3D*>(scene->find_child("Ocean", false))) sea->hide();
    }
    if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(scene->find_child("Sun", false)))
        if (off & 2) sun->shadow_enabled = false;
    if (auto* we = dynamic_cast<eng::WorldEnvironment*>(scene->find_child("Environment", false))) {
        eng::Environment& e = *we->environment;
        if (off & 4) e.glow_enabled = false;
        if (off & 8) e.fxaa = false;
        if (off & 16) e.deband = false;
        if (off & 32) e.background = eng::Environment::Background::CLEAR_COLOR;
    }
    game::aim_camera(scene.get(), {"bench", v.eye, v.target});
    eng::Node* root = scene.get();
    tree.set_scene_now(std::move(scene));
    eng::Renderer& r = eng::Renderer::install(tree);
    for (int i = 0; i < 5; ++i) {
        tree.advance(1.0 / 60.0);
        r.draw_frame(root, w, h);
    }
    glFinish();
    bench::save_capture(r, w, h, "view" + std::to_string(state.range(0)) + "_tier" +
                                     std::to_string(state.range(1)) + "_off" +
                                     std::to_string(off) + size_tag + ".png");
    bench::time_world_against_bare(state, tree, r, root, w, h);
    std::error_code ec;
    std::filesystem::remove_all(cfg_dir, ec);
}
BENCHMARK(BM_WorldFrame)
    ->ArgNames({"view", "tier", "off"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({0, 2, 0})
    ->Args({1, 2, 0})
    ->Args({2, 2, 0})
    ->Args({1, 0, 1})
    ->Args({1, 0, 32})
    ->Args({1, 0, 33})
    ->Args({1, 2, 1})
    ->Args({1, 2, 2})
    ->Args({1, 2, 4})
    ->Args({1, 2, 8})
    ->Args({1, 2, 16})
    ->Args({1, 2, 32})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
