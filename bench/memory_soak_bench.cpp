// The memory soak: the real game's world under SDL's offscreen GL at 1280×720, walked through
// every screen a player opens — the title menu, every page of the settings book, sailing, the
// chart, rain, an encounter, a fishing fight to the landing, and every page of the counters —
// and then the whole walk again, twice. Prints the resident memory after each step and reports
// the peak (VmHWM) and how much the repeat walks added over the first.
//
// BM_NewcomerSoak: what a newcomer plays in a first quarter hour, in a new voyage — the
// lesson, the fishing view, the shop, the story book, a group photo, the handbook and the task
// hub — walked three times the same way, with the same counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "codex/fish_codex.h"
#include "codex/fish_handbook.h"
#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/input/input_map.h"
#include "engine/input/keys.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "fishing/fishing_studio.h"
#include "guidance/lesson_panel.h"
#include "photo/photo_camera.h"
#include "quests/task_hub.h"
#include "story/island_story.h"
#include "volume_two/diary_photo_ui.h"
#include "sailing_fixture.h"
#include "sea/sea_events.h"
#include "shell/game_settings.h"
#include "shell/main_menu.h"
#include "shell/menu_world.h"
#include "shell/settings_menu.h"
#include "quests/conversation_router.h"
#include "trade/boat_storage.h"
#include "trade/sea_trade.h"
#include "trade/trade_panel.h"
#include "voyage/voyage_sea.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace {

// VmRSS or VmHWM from /proc/self/status, in MB.
double status_mb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0.0;
}

class Soak {
  public:
    Soak(eng::App& app, game::VoyageWorld* world, game::GameSettings* settings)
        : app_(app), world_(world), settings_(settings), start_heading_(world->boat_heading()) {}

    void frames(int n) {
        using clock = std::chrono::steady_clock;
        for (int i = 0; i < n; ++i) {
            const clock::time_point start = clock::now();
            app_.run_frame();
            slowest_ms_ = std::max(
                slowest_ms_, std::chrono::duration<double, std::milli>(clock::now() - start).count());
            watch_peak("");
        }
    }
    // LZ_SOAK_HEAP=1 also names the frames that raised the peak by a few megabytes.
    void watch_peak(const std::string& where) {
        if (!heap_detail_) return;
        const double peak = status_mb("VmHWM");
        if (peak > watched_peak_ + 3.0) {
            std::printf("    peak %.1f -> %.1f MB in frame %llu %s\n", watched_peak_, peak,
                        static_cast<unsigned long long>(app_.frames_run()), where.c_str());
            watched_peak_ = peak;
        }
    }
    void step(int round, const std::string& name) {
        const double rss = status_mb("VmRSS");
        std::printf(
            "round %d  %-34s rss %6.1f MB (anon %6.1f, files %6.1f)  peak %6.1f MB"
            "  programs %zu (%d linked), buffer sets %zu, frame %llu, slowest %.0f ms\n",
            round, name.c_str(), rss, status_mb("RssAnon"), status_mb("RssFile"),
            status_mb("VmHWM"), eng::Renderer::install(app_.tree()).live_programs(),
            eng::program_cache_stats().compiled + eng::program_cache_stats().loaded - links_seen_,
            eng::Renderer::install(app_.tree()).post_buffer_sets(),
            static_cast<unsigned long long>(app_.frames_run()), slowest_ms_);
        slowest_ms_ = 0.0;
        links_seen_ = eng::program_cache_stats().compiled + eng::program_cache_stats().loaded;
        // LZ_SOAK_HEAP=1 splits the heap: in use, free but kept, and blocks mapped on their own.
        if (std::getenv("LZ_SOAK_HEAP")) {
            const struct mallinfo2 m = mallinfo2();
            std::printf("    heap: in use %.1f MB, free kept %.1f MB (trimmable %.1f), mapped %.1f MB\n",
                        double(m.uordblks) / 1048576.0, double(m.fordblks) / 1048576.0,
                        double(m.keepcost) / 1048576.0, double(m.hblkhd) / 1048576.0);
        }
        // LZ_SOAK_PROGRAMS=1 names the programs each step linked.
        const std::vector<std::string>& recipes =
            eng::Renderer::install(app_.tree()).program_recipes();
        if (std::getenv("LZ_SOAK_PROGRAMS"))
            for (size_t i = recipes_seen_; i < recipes.size(); ++i)
                std::printf("    + %s\n", recipes[i].c_str());
        recipes_seen_ = recipes.size();
        std::fflush(stdout);
        rss_.push_back(rss);
    }

