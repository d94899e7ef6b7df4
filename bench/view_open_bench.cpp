// Opening a view over the sailing world at 1280×720, as a player does it: the fishing view at
// the rod, the harbour shop, a conversation, the handbook and the task hub. Each is opened and
// closed once in a new voyage on a first run (the driver's shader cache empty), then the world sails on alone past the renderer's release of
// undrawn programs, and each is opened again. Reports the wall time of each opening's first
// 30 frames (the call that opens it included) the first time and again, beside as many frames
// of the world alone just before, and the programs each opening linked. Budget: 0.5 s each,
// every time.
//
// LZ_VIEW_IDLE_S=N idles N seconds of frames between the rounds (35 by default: past the
// half minute after which programs over the renderer's budget may go).
//
// warm:1 first does what the launch film does on a first run: links the shipped list's
// programs and primes their draws (the rod's and the panels' among them); warm:0 does not;
// warm:2 links them without priming.
// LZ_VIEW_LIST_OUT=FILE writes the programs and draws of the first round there, one a line: the
// shipped list's source.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "codex/fish_handbook.h"
#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/input/keys.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/shader_warmup.h"
#include "engine/ui/ui.h"
#include "fishing/fishing_studio.h"
#include "quests/conversation_router.h"
#include "quests/task_hub.h"
#include "sailing_fixture.h"
#include "trade/sea_trade.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"
#include "voyage/world_launch.h"

