// The handbook over the sailing world at 1280×720, at quality tiers 0 and 2: its species grid,
// or its aquarium with a kept fish swimming in the tank (the tank drawn at its 30 a second).
// Each round draws that frame, then its bare frame (the same world's lists in one colour, no
// post pass, no interface: ratio), then the same world with the handbook closed (sailing_ms).
#include <benchmark/benchmark.h>

#include "codex/fish_codex.h"
#include "codex/fish_handbook.h"
#include "data/fish_catalog.h"
#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/input/input_map.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "frame_timing.h"
#include "save/game_save.h"
#include "sailing_fixture.h"
#include "voyage/voyage_world.h"

namespace {


// Arguments: the page (0 the species grid, 1 the aquarium with a fish), quality tier.
void BM_HandbookFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    bench::SailingWindow window(state, w, h, int(state.range(1)), "handbook_bench_settings.cfg");
    if (!window.world) return;
    game::VoyageWorld* world = window.world;
    eng::Ui* ui = window.ui;
    namespace FC = game::FishCatalog;
    world->set_fish_hold(nlohmann::json::array({FC::make_catch(FC::species_number("bream"), 60, 2.0)}));
    game::FishHandbook* book = world->component<game::FishHandbook>();
    if (!book) {
        state.SkipWithError("no handbook in the world");
        return;
    }
    book->toggle_codex();
    if (state.range(0) == 1) {
        book->codex_panel->select_section(2);
        game::AquariumStock::Store store = book->host.store();
        game::AquariumStock::transfer(store, world->voyage.hold[0].value("uid", std::string()), true);
        book->codex_panel->refresh();
    }
    eng::Renderer& r = eng::Renderer::install(window.app->tree());
    auto frame = [&] { window.frame(); };
    for (int i = 0; i < 20; ++i) frame();
    glFinish();
    bench::save_capture(r, w, h, eng::format("handbook_page%d_tier%d.png", int(state.range(0)), int(state.range(1))));
    bench::time_rounds(state, r, frame,
                       {bench::bare_of(r, world, w, h),
                        {"sailing", [&] {
                             book->codex_panel->hide();
                             r.draw_frame(world, w, h);
                             ui->draw(w, h);
                             book->codex_panel->show();
                         }}});
    window.settings->input_map().release_all();
}
BENCHMARK(BM_HandbookFrame)
    ->ArgNames({"page", "tier"})
    ->ArgsProduct({{0, 1}, {0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
