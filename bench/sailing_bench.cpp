// The sailing world: the world root's own fixed step; the whole tree's logic step (every node's
// physics and process, timers, deferred calls and frees; no drawing) at the home dock and under
// way, median and 99th percentile; and the sailing frame at 1280×720 with the world HUD at
// quality tiers 0 and 2, each beside the bare frame (the same triangles in the same draws with
// one colour, full size, no post effects, no HUD) drawn right after it in every iteration, so
// both see the same load. Reports medians and their ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame_timing.h"
#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/core/write_queue.h"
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
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "shell/game_settings.h"
#include "rescue/opening_film.h"
#include "sea/island_lighthouses.h"
#include "sea/settlement_lighting.h"
#include "voyage/sky_timelapse.h"
#include "sailing_fixture.h"
#include "voyage/voyage_world.h"
#include "world/world_curve.h"

namespace {

constexpr double DT = 1.0 / 60.0;

double micros_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Median and 99th percentile of the samples as the case's counters (with a prefix: of another
// clock).
void report_spread(benchmark::State& state, std::vector<double> us, const std::string& of = "") {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters[of + "median_us"] = us[us.size() / 2];
    state.counters[of + "p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters[of + "max_us"] = us.back();
}

// This thread's CPU time in microseconds: on a loaded machine a step's wall time also holds
// the time the thread waited for a core.
double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

// World::physics_step alone, with the boat under way and turning near the home dock.
void BM_WorldPhysicsStep(benchmark::State& state) {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "sailing_bench_settings.cfg");
    settings->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    settings->input_map().press(game::GameSettings::action(game::World::CMD_RIGHT));
    for (int i = 0; i < 60; ++i) world->physics_step(DT);
    std::vector<double> us;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world->physics_step(DT);
        us.push_back(micros_since(t0));
        if (world->boat_position().x > -40.0f || world->boat_position().z > 90.0f)
            world->return_to_port();  // stay at the home dock
    }
    settings->input_map().release_all();
    report_spread(state, us);
}
BENCHMARK(BM_WorldPhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The main loop's whole logic step: what the tree runs each frame minus drawing, over the
// voyage as the game builds it, saving as it does (into a scratch data folder). Arguments:
// the scene (0 moored at the home dock with no key held, 1 under way and turning near it,
// brought back between timed steps when it strays, 2 under way with Old Corn's boat
// following, 3 moored in a squall's rain) and the window (0 headless, 1 a GL context with
// the world and the interface drawn between the steps, untimed, as a player's frames draw
// them).
void BM_TreeLogicStep(benchmark::State& state) {
    enum Scene { MOORED, UNDER_WAY, WITH_CORN, IN_RAIN };
    const int scene = int(state.range(0));
    const bool windowed = state.range(1) == 1;
    const int w = 1280, h = 720;
    std::unique_ptr<eng::App> app;
    std::unique_ptr<eng::SceneTree> own_tree;
    if (windowed) {
        app = bench::gl_app(state, w, h);
        if (!app) return;
    } else {
        own_tree = std::make_unique<eng::SceneTree>(true);
    }
    eng::SceneTree& tree = app ? app->tree() : *own_tree;
    // Every sound the voyage plays, as the game reads them from the build's files.
    const char* tmp = std::getenv("TMPDIR");
    const std::string data =
        eng::format("%s/lz_step_bench_%d", tmp ? tmp : "/tmp", int(getpid()));
    std::filesystem::create_directories(data);
    const char* old_data = std::getenv("XDG_DATA_HOME");
    const std::string kept_data = old_data ? old_data : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    game::allow_generation(eng::AssetLibrary::install(tree), true);
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world =
        bench::sailing_world(tree, settings, "sailing_bench_settings.cfg", true);
    if (app) bench::set_tier(*app, *settings, 0, w, h);
    // With a window and a save the new voyage opens with its film: skipped, as a player may,
    // so the steps timed are the world's own and not the film's over a held world.
    if (auto* film = dynamic_cast<game::OpeningFilm*>(world->opening)) film->request_finish();
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(w), float(h)));
    const bool sailing = scene == UNDER_WAY || scene == WITH_CORN;
    if (scene == WITH_CORN && !bench::corn_aboard(world)) {
        state.SkipWithError("no helmsman");
        return;
    }
    if (sailing) {
        settings->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
        settings->input_map().press(game::GameSettings::action(game::World::CMD_RIGHT));
    }
    eng::Renderer& r = eng::Renderer::install(tree);
    auto between = [&] {
        if (scene == IN_RAIN) {
            world->voyage.weather = 2;
            world->voyage.weather_clock = 0.0;  // the squall holds through the run
        }
        if (!app) return;
        r.time += DT;
        r.draw_frame(world, w, h);
        ui->draw(w, h);
        glFinish();
    };
    // A few seconds first, so what starts once (the first fixed steps, sounds, spawns) is past.
    for (int i = 0; i < 300; ++i) {
        between();
        tree.advance(DT);
    }
    if (world->opening) {
        state.SkipWithError("the opening film still holds the world");
        return;
    }
    std::vector<double> us, cpu_us;
    const uint64_t sorts = eng::Control::sorts_done();
    for (auto _ : state) {
        state.PauseTiming();
        between();
        state.ResumeTiming();
        const double c0 = thread_cpu_us();
        auto t0 = std::chrono::steady_clock::now();
        tree.advance(DT);
        us.push_back(micros_since(t0));
        cpu_us.push_back(thread_cpu_us() - c0);
        if (sailing && (world->boat_position().x > -40.0f || world->boat_position().z > 90.0f)) {
            state.PauseTiming();
            world->return_to_port();
            if (scene == WITH_CORN) bench::corn_aboard(world);
            state.ResumeTiming();
        }
    }
    settings->input_map().release_all();
    report_spread(state, us);
    report_spread(state, cpu_us, "cpu_");
    // Controls whose children were placed again, per step and frame: what still changes.
    state.counters["sorts_per_step"] =
        us.empty() ? 0.0 : double(eng::Control::sorts_done() - sorts) / double(us.size());
    tree.set_scene_now(nullptr);
    // The last autosave may still be on its way to the scratch folder removed below.
    if (auto* writes = tree.service_as<eng::WriteQueue>(eng::WriteQueue::SERVICE_NAME))
        writes->drain();
    game::allow_generation(eng::AssetLibrary::install(tree), false);
    if (old_data) setenv("XDG_DATA_HOME", kept_data.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_TreeLogicStep)
    ->ArgNames({"scene", "gl"})
    ->ArgsProduct({{0, 1, 2, 3}, {0}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);
// With the window each step waits for a drawn frame: a fixed count of steps, half a minute
// of play.
BENCHMARK(BM_TreeLogicStep)
    ->ArgNames({"scene", "gl"})
    ->ArgsProduct({{0, 1, 2, 3}, {1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1800);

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
    if (world->component<game::WorldCurve>())
        for (auto& [flat, curved] : world->component<game::WorldCurve>()->converted) curved->curved = false;
    if (world->water) world->water->set_param("curve_strength", 0.0f);
}

// What the sailing cases can switch off after the tier, to see what each costs.
enum Off { OFF_SEA = 1, OFF_BLENDED = 2, OFF_LOCAL_LIGHTS = 4, OFF_SKY = 8, OFF_SHADOW = 16 };

void switch_off(game::World* world, int off) {
    if (!off) return;
    bench::visit(world, [&](eng::Node* n) {
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) {
            const eng::Material* mat =
                m->mesh() && m->mesh()->surface_count() ? m->active_material(0).get() : nullptr;
            if (!mat) return;
            if ((off & OFF_SEA) && mat == world->water) m->hide();
            if ((off & OFF_BLENDED) && mat->is_transparent()) m->hide();
        } else if (auto* l = dynamic_cast<eng::Light3D*>(n)) {
            if ((off & OFF_LOCAL_LIGHTS) && !dynamic_cast<eng::DirectionalLight3D*>(l)) l->hide();
            if (off & OFF_SHADOW) l->shadow_enabled = false;
        } else if (auto* we = dynamic_cast<eng::WorldEnvironment*>(n)) {
            if (off & OFF_SKY) we->environment->background = eng::Environment::Background::CLEAR_COLOR;
        }
    });
}

// Arguments: quality tier; the HUD drawn (1) or not (0); the scenery: 0 batched and curved as
// the game builds it, 1 unbatched (curved), 2 batched but flat; what is switched off (Off).
void BM_SailingFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "sailing_bench_settings.cfg");
    bench::set_tier(*app, *settings, int(state.range(0)), w, h);
    const bool hud = state.range(1) == 1;
    if (state.range(2) == 1) unbatch(world);
    if (state.range(2) == 2) flatten(world);
    switch_off(world, int(state.range(3)));
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(w), float(h)));
    settings->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    eng::Renderer& r = eng::Renderer::install(tree);
    int frames = 0;
    auto step = [&] {
        // The same stretch of water every three seconds, so every run sees the same views.
        if (++frames % 180 == 0) world->return_to_port();
        tree.advance(DT);
        r.time += DT;
    };
    auto frame = [&] {
        // As the game draws it: the HUD drawn aside and laid in by the world's last pass.
        r.draw_frame(world, w, h, hud ? ui->world_overlay() : eng::Renderer::FrameOverlay{});
        if (hud) ui->draw(w, h);
    };
    for (int i = 0; i < 10; ++i) {
        step();
        frame();
    }
    glFinish();
    bench::save_capture(r, w, h, eng::format("sailing_tier%d_hud%d_scenery%d_off%d.png",
                                             int(state.range(0)), int(state.range(1)),
                                             int(state.range(2)), int(state.range(3))));
    bench::time_against_bare(state, r, world, w, h, step, frame, hud ? ui : nullptr);
    settings->input_map().release_all();
}
BENCHMARK(BM_SailingFrame)
    ->ArgNames({"tier", "hud", "scenery", "off"})
    ->Args({0, 1, 0, 0})
    ->Args({0, 0, 0, 0})
    ->Args({0, 1, 1, 0})
    ->Args({0, 1, 2, 0})
    ->Args({2, 1, 0, 0})
    ->Args({2, 0, 0, 0})
    ->Args({2, 1, 1, 0})
    ->Args({2, 1, 2, 0})
    ->Args({0, 0, 0, OFF_SEA})
    ->Args({0, 0, 0, OFF_BLENDED})
    ->Args({0, 0, 0, OFF_LOCAL_LIGHTS})
    ->Args({0, 0, 0, OFF_SKY})
    ->Args({2, 0, 0, OFF_SEA})
    ->Args({2, 0, 0, OFF_BLENDED})
    ->Args({2, 0, 0, OFF_LOCAL_LIGHTS})
    ->Args({2, 0, 0, OFF_SHADOW})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The interface pass alone over the sailing view at tier 0: the world HUD and the sailing HUD
