// The residents at the docks, the interaction key and eating a fish from the hold.
#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "world/home_island_node.h"
#include "world/world.h"

namespace game {

std::string World::resident_model_path(int index) {
    if (index < 0 || index >= RESIDENT_COUNT) return "";
    if (index == FOG_RESIDENT) return "assets/models/islander_fog.glb";
    return eng::format("assets/models/islander_%d.glb", index);
}

std::string World::resident_name(int index) {
    if (index < 0 || index >= RESIDENT_COUNT) return "";
    if (index == FOG_RESIDENT) return "FogDockResident";
    return std::string(REGIONS[size_t(index)].title) + "岛民";
}

eng::Node3D* World::resident_dock(int index) const {
    if (index == 0) {
        HomeIsland* home = component<HomeIsland>();
        return home ? home->dock : nullptr;
    }
    if (index == FOG_RESIDENT) return trade_post(0);
    return trade_post(index);
}

void World::build_islanders() {
    residents_group = add_child<eng::Node3D>("IslandResidents");
    residents_.fill(nullptr);
    for (int i = 0; i < RESIDENT_COUNT; ++i) {
        eng::Node3D* dock = resident_dock(i);
        auto* stand = dock ? dynamic_cast<eng::Node3D*>(
                                 dock->find_child(home_island::STAND_NAME, true))
                           : nullptr;
        if (!stand) {
            eng::log_info("world: resident %d has no dock to stand on yet", i);
            continue;
        }
        std::string err = "no asset library";
        eng::AssetLibrary* library = eng::AssetLibrary::of(this);
        std::unique_ptr<eng::Node3D> model =
            library ? library->instantiate(resident_model_path(i), &err) : nullptr;
        if (!model) {
            eng::log_error("world: cannot load resident %d (%s)", i, err);
            continue;
        }
        model->set_name(resident_name(i));
        eng::Node3D* r = residents_group->adopt(std::move(model));
        r->set_global_transform(stand->global_transform());
        residents_[size_t(i)] = r;
    }
}

eng::Node3D* World::resident(int index) const {
    if (index < 0 || index >= RESIDENT_COUNT) return nullptr;
    return residents_[size_t(index)];
}

int World::nearby_resident() const {
    if (!residents_group) return -1;
    const glm::vec3 boat_at = boat ? boat->global_position() : boat_position();
    for (int i = 0; i < RESIDENT_COUNT; ++i) {
        eng::Node3D* r = residents_[size_t(i)];
        if (r && glm::distance(r->global_position(), boat_at) <= RESIDENT_REACH) return i;
    }
    return -1;
}

void World::interact_resident(int index) { talk_to_resident(index); }

void World::interact_nearby() {
    const int near = nearby_resident();
    if (near >= 0) interact_resident(near);
    else interact();
}

void World::eat_fish() {
    if (!voyage.hold.is_array() || voyage.hold.empty()) {
        show_event("没有可食用的鱼");
        return;
    }
    size_t pick = 0;
    int lowest = 0;
    for (size_t i = 0; i < voyage.hold.size(); ++i) {
        const int price = FishCatalog::sale_price(voyage.hold[i]);
        if (i == 0 || price < lowest) {
            lowest = price;
            pick = i;
        }
    }
    const std::string species =
        voyage.hold[pick].contains("species") && voyage.hold[pick]["species"].is_string()
            ? voyage.hold[pick]["species"].get<std::string>()
            : std::string();
    const FishCatalog::SpeciesRecord& sp = FishCatalog::species_by_id(species);
    voyage.hold.erase(voyage.hold.begin() + std::ptrdiff_t(pick));
    voyage.hunger = std::min(100.0, voyage.hunger + 24.0);
    show_event(eng::format("食用%s，饥饿 +24", sp.title.empty() ? std::string("鱼")
                                                               : std::string(sp.title)));
    save_game_now();
}

}  // namespace game
