// Entry point: hands the command line to the engine's application.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/content_registry.h"
#include "content/film/startup_film.h"
#include "launch/generated_mender.h"
#include "content/music/tide_lullaby.h"
#include "content/world/fog_harbor.h"
#include "data/save_disk.h"
#include "demos/chart_demo.h"
#include "demos/fish_demo.h"
#include "demos/fishing_demo.h"
#include "demos/kit_demo.h"
#include "demos/menu_demo.h"
#include "demos/rig_demo.h"
#include "demos/world_demo.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/app/demos.h"
#include "engine/app/label_text.h"
#include "engine/assets/asset_export.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "fishing/fishing_studio_check.h"
#include "rig/rig_ports.h"
#include "engine/ui/ui.h"
#include "save/data_folder.h"
#include "save/game_save.h"
#include "save/save_reset.h"
#include "shell/background_music.h"
#include "shell/compliance_boot.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/reward_ads.h"
#include "shell/settings_menu.h"
#include "shell/startup_video.h"
#include "shell/store_plugins.h"
#include "shell/tovane_gate.h"
#include "voyage/world_launch.h"
#include "visits/sail_demo.h"
#include "voyage/world_selftest.h"

namespace {

int run_demo(eng::App& app, const std::string& name) {
    if (name == "chart") return game::run_chart_demo(app);
    if (name == "render") return eng::run_render_demo(app);
    if (name == "ui") return eng::run_ui_demo(app);
    if (name == "sound") return eng::run_sound_demo(app);
    if (name == "world") return game::run_world_demo(app);
    if (name == "kit") return game::run_kit_demo(app);
    if (name == "fish") return game::run_fish_demo(app);
    if (name == "sail")
        return game::run_sail_demo(app, game::build_fog_harbor, game::build_home_island_model);
    if (name == "rig") return game::run_rig_demo(app);
    if (name == "menu") return game::run_menu_demo(app);
    if (name == "fishing") return game::run_fishing_demo(app);
    if (name == "sky")
        return game::run_sky_demo(app, game::build_fog_harbor, game::build_home_island_model);
    std::fprintf(stderr,
                 "Unknown demo '%s' (choose render, ui, sound, world, kit, fish, sail, rig, menu, "
                 "fishing or sky).\n",
                 name.c_str());
    return 2;
}

// What the engine calls the game: the window, the data folder, exported files.
eng::AppInfo game_info() {
    eng::AppInfo info;
    info.name = "lingzhou";
    info.title = "澪舟 - rado";
    info.data_folder = "lingzhou";
    info.generator = "lingzhou";
    return info;
}

// Services before the first scene, then the launch film -> boot scene -> world scene.
int run_game(eng::App& app) {
    const eng::CommandLine& cmd = app.command_line();
    eng::SceneTree& tree = app.tree();
    eng::attach_ui(app);
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto* touch = static_cast<game::MobileControls*>(tree.register_service(
        game::MobileControls::SERVICE_NAME, std::make_unique<game::MobileControls>()));
    touch->start(cmd);
    // A run that saves owns the data folder for its whole life; a second copy on the same
    // folder plays without writing over the first one's voyage.
    static eng::files::FolderLock data_lock;
    game::SaveDisk& disk = game::SaveDisk::install(tree);
    if (game::GameSave::persistence_allowed(cmd.has_any_switch("--script"), cmd.user_args()))
        game::DataFolder::claim(data_lock, eng::files::data_dir(), disk);
    auto* settings = static_cast<game::GameSettings*>(tree.register_service(
        game::GameSettings::SERVICE_NAME, std::make_unique<game::GameSettings>()));
    // Older save generations go before the settings are read (never in test runs, nor by a
    // copy that does not own the folder).
    if (!cmd.has_any_switch("--script") && !cmd.has_user_switch("--test-harbor") &&
        !cmd.has_user_switch("--capture-harbor") && disk.may_write()) {
        std::string reset = game::SaveReset::apply(disk);
        if (!reset.empty()) eng::log_error("Previous voyage reset failed: %s", reset);
    }
    settings->start(cmd, &app);
    game::install_settings_menu(*settings);
    // The store's plugins: none on a desktop; a scripted store with "--store-preview NAME".
    std::unique_ptr<game::StorePlatform> store = game::ScriptedStore::from_command_line(cmd);
    if (!store) store = std::make_unique<game::StorePlatform>();
    tree.register_service(game::StorePlatform::SERVICE_NAME, std::move(store));
    auto* gate = static_cast<game::TovaneGate*>(
        tree.register_service(game::TovaneGate::SERVICE_NAME, std::make_unique<game::TovaneGate>()));
    settings->set_play_check([gate] { return gate->can_play(); });
    tree.register_service(game::RewardAds::SERVICE_NAME, std::make_unique<game::RewardAds>());
    const bool self_test = !game::self_test_run(cmd).empty();
    // A build that skipped its generated files still starts with its sounds and music.
    game::GeneratedAssetMender* mender = nullptr;
#ifdef LZ_GENERATED_DIR
    if (!self_test) mender = game::GeneratedAssetMender::start_if_needed(tree, LZ_GENERATED_DIR);
#endif
    const bool film = !mender || !mender->missing(game::startup_film::PATH);
    const bool music_later = mender && mender->missing(game::tide_lullaby::PATH);
    auto* music = static_cast<game::BackgroundMusic*>(tree.register_service(
        game::BackgroundMusic::SERVICE_NAME, std::make_unique<game::BackgroundMusic>()));
    music->start(cmd, /*film_first=*/film || music_later);
    if (self_test)
        return game::run_self_test(app, game::build_fog_harbor, game::build_home_island_model);
    auto boot = [] { return std::make_unique<game::ComplianceBoot>(); };
    // With no film the boot starts at once, and it needs the world's factory: a placeholder
    // scene keeps the launch from starting the world itself until the boot takes over.
    if (film)
        tree.set_scene_now(std::make_unique<game::StartupVideo>(boot));
    else
        tree.set_scene_now(std::make_unique<eng::Node>("launch"));

    // The world scene comes after the film: the launch only registers its factory and pass.
    game::install_world_launch(app, game::build_fog_harbor, game::build_home_island_model);
    if (!film) tree.set_scene_now(boot());
    int status = 0;
    int cap_pass = eng::add_capture_pass(app, "game", 330, &status);
    int code = app.run();
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    return status ? status : code;
}

}  // namespace

