#pragma once
// The world the sailing benches draw: the settings service and the collision space as the game
// registers them, and a world root over the fog harbour in a new voyage (nothing saved).
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "shell/game_settings.h"
#include "voyage/voyage_world.h"

namespace bench {

inline void visit(eng::Node* n, const std::function<void(eng::Node*)>& f) {
    f(n);
    for (const auto& c : n->children()) visit(c.get(), f);
}

// `settings_file` names the bench's own scratch settings file in $TMPDIR (or /tmp).
inline game::VoyageWorld* sailing_world(eng::SceneTree& tree, game::GameSettings*& settings,
                                        const char* settings_file) {
    static bool registered = [] {
        game::register_content_assets(eng::AssetLibrary::instance());
        return true;
    }();
    (void)registered;
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
    settings = tree.service_as<game::GameSettings>(game::GameSettings::SERVICE_NAME);
    if (!settings) {
        const char* tmp = std::getenv("TMPDIR");
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(std::string(tmp ? tmp : "/tmp") + "/" +
                                                 settings_file)));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    }
    settings->launch_mode = "new";
    auto w = game::make_world({"new", nlohmann::json::object()}, game::build_fog_harbor,
                              game::build_home_island_model);
    w->persistence = false;
    game::VoyageWorld* world = w.get();
    tree.set_scene_now(std::move(w));
    tree.advance(0.0);
    return world;
}

}  // namespace bench
