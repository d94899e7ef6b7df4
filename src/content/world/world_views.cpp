/*
 * Stages the archipelago scene for viewing: fixed camera positions, a sea without curvature and
 * the home island set in place. flatten_sea and aim_camera find their nodes by name and quietly do
 * nothing when the node is absent or of another type.
 */
#include "content/world/world_views.h"

#include "content/world/fog_harbor.h"
#include "data/home_island.h"
#include "engine/render/material.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"

namespace game {

const std::vector<WorldView>& world_views() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<WorldView> views = {
        {"overview", {-10, 70, 120}, {-45, 0, 10}},
        {"harbor", {30, 22, 45}, {-10, 4, -18}},
        {"home", {-55, 16, 78}, {-85, 2, 32}},
        {"town", {-160, 30, -85}, {-220, 2, -170}},
        {"industry", {170, 28, -100}, {225, 4, -180}},
        {"transit", {205, 22, 262}, {208, 5, 180}},
        {"reef", {-170, 30, 245}, {-230, 6, 170}},
        {"tunnel", {205, 2.5f, 222}, {205, 2.5f, 150}},
        {"lighthouse", {-5, 14, 5}, {-32, 14, -19}},
        {"boat", {-68, 5, 62}, {-78, 1.5f, 49}},
    };
    return views;
}

void flatten_sea(eng::Node* scene) {
    auto* ocean = dynamic_cast<eng::MeshInstance3D*>(scene->find_child("Ocean", false));
    if (!ocean || !ocean->mesh() || ocean->mesh()->surface_count() == 0) return;
    if (auto m =
            std::dynamic_pointer_cast<eng::ShaderMaterial>(ocean->mesh()->surface_material(0))) {
        // Changes the material itself, so anything else that shares it goes flat too.
        m->set_param("curve_strength", 0.0f);
    }
}

void add_home_island(eng::Node* scene) {
    auto home = build_home_island_model();
    home->set_name("HomeIsland");
    home->set_position(home_island::ORIGIN);
    // Ownership passes to the scene here, so the name and position are set before.
    scene->add_child(std::move(home));
}

void aim_camera(eng::Node* scene, const WorldView& view) {
    if (auto* cam = dynamic_cast<eng::Camera3D*>(scene->find_child("Camera", false))) {
        cam->look_at_from_position(view.eye, view.target);
    }
}

}  // namespace game
