// Entry point: hands the command line to the engine's application.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/content_registry.h"
#include "content/ui/kit_demo.h"
#include "content/fish/fish_demo.h"
#include "content/fishing_demo.h"
#include "content/world/fog_harbor.h"
#include "content/world_demo.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/app/demos.h"
#include "engine/app/label_text.h"
#include "engine/assets/asset_export.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "fishing/fishing_studio_check.h"
#include "engine/ui/ui.h"
#include "shell/background_music.h"
#include "shell/compliance_boot.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/reward_ads.h"
#include "shell/startup_video.h"
#include "shell/tovane_gate.h"

namespace {

int run_demo(eng::App& app, const std::string& name) {
    if (name == "render") return eng::run_render_demo(app);
    if (name == "ui") return eng::run_ui_demo(app);
    if (name == "sound") return eng::run_sound_demo(app);
    if (name == "world") return game::run_world_demo(app);
    if (name == "kit") return game::run_kit_demo(app);
    if (name == "fish") return game::run_fish_demo(app);
    if (name == "fishing") return game::run_fishing_demo(app);
    std::fprintf(stderr, "Unknown demo '%s' (choose render, ui, sound, world, kit, fish or fishing).\n",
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

// Until the world root exists: makes the scene's camera current and attaches the scene as
// the world, as the world root will when it is built.
class WorldAttach : public eng::Node {
  public:
    WorldAttach() : eng::Node("WorldAttach") {}
    void ready() override {
        eng::Node* world = parent();
        if (auto* cam = dynamic_cast<eng::Camera3D*>(world->find_child("Camera", false)))
            cam->make_current();
        if (auto* s = game::GameSettings::find(this)) s->attach_world(world);
    }
};

std::unique_ptr<eng::Node> build_world_scene(const game::LaunchRequest&) {
    std::unique_ptr<eng::Node> scene = game::build_fog_harbor();
    if (!scene) return nullptr;
    game::add_home_island(scene.get());
    scene->add_child(std::make_unique<WorldAttach>());
    return scene;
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
    auto* settings = static_cast<game::GameSettings*>(tree.register_service(
        game::GameSettings::SERVICE_NAME, std::make_unique<game::GameSettings>()));
    settings->start(cmd, &app);
    settings->set_world_factory(build_world_scene);
    tree.register_service(game::TovaneGate::SERVICE_NAME, std::make_unique<game::TovaneGate>());
    tree.register_service(game::RewardAds::SERVICE_NAME, std::make_unique<game::RewardAds>());
    auto* music = static_cast<game::BackgroundMusic*>(tree.register_service(
        game::BackgroundMusic::SERVICE_NAME, std::make_unique<game::BackgroundMusic>()));
    music->start(cmd, /*film_first=*/true);
    tree.set_scene_now(std::make_unique<game::StartupVideo>(
        [] { return std::make_unique<game::ComplianceBoot>(); }));

    eng::Renderer& renderer = eng::Renderer::instance();
    int pass = app.add_draw_pass(0, [&](int w, int h) {
        eng::Node* scene = tree.current_scene();
        if (!scene || scene != settings->world()) return;
        renderer.time += app.frame_delta();
        renderer.draw_frame(scene, w, h);
    });
    int status = 0;
    int cap_pass = eng::add_capture_pass(app, "game", 330, &status);
    int code = app.run();
    app.remove_draw_pass(pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    return status ? status : code;
}

}  // namespace

int main(int argc, char** argv) {
    eng::App app(game_info(), argc, argv);
    const eng::CommandLine& cmd = app.command_line();
    // Every generated asset answers by path before anything loads one.
    game::register_content_assets(eng::AssetLibrary::instance());
#ifdef LZ_GENERATED_DIR
    {
        // The music and film made by the build.
        auto roots = eng::AssetLibrary::instance().search_roots();
        roots.insert(roots.begin(), LZ_GENERATED_DIR);
        eng::AssetLibrary::instance().set_search_roots(roots);
    }
#endif

    if (cmd.has_engine_switch("--export-assets")) {
        // The film is rendered by the engine: give the export a GL context where one can be had.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        game::allow_generation(true);
        if (std::string gl = app.init(); !gl.empty()) eng::log_warning("%s", gl);
        auto dir = cmd.engine_value("--export-assets");
        if (!dir || dir->empty() || (*dir)[0] == '-') {
            std::fprintf(stderr, "--export-assets needs a target folder.\n");
            return 2;
        }
        return eng::export_assets(*dir);
    }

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
    if (cmd.has_user_switch("--test-studio")) return game::run_fishing_studio(app);
    if (auto dir = cmd.user_value("--export-generated")) {
        if (dir->empty() || (*dir)[0] == '-') {
            std::fprintf(stderr, "--export-generated needs a target folder.\n");
            return 2;
        }
        return game::write_generated_assets(app, *dir);
    }
    return run_game(app);
}
