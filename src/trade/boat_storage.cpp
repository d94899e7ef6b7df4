#include "trade/boat_storage.h"

#include "world/record_checks.h"
#include "world/storage_state.h"

namespace game {

bool BoatStorage::valid_state(const json& value, double base_capacity) {
    using RecordChecks::at;
    using RecordChecks::whole;
    if (!value.is_object()) return false;
    const json& reserves = at(value, "reserves");
    if (!reserves.is_object()) return false;
    const json& level = at(value, "level");
    if (!whole(level, 0, StorageState::MAX_LEVEL)) return false;
    double per_item = base_capacity + StorageState::PER_LEVEL * StorageState::MAX_LEVEL;
    double sum = 0.0;
    for (const Supply& s : SUPPLIES) {
        const json& amount = at(reserves, s.id);
        if (!whole(amount, 0, per_item)) return false;
        sum += amount.get<double>();
    }
    return sum <= base_capacity + StorageState::PER_LEVEL * level.get<double>();
}

}  // namespace game