    void title(int round) {
        // As the world opens it at launch.
        auto* menu = world_->adopt(
            std::make_unique<game::MainMenu>(world_, game::menu_world_of(world_)));
        menu->setup();
        frames(30);
        step(round, "title menu");
        menu->queue_free();
        frames(2);
    }
    void settings_book(int round) {
        for (int tab = 0; tab < game::SettingsMenu::TAB_COUNT; ++tab) {
            settings_->open_menu(tab);
            frames(12);
        }
        step(round, "settings book, every page");
        if (auto* book = dynamic_cast<game::SettingsMenu*>(settings_->menu())) book->close();
        frames(10);
    }
    void sail(int round) {
        world_->return_to_port();
        settings_->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
        frames(150);
        settings_->input_map().release_all();
        step(round, "sailing");
        world_->set_night(true);
        frames(60);
        step(round, "night harbour");
        world_->set_night(false);
        frames(10);
    }
    void chart(int round) {
        for (int i = 0; i < 2; ++i) {
            app_.inject_event(eng::InputEvent::key('M', true));
            app_.inject_event(eng::InputEvent::key('M', false));
            frames(20);
        }
        step(round, "chart open and closed");
    }
    void rain_and_encounter(int round) {
        world_->voyage.weather = 2;
        world_->voyage.weather_clock = 0.0;
        frames(60);
        world_->sea().open_encounter("squall");
        frames(40);
        if (world_->component<game::SeaEvents>()) world_->component<game::SeaEvents>()->resolve();
        frames(40);
        if (world_->component<game::SeaEvents>()) world_->component<game::SeaEvents>()->close();
        frames(10);
        step(round, "rain and an encounter");
        world_->voyage.weather = 0;
        frames(20);
    }
    void fishing(int round) {
        const glm::vec3 spot = game::World::REGIONS[2].fish;
        world_->boat->set_position(spot);
        world_->boat->velocity = glm::vec3(0.0f);
        // Facing the way the voyage starts, as the harbour's fishing check places it.
        world_->set_boat_heading(start_heading_);
        world_->yaw = world_->drive_yaw = start_heading_;
        world_->boat->sync_transform();
        world_->update_camera(0.0);
        frames(20);  // the collision space sees the boat where it now lies
        // The camera's way down to the water can be blocked from where the sail left it:
        // look round a little and ask again, as a player would.
        for (int attempt = 0; attempt < 6 && !world_->fishing; ++attempt) {
            eng::InputEvent space = eng::InputEvent::key(eng::key::SPACE, true);
            world_->handle_input(space);
            if (world_->fishing) break;
            world_->yaw += 0.6;
            world_->update_camera(0.0);
            frames(15);
        }
        game::FishingStudio* v = world_->fishing ? world_->component<game::FishingStudio>() : nullptr;
        if (!v) {
            step(round, "fishing refused: " + (world_->hud.event_label ? world_->hud.event_label->text() : ""));
            return;
        }
        // LZ_SOAK_FISH_SEED=N lands the same fish each run, so two builds can be compared;
        // LZ_SOAK_SAME_FISH=1 with it lands the same fish every round too, so what the rounds
        // add is not a new species' first catch.
        if (const char* seed = std::getenv("LZ_SOAK_FISH_SEED")) {
            const char* same = std::getenv("LZ_SOAK_SAME_FISH");
            const bool every_round = same && std::atoi(same) == 1;
            v->session.rng =
                eng::Rng(uint64_t(std::atoll(seed)) * 1000 + uint64_t(every_round ? 1 : round));
        }
        // LZ_SOAK_SHINY=1 makes every fish on the line shiny, the costliest catch a session can
        // meet (the cast draws its look afresh, so it is set once the line is out).
        const char* shiny_env = std::getenv("LZ_SOAK_SHINY");
        const bool all_shiny = shiny_env && std::atoi(shiny_env) == 1;
        bool landed = false;
        std::string caught;
        // The view's first half second of frames (its own programs and buffers are made
        // then) and the slowest frame of the whole fight: what a release costs on reopening.
        using clock = std::chrono::steady_clock;
        double open_ms = 0.0, slowest_ms = 0.0;
        for (int frame = 0, in_phase = 0; frame < 60 * 150 && world_->fishing; ++frame) {
            const clock::time_point frame_start = clock::now();
            game::FishingSession& s = v->session;
            const game::Phase before = s.phase;
            if (all_shiny && before != game::Phase::READY && before != game::Phase::CHARGE)
                s.shiny = true;
            ++in_phase;
            using game::Phase;
            if (s.phase == Phase::READY && in_phase == 45) {
                s.aim = 0.12;
                s.loft = 0.6;
                v->primary_down();
            } else if (s.phase == Phase::CHARGE && s.power >= 0.55) {
                v->primary_up();
            } else if (s.phase == Phase::BITE && in_phase == 3) {
                v->primary_down();
            } else if (s.phase == Phase::HOOK || s.phase == Phase::FIGHT) {
                v->controls.mouse_reel = s.tension < 0.7;
                v->controls.mouse_lift = !v->controls.mouse_reel && s.tension < 0.5;
                v->controls.ui_side = s.direction_hint;
            } else if (s.phase == Phase::LAND) {
                v->controls.mouse_reel = v->controls.mouse_lift = false;
            } else if (s.phase == Phase::RESULT && in_phase == 90) {
                landed = s.landed;
                caught = std::string(game::FishCatalog::SPECIES[size_t(std::clamp(
                                         s.species, 0, game::FishCatalog::SPECIES_COUNT - 1))]
                                         .id) +
                         (s.shiny ? ", shiny" : "");
                v->finish_catch(s.landed);
                if (!landed) v->primary_down();
            }
            app_.run_frame();
            const double ms =
                std::chrono::duration<double, std::milli>(clock::now() - frame_start).count();
            watch_peak("fishing, phase " + std::to_string(int(before)));
            if (frame < 30) open_ms += ms;
            slowest_ms = std::max(slowest_ms, ms);
            if (v->session.phase != before) in_phase = 0;
            if (landed) break;
        }
        frames(30);
        // Esc through the window, as a player leaves: the fishing view takes it (the world's
        // own handler ignores keys while it is open).
        for (int attempt = 0; attempt < 3 && world_->fishing; ++attempt) {
            app_.inject_event(eng::InputEvent::key(eng::key::ESCAPE, true));
            app_.inject_event(eng::InputEvent::key(eng::key::ESCAPE, false));
            frames(30);
        }
        char timing[96];
        std::snprintf(timing, sizeof timing, " (open %.0f ms, slowest frame %.0f ms)", open_ms,
                      slowest_ms);
        step(round, (landed ? "fishing, landed " + caught : "fishing, nothing landed") + timing +
                        (world_->fishing ? ", still in the fishing view" : ""));
    }
    void counters(int round) {
        // A good day's hold: two dozen species, a few of them shiny, each with its picture.
        world_->voyage.hold = nlohmann::json::array();
        for (int i = 0; i < 24; ++i)
            world_->voyage.hold.push_back(game::FishCatalog::make_catch(i * 3 % game::FishCatalog::BASE_COUNT,
                                                                  40.0, 2.0, i % 6 == 5));
        for (const char* shop : {"harbor", "industry"}) {
            world_->component<game::SeaTrade>()->open_shop(shop);
            frames(15);
            auto* panel = world_->component<game::SeaTrade>()->panel;
            if (!panel) continue;
            for (const std::string& tab :
                 game::TradePanel::tab_titles("shop", shop)) {
                panel->select_tab(tab);
                frames(12);
            }
            world_->component<game::SeaTrade>()->close_panel();
            frames(15);
        }
        step(round, "counters, every page");
    }

