// The sailing frame with the boat's smoke and stern wake under way, at quality tiers 0 and 2,
// beside the same frame with smoke and wake hidden (what the two effects cost: still_ratio)
// and the bare frame (the same meshes in one colour, no post effects, no HUD: ratio), both
// drawn right after it in every round.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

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
#include "frame_timing.h"
#include "sailing_fixture.h"
#include "shell/game_settings.h"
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

// Argument: quality tier.
void BM_BoatFeelFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "boat_feel_bench_settings.cfg");
    bench::set_tier(*app, *settings, int(state.range(0)), w, h);
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(w), float(h)));
    // Full ahead with the boost: the engine at full throttle, the wake at full flow.
    settings->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    settings->input_map().press(game::GameSettings::action(eng::key::SHIFT));
    eng::Renderer& r = eng::Renderer::install(tree);
    int frames = 0;
    auto frame = [&] {
        // The same stretch of water every eight seconds, so every run sees the same views.
        if (++frames % 480 == 0) world->return_to_port();
        tree.advance(DT);
        r.time += DT;
        r.draw_frame(world, w, h);
        ui->draw(w, h);
    };
    // Long enough for the trail and the smoke to reach their steady amounts.
    for (int i = 0; i < 300; ++i) frame();
    glFinish();
    bench::time_rounds(state, r, frame,
                       {{"still",
                         [&] {
                             show_effects(world, false);
                             r.draw_frame(world, w, h);
                             ui->draw(w, h);
                             show_effects(world, true);
                         }},
                        bench::bare_of(r, world, w, h)});
    settings->input_map().release_all();
}
BENCHMARK(BM_BoatFeelFrame)
    ->ArgNames({"tier"})
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