// drawn onto the frame, beside the bare frame of the same view timed in the same rounds (the
// bare frame also gives the HUD a picture to blend over). The tree's step runs between them,
// untimed in the pass's figure, so the figures change as they do in play. Counters: the
// interface's GL draws and vertices. Argument: window width and height.
void BM_SailingHudPass(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "sailing_bench_settings.cfg");
    bench::set_tier(*app, *settings, 0, w, h);
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(w), float(h)));
    settings->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    eng::Renderer& r = eng::Renderer::install(tree);
    int frames = 0;
    auto step = [&] {
        if (++frames % 180 == 0) world->return_to_port();
        tree.advance(DT);
        r.time += DT;
    };
    for (int i = 0; i < 10; ++i) {
        step();
        r.draw_frame(world, w, h);
        ui->draw(w, h);
    }
    glFinish();
    bench::save_capture(r, w, h, eng::format("sailing_hud_%dx%d.png", w, h));
    auto pass = [&] { ui->draw(w, h); };
    bench::time_rounds(state, r, pass, {bench::bare_of(r, world, w, h)}, step);
    if (eng::Canvas* c = ui->canvas()) {
        state.counters["ui_draws"] = c->draw_calls();
        state.counters["ui_vertices"] = double(c->vertices_drawn());
    }
    settings->input_map().release_all();
}
BENCHMARK(BM_SailingHudPass)
    ->ArgNames({"w", "h"})
    ->Args({1280, 720})
    ->Args({540, 960})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The sailing frame at 22:00 with every lamp, window pool and beacon on, looking at the fog
