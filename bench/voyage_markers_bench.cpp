// The sailing frame at 1280×720 with a goal ringed 40 m ahead of the boat (four rings of 96
// projected arcs, the cursor, its label) against the same frame with the marker overlay hidden,
// interleaved in every iteration, at quality tiers 0 and 2. "ratio" is what the markers add to
// the frame with the HUD; "arcs" how many arcs the rings drew.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/input/input_map.h"
#include "engine/render/gl.h"
#include "engine/scene/camera3d.h"
#include "frame_timing.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_markers.h"
#include "sailing_fixture.h"
#include "voyage/voyage_world.h"

namespace {

void BM_VoyageMarkers(benchmark::State& state) {
    const int w = 1280, h = 720;
    bench::SailingWindow window(state, w, h, int(state.range(0)), "markers_bench_settings.cfg");
    if (!window.world) return;
    game::VoyageWorld& world = *window.world;
    auto* rest = world.component<game::RestActivity>();
    if (!rest || !rest->markers) {
        state.SkipWithError("no marker overlay");
        return;
    }
    game::VoyageMarkers& markers = *rest->markers;
    world.boat->set_position({-45.0f, 0.0f, 30.0f});
    world.boat->sync_transform();
    // Ahead of the camera, which looks past the boat.
    const glm::vec3 boat = world.boat_position();
    const glm::vec3 cam = world.camera ? world.camera->global_position() : boat + glm::vec3(0, 20, 40);
    glm::vec3 ahead = boat - cam;
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    world.voyage.habitat_marker = {{"center", {boat.x + ahead.x * 40.0f, boat.z + ahead.z * 40.0f}}, {"radius", 12.0}};
    world.voyage.has_waypoint = false;
    for (int i = 0; i < 30; ++i) window.frame();
    glFinish();
    std::vector<double> with, without;
    int arcs = 0;
    for (auto _ : state) {
        markers.show();
        window.frame();
        glFinish();
        const double on = bench::timed_ms([&] {
            window.frame();
            glFinish();
        });
        arcs = markers.arcs_drawn;
        markers.hide();
        window.frame();
        glFinish();
        const double off = bench::timed_ms([&] {
            window.frame();
            glFinish();
        });
        with.push_back(on);
        without.push_back(off);
        state.SetIterationTime(on / 1e3);
    }
    markers.show();
    const double a = bench::median(with), b = bench::median(without);
    state.counters["markers_ms"] = a;
    state.counters["hud_ms"] = b;
    state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
    state.counters["arcs"] = arcs;
    window.settings->input_map().release_all();
}
BENCHMARK(BM_VoyageMarkers)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
