/*
 * Looks boats up by id in the fixed BOATS table and checks a saved fleet record against that same
 * table; an id is known exactly when boat() returns a row whose id is not empty.
 */
#include "data/boat_catalog.h"

namespace game::BoatCatalog {

const BoatRecord& boat(std::string_view id) {
    static const BoatRecord EMPTY{};
    for (const BoatRecord& row : BOATS) {
        if (row.id == id) return row;
    }
    return EMPTY;
}

bool valid_state(const nlohmann::json& value) {
    if (!value.is_object()) return false;
    const auto owned = value.find("owned");
    if (owned == value.end() || !owned->is_object()) return false;
    const auto active = value.find("active");
    if (active == value.end() || !active->is_string()) return false;
    const std::string& active_id = active->get_ref<const std::string&>();
    if (boat(active_id).id.empty()) return false;
    const auto is_true = [&](const std::string& id) {
        const auto it = owned->find(id);
        return it != owned->end() && it->is_boolean() && it->get<bool>();
    };
    if (!is_true(std::string(STARTER)) || !is_true(active_id)) return false;
    // The starter and the active boat have passed already; this pass refuses keys that name no
    // boat and entries set to false, so a boat not owned has to be left out.
    for (const auto& [id, flag] : owned->items()) {
        if (boat(id).id.empty()) return false;
        if (!flag.is_boolean() || !flag.get<bool>()) return false;
    }
    return true;
}

}  // namespace game::BoatCatalog
