// Frame time of the render demo world at 1280×720 on this machine's renderer (software GL
// under SDL's offscreen driver unless a display is set). Reports the median frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "frame_timing.h"
#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/demo_scene.h"
#include "engine/scene/light3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"

namespace {

void BM_RenderDemoFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int w = int(state.range(0)), h = int(state.range(1));
    eng::App app(eng::CommandLine({"--window", std::to_string(w) + "x" + std::to_string(h)}));
    if (!app.init().empty() || !app.has_gl()) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::SceneTree& tree = app.tree();
    tree.set_scene_now(eng::build_render_demo_scene());
    const int off = int(state.range(2));
    if (auto* we =
            dynamic_cast<eng::WorldEnvironment*>(tree.root()->find_child("WorldEnvironment"))) {
        auto& e = *we->environment;
        if (off & 2) e.glow_enabled = false;
        if (off & 4) e.fog_enabled = false;
        if (off & 8) e.background = eng::Environment::Background::CLEAR_COLOR;
        if (off & 128) e.ambient_sky_contribution = 0.0f;
    }
    if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(tree.root()->find_child("Sun")))
        if (off & 1) sun->shadow_enabled = false;
    if (auto* vp = dynamic_cast<eng::SubViewport*>(tree.root()->find_child("PipView")))
        if (off & 16) vp->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    if (auto* n = dynamic_cast<eng::Node3D*>(tree.root()->find_child("Fountain")))
        if (off & 32) n->hide();
    if (auto* n = dynamic_cast<eng::Node3D*>(tree.root()->find_child("Field")))
        if (off & 64) n->hide();
    eng::Renderer& r = eng::Renderer::instance();
    // Warm-up: programs, buffers, shadow maps.
    for (int i = 0; i < 5; ++i) {
        tree.advance(1.0 / 60.0);
        r.draw_frame(tree.root(), w, h);
    }
    glFinish();
    time_frames(state, r, [&] {
        tree.advance(1.0 / 60.0);
        r.draw_frame(tree.root(), w, h);
    });
}
// Third argument: features switched off (1 sun shadow, 2 glow, 4 fog, 8 sky, 16 the
// picture-in-picture view, 32 the fountain, 64 the instanced field, 128 ambient light from the
// sky's radiance); 0 is the whole demo.
BENCHMARK(BM_RenderDemoFrame)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({1280, 720, 16})
    ->Args({1280, 720, 31})
    ->Args({1280, 720, 31 | 32})
    ->Args({1280, 720, 31 | 64})
    ->Args({1280, 720, 128})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

// The fixed cost of a frame: an empty world with only a camera (clear, composite, swap-free).
void BM_EmptyWorldFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::App app(eng::CommandLine({"--window", "1280x720"}));
    if (!app.init().empty() || !app.has_gl()) {
        state.SkipWithError("no GL context");
        return;
    }
    auto root = std::make_unique<eng::Node3D>("Empty");
    root->add_child<eng::Camera3D>("Camera");
    auto* we = root->add_child<eng::WorldEnvironment>();
    we->environment->background = eng::Environment::Background::CLEAR_COLOR;
    eng::Renderer& r = eng::Renderer::instance();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        r.draw_frame(root.get(), 1280, 720);
        glFinish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_EmptyWorldFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
