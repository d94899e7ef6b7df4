// The staged rescue and wreck films' frame at 1280×720 on quality tiers 0 and 2: each film's own
// small world (the boat copy, the figure, the rescue boat, the sea sheet, the wreck's stand-in
// rocks and spray) drawn by its view straight into the window, the film's bars and caption over
// it, the voyage beneath not drawn, as the game's world pass shows it. Each round draws it, then
// the bare frame of the film's view (ratio).
#include <benchmark/benchmark.h>

#include "engine/core/format.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/ui.h"
#include "frame_timing.h"
#include "rescue/shipwreck_film.h"
#include "sailing_fixture.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace {

// Arguments: quality tier, film (0 the rescue, 1 the wreck on rocks), film time in tenths.
void BM_StagedFilmFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    const int tier = int(state.range(0));
    const bool wreck = state.range(1) == 1;
    bench::SailingWindow window(state, w, h, tier, "staged_films_bench_settings.cfg");
    if (!window.world) return;
    game::VoyageWorld* world = window.world;
    world->set_fixed_step(false);
    world->draw_3d = false;
    if (world->hud.root) world->hud.root->hide();
    auto* layer = world->add_child<eng::CanvasLayer>(95, "StagedFilmLayer");
    world->opening = layer;
    game::StagedRescueFilm* film = nullptr;
    if (wreck) {
        auto* f = layer->add_child<game::ShipwreckFilm>();
        game::ImpactContact& c = f->contact;
        c.empty = false;
        c.kind = "rock";
        const eng::Transform3D pose = world->boat->global_transform();
        c.normal = glm::normalize(glm::vec3(pose.basis[2].x, 0.0f, pose.basis[2].z));
        c.velocity = -7.0f * c.normal;
        c.point = pose.origin - c.normal * 4.5f;
        c.boat_pose = pose;
        film = f;
    } else {
        film = layer->add_child<game::StagedRescueFilm>();
    }
    film->setup(*world);
    film->set_process(false);  // the picture holds, every frame drawn in full
    film->advance(double(state.range(2)) / 10.0);
    game::WorldPicture picture;
    auto frame = [&] { window.frame(&picture); };
    for (int i = 0; i < 10; ++i) frame();
    glFinish();
    eng::Renderer& r = eng::Renderer::install(window.app->tree());
    bench::save_capture(r, w, h,
                        eng::format("staged_film_%s_tier%d_t%d.png", wreck ? "wreck" : "rescue", int64_t(tier),
                                    int64_t(state.range(2))));
    auto bare = [&r, layer] {
        r.bare_frame = true;
        r.draw_views(layer);
        r.bare_frame = false;
    };
    bench::time_rounds(state, r, frame, {{"base", bare}});
    state.counters["view_px"] = double(film->viewport->size().x) * film->viewport->size().y;
}
BENCHMARK(BM_StagedFilmFrame)
    ->ArgNames({"tier", "wreck", "t10"})
    ->Args({0, 0, 10})
    ->Args({2, 0, 10})
    ->Args({0, 0, 44})
    ->Args({2, 0, 44})
    ->Args({0, 1, 9})
    ->Args({2, 1, 9})
    ->Args({0, 1, 46})
    ->Args({2, 1, 46})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
