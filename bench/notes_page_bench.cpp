// The settings book's release-notes page at 1280×720 over the sailing world: the frame in
// which the page is first selected (its 56,100 characters laid out and drawn) against a later
// frame of the same page (layout cached). "first_ms" is the stall a player sees on opening it;
// "later_ms" the page's ordinary frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/input/input_map.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "frame_timing.h"
#include "sailing_fixture.h"
#include "shell/game_settings.h"
#include "shell/settings_menu.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace {


void BM_NotesPageFirstFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    // Argument: the quality tier.
    bench::SailingWindow window(state, w, h, int(state.range(0)), "notes_bench_settings.cfg");
    if (!window.world) return;
    game::GameSettings* settings = window.settings;
    game::install_settings_menu(*settings);
    settings->attach_world(window.world);
    game::WorldPicture picture;
    auto frame = [&] { window.frame(&picture); };
    std::vector<double> first, later;
    for (auto _ : state) {
        // A fresh book each round: the page is built the first time it is selected.
        settings->open_menu(1);
        for (int i = 0; i < 20; ++i) frame();
        glFinish();
        auto* book = dynamic_cast<game::SettingsMenu*>(settings->menu());
        if (!book) {
            state.SkipWithError("the book did not open");
            return;
        }
        double ms = bench::timed_ms([&] {
            book->select_page(6);
            frame();
        });
        first.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        for (int i = 0; i < 20; ++i) frame();
        later.push_back(bench::timed_ms(frame));
        book->close();
        frame();
    }
    state.counters["first_ms"] = bench::median(first);
    state.counters["later_ms"] = bench::median(later);
    settings->input_map().release_all();
}
BENCHMARK(BM_NotesPageFirstFrame)
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
