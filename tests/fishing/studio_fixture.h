/*
 * Builds a scene tree around a FishingStudio and steps that view by hand. A test calls either
 * standalone() or hosted() once, then uses step() or until() to advance time and reads the view,
 * its session or the host. In the hosted setup the view reaches the boat's deck, the reels and
 * saving through TestHost, whose plain fields a test can set beforehand and inspect afterwards.
 */
#pragma once
// A real fishing view in a headless tree: standalone on its own range, or hosted under a boat
// body with a small host that records what the view asks of it.
#include <memory>
#include <string>
#include <vector>

#include <algorithm>

#include "data/fish_catalog.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/scene/sub_viewport.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_studio.h"

namespace studio_test {

using namespace game;

inline constexpr double DT = eng::SceneTree::PHYSICS_DT;

struct TestHost : FishingHost {
    glm::vec3 berth{0.0f, 0.975f, -3.8775f};
    float eye_height = 2.245f;
    float deck_bob = 0.0f;  // the deck's heave, m
    bool lesson = false;
    std::vector<int> owned{0};
    int equipped = 0;
    int saves = 0;
    eng::Node3D* boat = nullptr;
    glm::vec3 fishing_berth() const override { return berth; }
    float fishing_eye_height() const override { return eye_height; }
    // Places a deck point in the world. Orthonormalizing drops any scale of the boat, the yaw
    // turns about the deck's own up axis, and the heave is added before the boat's rotation, so it
    // tilts with the deck. With an unrotated boat at (10, 0, 0) and a heave of 0.2, the default
    // berth lands at (10, 1.175, -3.8775). Without a boat, deck and world coordinates are the
    // same.
    eng::Transform3D deck_transform(const glm::vec3& p, float yaw) const override {
        eng::Transform3D b = boat ? boat->global_transform() : eng::Transform3D();
        glm::mat3 r = eng::orthonormalized(b.basis) * eng::rotation_y(yaw);
        return eng::Transform3D(r, b.origin + eng::orthonormalized(b.basis) * (p + glm::vec3(0, deck_bob, 0)));
    }
    float sea_height(const glm::vec3&) const override { return 0.0f; }
    float night_strength() const override { return 0.0f; }
    bool lesson_active() const override { return lesson; }
    std::vector<int> owned_line_reels() const override { return owned; }
    int equipped_line_reel() const override { return equipped; }
    // Only a level listed in owned can be equipped. With the default list, asking for 3 returns
    // false and leaves equipped at 0.
    bool equip_line_reel(int level) override {
        for (int o : owned)
            if (o == level) {
                equipped = level;
                return true;
            }
        return false;
    }
    void save_game() override { ++saves; }
    // Not owned, and null unless a test sets it; whatever it points to must outlive its use by the
    // view.
    const CastAdviceWorld* advice = nullptr;
    std::vector<std::string> discovered;
    const CastAdviceWorld* advice_world() const override { return advice; }
    bool species_discovered(const std::string& id) const override {
        return std::find(discovered.begin(), discovered.end(), id) != discovered.end();
    }
};

// The tree owns the nodes, and the raw pointers here only refer to them. After standalone() the
// boat and world_camera stay null.
struct Studio {
    eng::SceneTree tree;
    TestHost host;
    FishingStudio* view = nullptr;
    eng::KinematicBody3D* boat = nullptr;
    eng::Camera3D* world_camera = nullptr;
    eng::Node3D* world = nullptr;

    // Standalone: the range, input always on.
    void standalone(bool test_studio = true) {
        // Registered before any node joins the tree, so that the physics space is already there
        // for them.
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
        auto root = std::make_unique<eng::Node3D>("Range");
        world = root.get();
        tree.set_scene_now(std::move(root));
        auto v = std::make_unique<FishingStudio>();
        v->test_studio = test_studio;
        // The pointer is taken before the move, which leaves v empty.
        view = v.get();
        world->add_child(std::move(v));
    }

    // Hosted under a boat with a cabin box, the sailing camera behind and above it.
    void hosted() {
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
        auto root = std::make_unique<eng::Node3D>("World");
        world = root.get();
        tree.set_scene_now(std::move(root));
        boat = world->add_child<eng::KinematicBody3D>("Boat");
        boat->add_shape(eng::ConvexShape::box({1.2f, 0.6f, 4.0f}));
        auto* visual = boat->add_child<eng::Node3D>("Visual");
        auto* cabin = visual->add_child<eng::MeshInstance3D>("Cabin");
        // The cabin is a mesh without a collision shape; the boat's box is the only shape added
        // here.
        cabin->set_mesh(eng::primitives::make_mesh(eng::primitives::box({2.0f, 2.0f, 2.4f})));
        cabin->set_position({0.0f, 1.6f, 1.0f});
        world_camera = world->add_child<eng::Camera3D>("Camera");
        world_camera->fov = 55.0f;
        world_camera->look_at_from_position({0, 7, 14}, {0, 1, 0});
        world_camera->make_current();
        // Without this, deck_transform would ignore the boat and work from the world origin.
        host.boat = boat;
        auto v = std::make_unique<FishingStudio>();
        v->hosted = true;
        // Points into this Studio, so the object must stay where it is once hosted() has run.
        v->host = &host;
        view = v.get();
        boat->add_child(std::move(v));
    }

    void step(int n = 1, bool reel = false) {
        for (int i = 0; i < n; ++i) {
            // Passing true sets the flag before each step and does not clear it afterwards.
            // Passing false leaves the flag as it is, so a test that wants to stop reeling must
            // reset it itself.
            view->controls.mouse_reel = reel ? true : view->controls.mouse_reel;
            view->physics_step(DT);
        }
    }
    // Steps until the phase is reached; false after `limit` steps.
    bool until(Phase p, int limit = 20000) {
        // The phase is checked before each step, so a phase already reached costs no step. The
        // check after the loop covers one reached on the very last step.
        for (int i = 0; i < limit; ++i) {
            if (view->session.phase == p) return true;
            view->physics_step(DT);
        }
        return view->session.phase == p;
    }
};

}  // namespace studio_test