// Asked for help, the game prints how to start it instead of starting.
static bool print_usage_if_asked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") break;
        if (a != "--help" && a != "-h") continue;
        std::printf(
            "Usage: lingzhou [engine switches] [-- game switches]\n"
            "  --window WxH          window size\n"
            "  --headless            no window, nothing drawn\n"
            "  --frames N            stop after N frames\n"
            "  --demo NAME           render, ui, sound, world, kit, fish, sail, rig, menu, fishing, sky\n"
            "  --export-assets DIR   write every built asset to DIR\n"
            "  -- --export-generated DIR   write the music, the sounds and the film to DIR\n"
            "  -- --list-generated   list the files --export-generated writes\n"
            "  --demo sail -- --film rescue|shipwreck [--film-kind rock|dock|ship|structure|shore|water]\n"
            "                        a staged film (with --capture DIR: each shot held and saved)\n"
            "  -- --touch-preview    touch controls on a desktop (the mouse is the first finger)\n"
            "  -- --store-preview NAME  a scripted store: play, refuse, expired, skip, hang, offline\n"
            "  --demo sail -- --photo-visit [--capture DIR]  take a diary group photo, stage every setting\n"
            "Saves, settings and the log live in $XDG_DATA_HOME/lingzhou.\n");
        return true;
    }
    return false;
}

int main(int argc, char** argv) {
    if (print_usage_if_asked(argc, argv)) return 0;
    eng::App app(game_info(), argc, argv);
    const eng::CommandLine& cmd = app.command_line();
    // Every generated asset answers by path before anything loads one, from the library the
    // app put on its tree.
    eng::AssetLibrary& assets = eng::AssetLibrary::install(app.tree());
    game::register_content_assets(assets);
#ifdef LZ_GENERATED_DIR
    {
        // The music and film made by the build.
        auto roots = assets.search_roots();
        roots.insert(roots.begin(), LZ_GENERATED_DIR);
        assets.set_search_roots(roots);
    }
#endif

    // What --export-generated writes, one asset path a line, for the build and its checks.
    if (cmd.has_user_switch("--list-generated")) {
        for (const std::string& path : game::generated_asset_paths())
            std::printf("%s\n", path.c_str());
        return 0;
    }

    if (cmd.has_engine_switch("--export-assets")) {
        // The film is rendered by the engine: give the export a GL context where one can be had.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        game::allow_generation(assets, true);
        if (std::string gl = app.init(); !gl.empty()) eng::log_warning("%s", gl);
        auto dir = cmd.engine_value("--export-assets");
        if (!dir || dir->empty() || (*dir)[0] == '-') {
            std::fprintf(stderr, "--export-assets needs a target folder.\n");
            return 2;
        }
        return eng::export_assets(assets, *dir);
    }

    // The capture run resizes its window between pictures (largest 1280 × 800).
    if (!game::self_test_run(cmd).empty()) app.reserve_offscreen_surface(1600, 1000);
    std::string err = app.init();
    if (!err.empty()) {
        eng::log_error("%s", err);
        return 1;
    }
    eng::install_label_text();
    if (cmd.has_engine_switch("--demo")) {
        auto name = cmd.engine_value("--demo");
        return run_demo(app, name.value_or(""));
    }
    if (cmd.has_user_switch("--test-studio")) return game::run_fishing_studio(
            app, [](game::FishingStudio& v) { game::use_angler_rig(v); });
    if (auto dir = cmd.user_value("--export-generated")) {
        if (dir->empty() || (*dir)[0] == '-') {
            std::fprintf(stderr, "--export-generated needs a target folder.\n");
            return 2;
        }
        return game::write_generated_assets(app, *dir);
    }
    return run_game(app);
}
