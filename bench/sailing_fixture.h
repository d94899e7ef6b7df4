#pragma once
// The world the sailing benches draw: the settings service and the collision space as the game
// registers them, and a world root over the fog harbour in a new voyage (nothing saved).
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "data/save_disk.h"
#include "engine/assets/asset_library.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "shell/game_settings.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace bench {

// `settings_file` names the bench's own scratch settings file in $TMPDIR (or /tmp). With
// `persistence` the world saves as the game's does, into $XDG_DATA_HOME (point it at a scratch
// folder first).
// The services a world needs, as the game registers them (the settings once).
inline game::GameSettings* sailing_services(eng::SceneTree& tree, const char* settings_file) {
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    if (!lib.has_provider(game::STARTER_BOAT_MODEL)) game::register_content_assets(lib);
    ensure_physics(tree);
    game::SaveDisk::install(tree);
    auto* settings = tree.service_as<game::GameSettings>(game::GameSettings::SERVICE_NAME);
    if (!settings) {
        const char* tmp = std::getenv("TMPDIR");
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(std::string(tmp ? tmp : "/tmp") + "/" +
                                                 settings_file)));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    }
    return settings;
}

inline game::VoyageWorld* sailing_world(eng::SceneTree& tree, game::GameSettings*& settings,
                                        const char* settings_file, bool persistence = false) {
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    settings = sailing_services(tree, settings_file);
    settings->launch_mode = "new";
    auto w = game::make_world({"new", nlohmann::json::object()}, lib, game::build_fog_harbor,
                              game::build_home_island_model);
    w->persistence = persistence;
    game::VoyageWorld* world = w.get();
    tree.set_scene_now(std::move(w));
    tree.advance(0.0);
    return world;
}

// A trip with Corn aboard, as the trip's start leaves the record; null when the world has no
// helmsman.
inline game::CornHelmsman* corn_aboard(game::VoyageWorld* world) {
    auto* volume = world ? world->component<game::VolumeTwo>() : nullptr;
    if (!volume || !volume->helm) return nullptr;
    nlohmann::json& s = volume->state();
    s["order"] = "pending";
    s["voyage"] = "active";
    s["companion"] = true;
    volume->request();
    s["corn_boat"] = nlohmann::json::array({-64.0, 55.0, 3.14159265358979});
    volume->helm->restore();
    return volume->helm.get();
}

// The window at w×h and the quality tier through the settings service, as the settings book
// sets it.
inline void set_tier(eng::App& app, game::GameSettings& settings, int tier, int w, int h) {
    app.set_window_size(w, h);
    settings.set_quality(tier);
}

// A window at w×h with the sailing world in it on quality `tier` and the interface sized to the
// window. Without a GL context `world` stays null (the state says why) and the bench returns.
struct SailingWindow {
    std::unique_ptr<eng::App> app;
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = nullptr;
    eng::Ui* ui = nullptr;

    SailingWindow(benchmark::State& state, int w, int h, int tier, const char* settings_file)
        : app(gl_app(state, w, h)) {
        if (!app) return;
        world = sailing_world(app->tree(), settings, settings_file);
        set_tier(*app, *settings, tier, w, h);
        ui = eng::Ui::of(&app->tree());
        ui->set_viewport_size(eng::Vec2(float(w), float(h)));
        w_ = w;
        h_ = h;
    }

    // One 60 Hz step and its frame: the world through `picture` (held still under a page, as
    // the game draws it) or drawn live, then the interface.
    void frame(game::WorldPicture* picture = nullptr) {
        constexpr double DT = 1.0 / 60.0;
        eng::Renderer& r = eng::Renderer::install(app->tree());
        app->tree().advance(DT);
        r.time += DT;
        if (picture) picture->draw(*world, w_, h_, true);
        else r.draw_frame(world, w_, h_, ui->world_overlay());
        ui->draw(w_, h_);
    }

  private:
    int w_ = 0, h_ = 0;
};

}  // namespace bench
