/*
 * Puts a fishing view on the boat in the fog harbour and hands the scene to run_studio_check to be
 * played through. The view asks its host about the deck, the sea and the gear, and DemoHost
 * answers from the boat's transform and fixed values, also stepping the view at each physics tick
 * while it is active. The scene is prepared first; the view is made later, inside the callback,
 * which works with raw pointers to nodes the scene owns.
 */
#include "demos/fishing_demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/world/fog_harbor.h"
#include "content/world/world_views.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_studio.h"
#include "fishing/fishing_studio_check.h"
#include "rig/rig_ports.h"

namespace game {

namespace {

// What the world root will answer; here from the boat alone.
class DemoHost : public eng::Node, public FishingHost {
  public:
    DemoHost() : eng::Node("DemoHost") {}
    eng::Node3D* boat = nullptr;
    // May stay null; deck_transform then uses the boat itself.
    eng::Node3D* visual = nullptr;
    // Null until the callback has made the view, so physics_process does nothing before that.
    FishingStudio* view = nullptr;
    std::array<int, 3> bait{20, 20, 20};

    glm::vec3 fishing_berth() const override { return {0.0f, 0.975f, -3.8775f}; }
    float fishing_eye_height() const override { return 2.245f; }
    // Orthonormalizing strips any scale, so p is measured in metres along the deck's own axes and
    // yaw turns about the deck's up, following its tilt.
    eng::Transform3D deck_transform(const glm::vec3& p, float yaw) const override {
        eng::Transform3D m = (visual ? visual : boat)->global_transform();
        glm::mat3 r = eng::orthonormalized(m.basis) * eng::rotation_y(yaw);
        return {r, m.origin + eng::orthonormalized(m.basis) * p};
    }
    // Flat within 60 m of the boat, then falling with the square of the distance beyond: at 100 m
    // it is 40² × 0.0012 = 1.92 m lower. Height differences don't count towards the distance.
    float sea_height(const glm::vec3& p) const override {
        glm::vec3 b = boat->global_position();
        float d = glm::length(glm::vec2(p.x - b.x, p.z - b.z));
        float over = std::max(0.0f, d - 60.0f);
        return -over * over * 0.0012f;
    }
    float night_strength() const override { return 0.0f; }
    bool lesson_active() const override { return false; }
    std::vector<int> owned_line_reels() const override { return {0, 1}; }
    int equipped_line_reel() const override { return equipped; }
    // Accepts the levels owned_line_reels lists; a refusal leaves the equipped reel as it was.
    bool equip_line_reel(int level) override {
        if (level != 0 && level != 1) return false;
        equipped = level;
        return true;
    }
    void save_game() override {}
    // The world root's main loop drives the view's step while fishing.
    void physics_process(double dt) override {
        if (view && view->host_active) view->physics_step(dt);
    }
    int equipped = 0;
};

}  // namespace

int run_fishing_demo(eng::App& app) {
    eng::SceneTree& tree = app.tree();
    // An existing physics space is kept; one is registered only if the tree has none.
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto scene = build_fog_harbor(eng::AssetLibrary::install(app.tree()));
    if (!scene) return 1;
    flatten_sea(scene.get());
    add_home_island(scene.get());
    auto* boat = dynamic_cast<eng::Node3D*>(scene->find_child("Boat", false));
    auto* cam = dynamic_cast<eng::Camera3D*>(scene->find_child("Camera", false));
    if (!boat || !cam) return 1;
    // Open water south of the fog harbour, bow to the north.
    boat->set_position({30.0f, 0.0f, 120.0f});
    boat->set_rotation({0.0f, 0.0f, 0.0f});
    auto host_owned = std::make_unique<DemoHost>();
    DemoHost* host = host_owned.get();
    host->boat = boat;
    host->visual = dynamic_cast<eng::Node3D*>(boat->find_child("Visual", false));
    scene->add_child(std::move(host_owned));
    eng::Node* root = scene.get();
    return run_studio_check(
        app, std::move(scene),
        [=]() -> FishingStudio* {
            // The sailing camera on its orbit behind and above the boat.
            glm::vec3 b = boat->global_position();
            // Placed relative to the boat, so with the boat at (30, 0, 120) the camera stands at
            // (26, 7.5, 135).
            cam->look_at_from_position(b + glm::vec3(-4.0f, 7.5f, 15.0f), b + glm::vec3(0, 1.5f, 0));
            cam->fov = 55.0f;
            cam->make_current();
            auto v = std::make_unique<FishingStudio>();
            // Hosting, host and rig are set before the boat takes the view, so they are in place
            // when it joins the scene.
            v->hosted = true;
            v->host = host;
            use_angler_rig(*v);
            FishingStudio* view = v.get();
            boat->add_child(std::move(v));
            host->view = view;
            view->session.zone = 1;
            // On refusal the callback returns null in place of a view.
            if (!view->set_host_active(true, cam)) {
                std::printf("fishing demo: %s\n", FishingStudio::NO_ROOM);
                return nullptr;
            }
            view->configure_host_equipment(host->bait, 2);
            // The gear is handed over again whenever the phase comes back to READY while the view
            // is active.
            view->session.phase_changed.connect([view, host] {
                if (view->session.phase == Phase::READY && view->host_active)
                    view->configure_host_equipment(host->bait, 2, true);
            });
            (void)root;
            return view;
        },
        "hosted_");
}

}  // namespace game