namespace {

constexpr int OPEN_FRAMES = 30;

double status_mb(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0.0;
}

int links_so_far() {
    const eng::ProgramCacheStats& s = eng::program_cache_stats();
    return s.compiled + s.loaded;
}

struct View {
    const char* name;
    // Opens the view; false when it did not open.
    std::function<bool(game::VoyageWorld&)> open;
    std::function<void(game::VoyageWorld&)> close;
};

// At the first region's fishing spot, facing the way the voyage starts, the rod asked for
// with Space (looking round a little when the camera's way to the water is blocked).
void go_fishing_spot(eng::App& app, game::VoyageWorld& w, double heading) {
    w.boat->set_position(game::World::REGIONS[2].fish);
    w.boat->velocity = glm::vec3(0.0f);
    w.set_boat_heading(heading);
    w.yaw = w.drive_yaw = heading;
    w.boat->sync_transform();
    w.update_camera(0.0);
    for (int i = 0; i < 20; ++i) app.run_frame();  // the collision space sees the boat there
}

bool open_fishing(eng::App& app, game::VoyageWorld& w) {
    for (int attempt = 0; attempt < 6 && !w.fishing; ++attempt) {
        eng::InputEvent space = eng::InputEvent::key(eng::key::SPACE, true);
        w.handle_input(space);
        if (w.fishing) break;
        w.yaw += 0.6;
        w.update_camera(0.0);
        for (int i = 0; i < 15; ++i) app.run_frame();
    }
    return w.fishing;
}

std::vector<View> views(eng::App& app) {
    return {
        {"fishing",
         [&app](game::VoyageWorld& w) { return open_fishing(app, w); },
         [](game::VoyageWorld& w) {
             eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
             w.handle_input(esc);
         }},
        {"shop",
         [](game::VoyageWorld& w) {
             auto* trade = w.component<game::SeaTrade>();
             if (!trade) return false;
             trade->open_shop("harbor");
             return trade->panel != nullptr;
         },
         [](game::VoyageWorld& w) { w.component<game::SeaTrade>()->close_panel(); }},
        {"conversation",
         [](game::VoyageWorld& w) {
             auto* talk = w.component<game::ConversationRouter>();
             if (!talk) return false;
             talk->open_panel(0);
             return talk->panel_open();
         },
         [](game::VoyageWorld& w) { w.component<game::ConversationRouter>()->close_panel(); }},
        {"handbook",
         [](game::VoyageWorld& w) {
             auto* book = w.component<game::FishHandbook>();
             if (!book) return false;
             book->toggle_codex();
             return book->codex_panel != nullptr;
         },
         [](game::VoyageWorld& w) { w.component<game::FishHandbook>()->close_top(); }},
        {"task_hub",
         [](game::VoyageWorld& w) {
             auto* hub = w.component<game::TaskHub>();
             if (!hub) return false;
             hub->open();
             return true;
         },
         [](game::VoyageWorld& w) { w.component<game::TaskHub>()->close(); }},
    };
}

struct Opening {
    double ms = -1.0;  // the opening call and its first frames; negative when it did not open
    double world_ms = 0.0;  // as many frames of the world alone, just before
    int links = 0;
};

Opening open_and_time(eng::App& app, game::VoyageWorld& world, const View& v, double heading) {
    using clock = std::chrono::steady_clock;
    world.return_to_port();
    for (int i = 0; i < 10; ++i) app.run_frame();
    if (std::string(v.name) == "fishing") go_fishing_spot(app, world, heading);
    Opening o;
    clock::time_point start = clock::now();
    for (int i = 0; i < OPEN_FRAMES; ++i) app.run_frame();
    o.world_ms = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    const int links = links_so_far();
    start = clock::now();
    if (!v.open(world)) return o;
    for (int i = 0; i < OPEN_FRAMES; ++i) app.run_frame();
    o.ms = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    o.links = links_so_far() - links;
    v.close(world);
    for (int i = 0; i < 20; ++i) app.run_frame();
    return o;
}

void BM_ViewOpening(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A first run: the driver's shader cache empty.
    const std::string driver_dir = eng::format("/tmp/lz_view_open_%d", int(getpid()));
    std::filesystem::remove_all(driver_dir);
    std::filesystem::create_directories(driver_dir);
    setenv("MESA_SHADER_CACHE_DIR", driver_dir.c_str(), 1);
    auto app = bench::gl_app(state, 1280, 720);
    if (!app) return;
    bench::find_generated_assets(app->tree());
    eng::attach_ui(*app);
    eng::Renderer& r = eng::Renderer::install(app->tree());
    // LZ_VIEW_PROGRAM_BUDGET / _SPARE_FRAMES / _IDLE_FRAMES: the renderer's release rules.
    if (const char* v = std::getenv("LZ_VIEW_PROGRAM_BUDGET")) r.program_budget = std::atoi(v);
    if (const char* v = std::getenv("LZ_VIEW_PROGRAM_SPARE_FRAMES"))
        r.program_spare_frames = std::atoi(v);
    if (const char* v = std::getenv("LZ_VIEW_PROGRAM_IDLE_FRAMES"))
        r.program_idle_frames = std::atoi(v);
    r.prime_draws = state.range(0) != 2;
    if (state.range(0)) {
        eng::ProgramWarmUp warm(r, "", eng::shader_file_path(game::WORLD_PROGRAMS));
        while (!warm.done()) warm.step(1e9);
        state.counters["primed"] = double(warm.prepared());
    }
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = bench::sailing_world(app->tree(), settings, "lz_view_open_bench.cfg");
    eng::App* a = app.get();
    eng::Ui* ui = eng::Ui::of(&app->tree());
    a->add_draw_pass(0, [a, world, ui, &r](int w, int h) {
        r.time += a->frame_delta();
        r.draw_frame(world, w, h,
                    // The interface laid in by a live world's last pass, as in the game; under
                    // a page that covers the world it goes over the window.
                    game::WorldPicture::covered(*world) ? eng::Renderer::FrameOverlay{}
                                                        : ui->world_overlay());
    });
    for (int i = 0; i < 60; ++i) a->run_frame();
    const char* idle_env = std::getenv("LZ_VIEW_IDLE_S");
    const int idle_frames = 60 * (idle_env ? std::max(0, std::atoi(idle_env)) : 35);
    const double heading = world->boat_heading();
    const std::vector<View> list = views(*a);
    std::vector<Opening> first(list.size()), again(list.size());
    for (auto _ : state) {
        for (size_t i = 0; i < list.size(); ++i) first[i] = open_and_time(*a, *world, list[i], heading);
        if (const char* out = std::getenv("LZ_VIEW_LIST_OUT")) {
            std::ofstream file(out);
            for (const std::string& l : r.program_recipes()) file << l << "\n";
            for (const std::string& l : r.draw_recipes()) file << l << "\n";
        }
        world->return_to_port();
        for (int i = 0; i < idle_frames; ++i) a->run_frame();
        for (size_t i = 0; i < list.size(); ++i) again[i] = open_and_time(*a, *world, list[i], heading);
    }
    double worst = 0.0;
    for (size_t i = 0; i < list.size(); ++i) {
        std::printf("%-13s first %5.0f ms (world alone %4.0f, %2d programs linked), "
                    "again %5.0f ms (world alone %4.0f, %2d linked)\n",
                    list[i].name, first[i].ms, first[i].world_ms, first[i].links, again[i].ms,
                    again[i].world_ms, again[i].links);
        state.counters[std::string(list[i].name) + "_first_ms"] = first[i].ms;
        state.counters[std::string(list[i].name) + "_again_ms"] = again[i].ms;
        state.counters[std::string(list[i].name) + "_first_links"] = first[i].links;
        state.counters[std::string(list[i].name) + "_again_links"] = again[i].links;
        worst = std::max({worst, first[i].ms, again[i].ms});
        if (first[i].ms < 0.0 || again[i].ms < 0.0)
            state.SkipWithError((std::string(list[i].name) + " did not open").c_str());
    }
    std::fflush(stdout);
    std::filesystem::remove_all(driver_dir);
    state.counters["worst_ms"] = worst;
    state.counters["live_programs"] = double(r.live_programs());
    state.counters["rss_MB"] = status_mb("VmRSS");
    state.counters["peak_MB"] = status_mb("VmHWM");
}
BENCHMARK(BM_ViewOpening)->ArgName("warm")->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
