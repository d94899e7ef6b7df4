#include "voyage/world_launch.h"


#include "world/boat_fleet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/shader_warmup.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "engine/video/film_player.h"
#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "sea/atmosphere.h"
#include "shell/game_settings.h"
#include "shell/startup_video.h"
#include "world/boat_collision.h"
#include "guidance/lesson_panel.h"
#include "guidance/lesson_teacher.h"
#include "guidance/rest_activity.h"
#include "trade/boat_shop_preview.h"
#include "engine/audio/audio_player.h"
#include "engine/scene/sub_viewport.h"
#include "trade/boat_storage.h"
#include "trade/storage_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "trade/chest_lock.h"
#include "trade/sea_merchant.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "sea/sea_chart.h"
#include "sea/sea_events.h"
#include "engine/scene/label3d.h"
#include "engine/ui/popups.h"
#include "quests/bounty_board.h"
#include "quests/bounty_guide.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/task_hub.h"
#include "quests/quest_panel.h"
#include "rescue/rescue_cards.h"
#include "rescue/rescue_films.h"
#include "rescue/survival_rescue.h"
#include "trade/npc_bonds.h"
#include "world/world_residents.h"
#include "voyage/voyage_sea.h"
#include "voyage/world_ahead.h"
#include "voyage/world_picture.h"
#include "data/home_island.h"
#include "fishing/fishing_studio.h"
#include "fishing/fishing_studio_check.h"
#include "voyage/voyage_fishing.h"
#include "voyage/world_selftest.h"