    void panels(int round) {
        // The conversation with its live portrait, the handbook's three sections (the tank
        // among them), the warehouse and the free camera: each opened and closed again.
        world_->return_to_port();
        frames(10);
        if (auto* talk = world_->component<game::ConversationRouter>()) {
            talk->open_panel(0);
            frames(40);
            talk->close_panel();
            frames(10);
        }
        if (auto* book = world_->component<game::FishHandbook>()) {
            book->toggle_codex();
            frames(20);
            if (book->codex_panel)
                for (int section = 0; section < 3; ++section) {
                    book->codex_panel->select_section(section);
                    frames(30);
                }
            book->open_history();
            frames(20);
            book->close_top();
            book->close_top();
            frames(10);
        }
        if (auto* storage = world_->component<game::BoatStorage>()) {
            storage->open();
            frames(20);
            storage->close();
            frames(10);
        }
        if (auto* photo = world_->component<game::PhotoCamera>()) {
            photo->open_view();
            frames(30);
            photo->close_view();
            frames(10);
        }
        step(round, "conversation, handbook, storage, camera");
    }

    // A new voyage's lesson as it stands when the world opens, a little sailing with it.
    void lesson(int round) {
        world_->return_to_port();
        settings_->input_map().press(game::GameSettings::action(game::World::CMD_FORWARD));
        frames(120);
        settings_->input_map().release_all();
        frames(30);
        step(round, "lesson, under way");
    }
    void story_book(int round) {
        auto* story = world_->component<game::IslandStory>();
        if (!story) return;
        story->open();
        frames(60);
        story->close();
        frames(20);
        step(round, "story book");
    }
    // Old Corn's story finished, so his group photo may be taken: the book on his page, the
    // photo's stage and its picture.
    void group_photo(int round) {
        auto* story = world_->component<game::IslandStory>();
        auto* photos = world_->component<game::DiaryPhotoUi>();
        if (!story || !photos) return;
        story->corn.state()["node"] = "complete";
        story->open_photo("corn");
        frames(90);
        if (photos->overlay) {
            photos->take();
            frames(90);
        }
        photos->close();
        story->close();
        frames(20);
        step(round, std::string("group photo") + (photos->kept_count > 0 ? ", kept" : ""));
    }
    void handbook(int round) {
        auto* book = world_->component<game::FishHandbook>();
        if (!book) return;
        book->toggle_codex();
        frames(40);
        book->close_top();
        frames(10);
        step(round, "handbook");
    }
    void task_hub(int round) {
        auto* hub = world_->component<game::TaskHub>();
        if (!hub) return;
        hub->open();
        frames(40);
        hub->close();
        frames(10);
        step(round, "task hub");
    }

