// What the sky's weather effects cost in the sailing frame: the atmosphere's sun shafts and
// spray motes and the rain, on and off, by day in clear weather and in a squall, each beside
// the bare frame of the same lists.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/input/input_map.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/particles3d.h"
#include "frame_timing.h"
#include "sailing_fixture.h"
#include "sea/atmosphere.h"
#include "shell/game_settings.h"
#include "voyage/voyage_world.h"
#include "world/weather_particles.h"

namespace {

constexpr double DT = 1.0 / 60.0;

// Arguments: quality tier; weather (1 clear, 2 rain); 1 with the effects, 0 without them.
void BM_WeatherSailingFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(tree, settings, "weather_bench_settings.cfg");
    bench::set_tier(*app, *settings, int(state.range(0)), w, h);
    world->voyage.world_time = world->voyage.daylight_time = 0.5;
    world->voyage.weather = int(state.range(1));
    world->voyage.weather_clock = 0.0;
    world->apply_daylight();
    game::Atmosphere* air = world->component<game::Atmosphere>();
    if (!air) {
        state.SkipWithError("no atmosphere");
        return;
    }
    air->update_effects(1.0);
    const bool effects = state.range(2) == 1;
    const auto strip = [&] {
        if (effects) return;
        for (auto* s : air->sun_shafts) s->hide();
        if (air->spray_motes) air->spray_motes->hide();
        if (world->component<game::WeatherParticles>()) world->component<game::WeatherParticles>()->hide();
    };
    strip();
    int shafts = 0;
    for (auto* s : air->sun_shafts) shafts += s->visible() && s->energy > 0.0f;
    state.counters["shafts_lit"] = shafts;
    settings->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
    eng::Renderer& r = eng::Renderer::install(tree);
    int frames = 0;
    auto step = [&] {
        if (++frames % 180 == 0) world->return_to_port();
        world->voyage.weather_clock = 0.0;  // the weather holds through the run
        tree.advance(DT);
        strip();  // the rain shows itself again each frame in weather 2
        r.time += DT;
    };
    auto frame = [&] { r.draw_frame(world, w, h); };
    for (int i = 0; i < 10; ++i) {
        step();
        frame();
    }
    glFinish();
    bench::save_capture(r, w, h, eng::format("weather_tier%d_weather%d_effects%d.png",
                                             int(state.range(0)), int(state.range(1)),
                                             int(state.range(2))));
    bench::time_against_bare(state, r, world, w, h, step, frame);
    settings->input_map().release_all();
}
BENCHMARK(BM_WeatherSailingFrame)
    ->ArgNames({"tier", "weather", "effects"})
    ->ArgsProduct({{0, 2}, {2, 1}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
