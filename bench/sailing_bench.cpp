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
#include "voyage/voyage_world.h"

namespace {

constexpr double DT = 1.0 / 60.0;

void visit(eng::Node* n, const std::function<void(eng::Node*)>& f) {
    f(n);
    for (const auto& c : n->children()) visit(c.get(), f);
}

// The settings service and the collision space as the game registers them, and a world root
// over the fog harbour in a new voyage (nothing saved), sailing.
game::VoyageWorld* sailing_world(eng::SceneTree& tree, game::GameSettings*& settings) {
    static bool registered = [] {
        game::register_content_assets(eng::AssetLibrary::instance());
        return true;
    }();
    (void)registered;
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
    settings = tree.service_as<game::GameSettings>(game::GameSettings::SERVICE_NAME);
    if (!settings) {
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                                 "/sailing_bench_settings.cfg")));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    }
    settings->launch_mode = "new";
    auto w = game::make_world({"new", nlohmann::json::object()}, game::build_fog_harbor,
                              game::build_home_island_model);
    w->persistence = false;
    game::VoyageWorld* world = w.get();
    tree.set_scene_now(std::move(w));
    tree.advance(0.0);
    return world;
}

// The main loop's step with the boat under way and turning near the home dock.
void BM_WorldLogicStep(benchmark::State& state) {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = sailing_world(tree, settings);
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
    visit(root, [&](eng::Node* n) {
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

// Arguments: quality tier; 0 the real frame with the HUD, 1 the bare frame, 2 the real frame
// without the HUD (what the HUD costs).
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
    game::VoyageWorld* world = sailing_world(tree, settings);
    app.set_window_size(w, h);
    settings->set_quality(int(state.range(0)));
    settings->apply_world(world);
    const bool bare = state.range(1) == 1;
    const bool hud = state.range(1) == 0;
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
