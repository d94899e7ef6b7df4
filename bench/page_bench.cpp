// A page over the sailing world at 1280×720: the title menu, the settings book, or a page on the
// world's modal stack that veils the whole window (the handbook, the task hub, the shipyard, the
// warehouse), at quality tiers 0 and 2, drawn as the game's world pass draws it (the world's picture kept while the
// page covers it). Each round draws it, then the page over a blank window (alone_ratio, budget
// 1.3×), then the page over the world drawn in full every frame (drawn_ms: what it cost before
// the world stood still under pages).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/app.h"
#include "engine/input/input_map.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "frame_timing.h"
#include "sailing_fixture.h"
#include "shell/game_settings.h"
#include "shell/main_menu.h"
#include "shell/menu_world.h"
#include "shell/settings_menu.h"
#include "codex/fish_handbook.h"
#include "quests/task_hub.h"
#include "trade/boat_storage.h"
#include "trade/sea_trade.h"
#include "trade/trade_panel.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace {


// Opens one of the pages; false when the world has no such page.
bool open_page(game::VoyageWorld& world, game::GameSettings& settings, int page) {
    switch (page) {
    case 0:
        world.adopt(std::make_unique<game::MainMenu>(&world, game::menu_world_of(&world)))->setup();
        return true;
    case 1: settings.open_menu(1); return true;
    case 2:
        if (auto* book = world.component<game::FishHandbook>()) book->toggle_codex();
        break;
    case 3:
        if (auto* hub = world.component<game::TaskHub>()) hub->open();
        break;
    case 4:
        if (auto* trade = world.component<game::SeaTrade>(); trade && trade->panel) {
            trade->seller = "industry";
            trade->stop_boat();
            trade->panel->open("shop");
        }
        break;
    case 5:
        if (auto* storage = world.component<game::BoatStorage>()) storage->open();
        break;
    default: break;
    }
    return world.hud.modals.opaque_page() != nullptr;
}

// Arguments: the page (0 the title menu, 1 the settings book on its display page, 2 the
// handbook, 3 the task hub, 4 the shipyard, 5 the warehouse), quality tier.
void BM_PageFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    bench::SailingWindow window(state, w, h, int(state.range(1)), "page_bench_settings.cfg");
    if (!window.world) return;
    game::GameSettings* settings = window.settings;
    game::VoyageWorld* world = window.world;
    eng::Ui* ui = window.ui;
    game::install_settings_menu(*settings);
    settings->attach_world(world);
    if (!open_page(*world, *settings, int(state.range(0)))) {
        state.SkipWithError("the page did not open");
        return;
    }
    eng::Renderer& r = eng::Renderer::install(window.app->tree());
    game::WorldPicture picture;
    auto frame = [&] { window.frame(&picture); };
    // Past the page's fade-in.
    for (int i = 0; i < 40; ++i) frame();
    glFinish();
    if (!game::WorldPicture::covered(*world)) {
        state.SkipWithError("the page does not cover the world");
        return;
    }
    bench::save_capture(r, w, h,
                        "page" + std::to_string(state.range(0)) + "_tier" +
                            std::to_string(state.range(1)) + ".png");
    bench::time_rounds(state, r, frame,
                       {{"alone",
                         [&] {
                             eng::clear_window_black(w, h);
                             ui->draw(w, h);
                         }},
                        {"drawn", [&] {
                             r.draw_frame(world, w, h);
                             ui->draw(w, h);
                         }}});
    state.counters["still"] = picture.showed_still() ? 1 : 0;
    state.counters["veil_laid_in"] = picture.veil_laid_in() ? 1 : 0;
    settings->input_map().release_all();
}
BENCHMARK(BM_PageFrame)
    ->ArgNames({"page", "tier"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