namespace game {

GameSettings* ensure_settings(eng::App& app) {
    eng::SceneTree& tree = app.tree();
    if (auto* s = tree.service_as<GameSettings>(GameSettings::SERVICE_NAME)) return s;
    auto owned = std::make_unique<GameSettings>();
    GameSettings* s = owned.get();
    tree.register_service(GameSettings::SERVICE_NAME, std::move(owned));
    s->start(app.command_line(), &app);
    return s;
}

void ensure_physics(eng::SceneTree& tree) {
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
}

// The first pictures of the film go out before any warm-up work.
constexpr int FILM_FRAMES_FIRST = 3;
// World frames after which the programs built so far are remembered for the next run.
constexpr uint64_t REMEMBER_AT[] = {1, 120, 1200};
// And once a minute after, for the views opened later (the rod, the panels).
constexpr uint64_t REMEMBER_EVERY = 3600;

// After the world's first frames, one draw left to prime every few frames while sailing.
constexpr uint64_t PRIME_AFTER_FRAMES = 30;
constexpr uint64_t PRIME_EVERY_FRAMES = 3;

// The last seconds of the launch film, deep in its fade to black.
constexpr double FILM_DARK_END_S = 0.25;

// Above the interface, below the capture passes.
constexpr int CURTAIN_PASS_ORDER = 900;

// The world built ahead, once built up to its hand-over and with the listed programs linked,
// is drawn once behind the film (whose picture then covers the window), so the driver makes
// its draw states, the shadow maps and the sky's light before the film ends. Until it is the
// scene the window stays black: the boot's frame between the film and the world is no flash
// of the window's colour.
namespace {
void draw_held_world_once(eng::App& app, eng::ProgramWarmUp* warm, eng::WeakRef<World>& drawn,
                          int w, int h) {
    auto* held = dynamic_cast<World*>(app.tree().held_scene());
    if (!held) return;
    eng::clear_window_black(w, h);
    if (drawn.get() == held || !held->ready_for_handover() || (warm && !warm->done())) return;
    // The draw takes a frame or several: it waits for the film's closing fade, where a picture
    // held a little longer is already dark (after the film, the boot's black frame takes it).
    if (auto* video = dynamic_cast<StartupVideo*>(app.tree().current_scene())) {
        const eng::FilmPlayer* film = video->film();
        if (!video->completed && film && film->is_open() &&
            film->length() - film->position() > FILM_DARK_END_S)
            return;
    }
    drawn.reset(held);
    eng::Renderer::install(app.tree()).draw_frame(held, w, h);
    eng::clear_window_black(w, h);
}
}  // namespace

// `first_behind_curtain`: each new world's first frame is drawn and then covered in black, the
// programs still listed for warming are linked first (their draws primed on later frames), so
// the driver's compiled draw states, the shadow maps and the sky's light are made behind it
// and the first frame shown is a steady one.
void add_world_pass(eng::App& app, std::shared_ptr<eng::ProgramWarmUp> warm, bool first_behind_curtain) {
    // Shared, not held in the pass: the app runs a copy of its passes each frame.
    struct State {
        uint64_t frames = 0;
        eng::WeakRef<World> drawn;  // the world whose first frame went behind the curtain
        eng::WeakRef<World> predrawn;  // the world built ahead, drawn once behind the film
        bool curtain = false;
        WorldPicture picture;  // the world still under a page
    };
    auto st = std::make_shared<State>();
    app.add_draw_pass(0, [&app, warm, st, first_behind_curtain](int w, int h) {
        auto* world = dynamic_cast<World*>(app.tree().current_scene());
        if (!world) {
            draw_held_world_once(app, warm.get(), st->predrawn, w, h);
            return;
        }
        eng::Renderer& r = eng::Renderer::install(app.tree());
        r.time += app.frame_delta();
        if (first_behind_curtain && st->drawn.get() != world) {
            st->drawn.reset(world);
            // Draws the film had no time to prime wait for the sailing frames: the first
            // frame compiles its own, and the rest (the rod's, the panels') need not hold it.
            if (warm) warm->finish_programs();
            // A world already drawn behind the film shows at once.
            st->curtain = st->predrawn.get() != world;
        }
        st->picture.draw(*world, w, h, true);  // the interface's pass follows
        ++st->frames;
        if (warm && !warm->done() && st->frames > PRIME_AFTER_FRAMES &&
            st->frames % PRIME_EVERY_FRAMES == 0)
            warm->step(0.0);
        if (warm && (st->frames % REMEMBER_EVERY == 0 ||
                     std::find(std::begin(REMEMBER_AT), std::end(REMEMBER_AT), st->frames) !=
                         std::end(REMEMBER_AT)))
            warm->remember();
    });
    if (!first_behind_curtain) return;
    app.add_draw_pass(CURTAIN_PASS_ORDER, [st](int w, int h) {
        if (!st->curtain) return;
        st->curtain = false;
        eng::clear_window_black(w, h);
    });
}

std::function<void()> film_warm_up(std::shared_ptr<eng::ProgramWarmUp> warm,
                                   std::shared_ptr<WorldAhead> ahead) {
    return [warm, ahead, frames = 0]() mutable {
        if (++frames <= FILM_FRAMES_FIRST) return;
        warm->step(FILM_FRAME_WARM_MS);
        if (ahead) ahead->step(FILM_FRAME_BUILD_MS);
    };
}

void install_world_launch(eng::App& app, SceneBuilder scene, ModelBuilder home_island) {
    GameSettings* s = ensure_settings(app);
    ensure_physics(app.tree());
    // Linked programs are kept between runs; the world's are made ready while the film plays.
    eng::set_program_cache_dir(eng::default_program_cache_dir());
    // A first run, with no list of its own yet, warms the programs a new world starts with.
    auto warm = std::make_shared<eng::ProgramWarmUp>(eng::Renderer::install(app.tree()),
                                                     eng::program_cache_dir(),
                                                     eng::shader_file_path(WORLD_PROGRAMS));
    if (auto* film = dynamic_cast<StartupVideo*>(app.tree().current_scene())) {
        // The world is built while the film plays, and the boot takes it when the film ends.
        auto ahead = std::make_shared<WorldAhead>(app.tree());
        film->warm_up = film_warm_up(warm, ahead);
        s->set_world_ahead([ahead](const LaunchRequest& req) { return ahead->take(req); });
    }
    eng::AssetLibrary* library = &eng::AssetLibrary::install(app.tree());
    s->set_world_factory(
        [library, scene, home_island, cmd = &app.command_line()](const LaunchRequest& req) {
            return std::unique_ptr<eng::Node>(make_world(req, *library, scene, home_island, cmd));
        });
    add_world_pass(app, warm, /*first_behind_curtain=*/true);
    if (!app.tree().current_scene())
        app.tree().set_scene_now(s->world_factory()({s->launch_mode, s->pending_save}));
}

VoyageWorld* start_unsaved_world(eng::App& app, const SceneBuilder& scene, const ModelBuilder& home_island) {
    ensure_settings(app)->launch_mode = "new";
    std::unique_ptr<VoyageWorld> owned =
        make_world({"new", nlohmann::json::object()}, eng::AssetLibrary::install(app.tree()), scene,
                   home_island, &app.command_line());
    // The switches already turn saving off; a run never writes the player's voyage anyway.
    owned->persistence = false;
    VoyageWorld* world = owned.get();
    app.tree().set_scene_now(std::move(owned));
    app.tree().advance(0.0);
    return world;
}

int run_self_test(eng::App& app, SceneBuilder scene, ModelBuilder home_island) {
    const eng::CommandLine& cmd = app.command_line();
    const std::string run = self_test_run(cmd);
    GameSettings* s = ensure_settings(app);
    ensure_physics(app.tree());
    eng::AssetLibrary* library = &eng::AssetLibrary::install(app.tree());
    s->set_world_factory(
        [library, scene, home_island, cmd = &app.command_line()](const LaunchRequest& req) {
            return std::unique_ptr<eng::Node>(make_world(req, *library, scene, home_island, cmd));
        });
    VoyageWorld* world = start_unsaved_world(app, scene, home_island);
    add_world_pass(app);

    SelfTestHost host;
    host.send_input = [&app](eng::InputEvent ev) { app.inject_event(ev); };
    host.set_window_size = [&app](int w, int h) { app.set_window_size(w, h); };
    host.read_picture = [](int w, int h) { return eng::read_framebuffer(0, w, h); };
    host.finish = [&app](const std::string& line, int code) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (code != 0) eng::log_error("self-test: %s", line);
        app.tree().quit(code);
    };
    host.picture_dir = self_test_picture_dir(cmd);
    host.play_showcase = [world] { world->play_fish_showcase(); };
    auto* test = app.tree().root()->add_child<WorldSelfTest>(*world, std::move(host));
    if (run == "capture") test->capture_views();
    else test->test_scene();
    const int pass = app.add_draw_pass(1000, [test](int w, int h) { test->frame_drawn(w, h); });
    int code = app.run();
    app.remove_draw_pass(pass);
    // Closing the window before the end is no success.
    if (!test->finished()) return code != 0 ? code : 1;
    return test->exit_code() != 0 ? test->exit_code() : code;
}

}  // namespace game