    double rss_at(size_t i) const { return i < rss_.size() ? rss_[i] : 0.0; }
    size_t steps() const { return rss_.size(); }

  private:
    eng::App& app_;
    game::VoyageWorld* world_;
    game::GameSettings* settings_;
    double start_heading_;
    std::vector<double> rss_;
    size_t recipes_seen_ = 0;
    const bool heap_detail_ = std::getenv("LZ_SOAK_HEAP") != nullptr;
    double watched_peak_ = 0.0;
    double slowest_ms_ = 0.0;  // of the frames() since the last step
    int links_seen_ = 0;
};

// The world as the soaks walk it, drawn each frame as the game draws it.
struct SoakWorld {
    std::unique_ptr<eng::App> app;
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = nullptr;
};

SoakWorld soak_world(benchmark::State& state) {
    SoakWorld sw;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sw.app = bench::gl_app(state, 1280, 720);
    if (!sw.app) return sw;
    eng::App* app = sw.app.get();
#ifdef LZ_GENERATED_DIR
    // The sounds and music the build made, as the game finds them: without them every player
    // stays silent and holds no samples.
    {
        eng::AssetLibrary& lib = eng::AssetLibrary::install(app->tree());
        auto roots = lib.search_roots();
        roots.insert(roots.begin(), LZ_GENERATED_DIR);
        lib.set_search_roots(roots);
    }
#endif
    eng::attach_ui(*app);
    game::GameSettings*& settings = sw.settings;
    game::VoyageWorld* world = bench::sailing_world(app->tree(), settings, "memory_soak_settings.cfg");
    sw.world = world;
    game::install_settings_menu(*settings);
    settings->attach_world(world);
    eng::Renderer& renderer = eng::Renderer::install(app->tree());
    // LZ_SOAK_PROGRAM_IDLE_FRAMES=N releases programs sooner, so the rounds show what building
    // them again costs.
    if (const char* idle = std::getenv("LZ_SOAK_PROGRAM_IDLE_FRAMES"))
        renderer.program_idle_frames = std::max(1, std::atoi(idle));
    // LZ_SOAK_PROGRAM_BUDGET=N keeps up to N programs linked (a large N: only the idle rule),
    // LZ_SOAK_PROGRAM_SPARE_FRAMES=N lets those past it go after N undrawn frames.
    if (const char* budget = std::getenv("LZ_SOAK_PROGRAM_BUDGET"))
        renderer.program_budget = std::max(1, std::atoi(budget));
    if (const char* spare = std::getenv("LZ_SOAK_PROGRAM_SPARE_FRAMES"))
        renderer.program_spare_frames = std::max(1, std::atoi(spare));
    // LZ_SOAK_PROGRAM_CACHE=DIR keeps linked programs there, as the game does between runs: a
    // second run shows what programs loaded from it hold.
    if (const char* dir = std::getenv("LZ_SOAK_PROGRAM_CACHE")) eng::set_program_cache_dir(dir);
    eng::Ui* ui = eng::Ui::of(&app->tree());
    app->add_draw_pass(0, [app, world, ui, &renderer](int w, int h) {
        renderer.time += app->frame_delta();
        renderer.draw_frame(world, w, h,
                    // The interface laid in by a live world's last pass, as in the game; under
                    // a page that covers the world it goes over the window.
                    game::WorldPicture::covered(*world) ? eng::Renderer::FrameOverlay{}
                                                        : ui->world_overlay());
    });
    return sw;
}

