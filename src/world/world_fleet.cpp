// The world's side of the fleet: the fleet and storage save hooks and the boat upgrades.
#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/range.h"
#include "world/boat_fleet.h"
#include "world/collision_build.h"
#include "world/fleet_state.h"
#include "world/storage_state.h"
#include "world/world.h"

namespace game {

namespace {

// Matches on the text that collision_build::label makes of the node's name, and a hit anywhere in
// it counts. Both upgrade methods below must use this same test, so that what the turbo engine
// hides is what a reset shows again.
bool crate_or_barrel(const eng::Node3D& n) {
    const std::string l = collision_build::label(n.name());
    return l.find("crate") != std::string::npos || l.find("barrel") != std::string::npos;
}

// Rounds down rather than toward zero: 2.9 gives 2 and -0.5 gives -1. A value that is not a number
// counts as 0.
int whole(const World::json& v) {
    return v.is_number() ? int(std::floor(v.get<double>())) : 0;
}

}  // namespace

// With no BoatFleet registered, the save still carries the active boat's id, beside an empty
// table.
World::json World::fleet_state() const {
    if (component<BoatFleet>()) return component<BoatFleet>()->state();
    return FleetState::make(voyage.active_boat_id, json::object());
}

// A state that is not an object leaves the fleet as it stands. A missing or non-text "active"
// falls back to the starter boat.
void World::restore_fleet(const json& state) {
    if (!state.is_object()) return;
    const std::string active = state.contains("active") && state["active"].is_string()
                                   ? state["active"].get<std::string>()
                                   : std::string(BoatCatalog::STARTER);
    // With no fleet to apply the boat, the id is checked here: an entry with an empty id marks a
    // boat the catalogue does not know.
    if (!component<BoatFleet>()) {
        voyage.active_boat_id = BoatCatalog::boat(active).id.empty() ? std::string(BoatCatalog::STARTER)
                                                              : active;
        return;
    }
    // The owned table is replaced whole before apply runs, so nothing from the earlier game is
    // left in it.
    component<BoatFleet>()->owned = state.contains("owned") && state["owned"].is_object() ? state["owned"]
                                                                         : json::object();
    component<BoatFleet>()->apply(active);
}

void World::restore_storage(const json& state) {
    // The conditional yields a temporary, which the reference keeps alive to the end of the
    // method. Unlike the fleet, a state that is not an object sets the level and every reserve to
    // 0.
    const json& s = state.is_object() ? state : json::object();
    voyage.reserve_level = s.contains("level") ? whole(s["level"]) : 0;
    const json reserves = s.contains("reserves") && s["reserves"].is_object() ? s["reserves"]
                                                                              : json::object();
    for (const char* k : StorageState::RESERVES)
        voyage.ship_reserves[k] = reserves.contains(k) ? whole(reserves[k]) : 0;
}

void World::reset_boat_upgrades() {
    voyage.hull_damage = 0.0;
    voyage.hull_max = HULL_CAPACITY;
    voyage.engine_level = 0;
    voyage.reinforced_plates = false;
    if (eng::ProgressBar* bar = hud.resource_bar("船体")) bar->set_max(HULL_CAPACITY);
    if (!visual) return;
    for (const BoatFleet::Upgrade& u : BoatFleet::UPGRADES)
        if (eng::Node* n = visual->find_child(u.node, false)) visual->remove_child(n);
    // Undoes the hiding done by the turbo engine, with the same three conditions; the depth is
    // measured in the boat model's own frame.
    for (eng::Node3D* n : nodes_under(*visual))
        if (dynamic_cast<eng::MeshInstance3D*>(n) && crate_or_barrel(*n) &&
            position_in(*n, *visual).z > 1.25f)
            n->show();
}

void World::apply_boat_upgrade(const std::string& id) {
    const char* node = BoatFleet::upgrade_node(id);
    // An upgrade already mounted stops here, so a second call cannot add the 35 hull points again.
    if (!node || !visual || visual->find_child(node, false)) return;
    std::string err = "no asset library";
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    std::unique_ptr<eng::Node3D> model =
        library ? library->instantiate(BoatFleet::upgrade_model_path(id), &err) : nullptr;
    // Nothing in the voyage has changed yet, so a failed load leaves the boat's figures as they
    // were.
    if (!model) {
        eng::log_error("world: cannot load the upgrade %s (%s)", id, err);
        return;
    }
    model->set_name(node);
    eng::Node3D* mounted = visual->adopt(std::move(model));
    if (id == "hull_reinforced") {
        voyage.reinforced_plates = true;
        voyage.hull += 35.0;
        voyage.hull_max = std::max(LEAST_HULL_CAPACITY, REINFORCED_HULL_CAPACITY - voyage.hull_damage);
        // The cut comes after both the gain and the new maximum: a hull of 80 rises to 115, then
        // drops to hull_max if that is lower.
        voyage.hull = std::min(voyage.hull, voyage.hull_max);
        if (eng::ProgressBar* bar = hud.resource_bar("船体")) bar->set_max(voyage.hull_max);
    } else if (id == "engine_turbo") {
        voyage.engine_level = 1;
        // The new engine's own meshes are spared by the ancestor test, even if one is named like a
        // crate.
        for (eng::Node3D* n : nodes_under(*visual))
            if (dynamic_cast<eng::MeshInstance3D*>(n) && !mounted->is_ancestor_of(n) &&
                crate_or_barrel(*n) && position_in(*n, *visual).z > 1.25f)
                n->hide();
    }
    if (auto* fleet = component<BoatFleet>()) fleet->fit_upgrades();
}

}  // namespace game
