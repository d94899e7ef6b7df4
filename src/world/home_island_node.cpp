/*
 * Assembles the home island as a small node tree: scenery with collision bodies, a dock marker
 * with its stand, a sign and a lamp. setup does all the work and should run once per node, since
 * each call adds another set of children.
 */
#include "world/home_island_node.h"

#include "data/home_island.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/geometry.h"

namespace game {

namespace {

// Walks the whole subtree depth first. Meshes without triangles are passed over, and made rises
// only when the world reports a body.
void solidify(eng::Node* node, eng::PhysicsWorld& world, int& made) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(node)) {
        if (m->mesh() && m->mesh()->triangle_count() > 0 && world.add_mesh_instance(*m)) ++made;
    }
    for (const auto& c : node->children()) solidify(c.get(), world, made);
}

}  // namespace

void HomeIsland::setup() {
    set_name("HomeIsland");
    set_position(home_island::ORIGIN);
    // This text is what gets logged when there is no library to overwrite it. A failed load is not
    // fatal: the dock, sign and lamp are still added.
    std::string err = "no asset library";
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    if (std::unique_ptr<eng::Node3D> scenery = library ? library->instantiate(SCENERY, &err) : nullptr) {
        eng::Node3D* s = adopt(std::move(scenery));
        // Every mesh of the island is solid, whatever its name.
        if (eng::PhysicsWorld* pw = eng::PhysicsSpace::world_of(this)) solidify(s, *pw, bodies);
    } else {
        eng::log_error("home island: cannot load %s (%s)", SCENERY, err);
    }
    dock = add_child<eng::Node3D>(home_island::DOCK_NAME);
    dock->set_position({0.0f, home_island::DOCK_HEIGHT, 0.0f});
    // The stand is a child of the dock, so its position is relative to the dock's raised origin.
    dock->add_child<eng::Node3D>(home_island::STAND_NAME)->set_position(home_island::RESIDENT_STAND);

    auto* sign = add_child<eng::Label3D>("HomeSign");
    sign->set_position({-4.7f, 7.5f, -7.5f});
    sign->set_text(SIGN_TEXT);
    sign->set_font_size(36);
    sign->pixel_size = 0.014f;
    sign->billboard = true;
    const eng::Color c = eng::Color::hex("#f3dfac");
    eng::TextStyle style = sign->style();
    style.color = {c.r, c.g, c.b, c.a};
    sign->set_style(style);

    auto* lamp = add_child<eng::OmniLight3D>("DockLamp");
    lamp->set_position({0.0f, 2.1f, 1.0f});
    const eng::Color warm = eng::Color::hex("#ffd392");
    lamp->color = {warm.r, warm.g, warm.b};
    lamp->energy = 1.4f;
    lamp->range = 9.0f;
}

}  // namespace game
