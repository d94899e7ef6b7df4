// Frame time of the fog harbour scene from a sailing view at 1280×720 (software GL under SDL's
// offscreen driver unless a display is set). Reports the median frame, triangles and draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "content/world/fog_harbor.h"
#include "content/world_demo.h"
#include "engine/app/app.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"

namespace {

struct SailingView {
    glm::vec3 eye, target;
};
// 0: leaving the home berth toward the harbour; 1: approaching the harbour quay;
// 2: in the port among the cranes.
const SailingView VIEWS[] = {{{-76, 6.5f, 60}, {-40, 2, 10}},
                             {{6, 6.5f, 40}, {0, 2, 0}},
                             {{210, 6.5f, -105}, {215, 3, -150}}};

void BM_WorldFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int w = 1280, h = 720;
    eng::App app(eng::CommandLine({"--window", std::to_string(w) + "x" + std::to_string(h)}));
    if (!app.init().empty() || !app.has_gl()) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::SceneTree& tree = app.tree();
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME)) {
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
    }
    auto scene = game::build_fog_harbor();
    game::flatten_sea(scene.get());
    game::add_home_island(scene.get());
    const SailingView& v = VIEWS[state.range(0)];
    // Second argument 1: the sea hidden, to see what its shading costs.
    if (state.range(1) == 1) {
        if (auto* sea = dynamic_cast<eng::Node3D*>(scene->find_child("Ocean", false))) sea->hide();
    }
    game::aim_camera(scene.get(), {"bench", v.eye, v.target});
    eng::Node* root = scene.get();
    tree.set_scene_now(std::move(scene));
    eng::Renderer& r = eng::Renderer::instance();
    for (int i = 0; i < 5; ++i) {
        tree.advance(1.0 / 60.0);
        r.draw_frame(root, w, h);
    }
    glFinish();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        tree.advance(1.0 / 60.0);
        r.time += 1.0 / 60.0;
        r.draw_frame(root, w, h);
        glFinish();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["triangles"] = r.stats().triangles;
        state.counters["draw_calls"] = r.stats().draw_calls;
    }
}
BENCHMARK(BM_WorldFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
