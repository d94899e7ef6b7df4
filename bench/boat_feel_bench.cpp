// The sailing frame with the boat's smoke and stern wake under way, at quality tiers 0 and 2,
// beside the bare frame (the same meshes in one unshaded colour, no post effects, no HUD) and
// the same frame with smoke and wake hidden (what the two effects cost). Reports medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

#include "frame_timing.h"
#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/input/input_map.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/particles3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/ui.h"
#include "shell/game_settings.h"
#include "sailing_fixture.h"
#include "voyage/voyage_world.h"
#include "world/boat_exhaust.h"
#include "world/stern_wake.h"

namespace {

constexpr double DT = 1.0 / 60.0;

void show_effects(game::World* world, bool on) {
    auto hide = [on](eng::Particles3D* p) {
        if (!p) return;
        p->set_visible(on);
    };
    if (world->component<game::SternWake>()) {
        hide(world->component<game::SternWake>()->foam);
        hide(world->component<game::SternWake>()->twin);
    }
    if (world->component<game::BoatExhaust>())
        for (eng::Particles3D* e : world->component<game::BoatExhaust>()->emitters) hide(e);
}

// Arguments: quality tier; 0 the frame with smoke and wake (its counters "base_ms" and "ratio"
// against the same frame redrawn without them), 1 the bare frame, 2 the frame with smoke and
// wake hidden all along.
void BM_BoatFeelFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "boat_feel_bench_settings.cfg");
    bench::set_tier(*app, *settings, int(state.range(0)), w, h);
    const int mode = int(state.range(1));
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(w), float(h)));
    // Full ahead with the boost: the engine at full throttle, the wake at full flow.
    eng::input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    eng::input_map().press(game::GameSettings::action(eng::key::SHIFT));
    eng::Renderer& r = eng::Renderer::instance();
    int frames = 0;
    auto frame = [&] {
        // The same stretch of water every eight seconds, so every run sees the same views.
        if (++frames % 480 == 0) world->return_to_port();
        tree.advance(DT);
        if (mode == 2) show_effects(world, false);
        r.time += DT;
        r.bare_frame = mode == 1;
        r.draw_frame(world, w, h);
        r.bare_frame = false;
        if (mode != 1) ui->draw(w, h);
    };
    // Long enough for the trail and the smoke to reach their steady amounts.
    for (int i = 0; i < 300; ++i) frame();
    glFinish();
    if (mode == 0) {
        // The same frame drawn again right after without smoke and wake: their own cost.
        bench::time_frames_against(state, r, frame, [&] {
            show_effects(world, false);
            r.draw_frame(world, w, h);
            ui->draw(w, h);
            show_effects(world, true);
        });
    } else {
        bench::time_frames(state, r, frame);
    }
    eng::input_map().release_all();
}
BENCHMARK(BM_BoatFeelFrame)
    ->ArgNames({"tier", "bare"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({2, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
