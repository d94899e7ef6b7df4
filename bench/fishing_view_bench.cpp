// The fishing frame at 1280×720: the standalone range with the float on the water, the float
// close-up drawing every frame and the session ticking, at quality tiers 0 and 2, beside the
// bare frame of the same lists (one colour, no post, no shadows, the close-up bare too) drawn
// right after it in every round. Budget: the sailing frame's (16.7 ms at tier 0, 33 ms at tier 2).
// With LZ_BENCH_CAPTURE set to a folder, each tier saves the frame and the close-up there
// (fishing[_WxH]_tier<T>.png, fishing_closeup[_WxH]_tier<T>.png); LZ_BENCH_SIZE=WxH draws
// at another window size; LZ_BENCH_OFF (below) switches parts off to see what each costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_scene.h"
#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/render/image.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"
#include "fishing/fishing_studio.h"
#include "fishing_range.h"
#include "frame_timing.h"

namespace {

using bench::apply_fishing_tier;

// LZ_BENCH_OFF: a comma list of what to switch off after the tier, to see what each costs
// (fxaa, glow, deband, scale: render scale 1, sky, shadow, closeup, water).
void switch_off(eng::Node* root, game::FishingStudio& view) {
    const char* off = std::getenv("LZ_BENCH_OFF");
    if (!off || !*off) return;
    const std::string o = std::string(",") + off + ",";
    auto has = [&](const char* k) { return o.find(std::string(",") + k + ",") != std::string::npos; };
    bench::visit(root, [&](eng::Node* n) {
        if (auto* we = dynamic_cast<eng::WorldEnvironment*>(n)) {
            eng::Environment& e = *we->environment;
            if (has("fxaa")) e.fxaa = false;
            if (has("glow")) e.glow_enabled = false;
            if (has("deband")) e.deband = false;
            if (has("scale")) e.render_scale = 1.0f;
            if (has("sky")) e.background = eng::Environment::Background::CLEAR_COLOR;
        } else if (auto* l = dynamic_cast<eng::DirectionalLight3D*>(n)) {
            if (has("shadow")) l->shadow_enabled = false;
        } else if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) {
            if (has("water") && m->name() == "Water") m->hide();
        }
    });
    if (has("closeup") && view.float_view) view.float_view->set_size({1, 1});
}

// Argument: quality tier.
void BM_FishingFrame(benchmark::State& state) {
    int w = 0, h = 0;
    const std::string size_tag = bench::window_size(w, h);
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    eng::Node* root = nullptr;
    game::FishingStudio* view = bench::fishing_range(tree, root);
    apply_fishing_tier(root, *view, int(state.range(0)));
    switch_off(root, *view);
    bench::cast_and_wait(tree, root, *view, w, h);
    eng::Renderer& r = eng::Renderer::install(tree);
    glFinish();
    const int tier = int(state.range(0));
    bench::save_capture(r, w, h, eng::format("fishing%s_tier%d.png", size_tag.c_str(), tier));
    if (const char* dir = std::getenv("LZ_BENCH_CAPTURE"); dir && *dir)
        eng::save_png(view->float_view->get_image(),
                      eng::format("%s/fishing_closeup%s_tier%d.png", dir, size_tag.c_str(), tier));
    bench::time_world_against_bare(state, tree, r, root, w, h);
    state.counters["closeup_drawn"] = view->presentation.float_view_drawing ? 1 : 0;
    state.counters["closeup_px"] = view->float_view->size().x * view->float_view->size().y;
}
BENCHMARK(BM_FishingFrame)
    ->ArgNames({"tier"})
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
