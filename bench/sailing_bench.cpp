// The sailing world: the main loop's logic step of the whole world root at the home dock, and
// the sailing frame at 1280×720 with the world HUD at quality tiers 0 and 2, each beside a bare
// frame (the same meshes drawn with one unshaded colour, no post effects, no HUD) from the same
// run. Reports medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "frame_timing.h"
#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/ui.h"
#include "shell/game_settings.h"
#include "sea/island_lighthouses.h"
#include "sea/settlement_lighting.h"
#include "voyage/sky_timelapse.h"
#include "sailing_fixture.h"
#include "voyage/voyage_world.h"
#include "world/world_curve.h"

namespace {

constexpr double DT = 1.0 / 60.0;

// The main loop's step with the boat under way and turning near the home dock.
void BM_WorldLogicStep(benchmark::State& state) {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "sailing_bench_settings.cfg");
    eng::input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    eng::input_map().press(game::GameSettings::action(game::World::CMD_RIGHT));
    for (int i = 0; i < 60; ++i) world->physics_step(DT);
    std::vector<double> us;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world->physics_step(DT);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                         .count());
        if (world->boat_position().x > -40.0f || world->boat_position().z > 90.0f)
            world->return_to_port();  // stay at the home dock
    }
    eng::input_map().release_all();
    std::sort(us.begin(), us.end());
    if (!us.empty()) state.counters["median_us"] = us[us.size() / 2];
}
BENCHMARK(BM_WorldLogicStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Every mesh drawn with one unshaded colour, no sky, shadows or post effects.
void make_bare(eng::Node* root) {
    auto flat = std::make_shared<eng::StandardMaterial>();
    flat->albedo = glm::vec4(0.5f, 0.55f, 0.6f, 1.0f);
    flat->unshaded = true;
    bench::visit(root, [&](eng::Node* n) {
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) {
            m->material_override = flat;
        } else if (auto* we = dynamic_cast<eng::WorldEnvironment*>(n)) {
            eng::Environment& e = *we->environment;
            e.glow_enabled = e.fxaa = e.deband = e.adjustment_enabled = false;
            e.background = eng::Environment::Background::CLEAR_COLOR;
        } else if (auto* l = dynamic_cast<eng::Light3D*>(n)) {
            l->shadow_enabled = false;
        }
    });
}

// The scenery as it was before the build batched it: the merged meshes shown again, the
// batches hidden (the same triangles, one draw per source surface).
void unbatch(eng::Node* root) {
    bench::visit(root, [](eng::Node* n) {
        auto* m = dynamic_cast<eng::MeshInstance3D*>(n);
        if (!m) return;
        if (m->meta_flag("batched_scenery")) m->show();
        else if (m->name() == "StaticIslandBatch") m->hide();
    });
}

// The world drawn flat: every curved material and the sea without the bend.
void flatten(game::World* world) {
    if (world->world_curve)
        for (auto& [flat, curved] : world->world_curve->converted) curved->curved = false;
    if (world->water) world->water->set_param("curve_strength", 0.0f);
}

// Arguments: quality tier; 0 the real frame with the HUD, 1 the bare frame, 2 the real frame
// without the HUD (what the HUD costs); the scenery: 0 batched and curved as the game builds
// it, 1 unbatched (curved), 2 batched but flat.
void BM_SailingFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int w = 1280, h = 720;
    eng::App app(eng::CommandLine({"--window", "1280x720"}));
    if (!app.init().empty() || !app.has_gl()) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::SceneTree& tree = app.tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "sailing_bench_settings.cfg");
    app.set_window_size(w, h);
    settings->set_quality(int(state.range(0)));
    settings->apply_world(world);
    const bool bare = state.range(1) == 1;
    const bool hud = state.range(1) == 0;
    if (state.range(2) == 1) unbatch(world);
    if (state.range(2) == 2) flatten(world);
    if (bare) make_bare(world);
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(w), float(h)));
    eng::input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    eng::Renderer& r = eng::Renderer::instance();
    int frames = 0;
    auto frame = [&] {
        // The same stretch of water every three seconds, so every run sees the same views.
        if (++frames % 180 == 0) world->return_to_port();
        tree.advance(DT);
        r.time += DT;
        r.draw_frame(world, w, h);
        if (hud) ui->draw(w, h);
    };
    for (int i = 0; i < 10; ++i) frame();
    glFinish();
    bench::time_frames(state, r, frame);
    eng::input_map().release_all();
}
BENCHMARK(BM_SailingFrame)
    ->ArgNames({"tier", "bare", "scenery"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 2, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Args({0, 0, 2})
    ->Args({2, 0, 0})
    ->Args({2, 1, 0})
    ->Args({2, 2, 0})
    ->Args({2, 0, 1})
    ->Args({2, 1, 1})
    ->Args({2, 0, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The sailing frame at 22:00 with every lamp, window pool and beacon on, looking at the fog
// harbour's lighthouse and town. Arguments: quality tier; 1 for the bare frame beside it.
void BM_NightSailingFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int w = 1280, h = 720;
    eng::App app(eng::CommandLine({"--window", "1280x720"}));
    if (!app.init().empty() || !app.has_gl()) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::SceneTree& tree = app.tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "sailing_bench_settings.cfg");
    app.set_window_size(w, h);
    settings->set_quality(int(state.range(0)));
    settings->apply_world(world);
    world->world_time = world->daylight_time = 22.0 / 24.0;
    world->weather = 1;
    world->boat->set_position({-45.0f, 0.0f, 30.0f});
    world->boat->sync_transform();
    world->yaw = -0.26;
    world->pitch = 0.18;
    world->distance = 40.0;
    game::relight_for_demo(*world);
    if (world->lighthouses) world->lighthouses->update_beam_exposure(10.0);
    int lights = 0;
    bench::visit(world, [&](eng::Node* n) {
        if (auto* l = dynamic_cast<eng::Light3D*>(n); l && l->visible() && l->energy > 0.0f) ++lights;
    });
    state.counters["lights_on"] = lights;
    if (state.range(1) == 1) make_bare(world);
    eng::Renderer& r = eng::Renderer::instance();
    auto frame = [&] {
        tree.advance(DT);
        game::relight_for_demo(*world);
        world->update_camera(0.0);
        r.time += DT;
        r.draw_frame(world, w, h);
    };
    for (int i = 0; i < 10; ++i) frame();
    glFinish();
    bench::time_frames(state, r, frame);
}
BENCHMARK(BM_NightSailingFrame)
    ->ArgNames({"tier", "bare"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