// harbour's lighthouse and town, beside its bare frame. Argument: quality tier.
void BM_NightSailingFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "sailing_bench_settings.cfg");
    bench::set_tier(*app, *settings, int(state.range(0)), w, h);
    world->voyage.world_time = world->voyage.daylight_time = 22.0 / 24.0;
    world->voyage.weather = 1;
    world->boat->set_position({-45.0f, 0.0f, 30.0f});
    world->boat->sync_transform();
    world->yaw = -0.26;
    world->pitch = 0.18;
    world->distance = 40.0;
    game::relight_for_demo(*world);
    if (world->component<game::IslandLighthouses>()) world->component<game::IslandLighthouses>()->update_beam_exposure(10.0);
    int lights = 0;
    bench::visit(world, [&](eng::Node* n) {
        if (auto* l = dynamic_cast<eng::Light3D*>(n); l && l->visible() && l->energy > 0.0f) ++lights;
    });
    eng::Renderer& r = eng::Renderer::install(tree);
    auto step = [&] {
        tree.advance(DT);
        game::relight_for_demo(*world);
        world->update_camera(0.0);
        r.time += DT;
    };
    auto frame = [&] { r.draw_frame(world, w, h); };
    for (int i = 0; i < 10; ++i) {
        step();
        frame();
    }
    glFinish();
    bench::save_capture(r, w, h, eng::format("night_tier%d.png", int(state.range(0))));
    bench::time_against_bare(state, r, world, w, h, step, frame);
    state.counters["lights_on"] = lights;
}
BENCHMARK(BM_NightSailingFrame)
    ->ArgNames({"tier"})
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
