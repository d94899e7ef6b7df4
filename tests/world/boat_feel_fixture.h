#pragma once
// A headless tree with the settings and a collision space, and a world root over a small
// scene whose boat is a real body: the collision handler, hull feedback, stern wake and engine
// are the world's own, so they are built by the world's steps like in the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/control.h"
#include "shell/game_settings.h"
#include "world/world.h"

namespace feel_test {

inline std::string settings_path() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return testing::TempDir() + "/feel_" + (info ? info->name() : "rig") + ".cfg";
}

struct FeelRig {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;
    game::World* world = nullptr;

    FeelRig() {
        eng::input_map().release_all();
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(settings_path())));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
        auto root = std::make_unique<eng::Node3D>("Scene");
        auto* boat = root->add_child<eng::KinematicBody3D>("Boat");
        boat->add_shape(eng::ConvexShape::box({1.0f, 0.5f, 2.0f}),
                        eng::Transform3D::translated({0.0f, 0.5f, 0.0f}));
        boat->add_child<eng::Node3D>("Visual");
        boat->add_child<eng::Node3D>("CollisionShape");
        root->add_child<eng::Camera3D>("Camera");
        root->add_child<eng::CanvasLayer>(1, "HUD");
        root->add_child<eng::MeshInstance3D>("Ocean");
        root->add_child<eng::Node3D>("Harbor");
        root->add_child<eng::Node3D>("Regions");
        auto w = std::make_unique<game::World>();
        w->adopt_scene(std::move(root));
        w->script_switch = true;
        world = w.get();
        tree.set_scene_now(std::move(w));
        tree.advance(0.0);
    }
    ~FeelRig() { eng::input_map().release_all(); }

    // A solid box standing in the water at `centre`, named and parented as given.
    eng::CollisionBody3D* wall(const glm::vec3& centre, const glm::vec3& half,
                               const std::string& name, const std::string& parent = "") {
        eng::Node3D* holder = world;
        if (!parent.empty()) holder = world->add_child<eng::Node3D>(parent);
        auto owned = std::make_unique<eng::CollisionBody3D>(name);
        owned->add_shape(eng::ConvexShape::box(half));
        owned->set_position(centre);
        return static_cast<eng::CollisionBody3D*>(holder->add_child(std::move(owned)));
    }
    void place_boat(const glm::vec3& at, double heading = 0.0) {
        world->boat->set_position(at);
        world->set_boat_heading(heading);
        world->boat->velocity = glm::vec3(0.0f);
        world->boat->sync_transform();
    }
    void hold(int command, bool on) {
        const std::string a = game::GameSettings::action(command);
        if (on) eng::input_map().press(a);
        else eng::input_map().release(a);
    }
};

}  // namespace feel_test
