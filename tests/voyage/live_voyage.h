#pragma once
// The live world over the generated harbour scene, built through its every step with a
// collision space and the game's own content, for tests of what a player meets in it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "data/save_disk.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "save/game_save.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "voyage/voyage_world.h"

namespace live_voyage {

// A file of the running test's own under the test temp folder.
inline std::string test_file(const std::string& suffix) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        info ? std::string(info->test_suite_name()) + "_" + info->name() : std::string("live");
    return testing::TempDir() + "/live_" + name + suffix;
}

struct LiveWorld {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = nullptr;
    std::string save_path;

    // With `persistence` the world saves into a file of this test's own; with `touch` the
    // touch controls are on, as on a phone.
    explicit LiveWorld(bool persistence = false, bool touch = false) {
        game::SaveDisk::install(tree);
        game::register_content_assets(eng::AssetLibrary::install(tree));
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(test_file(".settings.cfg"))));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        settings->launch_mode = "new";
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
        if (touch) {
            auto controls = std::make_unique<game::MobileControls>();
            controls->layout_path = test_file(".touch_layout.cfg");
            auto* m = static_cast<game::MobileControls*>(tree.register_service(
                game::MobileControls::SERVICE_NAME, std::move(controls)));
            m->enable_for_test();
        }
        auto w = game::make_world({"new", nlohmann::json::object()}, eng::AssetLibrary::install(tree),
                                  game::build_fog_harbor, game::build_home_island_model);
        w->persistence = persistence;
        save_path = test_file("_save.json");
        w->save().save_path = save_path;
        world = w.get();
        tree.set_scene_now(std::move(w));
        tree.advance(0.0);
    }
    void place_boat(const glm::vec3& p) {
        world->boat->set_position(p);
        world->boat->sync_transform();
    }
};

}  // namespace live_voyage
