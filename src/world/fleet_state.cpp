/*
 * Builds and checks the saved fleet record, with BoatCatalog deciding which boat ids exist.
 */
#include "world/fleet_state.h"

#include "data/boat_catalog.h"
#include "engine/core/log.h"

namespace game::FleetState {

json initial() {
    return json{{"active", std::string(BoatCatalog::STARTER)},
                {"owned", json{{std::string(BoatCatalog::STARTER), true}}}};
}

bool valid(const json& value) {
    return BoatCatalog::valid_state(value);
}

json make(const std::string& active, const json& owned) {
    json out = initial();
    if (owned.is_object()) {
        // The boolean test must come before get<bool>, which throws on other types. Starting from
        // initial keeps the starter owned whatever the input holds.
        for (auto it = owned.begin(); it != owned.end(); ++it) {
            if (it.value().is_boolean() && it.value().get<bool>() &&
                !BoatCatalog::boat(it.key()).id.empty()) {
                out["owned"][it.key()] = true;
            }
        }
    }
    if (BoatCatalog::boat(active).id.empty()) {
        eng::log_error("fleet record: unknown active boat '%s', saved as the starter",
                       active.c_str());
    } else {
        out["active"] = active;
        // Added even when the owned map lacks it, since valid demands an owned active boat.
        out["owned"][active] = true;
    }
    return out;
}

}  // namespace game::FleetState
