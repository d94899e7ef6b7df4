#pragma once
// A world with a physics space and small hand-made boat, upgrade and resident models
// registered under the paths the game loads them by, so the fleet, the upgrades and the
// residents can be driven headless without the generated content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/assets/scene_asset.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/boat_fleet.h"
#include "world_fixture.h"

namespace fleet_test {

inline eng::MeshInstance3D* part(eng::Node3D& parent, const std::string& name,
                                 const glm::vec3& at, const glm::vec3& size = {0.3f, 0.3f, 0.3f}) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(eng::primitives::box(size));
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(std::move(mesh));
    m->set_position(at);
    return m;
}

inline void provide(eng::AssetLibrary& lib, const std::string& path,
                    std::function<std::unique_ptr<eng::Node3D>()> make) {
    lib.register_scene(path, [make] {
        std::unique_ptr<eng::Node3D> root = make();
        return eng::SceneAsset::from_tree(*root);
    });
}

// The swift's fixture model: a closed wheelhouse, stowage aft (under the turbo) and on the
// starboard quarter (under the crane), and a forward window.
inline void register_models(eng::AssetLibrary& lib) {
    provide(lib, "assets/models/fleet/swift.glb", [] {
        auto root = std::make_unique<eng::Node3D>("Swift");
        part(*root, "Wheelhouse", {0.0f, 1.3f, -1.0f}, {1.6f, 1.4f, 1.2f});
        part(*root, "Rod locker", {0.0f, 0.8f, 2.0f});
        part(*root, "Gear_locker", {0.87f, 0.65f, 2.5f});
        part(*root, "Bow grip", {0.0f, 0.8f, -3.0f});
        part(*root, "Forward window", {-0.3f, 1.7f, -1.6f});
        return root;
    });
    provide(lib, "assets/models/fleet/mule.glb", [] {
        auto root = std::make_unique<eng::Node3D>("Mule");
        part(*root, "Swept_pilothouse", {0.0f, 1.4f, -0.5f}, {1.8f, 1.6f, 1.4f});
        return root;
    });
    for (const auto& u : game::BoatFleet::UPGRADES) {
        std::string node = u.node;
        provide(lib, game::BoatFleet::upgrade_model_path(u.id), [node] {
            auto root = std::make_unique<eng::Node3D>(node);
            part(*root, node + " part", {0.0f, 0.5f, 0.0f});
            return root;
        });
    }
    for (int i = 0; i < game::World::RESIDENT_COUNT; ++i)
        provide(lib, game::World::resident_model_path(i), [] {
            auto root = std::make_unique<eng::Node3D>("Figure");
            part(*root, "Body", {0.0f, 0.9f, 0.0f});
            return root;
        });
}

// The starter's stowage: two aft crates (one on the crane's quarter) and a barrel forward.
inline std::unique_ptr<eng::Node> scene() {
    auto root = world_test::small_scene();
    auto* visual = dynamic_cast<eng::Node3D*>(root->find_child("Visual", true));
    part(*visual, "Aft crate", {0.0f, 0.8f, 2.0f});
    part(*visual, "Quarter_crate", {0.92f, 0.65f, 2.03f});
    part(*visual, "Bow barrel", {0.0f, 0.8f, -2.0f});
    return root;
}

// A world root that can give the residents their trade posts.
class PostWorld : public world_test::LoggedWorld, public game::TradePosts {
  public:
    std::vector<eng::Node3D*> posts;
    using World::eat_fish;
    using World::interact_nearby;

    PostWorld() { components.add_as<game::TradePosts>(*this); }
    eng::Node3D* trade_post(int index) const override {
        return index >= 0 && size_t(index) < posts.size() ? posts[size_t(index)] : nullptr;
    }
};

struct FleetRig : world_test::Harness {
    PostWorld* world = nullptr;
    eng::PhysicsWorld* physics = nullptr;

    // `before` runs on the world before it enters the tree (trade posts, switches).
    explicit FleetRig(const std::function<void(PostWorld&)>& before = {}) {
        register_models(eng::AssetLibrary::install(tree));
        auto* space = static_cast<eng::PhysicsSpace*>(tree.register_service(
            eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>()));
        physics = &space->world;
        settings->launch_mode = "new";
        auto w = std::make_unique<PostWorld>();
        w->adopt_scene(scene());
        w->script_switch = true;
        w->random_unit = [] { return 0.9; };
        if (before) before(*w);
        world = w.get();
        tree.set_scene_now(std::move(w));
        tree.advance(0.0);
    }
    game::BoatFleet& fleet() { return *world->component<game::BoatFleet>(); }
    eng::Node3D* visual() { return world->visual; }
    eng::Node3D* find(eng::Node* under, const std::string& name) {
        return dynamic_cast<eng::Node3D*>(under->find_child(name, true));
    }
};

}  // namespace fleet_test
