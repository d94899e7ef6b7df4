// The opening film's frame at 1280×720 on quality tiers 0 and 2: the film's own small world (one
// moment of each of its six shots, the ferry at sea among them) drawn by its view straight into
// the window and the film's interface over it, the voyage beneath not drawn at all, as the game's
// world pass shows it. Each round draws it, then the bare frame of the film's view (ratio), then
// its parts alone.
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
    eng::Renderer& r = eng::Renderer::install(window.app->tree());
    bench::save_capture(r, w, h, eng::format("opening_film_tier%d_t%d.png", int64_t(tier), int64_t(state.range(1))));
    auto bare = [&r, film] {
        r.bare_frame = true;
        r.draw_views(film);
        r.bare_frame = false;
    };
    // Where the rest goes: the film's view alone, fully drawn; the interface alone; the
    // tree's step alone.
    auto view_only = [&r, film] { r.draw_views(film); };
    eng::Ui* ui = window.ui;
    auto interface = [ui] { ui->draw(1280, 720); };
    auto step = [&window] { window.app->tree().advance(1.0 / 60.0); };
    bench::time_rounds(state, r, frame,
                       {{"base", bare}, {"view", view_only}, {"ui", interface}, {"step", step}});
    state.counters["view_px"] = double(film->view->size().x) * film->view->size().y;
}
BENCHMARK(BM_OpeningFilmFrame)
    ->ArgNames({"tier", "t"})
    ->ArgsProduct({{0, 2}, {4, 20, 29, 38, 49, 59}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