// LZ_SOAK_ROUNDS=N walks N times (3 by default): heaptrack's diff of two runs shows what the
// repeats keep.
int soak_rounds() {
    const char* rounds_env = std::getenv("LZ_SOAK_ROUNDS");
    return rounds_env ? std::max(1, std::atoi(rounds_env)) : 3;
}

// The peak, and the resident size after the first and the last round and their difference.
void report_rounds(benchmark::State& state, const Soak& soak, size_t first_round_end) {
    state.counters["peak_MB"] = status_mb("VmHWM");
    state.counters["after_first_round_MB"] = soak.rss_at(first_round_end);
    state.counters["after_last_round_MB"] = soak.rss_at(soak.steps() - 1);
    state.counters["repeat_growth_MB"] =
        soak.rss_at(soak.steps() - 1) - soak.rss_at(first_round_end);
}

void BM_MemorySoak(benchmark::State& state) {
    SoakWorld sw = soak_world(state);
    if (!sw.app) return;
    Soak soak(*sw.app, sw.world, sw.settings);
    soak.frames(30);
    soak.step(0, "world loaded");
    const int ROUNDS = soak_rounds();
    size_t first_round_end = 0;
    for (auto _ : state) {
        for (int round = 1; round <= ROUNDS; ++round) {
            soak.title(round);
            soak.settings_book(round);
            soak.sail(round);
            soak.chart(round);
            soak.rain_and_encounter(round);
            soak.fishing(round);
            soak.counters(round);
            soak.panels(round);
            if (round == 1) first_round_end = soak.steps() - 1;
        }
    }
    report_rounds(state, soak, first_round_end);
}
BENCHMARK(BM_MemorySoak)->Unit(benchmark::kSecond)->Iterations(1);

void BM_NewcomerSoak(benchmark::State& state) {
    SoakWorld sw = soak_world(state);
    if (!sw.app) return;
    Soak soak(*sw.app, sw.world, sw.settings);
    soak.frames(30);
    soak.step(0, "new voyage");
    const int ROUNDS = soak_rounds();
    size_t first_round_end = 0;
    for (auto _ : state) {
        for (int round = 1; round <= ROUNDS; ++round) {
            soak.lesson(round);
            soak.fishing(round);
            soak.counters(round);
            soak.story_book(round);
            soak.group_photo(round);
            soak.handbook(round);
            soak.task_hub(round);
            if (round == 1) first_round_end = soak.steps() - 1;
        }
    }
    report_rounds(state, soak, first_round_end);
}
BENCHMARK(BM_NewcomerSoak)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
