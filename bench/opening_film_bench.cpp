// The opening film's frame at 1280×720 on quality tiers 0 and 2: the film's own small world
// (the ferry shot at sea, with shadows, the wake, clouds and gulls) drawn in its off-screen view
// and the film's interface over it, the voyage beneath not drawn at all, as the game's world
// pass shows it. Each round draws it, then the bare frame of the film's view (ratio).
#include <benchmark/benchmark.h>

#include "engine/core/format.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/ui.h"
#include "frame_timing.h"
#include "rescue/opening_film.h"
#include "sailing_fixture.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace {

// Arguments: quality tier, film time.
void BM_OpeningFilmFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    const int tier = int(state.range(0));
    bench::SailingWindow window(state, w, h, tier, "opening_film_bench_settings.cfg");
    if (!window.world) return;
    if (!window.world->play_opening(true)) {
        state.SkipWithError("the film was refused");
        return;
    }
    auto* film = dynamic_cast<game::OpeningFilm*>(window.world->opening);
    film->root->set_size(eng::Vec2(float(w), float(h)));
    film->resize();
    film->sample(double(state.range(1)));
    film->paused = true;  // the picture holds, every frame drawn in full
    game::WorldPicture picture;
    auto frame = [&] { window.frame(&picture); };
    for (int i = 0; i < 10; ++i) frame();
    glFinish();
    eng::Renderer& r = eng::Renderer::instance();
    bench::save_capture(r, w, h, eng::format("opening_film_tier%d_t%d.png", int64_t(tier), int64_t(state.range(1))));
    auto bare = [&r, film] {
        r.bare_frame = true;
        r.draw_views(film);
        r.bare_frame = false;
    };
    bench::time_rounds(state, r, frame, {{"base", bare}});
    state.counters["view_px"] = double(film->view->size().x) * film->view->size().y;
}
BENCHMARK(BM_OpeningFilmFrame)
    ->ArgNames({"tier", "t"})
    ->Args({0, 38})
    ->Args({2, 38})
    ->Args({0, 4})
    ->Args({2, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
