#pragma once
// A headless tree with the settings and a collision space, and a world root over a small
// scene whose boat is a real body: the collision handler, hull feedback, stern wake and engine
// are the world's own, so they are built by the world's steps like in the game.
#include <memory>
#include <string>

#include "engine/physics/physics_nodes.h"
#include "world/world.h"
#include "world_fixture.h"

namespace feel_test {

struct FeelRig : world_test::Harness {
    game::World* world = nullptr;

    FeelRig() {
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
        auto w = std::make_unique<world_test::LoggedWorld>();
        w->adopt_scene(world_test::small_scene(true));
        w->script_switch = true;
        world = w.get();
        tree.set_scene_now(std::move(w));
        tree.advance(0.0);
    }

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
};

}  // namespace feel_test
